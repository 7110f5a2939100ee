#include "fat/fat_drive.h"

#include "devices/device.h"
#include "fat/exfat_format.h"
#include "fat/fat_analyser.h"
#include "fat/fat_directory.h"
#include "models/log.h"
#include "platform/prompter.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cstring>

namespace tw::fat {

namespace {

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

uint32_t TFATdrive::UnitsPerDeviceSector() const {
    return Device != nullptr && Device->BytesPerSector > VolumeSectorBytes
               ? Device->BytesPerSector / VolumeSectorBytes
               : 1;
}

uint64_t TFATdrive::DeviceSectorOf(uint64_t unit) const {
    return VolumeStart + unit / UnitsPerDeviceSector();
}

bool TFATdrive::ReadSectors(uint64_t sector, uint32_t count, bool showErrors, void* buffer) {
    if (!Device || count == 0) {
        return Device != nullptr;
    }
    const uint32_t units = UnitsPerDeviceSector();
    const uint64_t first = sector / units;
    if (first > UINT64_MAX - VolumeStart) {
        return false;
    }
    if (units == 1) {
        return Device->ReadSectors(VolumeStart + sector, count, showErrors, buffer);
    }
    // A device of larger sectors (4096 bytes, say) is read in its own sectors; the volume
    // counts in 512-byte units, which need not start or end on one.
    const uint32_t skip = static_cast<uint32_t>(sector % units);
    const uint64_t last = (sector + count - 1) / units;
    if (skip == 0 && count % units == 0) {
        return Device->ReadSectors(VolumeStart + first, count / units, showErrors, buffer);
    }
    m_WideSectors.resize(static_cast<size_t>(last - first + 1) * Device->BytesPerSector);
    if (!Device->ReadSectors(VolumeStart + first, static_cast<uint32_t>(last - first + 1),
                             showErrors, m_WideSectors.data())) {
        return false;
    }
    std::copy_n(m_WideSectors.begin() + static_cast<std::ptrdiff_t>(skip) * VolumeSectorBytes,
                size_t{count} * VolumeSectorBytes, static_cast<std::byte*>(buffer));
    return true;
}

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
    std::array<std::byte, 4096> sector{};
    if (!Device || Device->BytesPerSector == 0 || Device->BytesPerSector > sector.size() ||
        !ReadSectors(BootUnit(), 1, true, sector.data())) {
        return false;
    }
    Log().HexDump(std::span<const std::byte>(sector.data(), VolumeSectorBytes));
    const std::span<const std::byte> first(sector.data(), VolumeSectorBytes);
    if (exfat::IsExFatBootSector(first) ||
        (BootSector == VolumeStart && !TFATAnalyser::IsBootSector(first) &&
         ExFatRegionHolds(BootUnit() + uint64_t{exfat::BackupBootRegion} * UnitsPerDeviceSector(),
                          VolumeSectorBytes * UnitsPerDeviceSector()))) {
        const bool opened = OpenExFat(quiet);
        CreateCategories();
        return opened;
    }
    const bool fromBackup = BootSector == VolumeStart && ReadBackupBootSector(sector);
    std::copy_n(sector.begin(), BootRecord.size(), BootRecord.begin());
    const bool result = ParseBootSector(BootRecord, quiet);
    if (result && fromBackup) {
        Name += " (backup boot sector)";
    }
    CreateCategories();
    return result;
}

bool TFATdrive::ReadBackupBootSector(std::span<std::byte> sector) {
    if (TFATAnalyser::IsBootSector(sector.first(VolumeSectorBytes))) {
        return false;
    }
    // FAT32 keeps a copy of its boot sector a few sectors on (6 is what every formatter
    // writes); a volume whose own boot sector was wiped opens from it.
    std::array<std::byte, 4096> backup{};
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
    BootSector += DefaultBackupBootOffset;
    return true;
}

bool IsBackupBootSector(std::span<const std::byte> sector, uint32_t offset) {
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
    RootDirSectors = static_cast<uint16_t>(g.RootDirSectors);
    SectorsPerFAT = g.SectorsPerFat;
    FATSectors = g.FatSectors;
    FirstDataSector = g.FirstDataSector;
    TotalSectors = g.TotalSectors;
    DataSectors = g.DataSectors;
    ClusterCount = g.ClusterCount;
    FATType = g.FatType;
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
    EmptyCaches();
    FATInUse = 1;

    const size_t labelAt = FATType == Fat32 ? Boot::VolumeLabel32 : Boot::VolumeLabel16;
    std::string label;
    for (size_t i = 0; i < 11 && b[labelAt + i] != std::byte{0}; ++i) {
        label += static_cast<char>(b[labelAt + i]);
    }
    Name = platform::DecodeOemText(label);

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
    const uint64_t entriesInSector = FATType == Fat32   ? VolumeSectorBytes / 4
                                     : FATType == Fat16 ? VolumeSectorBytes / 2
                                                        : VolumeSectorBytes * 2 / 3;
    const uint64_t last = std::min<uint64_t>(entriesInSector - 1, LastCluster());
    for (uint64_t c = 2; c <= last; ++c) {
        if (FATType == Fat32 && c == RootCluster) {
            continue;
        }
        if (ClassifyFATValue(FATType, GetFAT(static_cast<uint32_t>(c), 0)) != FatFree) {
            return true;
        }
    }
    return false;
}

void TFATdrive::CreateCategories() {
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

uint8_t TFATdrive::ClassifyFATValue(uint8_t fatType, uint32_t value) {
    if (value == FatUnreadable) {
        return FatUnknown;
    }
    const uint32_t last = fatType == Fat12 ? 0xFF0 : fatType == Fat16 ? 0xFFF0 : 0x0FFFFFF0;
    if (value == 0) {
        return FatFree;
    }
    if (value <= last) {
        return FatLink;
    }
    if (value <= last + 7) {
        return FatBad;
    }
    return FatEndOfChain;
}

bool TFATdrive::IsEndOfChain(uint32_t value) const {
    if (value == FatUnreadable) {
        return false; // the chain breaks there; it does not end
    }
    switch (FATType) {
    case Fat12:
        return value >= 0xFF8;
    case Fat16:
        return value >= 0xFFF8;
    default:
        return value >= 0x0FFFFFF8;
    }
}

bool TFATdrive::SectorsFilled(uint64_t first, uint64_t count) const {
    return Device != nullptr && !Device->Filled.Empty() &&
           Device->WasFilled(DeviceSectorOf(first),
                             DeviceSectorOf(first + count - 1) - DeviceSectorOf(first) + 1);
}

void TFATdrive::EmptyCaches() {
    m_FatCache.Valid = m_DirCache.Valid = m_FileCache.Valid = false;
    m_FatCache.Filled = m_DirCache.Filled = m_FileCache.Filled = false;
    m_FatCache.Sector = m_DirCache.Sector = m_FileCache.Sector = 0;
}

bool TFATdrive::FillCache(TSectorCache& cache, uint64_t sector) {
    if (cache.Valid && cache.Sector == sector) {
        return true;
    }
    if (!ReadSectors(sector, 1, true, cache.Data.data())) {
        // Failed reads are never passed on as data.
        std::fill_n(cache.Data.begin(), VolumeSectorBytes, std::byte{0});
        cache.Valid = false;
        return false;
    }
    cache.Sector = sector;
    cache.Valid = true;
    cache.Filled = SectorsFilled(sector, 1);
    return true;
}

uint32_t TFATdrive::GetFAT(uint32_t cluster, uint32_t copyIndex) {
    if (!IsValidCluster(cluster)) {
        Log().Write("GetFAT error, wrong parameter: N " + std::to_string(cluster) +
                        " (valid range is 2-" + std::to_string(LastCluster()) + ")",
                    3);
        return 0;
    }
    const uint32_t bps = VolumeSectorBytes;
    uint64_t offset = 0;
    switch (FATType) {
    case Fat16:
        offset = uint64_t{2} * cluster;
        break;
    case Fat32:
    case ExFat:
        offset = uint64_t{4} * cluster;
        break;
    default:
        offset = uint64_t{cluster} + cluster / 2;
        break;
    }
    const uint64_t sector = offset / bps + uint64_t{copyIndex} * SectorsPerFAT + ReservedSectors();
    const uint32_t inSector = static_cast<uint32_t>(offset % bps);
    // An entry that could not be read tells nothing: reading it as 0 would call a cluster
    // free that a file may hold.
    if (!FillCache(m_FatCache, sector) || m_FatCache.Filled) {
        return FatUnreadable;
    }
    if (FATType == Fat12 && inSector == bps - 1) {
        // The entry's second byte lies in the next FAT sector.
        if (!ReadSectors(sector + 1, 1, true, m_FatCache.Data.data() + VolumeSectorBytes) ||
            SectorsFilled(sector + 1, 1)) {
            return FatUnreadable;
        }
    }
    const std::span<const std::byte> data(m_FatCache.Data);
    switch (FATType) {
    case Fat16:
        return LoadLE16(data, inSector);
    case Fat32:
        return LoadLE32(data, inSector) & 0x0FFFFFFF;
    case ExFat: {
        // exFAT's entries take all 32 bits, with its bad and end marks at the top: read as
        // FAT32's, so that one classification serves both (no exFAT volume this program
        // opens numbers clusters that high).
        const uint32_t value = LoadLE32(data, inSector);
        return value >= 0xFFFFFFF8 ? 0x0FFFFFFF : value == 0xFFFFFFF7 ? 0x0FFFFFF7 : value;
    }
    default: {
        const uint16_t word = LoadLE16(data, inSector);
        return (cluster & 1) != 0 ? word >> 4 : word & 0xFFF;
    }
    }
}

TFileSystem& TFATdrive::FileSystem() const {
    if (!m_FileSystem) {
        m_FileSystem = MakeFatFileSystem();
    }
    return *m_FileSystem;
}

bool TFATdrive::IsFreeCluster(uint32_t cluster, uint32_t copyIndex) {
    return FileSystem().IsFree(*this, cluster, static_cast<uint8_t>(copyIndex));
}

bool TFATdrive::ChainStep(TDirPosition& position) {
    const uint32_t next =
        FATInUse > 0 ? GetFAT(position.Cluster, FATInUse - 1u) : position.Cluster + 1;
    if (IsEndOfChain(next)) {
        return false;
    }
    // A free, reserved or out-of-volume link ends the chain, and so does a chain longer than
    // the volume has clusters (a cycle).
    if (!IsValidCluster(next) || ++position.ChainSteps > ClusterCount) {
        position.StoppedEarly = true;
        Log().Write("cluster chain from " + std::to_string(position.Cluster) + " ends at value " +
                        std::to_string(next) + " after " + std::to_string(position.ChainSteps) +
                        " steps",
                    3);
        return false;
    }
    position.Cluster = next;
    return true;
}

bool TFATdrive::PositionInVolume(const TDirPosition& position, const char* operation) const {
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
        if (position.Index > 0) {
            position.Index = 0;
            ++position.Sector;
        }
        sector = position.Sector;
    } else {
        if (position.Index >= SectorsPerCluster()) {
            if (!ChainStep(position)) {
                return false;
            }
            position.Index = 0;
        }
        sector = uint64_t{ClusterToSector(position.Cluster)} + position.Index;
    }
    if (buffer.size() < VolumeSectorBytes || !FillCache(m_DirCache, sector)) {
        return false;
    }
    std::copy_n(m_DirCache.Data.begin(), VolumeSectorBytes, buffer.begin());
    ++position.Index;
    return true;
}

} // namespace tw::fat
