// The lost-data search's scan for folders: the volume's own tree first, then the sectors of
// a fixed root, then every cluster not visited; the folders found are walked from "Lost".
#include "content/file_type.h"
#include "fat/fat_analyser.h"
#include "fat/folder_chains.h"
#include "fat/lost_data_search_state.h"
#include "models/log.h"
#include "models/options.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tw::fat::detail {

using content::DetectFileType;
using content::PlainTextLength;
using content::StartsAsPdf;
using content::StartsWithId3Tag;
using content::TMatchKind;

namespace {

/// Bytes of clusters read in one request by the search: large enough to make the calls few,
/// small enough to stay in the processor's cache while the clusters are tested.
constexpr uint32_t ReadBytes = 256u << 10;

} // namespace

TFATDirectory& TLostDataSearch::AddLostFolder(const std::string& name, uint32_t cluster,
                                              uint64_t sector) {
    auto folder = std::make_unique<TFATDirectory>();
    folder->Name = name;
    folder->Drive = &m_Drive;
    folder->Status = devices::StatusLost;
    folder->FirstCluster = cluster;
    folder->FirstSector = sector;
    folder->Parent = m_Drive.LostDir.get();
    m_Drive.LostDir->Children->push_back(std::move(folder));
    m_TopLost.Set(cluster);
    return static_cast<TFATDirectory&>(*m_Drive.LostDir->Children->back());
}

bool TLostDataSearch::LooksLikeDirSector(uint32_t cluster, uint64_t sector) {
    TDirPosition position = TDirPosition::Start(cluster, sector);
    std::array<std::byte, VolumeSectorBytes> data{};
    return m_Drive.ReadDataSec(position, data) &&
           TFATAnalyser::LooksLikeDirEntries(data, m_Drive.DataSectors, m_Drive.ClusterCount);
}

void TLostDataSearch::SearchFat() {
    m_Drive.VolumeImages.clear();
    SetCache(false);
    ScanDirectoryTree(m_Drive.RootCluster, m_Drive.RootDirSector, false, "");
    SetCache(true);

    if (!Cancelled() && (m_Drive.FATType == Fat12 || m_Drive.FATType == Fat16)) {
        const uint64_t from = uint64_t{m_Drive.ReservedSectors()} + m_Drive.FATSectors;
        // The sectors the live root's entries fill, up to its end marker, are "Root" itself.
        TDirPosition live = TDirPosition::Start(0, m_Drive.RootDirSector);
        TEntryBytes entry{};
        uint64_t liveEnd = m_Drive.RootDirSector;
        while (m_Drive.GetNextRecord(live, entry) && entry[0] != std::byte{0}) {
            liveEnd = uint64_t{live.Sector} + 1;
        }
        for (uint64_t d = from; d <= m_Drive.FirstDataSector; ++d) {
            const uint64_t sector = d;
            if (d >= m_Drive.RootDirSector && d < liveEnd) {
                continue;
            }
            if (!m_Drive.StartsWithDotEntries(0, sector) && LooksLikeDirSector(0, sector)) {
                WalkLostFolder(
                    AddLostFolder("sector " + std::to_string(sector) + " (root)", 0, sector));
            }
            if (m_Dialog.UpdateDue()) {
                m_Dialog.SetTexts("", "Scanning sector " + std::to_string(sector), "", "",
                                  "Lost directories found: " +
                                      std::to_string(m_Drive.LostDir->Children->size()));
                m_Dialog.PumpMessages();
                if (Cancelled()) {
                    break;
                }
            }
        }
    }
    if (Cancelled()) {
        return;
    }
    ClassifyClusters();
    if (Cancelled()) {
        return;
    }
    auto chains = std::make_shared<TFolderChains>(std::move(m_DirClusters));
    m_DirClusters = {};
    for (const TFolderLink& link : chains->Links(LoggedLinks)) {
        m_Drive.Log().Write("lost folder cluster " + std::to_string(link.From) + " goes on at " +
                                std::to_string(link.To) + " (" + EvidenceText(link.Evidence) + ")",
                            3);
    }
    if (chains->LinkCount() > LoggedLinks) {
        m_Drive.Log().Write(
            "lost folder clusters: " + std::to_string(chains->LinkCount() - LoggedLinks) +
                " links more, not listed one by one",
            3);
    }
    m_Drive.FolderChains = chains;

    // Folder starts first, in cluster order: a folder reached from one found earlier leaves
    // the top of "Lost" for its place inside it.
    for (const TChainedCluster& folder : chains->Clusters()) {
        if (Cancelled()) {
            return;
        }
        if (folder.Kind == TDirClusterKind::Continuation || m_Visited.Test(folder.Cluster)) {
            continue;
        }
        const bool root = folder.Kind == TDirClusterKind::RootStart;
        WalkLostFolder(
            AddLostFolder("cluster " + std::to_string(folder.Cluster) + (root ? " (root)" : ""),
                          folder.Cluster, 0));
    }
    // Then the later clusters of folders whose start is gone: their files keep their names.
    for (const uint32_t cluster : chains->OrphanStarts()) {
        if (Cancelled()) {
            return;
        }
        if (!m_Visited.Test(cluster)) {
            WalkLostFolder(AddLostFolder("cluster " + std::to_string(cluster), cluster, 0));
        }
    }
    SweepLost();
    DropImageFolders();
    ClaimIntactDeletedFiles();
    if (Cancelled()) {
        return;
    }
    ListFoundFiles(*chains);
}

