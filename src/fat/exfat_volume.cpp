// An exFAT volume read through the same drive as FAT: its boot region (or the backup one),
// its allocation bitmap and label from the root folder; its folders are read by its rules
// (exfat_file_system.cpp).
#include "devices/device.h"
#include "fat/exfat_file_system.h"
#include "fat/fat_drive.h"
#include "format/exfat_format.h"
#include "models/log.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace tw::fat {

namespace {

/// The most bytes of allocation bitmap read: one bit a cluster of the most clusters read.
constexpr uint64_t MaxBitmapBytes = (MaxFat32Clusters + 7) / 8;

/// The FAT-layout geometry of an exFAT layout, in 512-byte units: the engines read both
/// alike. Nothing for a FAT too long to count in 32 bits of units, or a volume in 64.
std::optional<TFatGeometry> GeometryOf(const exfat::TExFatLayout& layout, uint32_t clusterCount) {
    const uint32_t scale = layout.BytesPerSector() / VolumeSectorBytes;
    const uint64_t sectorsPerFat = uint64_t{layout.FatLength} * scale;
    if (sectorsPerFat > UINT32_MAX || layout.VolumeLength > UINT64_MAX / scale) {
        return std::nullopt;
    }
    TFatGeometry g;
    g.BytesPerSector = VolumeSectorBytes;
    g.DiskSectorBytes = layout.BytesPerSector();
    g.SectorsPerCluster = layout.SectorsPerCluster() * scale;
    g.ReservedSectors = layout.FatOffset * scale;
    g.NumberOfFats = layout.NumberOfFats;
    g.SectorsPerFat = static_cast<uint32_t>(sectorsPerFat);
    g.FatSectors = sectorsPerFat * layout.NumberOfFats;
    g.RootCluster = layout.RootCluster;
    g.FirstDataSector = uint64_t{layout.ClusterHeapOffset} * scale;
    g.RootDirSector = g.FirstDataSector + uint64_t{layout.RootCluster - 2} * g.SectorsPerCluster;
    g.TotalSectors = layout.VolumeLength * scale;
    g.ClusterCount = clusterCount;
    g.DataSectors = uint64_t{clusterCount} * g.SectorsPerCluster;
    g.FatType = ExFat;
    g.VolumeSerial = layout.SerialNumber;
    return g;
}

} // namespace

bool TFATdrive::ExFatRegionHolds(uint64_t unit, uint32_t sectorBytes) {
    const uint32_t units = exfat::BootRegionSectors * (sectorBytes / VolumeSectorBytes);
    std::vector<std::byte> region(size_t{units} * VolumeSectorBytes);
    return ReadSectors(unit, units, false, region.data()) &&
           exfat::IsExFatBootSector(std::span<const std::byte>(region).first(VolumeSectorBytes)) &&
           exfat::BootRegionChecksumHolds(region, sectorBytes);
}

bool TFATdrive::OpenExFat(bool quiet) {
    // The sector size the boot sector gives, or, when it is gone, the device's.
    std::array<std::byte, VolumeSectorBytes> sector{};
    uint32_t sectorBytes = VolumeSectorBytes * UnitsPerDeviceSector();
    if (ReadSectors(BootUnit(), 1, false, sector.data()) && exfat::IsExFatBootSector(sector)) {
        const auto shift = std::to_integer<uint8_t>(sector[exfat::BootField::BytesPerSectorShift]);
        sectorBytes = shift >= 9 && shift <= 12 ? uint32_t{1} << shift : sectorBytes;
    }
    const uint64_t backupUnits =
        uint64_t{exfat::BackupBootRegion} * (sectorBytes / VolumeSectorBytes);
    // The main boot region is taken unless its checksum fails where the backup's holds: a
    // region damaged in part still parses, but may say the wrong thing.
    bool fromBackup = false;
    if (!ExFatRegionHolds(BootUnit(), sectorBytes) &&
        ExFatRegionHolds(BootUnit() + backupUnits, sectorBytes)) {
        const uint64_t backupSector = BootSector + backupUnits / UnitsPerDeviceSector();
        Log().Write("the exFAT boot region at sector " + std::to_string(BootSector) +
                        " is damaged; the volume opens from its backup at sector " +
                        std::to_string(backupSector),
                    1);
        BootSector = backupSector;
        fromBackup = true;
    }
    if (!ReadSectors(BootUnit(), 1, true, sector.data())) {
        return false;
    }
    std::copy_n(sector.begin(), BootRecord.size(), BootRecord.begin());
    const exfat::TExFatParse parse = exfat::ParseExFatBootSector(sector);
    if (!parse.Ok()) {
        return FailParse(quiet, parse.Error);
    }
    const exfat::TExFatLayout& layout = parse.Layout;
    // Cluster numbers are read as FAT32's (see GetFAT): more than those are not read.
    const auto clusters =
        static_cast<uint32_t>(std::min<uint64_t>(layout.ClusterCount, MaxFat32Clusters));
    if (clusters < layout.ClusterCount) {
        Log().Write("the exFAT boot sector gives " + std::to_string(layout.ClusterCount) +
                        " clusters; " + std::to_string(clusters) + " are read",
                    1);
    }
    const std::optional<TFatGeometry> geometry = GeometryOf(layout, clusters);
    if (!geometry) {
        return FailParse(quiet, "a FAT of " + std::to_string(layout.FatLength) +
                                    " sectors or a volume of " +
                                    std::to_string(layout.VolumeLength) + " sectors");
    }
    Layout = *geometry;
    FATType = ExFat;
    OpenEndedType = FatTypeNone;
    TotalSectors = Layout.TotalSectors;
    BytesPerCluster = Layout.BytesPerSector * Layout.SectorsPerCluster;
    RootCluster = Layout.RootCluster;
    RootDirSectors = 0;
    RootDirSector = Layout.RootDirSector;
    SectorsPerFAT = Layout.SectorsPerFat;
    FATSectors = Layout.FatSectors;
    FirstDataSector = Layout.FirstDataSector;
    DataSectors = Layout.DataSectors;
    ClusterCount = clusters;
    EmptyCaches();
    // exFAT keeps its allocation in the bitmap: the FAT is always in use for the chains it
    // holds, even on a freshly formatted volume.
    FATInUse = 1;
    ReadExFatRoot();
    if (fromBackup) {
        Name += " (backup boot sector)";
    }
    return true;
}

