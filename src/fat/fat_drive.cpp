/*
 * Opens a FAT12, FAT16 or FAT32 volume from its boot sector and reads its sectors and folder
 * sectors. Open reads the boot unit and passes exFAT volumes to OpenExFat; otherwise it may swap
 * in the FAT32 backup boot sector, then ParseBootSector fills the geometry fields and uses
 * FirstFATSectorInUse to choose between following the FAT and taking clusters as consecutive.
 * CreateCategories runs after either kind of open, whether or not it succeeded. ReadSectors maps
 * the volume's 512-byte units onto devices with larger sectors through m_WideSectors. ReadDataSec
 * steps a folder position one sector at a time, through a fixed sector run (cluster 0) or a
 * cluster chain, reading through m_DirCache.
 */
#include "fat/fat_drive.h"

#include "devices/device.h"
#include "fat/fat_analyser.h"
#include "fat/fat_directory.h"
#include "format/exfat_format.h"
#include "models/log.h"
#include "platform/prompter.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cstring>

namespace tw::fat {

namespace {

// Shows only an OK button, so the answer from Ask is ignored.
void InformationBox(platform::TPrompter& prompter, const std::string& caption,
                    const std::string& text) {
    prompter.Ask(platform::TPrompt{caption, text, platform::TPromptIcon::piInformation,
                                   platform::TPromptButtons::pbOK});
}

constexpr const char* BadParametersText =
    "Bad parameters for calculating logical drive information from Boot Sector";

} // namespace

TFATdrive::~TFATdrive() {
    // The categories go first: their destructors walk children that refer to this drive.
    RootDir.reset();
    DeletedDir.reset();
    LostDir.reset();
    SearchedDir.reset();
}

TFATDirectory& TFATdrive::Root() const {
    return static_cast<TFATDirectory&>(*RootDir);
}

const models::TLog& TFATdrive::Log() const {
    return Context().Log;
}

const models::TLog& TFATDirectory::Log() const {
    return FatDrive().Log();
}

// A 4096-byte device sector gives 4096 / 512 = 8 units. Devices with 512-byte or smaller sectors,
// or no device, give 1, so callers never divide by zero.
uint32_t TFATdrive::UnitsPerDeviceSector() const {
    return Device != nullptr && Device->BytesPerSector > VolumeSectorBytes
               ? Device->BytesPerSector / VolumeSectorBytes
               : 1;
}

// With 8 units per device sector, unit 17 lies in device sector VolumeStart + 2.
uint64_t TFATdrive::DeviceSectorOf(uint64_t unit) const {
    return VolumeStart + unit / UnitsPerDeviceSector();
}

bool TFATdrive::ReadSectors(uint64_t sector, uint32_t count, bool showErrors, void* buffer) {
    // A zero count reads nothing. It reports true when there is a device and false when there is
    // none.
    if (!Device || count == 0) {
        return Device != nullptr;
    }
    const uint32_t units = UnitsPerDeviceSector();
    const uint64_t first = sector / units;
    // Keeps VolumeStart + first from wrapping past 64 bits.
    if (first > UINT64_MAX - VolumeStart) {
        return false;
    }
    if (units == 1) {
        return Device->ReadSectors(VolumeStart + sector, count, showErrors, buffer);
    }
    // A device of larger sectors (4096 bytes, say) is read in its own sectors; the volume
    // counts in 512-byte units, which need not start or end on one.
    const uint32_t skip = static_cast<uint32_t>(sector % units);
    // Example: sector 10, count 3, 8 units gives first 1, skip 2 and last 12 / 8 = 1. One device
    // sector is read, and its bytes 1024 to 2559 are copied out.
    const uint64_t last = (sector + count - 1) / units;
    // An aligned read goes straight into the caller's buffer. For example, sector 16 with count 16
    // reads device sectors 2 and 3.
    if (skip == 0 && count % units == 0) {
        return Device->ReadSectors(VolumeStart + first, count / units, showErrors, buffer);
    }
    // Holds every device sector the units touch. The buffer is reused by later wide reads.
    m_WideSectors.resize(static_cast<size_t>(last - first + 1) * Device->BytesPerSector);
    if (!Device->ReadSectors(VolumeStart + first, static_cast<uint32_t>(last - first + 1),
                             showErrors, m_WideSectors.data())) {
        return false;
    }
    std::copy_n(m_WideSectors.begin() + static_cast<std::ptrdiff_t>(skip) * VolumeSectorBytes,
                size_t{count} * VolumeSectorBytes, static_cast<std::byte*>(buffer));
    return true;
}

// Always returns false, so a failing parse can return its result directly.
bool TFATdrive::FailParse(bool quiet, const std::string& why) {
    Log().Write("the boot sector describes no volume: " + why, 3);
    if (!quiet) {
        Context().Prompter.Ask(platform::TPrompt{"Error", BadParametersText,
                                                 platform::TPromptIcon::piInformation,
                                                 platform::TPromptButtons::pbOK});
    }
    return false;
}

bool TFATdrive::Open(bool quiet) {
    // The 4096-byte buffer caps the device sector size. Devices with sectors of 0 bytes or more
    // than 4096 bytes are refused before any read.
    std::array<std::byte, 4096> sector{};
    if (!Device || Device->BytesPerSector == 0 || Device->BytesPerSector > sector.size() ||
        !ReadSectors(BootUnit(), 1, true, sector.data())) {
        return false;
    }
    // Only the first 512 bytes are logged and examined, even when the device sector is larger.
    Log().HexDump(std::span<const std::byte>(sector.data(), VolumeSectorBytes));
    const std::span<const std::byte> first(sector.data(), VolumeSectorBytes);
    // exFAT is chosen when the first unit is an exFAT boot sector. It is also chosen when the
    // volume's own first sector holds no FAT boot sector but the exFAT backup region's checksum
    // holds. The region is sized in device sectors, hence the scaling by UnitsPerDeviceSector.
    if (exfat::IsExFatBootSector(first) ||
        (BootSector == VolumeStart && !TFATAnalyser::IsBootSector(first) &&
         ExFatRegionHolds(BootUnit() + uint64_t{exfat::BackupBootRegion} * UnitsPerDeviceSector(),
                          VolumeSectorBytes * UnitsPerDeviceSector()))) {
        const bool opened = OpenExFat(quiet);
        // The categories are made even when opening fails, so the tree always has its four
        // folders.
        CreateCategories();
        return opened;
    }
    // The backup is tried only when opening at the volume's first sector. On success it overwrites
    // sector and moves BootSector.
    const bool fromBackup = BootSector == VolumeStart && ReadBackupBootSector(sector);
    std::copy_n(sector.begin(), BootRecord.size(), BootRecord.begin());
    const bool result = ParseBootSector(BootRecord, quiet);
    if (result && fromBackup) {
        // ParseBootSector has already set Name from the label, so the note is appended after it.
        Name += " (backup boot sector)";
    }
    CreateCategories();
    return result;
}

bool TFATdrive::ReadBackupBootSector(std::span<std::byte> sector) {
    // A readable boot sector at the start is kept as it is.
    if (TFATAnalyser::IsBootSector(sector.first(VolumeSectorBytes))) {
        return false;
    }
    // FAT32 keeps a copy of its boot sector a few sectors on (6 is what every formatter
    // writes); a volume whose own boot sector was wiped opens from it.
    std::array<std::byte, 4096> backup{};
    // The offset counts device sectors, as BootSector does. On a device with 4096-byte sectors,
    // the backup is read at unit BootUnit() + 48.
    if (!ReadSectors(BootUnit() + uint64_t{DefaultBackupBootOffset} * UnitsPerDeviceSector(), 1,
                     false, backup.data()) ||
        !IsBackupBootSector(std::span<const std::byte>(backup).first(VolumeSectorBytes),
                            DefaultBackupBootOffset)) {
        return false;
    }
    Log().Write("the boot sector at sector " + std::to_string(BootSector) +
                    " is not one; the volume opens from its backup at sector " +
                    std::to_string(BootSector + DefaultBackupBootOffset),
                1);
    std::copy_n(backup.begin(), VolumeSectorBytes, sector.begin());
    // Later calls to BootUnit() address the backup, so the volume is read as starting there.
    BootSector += DefaultBackupBootOffset;
    return true;
}

bool IsBackupBootSector(std::span<const std::byte> sector, uint32_t offset) {
    // Requires FAT32 markers (a zero FAT16 size and a nonzero FAT32 size), a backup field equal to
    // offset, and an offset inside the reserved area. For example, reserved 32, field 6 and offset
    // 6 pass; an offset of 0 never does.
    return TFATAnalyser::IsBootSector(sector) && LoadLE16(sector, Boot::SectorsPerFat16) == 0 &&
           LoadLE32(sector, Boot::SectorsPerFat32) != 0 &&
           LoadLE16(sector, Boot::BackupBoot32) == offset && offset != 0 &&
           offset < LoadLE16(sector, Boot::ReservedSectors);
}

bool TFATdrive::ParseBootSector(std::span<const std::byte> b, bool quiet) {
    if (b.size() < Boot::RecordBytes) {
        return FailParse(quiet, "the boot record is cut short");
    }
    std::copy_n(b.begin(), Boot::RecordBytes, BootRecord.begin());
    TOpenEnd openEnd;
    // An open-ended record may reach the device's end. It is given the units from VolumeStart to
    // that end, or 0 when the device is shorter than VolumeStart.
    if (OpenEndedType != FatTypeNone) {
        const uint64_t deviceSectors = Device != nullptr ? Device->TotalSectors : 0;
        openEnd.SectorsToDeviceEnd = deviceSectors > VolumeStart
                                         ? (deviceSectors - VolumeStart) * UnitsPerDeviceSector()
                                         : 0;
        openEnd.FatType = OpenEndedType;
    }
    const TGeometryParse parse =
        ParseFatGeometry(b, OpenEndedType != FatTypeNone ? &openEnd : nullptr);
    if (!parse.Ok()) {
        // What the record says stays readable (the drive's properties show it).
        Layout = TFatGeometry{};
        Layout.BytesPerSector = LoadLE16(b, Boot::BytesPerSector);
        Layout.SectorsPerCluster = std::to_integer<uint8_t>(b[Boot::SectorsPerCluster]);
        Layout.ReservedSectors = LoadLE16(b, Boot::ReservedSectors);
        Layout.NumberOfFats = std::to_integer<uint8_t>(b[Boot::NumberOfFats]);
        return FailParse(quiet, parse.Error);
    }
    const TFatGeometry& g = parse.Geometry;
    Layout = g;
    // What was read of another layout (free clusters, an exFAT bitmap) is dropped with it.
    m_FileSystem = MakeFatFileSystem();
    // The root size is narrowed to 16 bits.
    RootDirSectors = static_cast<uint16_t>(g.RootDirSectors);
    SectorsPerFAT = g.SectorsPerFat;
    FATSectors = g.FatSectors;
    FirstDataSector = g.FirstDataSector;
    TotalSectors = g.TotalSectors;
    DataSectors = g.DataSectors;
    ClusterCount = g.ClusterCount;
    FATType = g.FatType;
    // Example: 512 × 64 gives 32768 bytes, which raises no box; 128 sectors per cluster gives
    // 65536, which does.
    BytesPerCluster = g.BytesPerSector * g.SectorsPerCluster;
    if (g.ClustersCapped) {
        Log().Write("the boot sector gives more clusters than FAT" +
                        std::string(FATType == Fat32   ? "32"
                                    : FATType == Fat16 ? "16"
                                                       : "12") +
                        " numbers; " + std::to_string(ClusterCount) + " are read",
                    1);
    }
    if (!quiet && BytesPerCluster > 32768) {
        InformationBox(Context().Prompter, "Information",
                       "bad parameter in boot sector: bytes per sector (" +
                           std::to_string(BytesPerCluster) + ") > 32768 !");
    }
    // Root cluster values outside 2..ClusterCount only raise a box; parsing still succeeds.
    if (FATType == Fat32) {
        if (!quiet && g.RootCluster > ClusterCount) {
            InformationBox(Context().Prompter, "Information",
                           "bad parameter in boot sector: root directory cluster (" +
                               std::to_string(g.RootCluster) + ") > count of clusters !");
        } else if (!quiet && g.RootCluster < 2) {
            InformationBox(Context().Prompter, "Information",
                           "bad parameter in boot sector: root directory cluster (" +
                               std::to_string(g.RootCluster) + ") < 2 !");
        }
    }
    RootDirSector = g.RootDirSector;
    RootCluster = g.RootCluster;
    // Clears cached sectors so no sector cached before this parse is reused.
    EmptyCaches();
    FATInUse = 1;

    const size_t labelAt = FATType == Fat32 ? Boot::VolumeLabel32 : Boot::VolumeLabel16;
    std::string label;
    // Reads at most 11 bytes and stops at the first zero byte. Trailing spaces stay in the name.
    for (size_t i = 0; i < 11 && b[labelAt + i] != std::byte{0}; ++i) {
        label += static_cast<char>(b[labelAt + i]);
    }
    Name = platform::DecodeOemText(label);

    // A first FAT sector with nothing allocated is taken as a quick format, so clusters are then
    // read as consecutive.
    if (!FirstFATSectorInUse()) {
        Flags |= 4;
        FATInUse = 0;
    }
    return true;
}

bool TFATdrive::FirstFATSectorInUse() {
    // A quick format wipes the FAT and leaves directories readable only as consecutive
    // clusters. Any allocated entry in the first FAT sector tells a FAT in use: on a
    // populated volume the first clusters may all be one-cluster folders and files, whose
    // entries are ends of chains rather than links. The root cluster of FAT32 is allocated
    // by the format itself, so its entry proves nothing. A FAT past the device's end (the
    // volume of a boot sector near it) is not read: the read would fail, and ask.
    if (Device != nullptr && Device->TotalSectors != 0 &&
        VolumeStart + ReservedSectors() / UnitsPerDeviceSector() >= Device->TotalSectors) {
        return false;
    }
    // A 512-byte sector holds 128 FAT32 entries, 256 FAT16 entries, or 341 FAT12 entries (1024 /
    // 3). Example: a FAT16 volume with 100 clusters scans clusters 2 to min(255, 101) = 101.
    const uint64_t entriesInSector = FATType == Fat32   ? VolumeSectorBytes / 4
                                     : FATType == Fat16 ? VolumeSectorBytes / 2
                                                        : VolumeSectorBytes * 2 / 3;
    const uint64_t last = std::min<uint64_t>(entriesInSector - 1, LastCluster());
    for (uint64_t c = 2; c <= last; ++c) {
        if (FATType == Fat32 && c == RootCluster) {
            continue;
        }
        // Any value classified as other than free counts as in use, including bad or unreadable
        // values.
        if (ClassifyFATValue(FATType, GetFAT(static_cast<uint32_t>(c), 0)) != FatFree) {
            return true;
        }
    }
    return false;
}

void TFATdrive::CreateCategories() {
    // A category made with loaded set gets an empty child list, so it is never read from disk.
    auto make = [&](const char* name, uint32_t cluster, uint64_t sector, bool loaded) {
        auto folder = std::make_unique<TFATDirectory>();
        folder->Name = name;
        folder->Drive = this;
        folder->FirstCluster = cluster;
        folder->FirstSector = sector;
        if (loaded) {
            folder->Children = std::make_unique<devices::TItemList>();
        }
        return folder;
    };
    // A FAT32 root cluster below 2 names no place: the root has no entries to read (the
    // lost-data search still finds its folder where it lies).
    const bool noRoot = FATType == Fat32 && RootCluster < 2;
    // Root and Deleted share the root's location, while Lost and Searched have none.
    RootDir = make("Root", RootCluster, RootDirSector, noRoot);
    DeletedDir = make("Deleted", RootCluster, RootDirSector, noRoot);
    LostDir = make("Lost", 0, 0, true);
    SearchedDir = make("Searched", 0, 0, true);
}

uint64_t TFATdrive::ClusterToSector(uint64_t cluster) const {
    // Cluster numbers below 2 name no data; they map to the data area's start rather than
    // wrap to a sector past the device.
    return FirstDataSector + (cluster >= 2 ? cluster - 2 : 0) * SectorsPerCluster();
}

bool TFATdrive::PositionInVolume(const TDirPosition& position, const char* operation) const {
    // Cluster 0 (a position addressed by sector) always passes, and so does cluster 1.
    if (position.Cluster <= LastCluster()) {
        return true;
    }
    Log().Write(std::string(operation) + " error, wrong parameter: cluster " +
                    std::to_string(position.Cluster) + " (valid range is 0-" +
                    std::to_string(LastCluster()) + ")",
                3);
    return false;
}

bool TFATdrive::ReadDataSec(TDirPosition& position, std::span<std::byte> buffer) {
    if (!PositionInVolume(position, "ReadDataSec")) {
        return false;
    }
    uint64_t sector = 0;
    if (position.Cluster == 0) {
        // In a fixed run, Index only marks that a sector was consumed. From Sector 20 and Index 0,
        // the first call reads 20 and the next call reads 21.
        if (position.Index > 0) {
            position.Index = 0;
            ++position.Sector;
        }
        sector = position.Sector;
    } else {
        // Reaching the end of a cluster moves to the next cluster before reading. The read fails
        // when the chain ends.
        if (position.Index >= SectorsPerCluster()) {
            if (!ChainStep(position)) {
                return false;
            }
            position.Index = 0;
        }
        sector = uint64_t{ClusterToSector(position.Cluster)} + position.Index;
    }
    // Buffers smaller than 512 bytes are refused. Only the first 512 bytes of the 1024-byte cache
    // are copied.
    if (buffer.size() < VolumeSectorBytes || !FillCache(m_DirCache, sector)) {
        return false;
    }
    std::copy_n(m_DirCache.Data.begin(), VolumeSectorBytes, buffer.begin());
    // Index moves on only after a successful read.
    ++position.Index;
    return true;
}

} // namespace tw::fat
