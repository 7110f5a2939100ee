// The folder chains of folders without a chain: on a volume with a FAT its deleted folders'
// clusters are the free ones; without a FAT (wiped, emptied, or not followed) any cluster may be.
#include "fat/directory_clusters.h"
#include "fat/fat_drive.h"
#include "fat/folder_chains.h"
#include "models/log.h"

namespace tw::fat {

namespace {
/// Free clusters read in one request at most.
constexpr uint32_t MaxRunBytes = 1u << 20;
} // namespace

const TFolderChains* TFATdrive::ChainsOfFreedFolders() {
    // Without a FAT the chains of every cluster serve: the lost-data search's, or those made
    // here. With a FAT only the free clusters count: chains made from every cluster would
    // lead a deleted folder into a live folder's clusters, or lack a deleted folder's first
    // cluster, which the search reads as named and does not judge.
    if (FATInUse == 0 && FolderChains) {
        return FolderChains.get();
    }
    // Chains made from another FAT's free clusters could lead a deleted folder into a live
    // one's clusters, or miss the clusters that FAT gives away: they are made anew.
    if (FATInUse > 0 && m_FreedFolderChains && m_FreedFoldersFat == FATInUse) {
        return m_FreedFolderChains.get();
    }
    const uint32_t spc = SectorsPerCluster();
    if (spc == 0 || BytesPerCluster == 0) {
        return nullptr;
    }
    // Without a FAT nothing tells which clusters are taken: every one is read. A volume whose
    // every file was deleted counts as one without a FAT, and its deleted folders must still
    // be followed past their first cluster.
    const TFreeClusters* free = FATInUse > 0 ? &FreeClusters(FATInUse - 1u) : nullptr;
    const auto isFree = [&](uint64_t cluster) { return free == nullptr || free->IsFree(cluster); };
    const TVolumeBounds bounds{ClusterCount, BytesPerCluster, DataSectors};
    const uint32_t maxRun = std::max<uint32_t>(1, MaxRunBytes / BytesPerCluster);
    std::vector<std::byte> buffer;
    std::vector<TDirCluster> found;
    const uint64_t last = LastCluster();
    uint64_t cluster = 2;
    while (cluster <= last) {
        // The next run of free clusters, read in one request.
        while (cluster <= last && !isFree(cluster)) {
            ++cluster;
        }
        uint32_t run = 0;
        while (cluster + run <= last && run < maxRun && isFree(cluster + run)) {
            ++run;
        }
        if (run == 0) {
            break;
        }
        buffer.resize(size_t{run} * BytesPerCluster);
        const uint64_t sector = ClusterToSector(static_cast<uint32_t>(cluster));
        if (ReadSectors(sector, static_cast<uint32_t>(run * spc), false, buffer.data())) {
            for (uint32_t i = 0; i < run; ++i) {
                const TDirCluster facts =
                    ReadDirCluster(static_cast<uint32_t>(cluster + i),
                                   std::span<const std::byte>(buffer).subspan(
                                       size_t{i} * BytesPerCluster, BytesPerCluster),
                                   bounds);
                if (facts.Kind != TDirClusterKind::None) {
                    found.push_back(facts);
                }
            }
        }
        cluster += run;
    }
    auto chains = std::make_shared<const TFolderChains>(std::move(found));
    const std::string what = FATInUse > 0 ? "deleted folder cluster " : "folder cluster ";
    for (const TFolderLink& link : chains->Links()) {
        Log().Write(what + std::to_string(link.From) + " goes on at " + std::to_string(link.To) +
                        " (" + EvidenceText(link.Evidence) + ")",
                    3);
    }
    if (FATInUse == 0) {
        FolderChains = std::move(chains);
        return FolderChains.get();
    }
    m_FreedFoldersFat = FATInUse;
    m_FreedFolderChains = std::move(chains);
    return m_FreedFolderChains.get();
}

} // namespace tw::fat
