// The lost-data search on exFAT. Folders keep no "." and ".." entries there, but every entry
// set carries a checksum: a cluster whose sets hold together is a folder's beyond doubt, and
// the sets that name subfolders tie the folders found into trees. A folder that no entry
// names (its parent was written over, or a quick format wrote a new root) heads a tree in
// "Lost", with the whole names and paths below it.
#include "fat/folder_chains.h"
#include "fat/lost_data_search_state.h"
#include "format/exfat_format.h"
#include "models/log.h"
#include "platform/sector_ranges.h"

#include <algorithm>
#include <unordered_set>

namespace tw::fat::detail {

namespace {

/// A record type exFAT folders hold, in use or deleted: bitmap, up-case table, label, file,
/// GUID, the TexFAT and vendor entries, stream extension and name.
bool IsExFatRecordType(uint8_t type) {
    switch (type & 0x7F) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x05:
    case 0x20:
    case 0x21:
    case 0x40:
    case 0x41:
    case 0x60:
    case 0x61:
        return true;
    default:
        return false;
    }
}

/// The clusters a run of bytes takes, at least one.
uint64_t ClustersOf(uint64_t bytes, uint32_t clusterBytes) {
    return clusterBytes == 0 ? 1 : std::max<uint64_t>(1, (bytes + clusterBytes - 1) / clusterBytes);
}

} // namespace

void TLostDataSearch::SearchExFat() {
    m_Drive.VolumeImages.clear();
    // What the volume's own tree names is listed in "Root" and "Deleted".
    TFATDirectory root;
    root.Drive = &m_Drive;
    root.Name = "Root";
    root.FirstCluster = m_Drive.RootCluster;
    root.FirstSector = m_Drive.RootDirSector;
    MarkExFatChain(m_Drive.RootCluster, m_Drive.ClusterCount);
    SetCache(false);
    MarkExFatTree(root);
    SetCache(true);
    if (Cancelled()) {
        return;
    }
    ClassifyClusters();
    if (Cancelled()) {
        return;
    }
    ListLostExFatFolders();
    ClaimIntactDeletedFiles();
    if (Cancelled()) {
        return;
    }
    ListFoundFiles(TFolderChains(std::vector<TDirCluster>{}));
}

bool TLostDataSearch::NoteExFatDirCluster(uint32_t cluster, std::span<const std::byte> data) {
    TExFatDirCluster facts{cluster, {}, false};
    size_t sets = 0;
    for (size_t at = 0; at + exfat::RecordBytes <= data.size(); at += exfat::RecordBytes) {
        const std::span<const std::byte> record = data.subspan(at, exfat::RecordBytes);
        const uint8_t type = std::to_integer<uint8_t>(record[0]);
        if (type == exfat::EntryType::EndOfDirectory) {
            facts.Ends = true;
            break;
        }
        const size_t count = exfat::EntrySetRecords(record);
        if (count == 0) {
            if (!IsExFatRecordType(type)) {
                return false; // text or data, whatever sets it may seem to hold
            }
            continue;
        }
        if (at + count * exfat::RecordBytes > data.size()) {
            break; // the set goes on in the folder's next cluster
        }
        const std::optional<exfat::TEntrySet> set =
            exfat::DecodeEntrySet(data.subspan(at, count * exfat::RecordBytes));
        if (!set) {
            continue; // written over in part: its records are passed one by one
        }
        ++sets;
        if ((set->Attributes & Attribute::Directory) != 0 &&
            m_Drive.IsValidCluster(set->FirstCluster)) {
            const uint64_t clusters =
                exfat::FolderClusters(set->DataLength, m_Drive.BytesPerCluster);
            facts.Subfolders.push_back(TClusterRun{
                set->FirstCluster,
                static_cast<uint32_t>(std::min<uint64_t>(clusters, m_Drive.ClusterCount))});
        }
        at += (count - 1) * exfat::RecordBytes;
    }
    if (sets == 0) {
        return false;
    }
    m_ExFatDirs.push_back(std::move(facts));
    return true;
}

