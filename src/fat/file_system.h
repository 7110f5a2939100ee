#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace tw::fat {

class TFATdrive;
class TFATDirectory;
class TFreeClusters;
struct TDirPosition;
struct TDirectoryEntry;

namespace detail {
class TLostDataSearch;
}

/// What one file system keeps in its own way, under the recovery engines of a volume
/// (TFATdrive): which clusters are free, how a folder lists its files and goes on from
/// cluster to cluster, and how the lost-data search finds its folders. The engines (deleted
/// runs, grades, reading and saving, the cluster picture, the searches), the window and the
/// command line ask the drive, which asks this: FAT12/16/32 is one implementation
/// (FatFileSystem), exFAT another (exfat_file_system.h).
class TFileSystem {
public:
    virtual ~TFileSystem() = default;

    /// No file holds the cluster by FAT copy copy (from 0).
    [[nodiscard]] virtual bool IsFree(TFATdrive& drive, uint32_t cluster, uint8_t copy) = 0;
    /// The clusters FAT copy copy leaves free, as one bitmap.
    [[nodiscard]] virtual const TFreeClusters& FreeClusters(TFATdrive& drive, uint8_t copy) = 0;

    /// The next file or folder of a folder from position on; false at its end. With
    /// includeDeleted false deleted ones are passed over.
    virtual bool NextEntry(TFATdrive& drive, TDirPosition& position, bool includeDeleted,
                           TDirectoryEntry& entry) = 0;
    /// The first cluster of a deleted or found folder entry still holds that folder.
    virtual bool StartsAsFolder(TFATdrive& drive, const TDirectoryEntry& entry) = 0;
    /// Where a folder's entries start, and how its clusters follow each other.
    [[nodiscard]] virtual TDirPosition FolderStart(const TFATdrive& drive,
                                                   const TFATDirectory& folder) const = 0;
    /// Moves a folder's position on to its next cluster; false where the folder ends or can
    /// be followed no further (then StoppedEarly says which).
    virtual bool FolderStep(TFATdrive& drive, TDirPosition& position) = 0;
    /// The most entries one folder can hold: a chain that runs on past them is a cycle.
    [[nodiscard]] virtual uint64_t MostFolderEntries() const = 0;
    /// The largest size an entry can give a file (FAT's 32 bits, exFAT's 64).
    [[nodiscard]] virtual uint64_t MostFileBytes() const = 0;
    /// The upper case of each UTF-16 unit, by which the volume's names compare without
    /// regard to case (exFAT's up-case table); empty where only ASCII letters fold.
    [[nodiscard]] virtual std::span<const char16_t> UpperCase() const { return {}; }

    /// Runs the lost-data search's steps in the order this file system needs them.
    virtual void SearchLostData(detail::TLostDataSearch& search) = 0;
    /// What the lost-data search makes of a cluster's bytes.
    enum class TFolderNote : uint8_t {
        /// A folder's, noted for the search.
        Folder,
        /// No folder's: they are judged as a file's.
        NoFolder,
        /// The search judges them by FAT's short entries itself.
        FatRecords,
    };
    /// The lost-data search reads cluster's bytes: whether they are a folder's.
    virtual TFolderNote NoteFolderCluster(detail::TLostDataSearch& search, uint32_t cluster,
                                          std::span<const std::byte> data) = 0;
};

/// The rules of FAT12, FAT16 and FAT32, which keep everything in their FATs and short
/// entries; one serves every FAT volume.
[[nodiscard]] std::unique_ptr<TFileSystem> MakeFatFileSystem();

} // namespace tw::fat
