// An exFAT volume read through the same drive as FAT: its boot region (or the backup one),
// its allocation bitmap and label from the root folder, and the entry sets of its folders.
#include "devices/device.h"
#include "fat/exfat_format.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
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
/// alike. Nothing for a FAT too long to count in 32 bits of units.
std::optional<TFatGeometry> GeometryOf(const exfat::TExFatLayout& layout, uint32_t clusterCount) {
    const uint32_t scale = layout.BytesPerSector() / VolumeSectorBytes;
    const uint64_t sectorsPerFat = uint64_t{layout.FatLength} * scale;
    if (sectorsPerFat > UINT32_MAX) {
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
        return FailParse(quiet, "a FAT of " + std::to_string(layout.FatLength) + " sectors");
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
        }
    }
    Name = label.empty() ? "NO NAME" : label;
    ReadAllocationBitmap(bitmapCluster, bitmapBytes);
}

void TFATdrive::ReadAllocationBitmap(uint32_t firstCluster, uint64_t bytes) {
    const uint64_t wanted = (uint64_t{ClusterCount} + 7) / 8;
    std::vector<std::byte> bits;
    if (IsValidCluster(firstCluster) && bytes >= wanted && wanted <= MaxBitmapBytes) {
        bits.resize(wanted);
        TFATFileReader reader;
        InitReader(reader, firstCluster, static_cast<uint32_t>(wanted));
        // Formatters chain the bitmap in the FAT; one without a chain lies in one run.
        reader.Contiguous = ClassifyFATValue(FATType, GetFAT(firstCluster, 0)) == FatFree;
        uint32_t got = 0;
        if (!ReadFile(reader, static_cast<uint32_t>(wanted), got, 1, bits.data()) ||
            got != wanted || reader.PastEnd) {
            bits.clear();
        }
    }
    if (bits.empty()) {
        // A bitmap that cannot be read tells nothing: every cluster counts as taken, so
        // that no file is read over another's clusters as though they were free.
        Log().Write("the allocation bitmap of the exFAT volume cannot be read; no cluster "
                    "counts as free",
                    1);
    }
    m_Bitmap = TFreeClusters(LastCluster(), [&](uint64_t c) {
        const uint64_t bit = c - 2;
        return bit / 8 < bits.size() &&
               (std::to_integer<uint8_t>(bits[bit / 8]) >> (bit % 8) & 1) == 0;
    });
}

bool TFATdrive::NextExFatEntry(TDirPosition& position, bool includeDeleted,
                               TDirectoryEntry& entry) {
    std::array<std::byte, exfat::MaxSetRecords * exfat::RecordBytes> set{};
    TEntryBytes record{};
    while (GetNextRecord(position, record)) {
        const uint8_t type = ByteAt(record, 0);
        if (type == exfat::EntryType::EndOfDirectory) {
            return false;
        }
        // Bitmap, up-case table, label, GUID, and the secondaries of sets passed over.
        const size_t count = exfat::EntrySetRecords(record);
        const bool deleted = (type & exfat::EntryType::InUse) == 0;
        if (count == 0 || (deleted && !includeDeleted)) {
            continue;
        }
        std::copy(record.begin(), record.end(), set.begin());
        // A set that does not hold together is passed over from its next record on, so
        // that a sound set written over part of an old one is still read.
        const TDirPosition afterFirst = position;
        bool whole = true;
        for (size_t i = 1; i < count && whole; ++i) {
            whole = GetNextRecord(position, record);
            std::copy(record.begin(), record.end(),
                      set.begin() + static_cast<std::ptrdiff_t>(i * exfat::RecordBytes));
        }
        const std::optional<exfat::TEntrySet> decoded =
            whole ? exfat::DecodeEntrySet(
                        std::span<const std::byte>(set).first(count * exfat::RecordBytes))
                  : std::nullopt;
        if (!decoded) {
            Log().Write("entry set at cluster " + std::to_string(afterFirst.Cluster) +
                            " does not hold together; passed over",
                        3);
            position = afterFirst;
            continue;
        }
        entry = TDirectoryEntry{};
        entry.Name = TEntryName{decoded->Name, false};
        entry.Attributes = static_cast<uint8_t>(decoded->Attributes & 0x37);
        entry.Deleted = decoded->Deleted;
        entry.FirstCluster = decoded->FirstCluster;
        entry.Size = decoded->DataLength;
        entry.WriteTime = static_cast<uint16_t>(decoded->Modified & 0xFFFF);
        entry.WriteDate = static_cast<uint16_t>(decoded->Modified >> 16);
        entry.AccessDate = static_cast<uint16_t>(decoded->Accessed >> 16);
        entry.Contiguous = decoded->Contiguous;
        entry.WriteHundredths = decoded->Modified10ms;
        // Bit 7 tells an offset is given; the low 7 bits count signed quarter hours.
        if ((decoded->ModifiedUtcOffset & 0x80) != 0) {
            const int quarters = (decoded->ModifiedUtcOffset & 0x40) != 0
                                     ? (decoded->ModifiedUtcOffset & 0x7F) - 128
                                     : decoded->ModifiedUtcOffset & 0x7F;
            entry.WriteZone = TTimeZoneNote{true, static_cast<int16_t>(quarters * 15)};
        }
        return true;
    }
    return false;
}

bool TFATdrive::StartsAsFolder(const TDirectoryEntry& entry) {
    if (!IsExFat()) {
        return StartsWithDotEntries(entry.FirstCluster, 0);
    }
    // An exFAT folder has no dot entries: its first cluster must open with an entry set
    // that holds together, live or deleted.
    if (!IsValidCluster(entry.FirstCluster)) {
        return false;
    }
    TDirPosition position = TDirPosition::Start(entry.FirstCluster, 0);
    position.ContiguousLast = entry.FirstCluster;
    TDirectoryEntry first;
    return NextExFatEntry(position, true, first) && position.Cluster == entry.FirstCluster;
}

TDirPosition TFATDirectory::StartPosition() const {
    TDirPosition position = TDirPosition::Start(FirstCluster, FirstSector);
    const TFATdrive& drive = FatDrive();
    // A deleted exFAT folder's chain is gone from the FAT (and a lost one's with the FAT it
    // was written to): its length still says how many clusters it took, read as one run.
    if (drive.IsExFat() && (Contiguous || IsDeleted() || IsUnderLost()) &&
        drive.IsValidCluster(FirstCluster) && drive.BytesPerCluster != 0) {
        const uint64_t clusters =
            std::max<uint64_t>(1, (DataLength + drive.BytesPerCluster - 1) / drive.BytesPerCluster);
        position.ContiguousLast = static_cast<uint32_t>(
            std::min<uint64_t>(uint64_t{FirstCluster} + clusters - 1, drive.LastCluster()));
    }
    return position;
}

} // namespace tw::fat