void TLostDataSearch::ClassifyClusters() {
    const uint32_t spc = m_Drive.SectorsPerCluster();
    const uint32_t clusterBytes = m_Drive.BytesPerCluster;
    if (spc == 0 || clusterBytes == 0) {
        return;
    }
    const TVolumeBounds bounds{m_Drive.ClusterCount, clusterBytes, m_Drive.DataSectors};
    const bool findFiles = m_Drive.Context().Options.FindLostFiles;
    const uint8_t fatCopy = m_Drive.FATInUse > 0 ? m_Drive.FATInUse - 1 : 0;
    const uint32_t perRead = std::max<uint32_t>(1, ReadBytes / clusterBytes);
    std::string lastType;
    uint64_t lastFileCluster = 0;
    bool lastTextWhole = false;
    // The images met so far, in cluster order: one sweep tells which clusters lie in one.
    std::vector<TClusterRun> images = m_ImageRuns;
    std::sort(images.begin(), images.end(),
              [](const TClusterRun& a, const TClusterRun& b) { return a.First < b.First; });
    size_t nextImage = 0;
    uint64_t imageUntil = 0;
    SetCache(false);
    for (uint64_t at = m_First; at <= m_Last && !Cancelled();) {
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(perRead, m_Last - at + 1));
        ReadClusters(static_cast<uint32_t>(at), count);
        for (uint32_t k = 0; k < count; ++k) {
            const uint64_t i = at + k;
            const auto cluster = static_cast<uint32_t>(i);
            for (; nextImage < images.size() && images[nextImage].First <= i; ++nextImage) {
                imageUntil = std::max<uint64_t>(imageUntil, uint64_t{images[nextImage].First} +
                                                                images[nextImage].Count);
            }
            if (!m_Readable[k]) {
                continue;
            }
            const std::span<const std::byte> data =
                std::span<const std::byte>(m_ReadBuffer)
                    .subspan(size_t{k} * clusterBytes, clusterBytes);
            if (m_Visited.Test(i)) {
                // A folder cluster met on the walk from the root (a deleted folder's, or a live
                // one's on a volume without a FAT) is no lost folder, but the chains of the
                // other folders are made around it.
                const TDirCluster facts = ReadDirCluster(cluster, data, bounds);
                if (facts.Kind != TDirClusterKind::None && i >= imageUntil) {
                    m_DirClusters.push_back(facts);
                }
                continue;
            }
            if (m_Drive.SkipBadClusters &&
                TFATdrive::ClassifyFATValue(m_Drive.FATType, m_Drive.GetFAT(cluster, fatCopy)) ==
                    FatBad) {
                continue;
            }
            const TFileSystem::TFolderNote note =
                m_Drive.FileSystem().NoteFolderCluster(*this, cluster, data);
            if (note == TFileSystem::TFolderNote::Folder) {
                continue;
            }
            const TDirCluster facts = note == TFileSystem::TFolderNote::FatRecords
                                          ? ReadDirCluster(cluster, data, bounds)
                                          : TDirCluster{};
            if (i < imageUntil) {
                // The image's folders name its own clusters. Only a folder whose dot entries
                // name this cluster is this volume's: one written here after the image was
                // deleted. Nothing else in it is a found file: the image is named.
                if (facts.Kind == TDirClusterKind::FolderStart) {
                    m_DirClusters.push_back(facts);
                }
                continue;
            }
            if (facts.Kind != TDirClusterKind::None) {
                m_DirClusters.push_back(facts);
                continue;
            }
            std::string type;
            TMatchKind kind = TMatchKind::mkFileStart;
            size_t text = 0;
            if (!findFiles) {
                continue;
            }
            if (StartsWithId3Tag(data)) {
                type = "MP3";
            } else if (!DetectFileType(data, type, kind) && StartsAsPdf(data)) {
                // Later PDF versions than the signature table knows: their structure
                // check tells their end.
                type = "PDF";
                kind = TMatchKind::mkFileStart;
            } else if (type.empty()) {
                // Plain text has no signature: a run of text clusters is one file, which ends
                // where its text does.
                text = PlainTextLength(data);
                if (text == 0) {
                    continue;
                }
                type = "TXT";
                kind = TMatchKind::mkContent;
            }
            const bool continues = i - 1 == lastFileCluster && type == lastType &&
                                   kind == TMatchKind::mkContent &&
                                   (type != "TXT" || lastTextWhole);
            if (!continues) {
                m_FoundFiles.push_back({cluster, type, 0});
            }
            m_FoundFiles.back().TextBytes += text;
            lastType = type;
            lastFileCluster = i;
            lastTextWhole = text == clusterBytes;
        }
        at += count;
        m_Dialog.StepSize = count;
        m_Dialog.StepProgress();
        m_Dialog.StepSize = 1;
        if (m_Dialog.UpdateDue()) {
            m_Dialog.SetTexts("", "Scanning cluster " + std::to_string(at - 1), "",
                              "Lost files found: " + std::to_string(m_FoundFiles.size()),
                              "Lost directories found: " + std::to_string(m_DirClusters.size()));
            m_Dialog.PumpMessages();
        }
    }
    SetCache(true);
}

void TLostDataSearch::ReadClusters(uint32_t first, uint32_t count) {
    const uint32_t spc = m_Drive.SectorsPerCluster();
    const size_t clusterBytes = m_Drive.BytesPerCluster;
    m_ReadBuffer.resize(count * clusterBytes);
    m_Readable.assign(count, true);
    const uint64_t sector = m_Drive.ClusterToSector(first);
    if (m_Drive.ReadSectors(sector, static_cast<uint32_t>(count * spc), false,
                            m_ReadBuffer.data())) {
        return;
    }
    // A bad sector costs its own cluster, not the whole request: read them one by one.
    for (uint32_t k = 0; k < count; ++k) {
        const uint64_t one = m_Drive.ClusterToSector(first + k);
        m_Readable[k] = m_Drive.ReadSectors(one, static_cast<uint32_t>(spc), true,
                                            m_ReadBuffer.data() + k * clusterBytes);
    }
}

} // namespace tw::fat::detail
