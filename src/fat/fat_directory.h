#pragma once

#include "devices/custom_drive.h"
#include "fat/fat_drive.h"
#include "format/directory_entry.h"
#include "format/fat_entry.h"

#include <cstdint>
#include <functional>
#include <unordered_set>

namespace tw::fat {

class TFATdrive;

/// Called for each item of a walk; false stops it.
using TForEachCallback = std::function<bool(devices::TCustomItem& item)>;

/// The first clusters of the folders a walk has gone into. No two folders of a sound volume
/// share a cluster, but a few hostile sectors can make every level name the next one twice:
/// 2^256 folders to walk. Each folder's items are walked once; a second entry naming it is
/// listed, not entered.
using TWalkedFolders = std::unordered_set<uint32_t>;

/// A folder of a FAT volume, or one of its category folders.
class TFATDirectory final : public devices::TCustomDirectory {
public:
    /// First cluster of the folder's entries; 0 = addressed by sector.
    uint32_t FirstCluster = 0;
    /// Volume-relative first sector, used when FirstCluster is 0.
    uint64_t FirstSector = 0;
    uint16_t Time = 0;
    uint16_t Date = 0;
    /// The entry's last-access date (no time of day is kept); 0 when none was written.
    uint16_t AccessDate = 0;
    /// The last load read the entries up to a cluster where the folder could not be followed
    /// further (see TDirPosition::StoppedEarly): its list may be incomplete.
    bool StoppedEarly = false;
    /// exFAT: the folder's entries lie in consecutive clusters, DataLength bytes of them,
    /// with nothing in the FAT.
    bool Contiguous = false;
    /// exFAT: the bytes its entry gives the folder's entries (0 on FAT, which keeps none).
    uint64_t DataLength = 0;
    /// exFAT: hundredths of a second past Time's even second, and the zone of Time.
    uint8_t Hundredths = 0;
    TTimeZoneNote Zone;

    [[nodiscard]] TFATdrive& FatDrive() const;
    /// Where the folder's entries start, and how its clusters follow each other.
    [[nodiscard]] TDirPosition StartPosition() const;
    /// The log of the drive's session.
    [[nodiscard]] const models::TLog& Log() const;
    void CopyTo(devices::TCustomDirectory& destination) const override;

    /// Fills Children from the disk. With deletedMode, deleted subfolders that still start
    /// with "." and ".." are listed too; with onlyDeleted as well, only deleted files.
    /// Subfolders that name a folder on the ancestor path, and folders deeper than 256
    /// levels, are left out.
    void LoadChildren(bool deletedMode, bool onlyDeleted);
    /// Adds the item one directory entry names (LoadChildren's step).
    void LoadEntry(TFATdrive& drive, const TDirectoryEntry& entry, bool deletedMode,
                   bool onlyDeleted, bool tooDeep);
    /// The folder's entries on disk hold a subfolder.
    [[nodiscard]] bool HasSubdirEntries(bool deletedMode);
    /// Calls callback for each child (and below, when recursive), loading and unloading the
    /// children it had to load. False when a callback stopped the walk. A subfolder whose
    /// cluster the walk has been through already is not entered again.
    bool ForEach(const TForEachCallback& callback, bool deletedMode, bool onlyDeleted,
                 bool recursive);
    bool ForEach(const TForEachCallback& callback, bool deletedMode, bool onlyDeleted,
                 bool recursive, TWalkedFolders& walked);
    /// Notes the folder as walked; false (and a log line) when the walk has been through its
    /// cluster before.
    bool EnterOnce(TWalkedFolders& walked) const;

    void ExpandNode(devices::TTreeView& tree, devices::TTreeNode& node, bool deletedMode) override;
    void FillList(devices::TListView& list, bool deletedMode) override;
    [[nodiscard]] int CompareItems(const devices::TListItem& item1, const devices::TListItem& item2,
                                   int column) const override;
    void UpdateListItem(devices::TListItem& item) override;

    /// Depth below the category folder (a category is 0).
    [[nodiscard]] int Depth() const;
    /// The folder lies under "Lost": it lists the deleted entries it holds as well, as
    /// deleted items, since nothing else shows them.
    [[nodiscard]] bool IsUnderLost() const;
    /// A folder with this first cluster and sector is this one or one of its ancestors.
    [[nodiscard]] bool IsOnAncestorPath(uint32_t cluster, uint64_t sector) const;
};

/// A file of a FAT volume.
class TFATFile final : public devices::TCustomFile {
public:
    uint8_t Attributes = 0;
    uint32_t FirstCluster = 0;
    uint16_t Time = 0;
    uint16_t Date = 0;
    /// The entry's last-access date (no time of day is kept); 0 when none was written.
    uint16_t AccessDate = 0;
    /// exFAT's NoFatChain: the file's data lies in consecutive clusters and the FAT holds
    /// nothing for it.
    bool Contiguous = false;
    /// exFAT: hundredths of a second past Time's even second, and the zone of Time.
    uint8_t Hundredths = 0;
    TTimeZoneNote Zone;
    /// exFAT's valid data length (see TDirectoryEntry::ValidSize).
    uint64_t ValidSize = UINT64_MAX;

    [[nodiscard]] TFATdrive& FatDrive() const;
    void CopyTo(devices::TCustomFile& destination) const override;
    void UpdateListItem(devices::TListItem& item) override;
};

/// Folders deeper than this are not listed (a chain of folders that names itself).
constexpr int MaxFolderDepth = 256;

} // namespace tw::fat