void TFATdrive::ReadExFatRoot() {
    std::string label;
    uint32_t bitmapCluster = 0;
    uint64_t bitmapBytes = 0;
    std::vector<char16_t> upperCase;
    TDirPosition position = TDirPosition::Start(RootCluster, RootDirSector);
    TEntryBytes record{};
    while (GetNextRecord(position, record)) {
        const uint8_t type = ByteAt(record, 0);
        if (type == exfat::EntryType::EndOfDirectory) {
            break;
        }
        if (type == exfat::EntryType::VolumeLabel && label.empty()) {
            std::array<uint16_t, 11> units{};
            const size_t count = std::min<size_t>(ByteAt(record, 1), units.size());
            for (size_t i = 0; i < count; ++i) {
                units[i] = LoadLE16(record, 2 + 2 * i);
            }
            label = platform::Utf16ToUtf8(std::span<const uint16_t>(units.data(), count));
        } else if (type == exfat::EntryType::AllocationBitmap && bitmapCluster == 0 &&
                   (ByteAt(record, 1) & 1) == 0) {
            // The first bitmap (bit 0 of its flags clear); a second serves TexFAT only.
            bitmapCluster = LoadLE32(record, 20);
            bitmapBytes = platform::LoadLE64(record, 24);
        } else if (type == exfat::EntryType::UpCaseTable && upperCase.empty()) {
            upperCase = ReadUpCaseTable(record);
        }
    }
    Name = label.empty() ? "NO NAME" : label;
    m_FileSystem =
        MakeExFatFileSystem(ReadAllocationBitmap(bitmapCluster, bitmapBytes), std::move(upperCase));
}

std::vector<std::byte> TFATdrive::ReadSystemFile(uint32_t firstCluster, uint64_t bytes) {
    std::vector<std::byte> data;
    if (!IsValidCluster(firstCluster) || bytes == 0 || bytes > UINT32_MAX) {
        return data;
    }
    data.resize(bytes);
    TFATFileReader reader;
    InitReader(reader, firstCluster, bytes);
    // Formatters chain these files in the FAT; one without a chain lies in one run.
    reader.Contiguous = ClassifyFATValue(FATType, GetFAT(firstCluster, 0)) == FatFree;
    uint32_t got = 0;
    if (!ReadFile(reader, static_cast<uint32_t>(bytes), got, 1, data.data()) || got != bytes ||
        reader.PastEnd) {
        data.clear();
    }
    return data;
}

std::vector<char16_t> TFATdrive::ReadUpCaseTable(std::span<const std::byte> entry) {
    const uint32_t firstCluster = LoadLE32(entry, exfat::UpCase::FirstCluster);
    const uint64_t bytes = platform::LoadLE64(entry, exfat::UpCase::DataLength);
    std::vector<std::byte> table;
    if (bytes <= exfat::UpCase::MostTableBytes) {
        table = ReadSystemFile(firstCluster, bytes);
    }
    if (exfat::UpCaseTableChecksum(table) != LoadLE32(entry, exfat::UpCase::TableChecksum)) {
        table.clear();
    }
    std::vector<char16_t> upperCase = exfat::DecodeUpCaseTable(table);
    if (table.empty() || upperCase.empty()) {
        // Names then compare as on FAT: only the ASCII letters fold.
        Log().Write("the up-case table of the exFAT volume cannot be read", 1);
        return {};
    }
    return upperCase;
}

TFreeClusters TFATdrive::ReadAllocationBitmap(uint32_t firstCluster, uint64_t bytes) {
    const uint64_t wanted = (uint64_t{ClusterCount} + 7) / 8;
    std::vector<std::byte> bits;
    if (bytes >= wanted && wanted <= MaxBitmapBytes) {
        bits = ReadSystemFile(firstCluster, wanted);
    }
    if (bits.empty()) {
        // Without the bitmap (its cluster unreadable, or the root that names it wiped) the
        // FAT is the one record of allocation left: a cluster it links or ends is taken, as
        // on FAT. Files kept without a chain are then free to the searches, which find them
        // again by their folders or their bytes.
        Log().Write("the allocation bitmap of the exFAT volume cannot be read; clusters count "
                    "as free where the FAT holds nothing for them",
                    1);
        return TFreeClusters(LastCluster(), [&](uint64_t c) {
            return ClassifyFATValue(FATType, GetFAT(static_cast<uint32_t>(c), 0)) == FatFree;
        });
    }
    return TFreeClusters(LastCluster(), [&](uint64_t c) {
        const uint64_t bit = c - 2;
        return bit / 8 < bits.size() &&
               (std::to_integer<uint8_t>(bits[bit / 8]) >> (bit % 8) & 1) == 0;
    });
}

} // namespace tw::fat
