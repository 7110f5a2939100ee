#include "fat/lost_data_search.h"

#include "content/file_structure.h"
#include "content/file_type.h"
#include "devices/device.h"
#include "devices/drive_list.h"
#include "diskio/sha256.h"
#include "fat/directory_clusters.h"
#include "fat/fat_analyser.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/fat_stream.h"
#include "fat/folder_chains.h"
#include "models/log.h"
#include "models/operation.h"
#include "models/options.h"
#include "models/range_model.h"
#include "models/status_dialog.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace tw::fat {

using content::DetectFileType;
using content::PlainTextLength;
using content::StartsAsPdf;
using content::StartsWithId3Tag;
using content::StructureSize;
using content::TFileBytes;
using content::TMatchKind;

TVisitedClusters::TVisitedClusters(uint32_t first, uint32_t last)
    : m_First(first), m_Last(last), m_Words(last >= first ? (uint64_t{last} - first) / 64 + 1 : 0) {
}

bool TVisitedClusters::Test(uint64_t cluster) const {
    if (!InRange(cluster)) {
        return true;
    }
    const uint64_t bit = cluster - m_First;
    return (m_Words[bit / 64] >> (bit % 64) & 1) != 0;
}

void TVisitedClusters::Set(uint64_t cluster) {
    if (InRange(cluster)) {
        const uint64_t bit = cluster - m_First;
        m_Words[bit / 64] |= uint64_t{1} << (bit % 64);
    }
}

void TVisitedClusters::Clear(uint64_t cluster) {
    if (InRange(cluster)) {
        const uint64_t bit = cluster - m_First;
        m_Words[bit / 64] &= ~(uint64_t{1} << (bit % 64));
    }
}

namespace {

/// Bytes of clusters read in one request by the search: large enough to make the calls few,
/// small enough to stay in the processor's cache while the clusters are tested.
constexpr uint32_t ReadBytes = 256u << 10;

/// The smallest file looked at as the image of a volume: a boot sector, a FAT, a root folder
/// and some data.
constexpr uint32_t MinImageBytes = 8 * VolumeSectorBytes;

/// Volumes are kept in whole sectors: a file of any other size is no volume's image, and
/// its first sector need not be read.
bool MayBeVolumeImage(const TEntryBytes& entry) {
    const uint32_t size = LoadLE32(entry, Entry::FileSize);
    return size >= MinImageBytes && size % VolumeSectorBytes == 0;
}

/// The folder, a backslash and the name; either alone when the other is empty.
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.empty()) {
        return folder + name;
    }
    return folder + "\\" + name;
}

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
        Search();
        SweepLost();
        return !m_Stopped;
    }

private:
    /// The structure walks of the found files of one search read at most this many times the
    /// bytes of its range, and at least MinStructureBudget: whatever the files claim, the
    /// search reads in proportion to the volume.
    static constexpr uint64_t StructureBudgetFactor = 4;
    static constexpr uint64_t MinStructureBudget = uint64_t{64} << 20;
    /// Links of folder clusters logged one by one; past them, their count.
    static constexpr size_t LoggedLinks = 1000;

    void Search();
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
    std::vector<bool> m_Readable;
};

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

void TLostDataSearch::RemoveFromLost(uint32_t cluster, uint64_t sector) {
    if (cluster != 0) {
        if (m_TopLost.InRange(cluster) && m_TopLost.Test(cluster)) {
            m_TopLost.Clear(cluster);
            ++m_Unlisted;
        }
        return;
    }
    EraseLostFolders([&](const TFATDirectory& folder) {
        return folder.FirstCluster == 0 && folder.FirstSector == sector;
    });
}

void TLostDataSearch::EraseLostFolders(const std::function<bool(const TFATDirectory&)>& drop) {
    std::erase_if(*m_Drive.LostDir->Children,
                  [&](const std::unique_ptr<devices::TCustomItem>& item) {
                      return item->IsDirectory() && drop(static_cast<const TFATDirectory&>(*item));
                  });
}

void TLostDataSearch::SweepLost() {
    if (m_Unlisted == 0 || !m_Drive.LostDir || !m_Drive.LostDir->Children) {
        return;
    }
    EraseLostFolders([&](const TFATDirectory& folder) {
        return folder.FirstCluster != 0 && !m_TopLost.Test(folder.FirstCluster);
    });
    m_Unlisted = 0;
}

