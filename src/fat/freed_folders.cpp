// The folder chains of folders without a chain: on a volume with a FAT its deleted folders'
// clusters are the free ones; without a FAT (wiped, emptied, or not followed) any cluster may be.
// They are made from the clusters around the folders that are followed, not from the whole
// volume: a click on a deleted folder reads a few MiB, whatever the volume's size.
#include "fat/directory_clusters.h"
#include "fat/fat_drive.h"
#include "fat/folder_chains.h"
#include "models/log.h"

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
    // Chains made from another FAT's free clusters could lead a deleted folder into a live
    // one's clusters, or miss the clusters that FAT gives away: they are made anew.
    if (m_FreedFoldersFat != FATInUse) {
        m_FreedFolderChains.reset();
        m_FreedFolderFacts.clear();
        m_FreedFolderWindows = platform::TSectorRanges();
        m_FreedFoldersFat = FATInUse;
    }
    const uint32_t spc = SectorsPerCluster();
    if (spc == 0 || BytesPerCluster == 0 || !IsValidCluster(cluster)) {
        return m_FreedFolderChains.get();
    }
    const uint64_t before = std::max<uint64_t>(1, WindowBytesBefore / BytesPerCluster);
    const uint64_t after = std::max<uint64_t>(1, WindowBytesAfter / BytesPerCluster);
    const uint64_t first = cluster > 2 + before ? cluster - before : 2;
    const uint64_t last = std::min(LastCluster(), uint64_t{cluster} + after);
    if (!m_FreedFolderWindows.Overlaps(cluster, 1) || !m_FreedFolderWindows.Overlaps(last, 1)) {
        const size_t known = m_FreedFolderFacts.size();
        ReadFreedFolderClusters(first, last);
        m_FreedFolderWindows.Add(first, last - first + 1);
        if (m_FreedFolderChains && m_FreedFolderFacts.size() == known) {
            return m_FreedFolderChains.get();
        }
        auto chains =
            std::make_shared<const TFolderChains>(std::vector<TDirCluster>(m_FreedFolderFacts));
        const std::string what = FATInUse > 0 ? "deleted folder cluster " : "folder cluster ";
        for (const TFolderLink& link : chains->Links()) {
            Log().Write(what + std::to_string(link.From) + " goes on at " +
                            std::to_string(link.To) + " (" + EvidenceText(link.Evidence) + ")",
                        3);
        }
        m_FreedFolderChains = std::move(chains);
    }
    return m_FreedFolderChains.get();
}

void TFATdrive::ReadFreedFolderClusters(uint64_t first, uint64_t last) {
    // With a FAT only the free clusters count: chains made from every cluster would lead a
    // deleted folder into a live folder's clusters. Without a FAT nothing tells which are
    // taken: every one is read. A volume whose every file was deleted counts as one without
    // a FAT, and its deleted folders must still be followed past their first cluster.
    const TFreeClusters* free = FATInUse > 0 ? &FreeClusters(FATInUse - 1u) : nullptr;
    const auto isFree = [&](uint64_t c) { return free == nullptr || free->IsFree(c); };
    const auto read = [&](uint64_t c) { return m_FreedFolderWindows.Overlaps(c, 1); };
    const uint32_t spc = SectorsPerCluster();
    const TVolumeBounds bounds{ClusterCount, BytesPerCluster, DataSectors};
    const uint32_t maxRun = std::max<uint32_t>(1, MaxRunBytes / BytesPerCluster);
    std::vector<std::byte> buffer;
    uint64_t cluster = first;
    while (cluster <= last) {
        // The next run of free clusters not read before, read in one request.
        while (cluster <= last && (!isFree(cluster) || read(cluster))) {
            ++cluster;
        }
        uint32_t run = 0;
        while (cluster + run <= last && run < maxRun && isFree(cluster + run) &&
               !read(cluster + run)) {
            ++run;
        }
        if (run == 0) {
            break;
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
