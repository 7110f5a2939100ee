/*
 * Builds the folder tree of a FAT volume from its directory entries. LoadChildren reads entries
 * from the drive, starting where the file system says the folder begins, and hands each one to
 * LoadEntry. LoadEntry drops entries that fail its checks and turns the rest into TFATDirectory
 * and TFATFile children, rating deleted and damaged items as good or poor. ForEach loads children
 * only when they are missing, calls the callback on each child and can recurse into subfolders. A
 * depth limit, an ancestor check and a set of clusters already walked keep self-referencing
 * folders from looping for ever.
 */
#include "fat/fat_directory.h"

#include "fat/fat_drive.h"
#include "models/log.h"

#include <algorithm>

namespace tw::fat {

using devices::TCustomItem;

namespace {

/// Deleted items are "good" when their first cluster is still free in the first FAT, and
/// "poor" when it is in use again or cannot be a cluster of this volume at all.
uint8_t JudgeCondition(TFATdrive& drive, uint32_t firstCluster) {
    // Validity is tested first, so the free-cluster lookup only sees a cluster inside the volume.
    if (drive.IsValidCluster(firstCluster) && drive.IsFreeCluster(firstCluster, 0)) {
        return devices::ConditionGood;
    }
    return devices::ConditionPoor;
}

/// The entry's size fits the volume's data area and its data starts inside the volume (an
/// empty file has no cluster). An entry that fails is damaged, live or deleted.
bool HasRoomInVolume(const TFATdrive& drive, uint32_t firstCluster, uint64_t claimedSize) {
    // ReadableSize returns less than the claim when the claimed size is more than the volume can
    // hold.
    if (drive.ReadableSize(claimedSize) < claimedSize) {
        return false;
    }
    // A zero-size entry may name cluster 0 or any valid cluster; an entry with data must name a
    // valid cluster.
    return claimedSize == 0 ? firstCluster == 0 || drive.IsValidCluster(firstCluster)
                            : drive.IsValidCluster(firstCluster);
}

/// The clusters a deleted file would be read from (consecutive, as no chain is left) all
/// lie inside the volume.
bool RunFitsVolume(const TFATdrive& drive, uint32_t firstCluster, uint64_t size) {
    // With no data, or with no known cluster size, there is nothing to check; the second test also
    // keeps the division below from dividing by zero.
    if (size == 0 || drive.BytesPerCluster == 0) {
        return true;
    }
    // Rounds up to whole clusters: 5000 bytes with 4096-byte clusters gives 2, so a run starting
    // at cluster 100 must end at 101, no later than LastCluster.
    const uint64_t clusters = (uint64_t{size} + drive.BytesPerCluster - 1) / drive.BytesPerCluster;
    return uint64_t{firstCluster} + clusters - 1 <= drive.LastCluster();
}

} // namespace

TDirPosition TFATDirectory::StartPosition() const {
    return FatDrive().FileSystem().FolderStart(FatDrive(), *this);
}

// Relies on Drive being set and being a TFATdrive.
TFATdrive& TFATDirectory::FatDrive() const {
    return static_cast<TFATdrive&>(*Drive);
}
TFATdrive& TFATFile::FatDrive() const {
    return static_cast<TFATdrive&>(*Drive);
}

// Non-FAT destinations receive only the base fields; FAT timestamps, clusters and length are
// copied only into a TFATDirectory.
void TFATDirectory::CopyTo(devices::TCustomDirectory& destination) const {
    TCustomDirectory::CopyTo(destination);
    if (auto* fat = dynamic_cast<TFATDirectory*>(&destination)) {
        fat->Time = Time;
        fat->Date = Date;
        fat->AccessDate = AccessDate;
        fat->FirstSector = FirstSector;
        fat->FirstCluster = FirstCluster;
        fat->Contiguous = Contiguous;
        fat->DataLength = DataLength;
        fat->Hundredths = Hundredths;
        fat->Zone = Zone;
    }
}

void TFATFile::CopyTo(devices::TCustomFile& destination) const {
    TCustomFile::CopyTo(destination);
    // Size is copied for any file type, while the FAT fields need a TFATFile destination.
    destination.Size = Size;
    if (auto* fat = dynamic_cast<TFATFile*>(&destination)) {
        fat->Attributes = Attributes;
        fat->FirstCluster = FirstCluster;
        fat->Time = Time;
        fat->Date = Date;
        fat->AccessDate = AccessDate;
        fat->Contiguous = Contiguous;
        fat->ValidSize = ValidSize;
        fat->Hundredths = Hundredths;
        fat->Zone = Zone;
    }
}

// Counts ancestors, so a folder with no parent has depth 0.
int TFATDirectory::Depth() const {
    int depth = 0;
    for (const devices::TCustomDirectory* folder = Parent; folder; folder = folder->Parent) {
        ++depth;
    }
    return depth;
}

// Also true when this folder is itself the lost folder; with no drive, no folder can match.
bool TFATDirectory::IsUnderLost() const {
    const devices::TCustomDirectory* lost = Drive ? FatDrive().LostDir.get() : nullptr;
    for (const devices::TCustomDirectory* folder = this; folder; folder = folder->Parent) {
        if (folder == lost) {
            return true;
        }
    }
    return false;
}

bool TFATDirectory::IsOnAncestorPath(uint32_t cluster, uint64_t sector) const {
    for (const devices::TCustomDirectory* folder = this; folder; folder = folder->Parent) {
        const auto* fat = dynamic_cast<const TFATDirectory*>(folder);
        // Folders with cluster 0 are told apart by FirstSector, as the cluster alone cannot
        // identify them.
        if (fat && fat->FirstCluster == cluster && (cluster != 0 || fat->FirstSector == sector)) {
            return true;
        }
    }
    return false;
}

void TFATDirectory::LoadChildren(bool deletedMode, bool onlyDeleted) {
    TFATdrive& drive = FatDrive();
    // Any earlier list is discarded.
    Children = std::make_unique<devices::TItemList>();
    // A folder at the depth limit still lists its files; LoadEntry drops only its subfolders.
    const bool tooDeep = Depth() >= MaxFolderDepth;
    if (tooDeep) {
        Log().Write("folder " + GetPath(nullptr) + " lies " + std::to_string(MaxFolderDepth) +
                        " levels deep; its subfolders are not listed",
                    1);
    }
    TDirPosition position = StartPosition();
    TDirectoryEntry entry;
    // Deleted entries are read in deleted mode and anywhere under the lost folder, even outside
    // deleted mode.
    const bool listDeleted = deletedMode || IsUnderLost();
    while (drive.NextEntry(position, listDeleted, entry)) {
        LoadEntry(drive, entry, deletedMode, onlyDeleted, tooDeep);
    }
    // Taken from the position after the last entry, so it reflects where the walk actually ended.
    StoppedEarly = position.StoppedEarly;
    if (StoppedEarly) {
        Log().Write("folder " + GetPath(nullptr) + ": its entries stop at cluster " +
                        std::to_string(position.Cluster) +
                        " without an end marker; it may hold more entries elsewhere",
                    1);
    }
}

void TFATDirectory::LoadEntry(TFATdrive& drive, const TDirectoryEntry& entry, bool deletedMode,
                              bool onlyDeleted, bool tooDeep) {
    const TEntryName& name = entry.Name;
    const bool deleted = entry.Deleted;
    const uint32_t cluster = entry.FirstCluster;
    // Entries that are neither folders nor files are ignored.
    if (entry.IsFolder()) {
        // Dot entries name this folder and its parent, so listing them would repeat folders
        // already in the tree.
        if (entry.DotEntry || tooDeep) {
            return;
        }
        // A folder entry that points outside the data area would list the boot sector
        // and the FATs as entries.
        if (!drive.IsValidCluster(cluster)) {
            Log().Write("folder entry " + name.Text + " in " + GetPath(nullptr) +
                            " names cluster " + std::to_string(cluster) +
                            ", outside the volume; left out",
                        3);
            return;
        }
        // Nothing but its dot entries tells that a deleted folder's cluster still holds it; a
        // found folder may be another volume's (an image kept as a file), whose entries name
        // that volume's clusters: its subfolders are listed only where their dots agree.
        if ((deleted || IsUnderLost()) && !drive.StartsAsFolder(entry)) {
            return;
        }
        // A subfolder that names this folder or one above it would nest for ever.
        if (IsOnAncestorPath(cluster, 0)) {
            Log().Write("folder entry " + name.Text + " in " + GetPath(nullptr) +
                            " names an enclosing folder (cluster " + std::to_string(cluster) +
                            "); left out",
                        3);
            return;
        }
        auto folder = std::make_unique<TFATDirectory>();
        folder->Drive = &drive;
        folder->FirstCluster = cluster;
        // A subfolder is located by its cluster, so its sector is left at 0.
        folder->FirstSector = 0;
        folder->Name = name.Text;
        folder->FirstCharLost = name.FirstCharLost;
        folder->Time = entry.WriteTime;
        folder->Date = entry.WriteDate;
        folder->AccessDate = entry.AccessDate;
        folder->Contiguous = entry.Contiguous;
        folder->DataLength = entry.Size;
        folder->Hundredths = entry.WriteHundredths;
        folder->Zone = entry.WriteZone;
        folder->Parent = this;
        if (deleted) {
            folder->Status |= devices::StatusDeleted;
            // Only deleted items are rated; live ones keep their default condition.
            folder->Condition = JudgeCondition(drive, cluster);
        }
        Children->push_back(std::move(folder));
    } else if (entry.IsFile()) {
        // This filter applies to files only, so live folders remain listed in deleted-only mode.
        if (deletedMode && onlyDeleted && !deleted) {
            return;
        }
        auto file = std::make_unique<TFATFile>();
        file->Drive = &drive;
        file->FirstCluster = cluster;
        file->Attributes = entry.Attributes;
        const uint64_t claimedSize = entry.Size;
        // The listed size is capped at what can be read; the full claim is kept for the checks
        // below.
        file->Size = drive.ReadableSize(claimedSize);
        file->Time = entry.WriteTime;
        file->Date = entry.WriteDate;
        file->AccessDate = entry.AccessDate;
        file->Contiguous = entry.Contiguous;
        file->ValidSize = entry.ValidSize;
        file->Hundredths = entry.WriteHundredths;
        file->Zone = entry.WriteZone;
        file->Name = name.Text;
        file->FirstCharLost = name.FirstCharLost;
        file->Parent = this;
        if (deleted) {
            file->Status |= devices::StatusDeleted;
            file->Condition = JudgeCondition(drive, cluster);
        }
        // This overrides a good rating from JudgeCondition, and it also applies to live files.
        if (!HasRoomInVolume(drive, cluster, claimedSize) ||
            (deleted && !RunFitsVolume(drive, cluster, claimedSize))) {
            file->Condition = devices::ConditionPoor;
        }
        Children->push_back(std::move(file));
    }
}

// Stops at the first subfolder entry with a valid cluster; unlike LoadEntry, it makes no dot-entry
// or ancestor check.
bool TFATDirectory::HasSubdirEntries(bool deletedMode) {
    TFATdrive& drive = FatDrive();
    TDirPosition position = StartPosition();
    TDirectoryEntry entry;
    while (drive.NextEntry(position, deletedMode || IsUnderLost(), entry)) {
        if (entry.IsFolder() && !entry.DotEntry && drive.IsValidCluster(entry.FirstCluster)) {
            return true;
        }
    }
    return false;
}

bool TFATDirectory::ForEach(const TForEachCallback& callback, bool deletedMode, bool onlyDeleted,
                            bool recursive) {
    // Each top-level walk starts with an empty set of visited clusters.
    TWalkedFolders walked;
    return ForEach(callback, deletedMode, onlyDeleted, recursive, walked);
}

bool TFATDirectory::EnterOnce(TWalkedFolders& walked) const {
    // Folders with cluster 0 are never recorded and are always entered; insert reports false when
    // the cluster is already in the set.
    if (FirstCluster == 0 || walked.insert(FirstCluster).second) {
        return true;
    }
    Log().Write("folder " + GetPath(nullptr) + " names cluster " + std::to_string(FirstCluster) +
                    ", a folder walked already; not entered again",
                3);
    return false;
}

bool TFATDirectory::ForEach(const TForEachCallback& callback, bool deletedMode, bool onlyDeleted,
                            bool recursive, TWalkedFolders& walked) {
    // Skipping a repeated folder returns true, so the rest of the walk goes on.
    if (recursive && !EnterOnce(walked)) {
        return true;
    }
    // Children loaded here are unloaded at the end, so a list the caller had loaded beforehand
    // stays in place.
    const bool loadedHere = !Children;
    if (loadedHere) {
        LoadChildren(deletedMode, onlyDeleted);
    }
    bool r = true;
    if (Children) {
        for (const auto& child : *Children) {
            // A false result stops the whole walk and is passed up through every level of
            // recursion.
            r = callback(*child);
            if (!r) {
                break;
            }
            if (recursive && child->IsDirectory()) {
                // Relies on every directory child being a TFATDirectory, which LoadEntry ensures
                // for the children it creates.
                r = static_cast<TFATDirectory&>(*child).ForEach(callback, deletedMode, onlyDeleted,
                                                                recursive, walked);
                if (!r) {
                    break;
                }
            }
        }
    }
    if (loadedHere) {
        UnloadChildren();
    }
    return r;
}

} // namespace tw::fat