bool TLostDataSearch::LooksLikeDirSector(uint32_t cluster, uint64_t sector) {
    TDirPosition position = TDirPosition::Start(cluster, sector);
    std::array<std::byte, VolumeSectorBytes> data{};
    return m_Drive.ReadDataSec(position, data) &&
           TFATAnalyser::LooksLikeDirEntries(data, m_Drive.DataSectors, m_Drive.ClusterCount);
}

void TLostDataSearch::ScanDirectoryTree(uint32_t rootCluster, uint64_t rootSector,
                                        bool rootRemoveFound, const std::string& rootPath) {
    // An explicit stack in place of recursion: a chain of folders can be as deep as the
    // volume has clusters.
    struct TFrame {
        TDirPosition Position;
        uint32_t Last;
        /// Where the folder is listed, below its category.
        std::string Path;
        /// The folder or one above it is deleted.
        bool Deleted;
    };
    const bool ownTree = rootPath.empty();
    std::vector<TFrame> stack;
    auto enter = [&](uint32_t cluster, uint64_t sector, bool removeFound, std::string path,
                     bool deleted) {
        if (m_Dialog.UpdateDue()) {
            m_Dialog.SetTexts(
                "",
                cluster != 0 ? "Scanning cluster " + std::to_string(cluster) + " (sub-directory)"
                             : "Scanning sector " + std::to_string(sector) + " (sub-directory)",
                "", "", "");
            m_Dialog.PumpMessages();
        }
        m_Visited.Set(cluster);
        if (removeFound) {
            RemoveFromLost(cluster, sector);
        }
        stack.push_back({TDirPosition::Start(cluster, sector), cluster, std::move(path), deleted});
    };
    if (Cancelled()) {
        return;
    }
    enter(rootCluster, rootSector, rootRemoveFound, rootPath, false);
    TEntryName name;
    TEntryBytes entry{};
    // The name as the listing shows it.
    const auto shownName = [&] {
        return devices::ReplaceDeletedChar(name.Text, name.FirstCharLost,
                                           m_Drive.Context().Options);
    };
    while (!stack.empty() && !Cancelled()) {
        TFrame& frame = stack.back();
        const bool read = m_Drive.NextEntry(frame.Position, true, name, entry);
        const uint32_t c = frame.Position.Cluster;
        if (c != 0) {
            if (c < m_First || c > m_Last) {
                stack.pop_back();
                continue;
            }
            if (c != frame.Last) {
                m_Visited.Set(c);
                frame.Last = c;
            }
        }
        if (!read) {
            stack.pop_back();
            continue;
        }
        const uint8_t attributes = AttributesOf(entry);
        const uint32_t first = FirstClusterOf(entry);
        if ((attributes & Attribute::Directory) != 0) {
            const std::string shortName = ShortNameText(entry);
            if (shortName == "." || shortName == ".." || first < m_First || first > m_Last ||
                first == rootCluster) {
                continue;
            }
            if (!m_Visited.Test(first)) {
                // A live entry of the volume's own tree is a folder even without its dot
                // entries, as long as its cluster reads as one. A found folder may be another
                // volume's (an image kept as a file) whose entries name that volume's
                // clusters: its subfolders are entered only where their dots agree.
                if (m_Drive.StartsWithDotEntries(first, 0) ||
                    (ownTree && !IsDeletedEntry(entry) && m_Drive.ContinuesFolder(first))) {
                    enter(first, 0, true, JoinPath(frame.Path, shownName()),
                          frame.Deleted || IsDeletedEntry(entry));
                }
            } else {
                // A folder found on its own earlier is this one's subfolder: it moves in.
                RemoveFromLost(first, 0);
            }
        } else if ((attributes & Attribute::VolumeLabel) == 0) {
            if (MayBeVolumeImage(entry)) {
                // The own tree's live files are listed in "Root", the others in "Deleted".
                std::string category = "Lost";
                if (ownTree) {
                    category = frame.Deleted || IsDeletedEntry(entry) ? "Deleted" : "Root";
                }
                NoteVolumeImage(entry, JoinPath(JoinPath(category, frame.Path), shownName()));
            }
            uint64_t cluster = first;
            if (m_Drive.FATInUse > 0) {
                // The chain is walked up to a cluster that some chain reached before, whose
                // rest was walked then: entries that all name one chain (or one cycle) cost
                // one walk, not one each, and a cycle ends where it closes. Clusters past the
                // device's end hold nothing to read.
                while (m_Chained.InRange(cluster) && !m_Chained.Test(cluster)) {
                    m_Chained.Set(cluster);
                    m_Visited.Set(cluster);
                    cluster = m_Drive.GetFAT(static_cast<uint32_t>(cluster), m_Drive.FATInUse - 1u);
                    const uint8_t kind = TFATdrive::ClassifyFATValue(
                        m_Drive.FATType, static_cast<uint32_t>(cluster));
                    if (kind == FatFree || kind == FatEndOfChain || kind == FatUnknown) {
                        break;
                    }
                }
            } else {
                // Without a FAT a file is read as consecutive clusters: none of them starts a
                // lost file of its own. (Folders are judged apart: an old entry's run may
                // cover clusters that a folder took later.)
                const uint64_t bytes = LoadLE32(entry, Entry::FileSize);
                const uint64_t clusters =
                    m_Drive.BytesPerCluster == 0
                        ? 1
                        : std::max<uint64_t>(1, (bytes + m_Drive.BytesPerCluster - 1) /
                                                    m_Drive.BytesPerCluster);
                m_Visited.Set(cluster);
                // Kept as a run, not bit by bit: a damaged entry may claim the whole volume.
                m_NamedRuns.push_back(
                    {static_cast<uint32_t>(cluster),
                     static_cast<uint32_t>(std::min<uint64_t>(clusters, m_Drive.ClusterCount))});
            }
        }
    }
}

