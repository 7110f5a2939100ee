// The folder chains of folders without a chain: on a volume with a FAT its deleted folders'
// clusters are the free ones; without a FAT (wiped, emptied, or not followed) any cluster may be.
// A listing makes them from the clusters around the folders it follows: a click on a deleted
// folder reads a few MiB, whatever the volume's size. Reading every free cluster, which finds a
// folder's later clusters wherever the volume put them, is an operation of its own, with
// progress and a cancel (IndexFreedFolders).
#include "fat/directory_clusters.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/folder_chains.h"
#include "models/log.h"
#include "models/operation.h"
#include "models/status_dialog.h"

#include <algorithm>

namespace tw::fat {

namespace {
/// Free clusters read in one request at most.
constexpr uint32_t MaxRunBytes = 1u << 20;
/// How far from a folder's cluster its later clusters are looked for: a volume allocates
/// upward from where it last wrote, so a folder grows into clusters a little after its own.
/// A listing reads this much around each folder it follows, never the volume's free space.
constexpr uint64_t WindowBytesBefore = 1u << 20;
constexpr uint64_t WindowBytesAfter = 16u << 20;
} // namespace

const TFolderChains* TFATdrive::ChainsOfFreedFolders(uint32_t cluster) {
    // Without a FAT the chains of every cluster that the lost-data search made serve.
    if (FATInUse == 0 && FolderChains) {
        return FolderChains.get();
    }
    ForgetOtherFatsChains();
    if (SectorsPerCluster() == 0 || BytesPerCluster == 0 || !IsValidCluster(cluster)) {
        return m_FreedFolderChains.get();
    }
    ReadFreedFolderWindow(cluster);
    // A folder grows where the volume allocated next after its entries' data: when nothing
    // around its cluster goes on from it, the clusters after that data are read too.
    const TFolderChains* chains = m_FreedFolderChains.get();
    if (!m_FreedFoldersIndexed && chains != nullptr && chains->Knows(cluster) &&
        chains->Next(cluster) == 0) {
        const auto fact = std::lower_bound(
            m_FreedFolderFacts.begin(), m_FreedFolderFacts.end(), cluster,
            [](const TDirCluster& facts, uint32_t c) { return facts.Cluster < c; });
        if (fact != m_FreedFolderFacts.end() && fact->Cluster == cluster && !fact->Ends &&
            fact->DataEnd > cluster) {
            ReadFreedFolderWindow(fact->DataEnd);
        }
    }
    return m_FreedFolderChains.get();
}

void TFATdrive::ForgetOtherFatsChains() {
    // Chains made from another FAT's free clusters could lead a deleted folder into a live
    // one's clusters, or miss the clusters that FAT gives away: they are made anew.
    if (m_FreedFoldersFat != FATInUse) {
        m_FreedFolderChains.reset();
        m_FreedFolderFacts.clear();
        m_FreedFolderWindows = platform::TSectorRanges();
        m_FreedFoldersIndexed = false;
        m_FreedFoldersFat = FATInUse;
    }
}

models::TOperationEnd TFATdrive::PrepareDeletedFolders(models::TOperation& operation) {
    ForgetOtherFatsChains();
    if ((FATInUse == 0 && FolderChains) || m_FreedFoldersIndexed || !DeletedDir) {
        return models::TOperationEnd::Completed;
    }
    auto& deleted = static_cast<TFATDirectory&>(*DeletedDir);
    m_FreedFolderStopped = false;
    (void)deleted.ForEach([](devices::TCustomItem&) { return true; }, true, false, true);
    if (!m_FreedFolderStopped) {
        return models::TOperationEnd::Completed;
    }
    const models::TOperationEnd end = IndexFreedFolders(operation);
    // The folders that stopped load again, now with every free cluster's chains. Children
    // after their parents in the walk: they are let go of first.
    std::vector<TFATDirectory*> stopped;
    (void)deleted.ForEach(
        [&](devices::TCustomItem& item) {
            auto* folder = dynamic_cast<TFATDirectory*>(&item);
            if (folder != nullptr && folder->StoppedEarly) {
                stopped.push_back(folder);
            }
            return true;
        },
        true, false, true);
    if (deleted.StoppedEarly) {
        stopped.insert(stopped.begin(), &deleted);
    }
    for (auto it = stopped.rbegin(); it != stopped.rend(); ++it) {
        (*it)->UnloadChildren();
        (*it)->StoppedEarly = false;
    }
    m_DeletedRuns.reset();
    m_IntactDeletedRuns.reset();
    return end;
}

models::TOperationEnd TFATdrive::IndexFreedFolders(models::TOperation& operation) {
    if ((FATInUse == 0 && FolderChains) || SectorsPerCluster() == 0 || BytesPerCluster == 0) {
        return models::TOperationEnd::Completed;
    }
    ForgetOtherFatsChains();
    if (m_FreedFoldersIndexed) {
        return models::TOperationEnd::Completed;
    }
    const uint64_t last = LastCluster();
    models::TStatusDialog& dialog = operation.Progress;
    dialog.Prepare("Reading deleted folders - Please wait...", "", "", "", "", true, true);
    dialog.Total = last - 1;
    dialog.UpdateInterval = 500;
    operation.ShowProgress();
    const uint64_t step = std::max<uint64_t>(1, WindowBytesAfter / BytesPerCluster);
    const size_t known = m_FreedFolderFacts.size();
    bool finished = true;
    for (uint64_t first = 2; first <= last; first += step) {
        const uint64_t end = std::min(last, first + step - 1);
        ReadFreedFolderClusters(first, end);
        m_FreedFolderWindows.Add(first, end - first + 1);
        dialog.StepSize = end - first + 1;
        dialog.StepProgress();
        dialog.StepSize = 1;
        if (dialog.UpdateDue()) {
            dialog.SetTexts(
                "", "Scanning cluster " + std::to_string(end), "",
                "Deleted folder clusters found: " + std::to_string(m_FreedFolderFacts.size()), "");
            dialog.PumpMessages();
        }
        if (operation.Cancelled()) {
            finished = false;
            break;
        }
    }
    if (!m_FreedFolderChains || m_FreedFolderFacts.size() != known) {
        MakeFreedFolderChains();
    }
    m_FreedFoldersIndexed = finished;
    operation.HideProgress();
    return operation.End(finished);
}

void TFATdrive::MakeFreedFolderChains() {
    // Windows are read in any order: the facts are kept by cluster, for the look-ups above.
    std::sort(m_FreedFolderFacts.begin(), m_FreedFolderFacts.end(),
              [](const TDirCluster& a, const TDirCluster& b) { return a.Cluster < b.Cluster; });
    auto chains =
        std::make_shared<const TFolderChains>(std::vector<TDirCluster>(m_FreedFolderFacts));
    const std::string what = FATInUse > 0 ? "deleted folder cluster " : "folder cluster ";
    for (const TFolderLink& link : chains->Links()) {
        Log().Write(what + std::to_string(link.From) + " goes on at " + std::to_string(link.To) +
                        " (" + EvidenceText(link.Evidence) + ")",
                    3);
    }
    m_FreedFolderChains = std::move(chains);
}

void TFATdrive::ReadFreedFolderWindow(uint64_t cluster) {
    if (!IsValidCluster(cluster)) {
        return;
    }
    const uint64_t before = std::max<uint64_t>(1, WindowBytesBefore / BytesPerCluster);
    const uint64_t after = std::max<uint64_t>(1, WindowBytesAfter / BytesPerCluster);
    const uint64_t first = cluster > 2 + before ? cluster - before : 2;
    const uint64_t last = std::min(LastCluster(), cluster + after);
    if (m_FreedFolderWindows.Overlaps(cluster, 1) && m_FreedFolderWindows.Overlaps(last, 1)) {
        return;
    }
    const size_t known = m_FreedFolderFacts.size();
    ReadFreedFolderClusters(first, last);
    m_FreedFolderWindows.Add(first, last - first + 1);
    if (!m_FreedFolderChains || m_FreedFolderFacts.size() != known) {
        MakeFreedFolderChains();
    }
}

void TFATdrive::ReadFreedFolderClusters(uint64_t first, uint64_t last) {
    // The stretches of first .. last that no window read before.
    uint64_t at = first;
    for (const auto& [from, end] : m_FreedFolderWindows.Ranges()) {
        if (end <= at) {
            continue;
        }
        if (from > last) {
            break;
        }
        if (from > at) {
            ReadFreeClustersOf(at, from - 1);
        }
        at = end;
    }
    if (at <= last) {
        ReadFreeClustersOf(at, last);
    }
}

void TFATdrive::ReadFreeClustersOf(uint64_t first, uint64_t last) {
    // With a FAT only the free clusters count: chains made from every cluster would lead a
    // deleted folder into a live folder's clusters. Without a FAT nothing tells which are
    // taken: every one is read. A volume whose every file was deleted counts as one without
    // a FAT, and its deleted folders must still be followed past their first cluster.
    const TFreeClusters* free = FATInUse > 0 ? &FreeClusters(FATInUse - 1u) : nullptr;
    const uint32_t spc = SectorsPerCluster();
    const TVolumeBounds bounds{ClusterCount, BytesPerCluster, DataSectors};
    const uint32_t maxRun = std::max<uint32_t>(1, MaxRunBytes / BytesPerCluster);
    std::vector<std::byte> buffer;
    uint64_t cluster = first;
    while (cluster <= last) {
        // The next run of free clusters, read in one request.
        if (free != nullptr) {
            cluster = free->NextFree(cluster);
            if (cluster == 0 || cluster > last) {
                break;
            }
        }
        uint32_t run = 0;
        while (cluster + run <= last && run < maxRun &&
               (free == nullptr || free->IsFree(cluster + run))) {
            ++run;
        }
        buffer.resize(size_t{run} * BytesPerCluster);
        if (ReadSectors(ClusterToSector(cluster), run * spc, false, buffer.data())) {
            for (uint32_t i = 0; i < run; ++i) {
                const TDirCluster facts =
                    ReadDirCluster(static_cast<uint32_t>(cluster + i),
                                   std::span<const std::byte>(buffer).subspan(
                                       size_t{i} * BytesPerCluster, BytesPerCluster),
                                   bounds);
                if (facts.Kind != TDirClusterKind::None) {
                    m_FreedFolderFacts.push_back(facts);
                }
            }
        }
        cluster += run;
    }
}

} // namespace tw::fat