void TLostDataSearch::MarkExFatChain(uint32_t first, uint64_t count) {
    uint64_t cluster = first;
    for (uint64_t n = 0; n < count && m_Chained.InRange(cluster) && !m_Chained.Test(cluster); ++n) {
        m_Chained.Set(cluster);
        m_Visited.Set(cluster);
        const uint32_t next = m_Drive.GetFAT(static_cast<uint32_t>(cluster), 0);
        if (TFATdrive::ClassifyFATValue(m_Drive.FATType, next) != FatLink) {
            break;
        }
        cluster = next;
    }
}

void TLostDataSearch::MarkExFatTree(TFATDirectory& folder) {
    const uint32_t clusterBytes = m_Drive.BytesPerCluster;
    // Folders read as one run (see StartPosition) are marked so; the others along the FAT.
    auto markFolder = [&](const TFATDirectory& dir) {
        const TDirPosition start = dir.StartPosition();
        if (start.ContiguousLast != 0) {
            m_Visited.SetRun(dir.FirstCluster, start.ContiguousLast);
        } else {
            MarkExFatChain(dir.FirstCluster, m_Drive.ClusterCount);
        }
    };
    markFolder(folder);
    folder.ForEach(
        [&](devices::TCustomItem& item) {
            if (item.IsDirectory()) {
                markFolder(static_cast<TFATDirectory&>(item));
            } else if (const auto* file = dynamic_cast<const TFATFile*>(&item);
                       file != nullptr && m_Drive.IsValidCluster(file->FirstCluster)) {
                const uint64_t clusters = ClustersOf(file->Size, clusterBytes);
                if (file->Contiguous || file->IsDeleted() || folder.IsUnderLost()) {
                    m_NamedRuns.push_back(TClusterRun{
                        file->FirstCluster,
                        static_cast<uint32_t>(std::min<uint64_t>(clusters, m_Drive.ClusterCount))});
                    m_Visited.Set(file->FirstCluster);
                } else {
                    MarkExFatChain(file->FirstCluster, clusters);
                }
            }
            return !Cancelled();
        },
        true, false, true);
}

void TLostDataSearch::ListLostExFatFolders() {
    // The clusters the found sets give their subfolders, kept as runs: a damaged set may
    // name a long one.
    platform::TSectorRanges namedRuns;
    for (const TExFatDirCluster& dir : m_ExFatDirs) {
        for (const TClusterRun& run : dir.Subfolders) {
            namedRuns.Add(run.First, run.Count);
        }
    }
    const auto named = [&](uint64_t cluster) { return namedRuns.Overlaps(cluster, 1); };
    // The found clusters a folder may go on into: those without an end marker end a
    // folder's run only when the next one is not a folder's.
    std::unordered_set<uint32_t> found;
    std::unordered_set<uint32_t> ending;
    for (const TExFatDirCluster& dir : m_ExFatDirs) {
        found.insert(dir.Cluster);
        if (dir.Ends) {
            ending.insert(dir.Cluster);
        }
    }
    for (const TExFatDirCluster& dir : m_ExFatDirs) {
        if (Cancelled()) {
            return;
        }
        const uint32_t first = dir.Cluster;
        if (m_Visited.Test(first) || named(first)) {
            continue;
        }
        // A folder's length went with its entry: the clusters of sets right after it that no
        // entry names either are taken as its own, up to the one with the end marker.
        uint64_t clusters = 1;
        while (!ending.contains(static_cast<uint32_t>(first + clusters - 1)) &&
               found.contains(static_cast<uint32_t>(first + clusters)) &&
               !named(first + clusters) && !m_Visited.Test(first + clusters)) {
            ++clusters;
        }
        TFATDirectory& folder = AddLostFolder("cluster " + std::to_string(first), first, 0);
        folder.Contiguous = true;
        folder.DataLength = clusters * m_Drive.BytesPerCluster;
        m_Drive.Log().Write("lost exFAT folder at cluster " + std::to_string(first) + " (" +
                                std::to_string(clusters) + " clusters)",
                            3);
        SetCache(false);
        MarkExFatTree(folder);
        SetCache(true);
    }
}

} // namespace tw::fat::detail