void TLostDataSearch::NoteVolumeImage(const TEntryBytes& entry, const std::string& path) {
    const uint32_t first = FirstClusterOf(entry);
    const uint32_t size = LoadLE32(entry, Entry::FileSize);
    if (!m_Drive.IsValidCluster(first) || m_Drive.BytesPerCluster == 0) {
        return;
    }
    const uint64_t clusters =
        (uint64_t{size} + m_Drive.BytesPerCluster - 1) / m_Drive.BytesPerCluster;
    const uint64_t start = uint64_t{m_Drive.VolumeStart} + m_Drive.ClusterToSector(first);
    if (uint64_t{first} + clusters - 1 > m_Drive.LastCluster()) {
        return;
    }
    std::array<std::byte, VolumeSectorBytes> boot{};
    if (!m_Drive.ReadSectors(m_Drive.ClusterToSector(first), 1, false, boot.data()) ||
        FatFileSystemName(boot).empty() ||
        LoadLE16(boot, Boot::BytesPerSector) != VolumeSectorBytes) {
        return;
    }
    const uint16_t total16 = LoadLE16(boot, Boot::TotalSectors16);
    const uint32_t sectors = total16 != 0 ? total16 : LoadLE32(boot, Boot::TotalSectors32);
    // An image cut short would read what follows it as its own, and one read in pieces is
    // not where its volume's sector numbers say. A run is walked once: entries that all name
    // one image would each walk it again.
    const bool whole = sectors != 0 && sectors <= size / VolumeSectorBytes;
    if (whole &&
        !m_ImagesJudged.emplace(first, static_cast<uint32_t>(clusters), IsDeletedEntry(entry))
             .second) {
        return;
    }
    if (!whole || !ReadAsOneRun(entry, first, static_cast<uint32_t>(clusters))) {
        m_Drive.Log().Write(path + " starts with a FAT boot sector, but its bytes do not hold "
                                   "the whole volume in one run; it is not read as a volume",
                            1);
        return;
    }
    m_Drive.VolumeImages.push_back({path, first, static_cast<uint32_t>(clusters), start, sectors});
    m_ImageRuns.push_back({first, static_cast<uint32_t>(clusters)});
    // The file is named: what lies in its clusters is not listed as found files of this volume.
    m_NamedRuns.push_back(m_ImageRuns.back());
}

