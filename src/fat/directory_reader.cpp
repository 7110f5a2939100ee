// Directory entries of a FAT volume: raw records, long names, and entries with their names.
#include "fat/entry_plausibility.h"
#include "fat/fat_drive.h"
#include "fat/folder_chains.h"
#include "models/log.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>

namespace tw::fat {

namespace {
constexpr uint32_t EntriesPerSector = VolumeSectorBytes / 32;
/// A long name has at most 255 characters: 20 entries of 13.
constexpr int MaxLongNameEntries = 20;
constexpr int UnitsPerLongEntry = 13;
} // namespace

bool TFATdrive::GetNextRecord(TDirPosition& position, TEntryBytes& entry) {
    if (!PositionInVolume(position, "GetNextRecord")) {
        return false;
    }
    uint64_t sector = 0;
    if (position.Cluster == 0) {
        if (position.Index >= EntriesPerSector) {
            position.Index = 0;
            ++position.Sector;
        }
        // A full fixed root directory ends with its last sector; the data area behind it
        // belongs to cluster 2.
        const uint64_t rootEnd = uint64_t{RootDirSector} + RootDirSectors;
        if (RootDirSectors != 0 && position.FirstSector >= RootDirSector &&
            position.FirstSector < rootEnd && position.Sector >= rootEnd) {
            return false;
        }
        sector = position.Sector;
    } else {
        const uint32_t entriesPerCluster = BytesPerCluster / 32u;
        if (entriesPerCluster == 0) {
            return false;
        }
        if (position.Index >= entriesPerCluster) {
            // A chain that runs on past the most entries a folder holds is a cycle.
            const uint64_t most = FileSystem().MostFolderEntries();
            if ((position.ChainSteps + 1) * entriesPerCluster >= most) {
                Log().Write("folder chain from cluster " + std::to_string(position.Cluster) +
                                " holds more than " + std::to_string(most) +
                                " entries; it ends here",
                            3);
                return false;
            }
            if (!FolderStep(position)) {
                return false;
            }
            position.Index = 0;
        }
        sector = uint64_t{ClusterToSector(position.Cluster)} + position.Index / EntriesPerSector;
    }
    if (!FillCache(m_DirCache, sector)) {
        return false;
    }
    const size_t offset = (position.Index % EntriesPerSector) * 32;
    std::copy_n(m_DirCache.Data.begin() + static_cast<std::ptrdiff_t>(offset), 32, entry.begin());
    ++position.Index;
    return true;
}

bool TFATdrive::FolderStep(TDirPosition& position) {
    if (position.ContiguousLast != 0) {
        // The folder's own length says where it ends: past it lie other files' clusters.
        if (position.Cluster >= position.ContiguousLast || !IsValidCluster(position.Cluster + 1u)) {
            return false;
        }
        ++position.Cluster;
        return true;
    }
    return FileSystem().FolderStep(*this, position);
}

bool TFATdrive::FatFolderStep(TDirPosition& position) {
    if (FATInUse > 0 &&
        ClassifyFATValue(FATType, GetFAT(position.Cluster, FATInUse - 1u)) != FatFree) {
        return ChainStep(position);
    }
    // No link: the folder was deleted (its chain freed) or the volume has no FAT to follow.
    const TFolderChains* chains = ChainsOfFreedFolders(position.Cluster);
    if (chains != nullptr && chains->Knows(position.Cluster)) {
        const uint32_t next = chains->Next(position.Cluster);
        if (next == 0 || !IsValidCluster(next) || ++position.ChainSteps > ClusterCount) {
            position.StoppedEarly = true;
            m_FreedFolderStopped = true;
            return false;
        }
        position.Cluster = next;
        return true;
    }
    const uint64_t next = uint64_t{position.Cluster} + 1;
    if (!IsValidCluster(next) || ++position.ChainSteps > ClusterCount ||
        (FATInUse > 0 && !IsFreeCluster(static_cast<uint32_t>(next), FATInUse - 1u)) ||
        !ContinuesFolder(static_cast<uint32_t>(next))) {
        position.StoppedEarly = true;
        m_FreedFolderStopped = true;
        return false;
    }
    position.Cluster = static_cast<uint32_t>(next);
    return true;
}

bool TFATdrive::ContinuesFolder(uint32_t cluster) {
    // Without a chain, the cluster after a folder's is as likely a file's as the folder's
    // own: it is taken only when it reads as directory entries, so that a folder never runs
    // on into file data and lists its bytes as entries.
    const uint32_t spc = SectorsPerCluster();
    m_FolderProbe.resize(size_t{spc} * VolumeSectorBytes);
    const uint64_t sector = ClusterToSector(cluster);
    if (spc == 0 || !ReadSectors(sector, static_cast<uint32_t>(spc), true, m_FolderProbe.data())) {
        return false;
    }
    const uint64_t dataBytes = uint64_t{ClusterCount} * BytesPerCluster;
    if (JudgeDirectoryRecords(m_FolderProbe, dataBytes, ClusterCount) == TDirEvidence::Entries) {
        return true;
    }
    Log().Write("folder read without a chain ends before cluster " + std::to_string(cluster) +
                    ", which holds no directory entries",
                3);
    return false;
}

bool TFATdrive::ReadLongName(TDirPosition& position, TEntryBytes& entry, std::string& name) {
    if (!IsLongNameEntry(entry) || LoadLE16(entry, LongEntry::ClusterLow) != 0 ||
        (ByteAt(entry, LongEntry::Sequence) & 0x40) == 0) {
        return false;
    }
    const uint8_t checksum = ByteAt(entry, LongEntry::Checksum);
    std::array<uint16_t, MaxLongNameEntries * UnitsPerLongEntry> units{};
    size_t p = units.size();
    size_t count = 0;
    int taken = 0;
    bool ok = true;
    while (IsLongNameEntry(entry) && LoadLE16(entry, LongEntry::ClusterLow) == 0 &&
           ByteAt(entry, LongEntry::Checksum) == checksum && taken < MaxLongNameEntries) {
        p -= UnitsPerLongEntry;
        for (size_t i = 0; i < 5; ++i) {
            units[p + i] = LoadLE16(entry, LongEntry::Chars1 + 2 * i);
        }
        for (size_t i = 0; i < 6; ++i) {
            units[p + 5 + i] = LoadLE16(entry, LongEntry::Chars2 + 2 * i);
        }
        for (size_t i = 0; i < 2; ++i) {
            units[p + 11 + i] = LoadLE16(entry, LongEntry::Chars3 + 2 * i);
        }
        count += UnitsPerLongEntry;
        ++taken;
        // Read on after the last entry too, so that the short entry of a name of the full
        // 255 characters is the one in hand.
        ok = GetNextRecord(position, entry);
        if (!ok) {
            break;
        }
    }
    if (!ok) {
        return false;
    }
    name = platform::Utf16ToUtf8(std::span<const uint16_t>(units.data() + p, count));
    // A long name that ends before its first character names nothing; the short name stands.
    return !name.empty();
}

bool TFATdrive::NextEntry(TDirPosition& position, bool includeDeleted, TDirectoryEntry& entry) {
    return FileSystem().NextEntry(*this, position, includeDeleted, entry);
}

bool TFATdrive::StartsAsFolder(const TDirectoryEntry& entry) {
    return FileSystem().StartsAsFolder(*this, entry);
}

bool TFATdrive::NextFatEntry(TDirPosition& position, bool includeDeleted, TEntryName& name,
                             TEntryBytes& entry) {
    bool r = false;
    do {
        r = GetNextRecord(position, entry);
        if (r && ByteAt(entry, 0) == 0) {
            r = false;
        }
    } while (r && IsDeletedEntry(entry) && !includeDeleted);
    if (!r) {
        return false;
    }
    if (IsLongNameEntry(entry)) {
        std::string longName;
        if (ReadLongName(position, entry, longName)) {
            // A run of long-name entries that reaches the end of the directory names nothing.
            if (ByteAt(entry, 0) == 0) {
                return false;
            }
            name = TEntryName{longName, false};
            return true;
        }
    }
    name = DecodeShortName(entry);
    return true;
}

bool TFATdrive::StartsWithDotEntries(uint32_t cluster, uint64_t sector) {
    if (cluster != 0 && !IsValidCluster(cluster)) {
        return false;
    }
    TDirPosition position = TDirPosition::Start(cluster, sector);
    TEntryBytes dot{};
    TEntryBytes dotDot{};
    return GetNextRecord(position, dot) && GetNextRecord(position, dotDot) &&
           StartsFolderAt(dot, dotDot, cluster, ClusterCount);
}

} // namespace tw::fat
