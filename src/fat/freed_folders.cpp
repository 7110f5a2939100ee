// The folder chains of a volume with a FAT: its deleted folders' clusters are the free ones.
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
    if (m_FreedFoldersScanned) {
        return FolderChains.get();
    }
    m_FreedFoldersScanned = true;
    if (FolderChains) {
        return FolderChains.get(); // the lost-data search made them from every cluster
    }
    const uint32_t spc = SectorsPerCluster();
    if (spc == 0 || BytesPerCluster == 0 || FATInUse == 0) {
        return nullptr;
    }
    const TVolumeBounds bounds{ClusterCount, BytesPerCluster, DataSectors};
    const uint32_t maxRun = std::max<uint32_t>(1, MaxRunBytes / BytesPerCluster);
    std::vector<std::byte> buffer;
    std::vector<TDirCluster> found;
    const uint64_t last = LastCluster();
    uint64_t cluster = 2;
    while (cluster <= last) {
        // The next run of free clusters, read in one request.
        while (cluster <= last && ClassifyFATValue(FATType, GetFAT(static_cast<uint32_t>(cluster),
                                                                   FATInUse - 1u)) != FatFree) {
            ++cluster;
        }
        uint32_t run = 0;
        while (cluster + run <= last && run < maxRun &&
               ClassifyFATValue(FATType, GetFAT(static_cast<uint32_t>(cluster + run),
                                                FATInUse - 1u)) == FatFree) {
            ++run;
        }
        if (run == 0) {
            break;
        }
        buffer.resize(size_t{run} * BytesPerCluster);
        const uint64_t sector = ClusterToSector(static_cast<uint32_t>(cluster));
        if (sector + uint64_t{run} * spc <= 0xFFFFFFFFu &&
            ReadSectors(static_cast<uint32_t>(sector), static_cast<uint16_t>(run * spc), false,
                        buffer.data())) {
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
    auto chains = std::make_shared<TFolderChains>(std::move(found));
    for (const TFolderLink& link : chains->Links()) {
        Log().Write("deleted folder cluster " + std::to_string(link.From) + " goes on at " +
                        std::to_string(link.To) + " (" + EvidenceText(link.Evidence) + ")",
                    3);
    }
    FolderChains = std::move(chains);
    return FolderChains.get();
}

} // namespace tw::fat