bool TLostDataSearch::ReadAsOneRun(const TEntryBytes& entry, uint32_t first, uint32_t count) {
    if (m_Drive.FATInUse == 0) {
        return true; // without a FAT every file is read as consecutive clusters
    }
    const uint8_t copy = m_Drive.FATInUse - 1;
    if (IsDeletedEntry(entry)) {
        // A deleted file passes over the clusters the FAT gives to others: it reads as one run
        // only when none of them is taken.
        for (uint64_t c = first; c < uint64_t{first} + count; ++c) {
            if (TFATdrive::ClassifyFATValue(
                    m_Drive.FATType, m_Drive.GetFAT(static_cast<uint32_t>(c), copy)) != FatFree) {
                return false;
            }
        }
        return true;
    }
    for (uint64_t c = first; c + 1 < uint64_t{first} + count; ++c) {
        if (m_Drive.GetFAT(static_cast<uint32_t>(c), copy) != c + 1) {
            return false;
        }
    }
    return TFATdrive::ClassifyFATValue(m_Drive.FATType, m_Drive.GetFAT(first + count - 1, copy)) ==
           FatEndOfChain;
}

bool TLostDataSearch::InImage(uint32_t cluster) const {
    return std::any_of(m_ImageRuns.begin(), m_ImageRuns.end(), [&](const TClusterRun& run) {
        return cluster >= run.First && uint64_t{cluster} < uint64_t{run.First} + run.Count;
    });
}

void TLostDataSearch::DropImageFolders() {
    if (m_ImageRuns.empty()) {
        return;
    }
    EraseLostFolders([&](const TFATDirectory& folder) {
        if (folder.FirstCluster == 0 || !InImage(folder.FirstCluster) ||
            m_Drive.StartsWithDotEntries(folder.FirstCluster, 0)) {
            return false;
        }
        m_Drive.Log().Write("lost folder " + folder.Name +
                                " lies inside a volume image, whose entries name its own "
                                "clusters; it is left out",
                            3);
        return true;
    });
}

void TLostDataSearch::Search() {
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
    // Files found by their signature that no folder names.
    const size_t firstFound = m_Drive.LostDir->Children->size();
    const uint32_t lostSize = m_Drive.Context().Options.LostDefaultSize;
    // Both lists run in cluster order: one sweep tells which found files lie in a named
    // file's run.
    std::sort(m_NamedRuns.begin(), m_NamedRuns.end(),
              [](const TClusterRun& a, const TClusterRun& b) { return a.First < b.First; });
    size_t nextRun = 0;
    uint64_t namedUntil = 0;
    uint64_t coveredUntil = 0;
    for (size_t f = 0; f < m_FoundFiles.size(); ++f) {
        const TFoundFile& found = m_FoundFiles[f];
        for (; nextRun < m_NamedRuns.size() && m_NamedRuns[nextRun].First <= found.Cluster;
             ++nextRun) {
            namedUntil = std::max<uint64_t>(namedUntil, uint64_t{m_NamedRuns[nextRun].First} +
                                                            m_NamedRuns[nextRun].Count);
        }
        if (m_Visited.Test(found.Cluster) || m_Claimed.Test(found.Cluster) ||
            found.Cluster < namedUntil || found.Cluster < coveredUntil) {
            continue; // named by a folder, inside an intact deleted file or the file before
        }
        const uint32_t nextFound = f + 1 < m_FoundFiles.size() ? m_FoundFiles[f + 1].Cluster : 0;
        std::optional<uint64_t> structure =
            found.TextBytes != 0
                ? std::optional<uint64_t>(
                      std::min<uint64_t>(found.TextBytes, m_Drive.ReadableSize(0xFFFFFFFFu)))
                : FoundFileSize(found, nextFound != 0 ? nextFound : uint64_t{m_Last} + 1);
        const uint64_t capBytes =
            uint64_t{nextFound > found.Cluster ? nextFound - found.Cluster : 0} *
            m_Drive.BytesPerCluster;
        if (found.TextBytes == 0 && nextFound > found.Cluster &&
            (!structure || *structure + m_Drive.BytesPerCluster > capBytes)) {
            // The structure did not end before the next found start: an archive or a document
            // may hold a picture, and sound frames may look like a signature, at a cluster's
            // start. The walk past it reads within the search's budget, which bounds what
            // all such walks read together.
            if (const std::optional<uint64_t> whole = FoundFileSize(found, uint64_t{m_Last} + 1);
                whole && (!structure || *whole > *structure)) {
                structure = whole;
            }
        }
        if (structure && m_Drive.BytesPerCluster != 0) {
            // Bytes past the start of an intact deleted file are that file's, not this one's.
            const uint64_t clusters =
                (*structure + m_Drive.BytesPerCluster - 1) / m_Drive.BytesPerCluster;
            const uint64_t own = UnclaimedFrom(found.Cluster, clusters);
            structure = std::min<uint64_t>(*structure, own * m_Drive.BytesPerCluster);
            coveredUntil = found.Cluster + own;
        }
        auto file = std::make_unique<TFATFile>();
        file->Name = "cluster " + std::to_string(found.Cluster) + "." + found.Type;
        file->Drive = &m_Drive;
        file->FirstCluster = found.Cluster;
        file->Size = structure ? static_cast<uint32_t>(*structure)
                               : LostFileSize(found.Cluster, nextFound, *chains, lostSize);
        file->Attributes = Attribute::Archive;
        file->Status = devices::StatusLost;
        file->Parent = m_Drive.LostDir.get();
        m_Drive.LostDir->Children->push_back(std::move(file));
    }
    DropRepeatedFoundFiles(firstFound);
}

