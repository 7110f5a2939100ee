// The FAT of a volume: its entries read through a sector cache, what their values mean, and
// the steps along a chain; and which clusters the file system counts free.
#include "devices/device.h"
#include "fat/fat_drive.h"
#include "models/log.h"

#include <algorithm>

namespace tw::fat {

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

} // namespace tw::fat
