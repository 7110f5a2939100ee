#pragma once

// One lost-data search, shared by the files that carry out its steps (the tree walk, the
// folder scan, the found files and the volume images); no part of the library's interface.

#include "devices/device.h"
#include "fat/directory_clusters.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/lost_data_search.h"
#include "models/operation.h"
#include "models/status_dialog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace tw::fat {

class TFolderChains;

namespace detail {

/// One search: the volume, its range, the visited bits and the progress dialog.
class TLostDataSearch {
public:
    /// Searches clusters first .. last of a volume whose clusters on the device end at
    /// volumeLast.
    TLostDataSearch(TFATdrive& drive, models::TOperation& operation, uint32_t first, uint32_t last,
                    uint32_t volumeLast)
        : m_Drive(drive), m_Operation(operation), m_Dialog(operation.Progress), m_First(first),
          m_Last(last), m_Visited(first, last), m_Claimed(first, last), m_Chained(2, volumeLast),
          m_TopLost(first, last),
          m_StructureBudget(std::max<uint64_t>(
              StructureBudgetFactor * (uint64_t{last} - first + 1) * drive.BytesPerCluster,
              MinStructureBudget)) {}

    /// Searches; false when it was stopped before its end.
    bool Run() {
        m_Drive.FileSystem().SearchLostData(*this);
        SweepLost();
        return !m_Stopped;
    }
    /// FAT's steps: the volume's own tree, a fixed root's sectors, then every cluster not
    /// visited for folder clusters and file signatures, the folders tied into chains.
    void SearchFat();
    /// exFAT's steps (see exfat_lost_data.cpp).
    void SearchExFat();
    /// The cluster's records are exFAT entry sets (at least one that holds together, and
    /// nothing but exFAT records up to the end marker): noted in m_ExFatDirs.
    bool NoteExFatDirCluster(uint32_t cluster, std::span<const std::byte> data);

private:
    /// The structure walks of the found files of one search read at most this many times the
    /// bytes of its range, and at least MinStructureBudget: whatever the files claim, the
    /// search reads in proportion to the volume.
    static constexpr uint64_t StructureBudgetFactor = 4;
    static constexpr uint64_t MinStructureBudget = uint64_t{64} << 20;
    /// Links of folder clusters logged one by one; past them, their count.
    static constexpr size_t LoggedLinks = 1000;

    /// The search was stopped (and stops from now on): the user's Cancel, or an Abort.
    bool Cancelled() {
        m_Stopped = m_Stopped || m_Operation.Cancelled();
        return m_Stopped;
    }
    void SetCache(bool on) {
        if (m_Drive.Device) {
            m_Drive.Device->SetCacheEnabled(on);
        }
    }
    /// Walks a folder and everything below it, marking what it names as visited. path is
    /// where the folder is listed in "Lost"; empty for the volume's own root, whose items are
    /// listed in "Root" and "Deleted".
    void ScanDirectoryTree(uint32_t cluster, uint64_t sector, bool removeFound,
                           const std::string& path);
    /// Notes a file whose bytes, read as they would be saved, lie in one run and start with
    /// the boot sector of a FAT volume: its clusters hold another volume's folders, and the
    /// volume can be read in place (TFATdrive::VolumeImages).
    void NoteVolumeImage(const TEntryBytes& entry, const std::string& path);
    /// The clusters first .. first + count - 1 are read one after the other when the file
    /// whose entry names first is saved.
    bool ReadAsOneRun(const TEntryBytes& entry, uint32_t first, uint32_t count);
    /// Lost folders found at the top that lie inside an image and whose dot entries do not
    /// name their cluster: the image's own folders, whose entries name its clusters.
    void DropImageFolders();
    [[nodiscard]] bool InImage(uint32_t cluster) const;
    /// A folder found on its own earlier is another's subfolder: it leaves the top of "Lost"
    /// with the next SweepLost.
    void RemoveFromLost(uint32_t cluster, uint64_t sector);
    /// Takes out of the top of "Lost" the folders for which drop says so.
    void EraseLostFolders(const std::function<bool(const TFATDirectory&)>& drop);
    /// Takes out of "Lost" the folders RemoveFromLost marked: one pass over the list, however
    /// many folders name others.
    void SweepLost();
    bool LooksLikeDirSector(uint32_t cluster, uint64_t sector);
    /// Reads every cluster of the range not visited yet, noting the directory clusters and
    /// the clusters where a file of a known type starts.
    void ClassifyClusters();
    struct TFoundFile {
        uint32_t Cluster;
        std::string Type;
        /// Plain text: the bytes of text its clusters hold.
        uint64_t TextBytes;
    };
    /// Files found by their signature that no folder names.
    void ListFoundFiles(const TFolderChains& chains);
    /// The size a found file's structure gives it, read as consecutive clusters up to the
    /// cluster end (the next found file's start, or the search's end).
    std::optional<uint64_t> FoundFileSize(const TFoundFile& found, uint64_t end);
    /// The size given to a file found by its signature at cluster when its structure tells
    /// none.
    [[nodiscard]] uint32_t LostFileSize(uint32_t cluster, uint32_t nextFound,
                                        const TFolderChains& chains, uint32_t defaultSize) const;
    /// Marks in m_Claimed the clusters of every deleted file whose bytes the volume still
    /// holds (TFATdrive::HoldsItsBytes): "Deleted" gives them back whole, so a found file
    /// that starts or runs inside them would only repeat them.
    void ClaimIntactDeletedFiles();
    /// Takes out of "Lost" the files found by their signature (from index first of its
    /// items on) whose bytes equal those of a file that "Root" or "Deleted" lists: a copy
    /// that was left behind, which a user would only get twice. Only files of a size that a
    /// found file has are read.
    void DropRepeatedFoundFiles(size_t first);
    /// Clusters from cluster on that a found file may take, up to limit: it stops before a
    /// cluster of an intact deleted file.
    [[nodiscard]] uint64_t UnclaimedFrom(uint32_t cluster, uint64_t limit) const;
    /// Reads clusters first .. first + count - 1 into m_ReadBuffer; m_Readable tells which
    /// of them could be read.
    void ReadClusters(uint32_t first, uint32_t count);
    TFATDirectory& AddLostFolder(const std::string& name, uint32_t cluster, uint64_t sector);
    void WalkLostFolder(const TFATDirectory& folder) {
        SetCache(false);
        ScanDirectoryTree(folder.FirstCluster, folder.FirstSector, false, folder.Name);
        SetCache(true);
    }