void TLostDataSearch::DropRepeatedFoundFiles(size_t first) {
    auto& items = *m_Drive.LostDir->Children;
    std::unordered_map<uint32_t, std::vector<size_t>> foundBySize;
    for (size_t k = first; k < items.size(); ++k) {
        foundBySize[static_cast<const TFATFile&>(*items[k]).Size].push_back(k);
    }
    if (foundBySize.empty()) {
        return;
    }
    const auto digestOf = [&](const TFATFile& file, uint8_t fatChoice) {
        TFATStream stream(m_Drive, file, fatChoice);
        diskio::TSha256 hash;
        std::vector<std::byte> piece(64 * 1024);
        for (uint64_t read = 0; read < stream.Size() && !Cancelled();) {
            const uint32_t got = stream.Read(piece.data(), static_cast<uint32_t>(piece.size()));
            if (got == 0) {
                return std::string(); // an unreadable file repeats nothing
            }
            hash.Add(std::span<const std::byte>(piece.data(), got));
            read += got;
        }
        return hash.HexDigest();
    };
    std::unordered_set<std::string> listed;
    const auto note = [&](uint8_t fatChoice) {
        return [&, fatChoice](devices::TCustomItem& item) {
            if (!item.IsDirectory()) {
                const auto& file = static_cast<const TFATFile&>(item);
                if (file.Size > 0 && foundBySize.count(file.Size) != 0) {
                    if (std::string digest = digestOf(file, fatChoice); !digest.empty()) {
                        listed.insert(std::move(digest));
                    }
                }
            }
            return !Cancelled();
        };
    };
    m_Drive.Root().ForEach(note(m_Drive.FATInUse), false, false, true);
    if (m_Drive.DeletedDir) {
        static_cast<TFATDirectory&>(*m_Drive.DeletedDir).ForEach(note(0), true, true, true);
    }
    if (listed.empty() || Cancelled()) {
        return;
    }
    std::vector<bool> repeated(items.size(), false);
    for (const auto& [size, found] : foundBySize) {
        for (const size_t k : found) {
            repeated[k] = listed.count(digestOf(static_cast<const TFATFile&>(*items[k]), 0)) != 0;
        }
    }
    size_t k = 0;
    std::erase_if(items,
                  [&](const std::unique_ptr<devices::TCustomItem>&) { return repeated[k++]; });
}

std::optional<uint64_t> TLostDataSearch::FoundFileSize(const TFoundFile& found, uint64_t end) {
    // The file is read as it would be saved: its clusters one after the other. Its structure
    // does not pass end: a file whose structure never ends (or claims the rest of the volume)
    // would otherwise send every found file's walk to the volume's end.
    const uint64_t firstSector = m_Drive.ClusterToSector(found.Cluster);
    const uint64_t dataEnd = uint64_t{m_Drive.FirstDataSector} + m_Drive.DataSectors;
    if (firstSector >= dataEnd || end <= found.Cluster) {
        return std::nullopt;
    }
    const uint64_t endSector =
        std::min(dataEnd, firstSector + (end - found.Cluster) * m_Drive.SectorsPerCluster());
    const uint64_t limit = std::min<uint64_t>((endSector - firstSector) * VolumeSectorBytes,
                                              m_Drive.ReadableSize(0xFFFFFFFFu));
    const TFileBytes read = [&](uint64_t offset, std::span<std::byte> out) -> size_t {
        const uint64_t sector = firstSector + offset / VolumeSectorBytes;
        const uint64_t sectors = std::min<uint64_t>(
            {out.size() / VolumeSectorBytes, endSector - std::min(endSector, sector),
             m_StructureBudget / VolumeSectorBytes, 0xFFFFu});
        if (sectors == 0 ||
            !m_Drive.ReadSectors(sector, static_cast<uint32_t>(sectors), false, out.data())) {
            return 0;
        }
        m_StructureBudget -= sectors * VolumeSectorBytes;
        if (m_StructureBudget < VolumeSectorBytes) {
            m_Drive.Log().Write("the structure checks of found files have read what one "
                                "search allows; found files from cluster " +
                                    std::to_string(found.Cluster) + " on are sized without them",
                                1);
        }
        return static_cast<size_t>(sectors * VolumeSectorBytes);
    };
    return StructureSize(found.Type, read, limit);
}

uint32_t TLostDataSearch::LostFileSize(uint32_t cluster, uint32_t nextFound,
                                       const TFolderChains& chains, uint32_t defaultSize) const {
    // The size is not known; it does not reach into the next thing known to start: another
    // found file, a directory cluster, or a file that an entry names.
    const uint64_t clusterBytes = m_Drive.BytesPerCluster;
    if (clusterBytes == 0) {
        return defaultSize;
    }
    const uint64_t span = (uint64_t{defaultSize} + clusterBytes - 1) / clusterBytes;
    uint64_t end = std::min<uint64_t>(uint64_t{cluster} + span, uint64_t{m_Last} + 1);
    if (nextFound > cluster) {
        end = std::min<uint64_t>(end, nextFound);
    }
    const auto& dirs = chains.Clusters();
    const auto dir = std::upper_bound(
        dirs.begin(), dirs.end(), cluster,
        [](uint32_t value, const TChainedCluster& c) { return value < c.Cluster; });
    if (dir != dirs.end()) {
        end = std::min<uint64_t>(end, dir->Cluster);
    }
    for (uint64_t c = uint64_t{cluster} + 1; c < end; ++c) {
        if (m_Visited.Test(c) || m_Claimed.Test(c)) {
            end = c;
            break;
        }
    }
    return static_cast<uint32_t>(std::min<uint64_t>(defaultSize, (end - cluster) * clusterBytes));
}

uint64_t TLostDataSearch::UnclaimedFrom(uint32_t cluster, uint64_t limit) const {
    // Past the searched range nothing is claimed.
    uint64_t n = 0;
    while (n < limit &&
           !(m_Claimed.InRange(uint64_t{cluster} + n) && m_Claimed.Test(uint64_t{cluster} + n))) {
        ++n;
    }
    return n;
}

void TLostDataSearch::ClaimIntactDeletedFiles() {
    if (!m_Drive.DeletedDir || m_Drive.BytesPerCluster == 0) {
        return;
    }
    m_Dialog.SetTexts("", "Checking deleted files", "", "", "");
    m_Dialog.PumpMessages();
    std::vector<TClusterRun> runs;
    static_cast<TFATDirectory&>(*m_Drive.DeletedDir)
        .ForEach(
            [&](devices::TCustomItem& item) {
                if (item.IsDirectory()) {
                    m_Dialog.PumpMessages();
                    return !Cancelled();
                }
                const auto& file = static_cast<const TFATFile&>(item);
                // A file that starts where an intact one was claimed already is that file
                // again (two entries, one run): its bytes are not read twice.
                if (!m_Drive.IsValidCluster(file.FirstCluster) ||
                    (m_Claimed.InRange(file.FirstCluster) && m_Claimed.Test(file.FirstCluster)) ||
                    !m_Drive.HoldsItsBytes(file, runs)) {
                    return !Cancelled();
                }
                for (const TClusterRun& run : runs) {
                    for (uint64_t c = run.First; c < uint64_t{run.First} + run.Count; ++c) {
                        m_Claimed.Set(c);
                    }
                }
                return !Cancelled();
            },
            true, true, true);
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
            const TDirCluster facts = ReadDirCluster(cluster, data, bounds);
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

} // namespace