    TFATdrive& m_Drive;
    models::TOperation& m_Operation;
    models::TStatusDialog& m_Dialog;
    uint32_t m_First;
    uint32_t m_Last;
    TVisitedClusters m_Visited;
    /// The clusters of deleted files that "Deleted" gives back whole.
    TVisitedClusters m_Claimed;
    /// The clusters a walk of a FAT chain has passed, over the whole volume: a chain that
    /// reaches one stops there, since what follows it was walked then.
    TVisitedClusters m_Chained;
    /// The volume images whose runs were walked: first cluster, clusters, deleted.
    std::set<std::tuple<uint32_t, uint32_t, bool>> m_ImagesJudged;
    /// The clusters of the folders at the top of "Lost" (see RemoveFromLost).
    TVisitedClusters m_TopLost;
    /// Folders RemoveFromLost marked since the last SweepLost.
    size_t m_Unlisted = 0;
    /// Bytes the structure walks of found files may still read.
    uint64_t m_StructureBudget;
    bool m_Stopped = false;
    /// The clusters of files that folders name, read as consecutive runs.
    std::vector<TClusterRun> m_NamedRuns;
    /// The clusters of the volume images among the files, in the order met.
    std::vector<TClusterRun> m_ImageRuns;
    std::vector<TDirCluster> m_DirClusters;
    std::vector<TFoundFile> m_FoundFiles;
    std::vector<std::byte> m_ReadBuffer;

    // exFAT (see exfat_lost_data.cpp).
    /// A cluster that holds exFAT entry sets, and the folders its sets name.
    struct TExFatDirCluster {
        uint32_t Cluster = 0;
        std::vector<TClusterRun> Subfolders;
        /// Holds the end marker: its folder goes on in no later cluster.
        bool Ends = false;
    };
    std::vector<TExFatDirCluster> m_ExFatDirs;
    /// Marks what folder and everything below it name, live or deleted: its folders'
    /// clusters as visited, its files' clusters as named.
    void MarkExFatTree(TFATDirectory& folder);
    /// Marks the clusters of a FAT chain from first as visited, at most count of them.
    void MarkExFatChain(uint32_t first, uint64_t count);
    /// Lists in "Lost" the folders of m_ExFatDirs that no entry names.
    void ListLostExFatFolders();
    std::vector<bool> m_Readable;
};

} // namespace detail

} // namespace tw::fat