uint32_t AddVolumeImages(const TFATdrive& drive, devices::TDriveList& drives) {
    if (drive.Device == nullptr) {
        return 0;
    }
    uint32_t added = 0;
    for (const TVolumeImage& image : drive.VolumeImages) {
        bool listed = false;
        for (int i = 0; i < drives.Count() && !listed; ++i) {
            const devices::TCustomDrive& other = *drives.Items(i);
            listed = other.Device == drive.Device && other.VolumeStart == image.DeviceSector;
        }
        if (listed) {
            continue;
        }
        drives.AddImageDrive(*drive.Device, image.DeviceSector, image.Sectors, image.Path);
        drive.Log().Write("the volume image " + image.Path + " is listed as a drive at sector " +
                              std::to_string(image.DeviceSector),
                          1);
        ++added;
    }
    return added;
}

TClusterRangeDefaults ClusterRangeDefaults(const TFATdrive& drive) {
    TClusterRangeDefaults defaults;
    defaults.ClusterCount = drive.ClusterCount;
    defaults.StartCluster = 2;
    defaults.EndCluster =
        static_cast<uint32_t>(std::min<uint64_t>(drive.LastCluster(), 0xFFFFFFFFu));
    defaults.BytesPerCluster = drive.BytesPerCluster;
    return defaults;
}

TLostDataRequest WholeVolumeRequest(const TFATdrive& drive) {
    const TClusterRangeDefaults defaults = ClusterRangeDefaults(drive);
    return TLostDataRequest{defaults.StartCluster, defaults.EndCluster};
}

models::TOperationEnd FindLostData(TFATdrive& drive, const TLostDataRequest& request,
                                   models::TOperation& operation) {
    if (!drive.LostDir) {
        return models::TOperationEnd::Completed;
    }
    drive.LostDir->ClearChildren();
    if (!drive.LostDir->Children) {
        drive.LostDir->Children = std::make_unique<devices::TItemList>();
    }
    drive.LostDir->TreeFilled = false;
    uint32_t first = request.FirstCluster;
    uint32_t last = request.LastCluster;
    if (!models::ClampClusterRange(first, last, drive.ClusterCount)) {
        return models::TOperationEnd::Completed; // no data clusters: nothing to search
    }
    // Clusters past the end of the device cannot be read: a volume whose boot sector claims
    // more (a rebuilt or damaged one) is searched up to the device's end, which also bounds
    // the visited bits and the chains walked.
    uint64_t volumeLast = std::min<uint64_t>(drive.LastCluster(), 0xFFFFFFFFu);
    if (drive.Device && drive.SectorsPerCluster() != 0) {
        const uint64_t deviceEnd = drive.Device->TotalSectors;
        const uint64_t dataStart = uint64_t{drive.VolumeStart} + drive.FirstDataSector;
        const uint64_t lastOnDevice =
            deviceEnd > dataStart ? (deviceEnd - dataStart) / drive.SectorsPerCluster() + 1 : 2;
        volumeLast = std::min(volumeLast, std::max<uint64_t>(lastOnDevice, 2));
        last = static_cast<uint32_t>(std::min<uint64_t>(last, volumeLast));
        first = std::min(first, last);
    }

    models::TStatusDialog& dialog = operation.Progress;
    dialog.Prepare("Find lost data - Please wait...", "", "", "", "", true, true);
    dialog.Total = uint64_t{last} - first + 1;
    dialog.StepSize = 1;
    dialog.UpdateInterval = 500;
    operation.ShowProgress();
    bool finished = false;
    {
        TLostDataSearch search(drive, operation, first, last, static_cast<uint32_t>(volumeLast));
        finished = search.Run();
    }
    if (drive.Device) {
        drive.Device->SetCacheEnabled(false);
    }
    operation.HideProgress();
    return operation.End(finished);
}

} // namespace tw::fat
