// The walk of a folder tree by the lost-data search: what the folders name is visited, and a
// folder found on its own earlier that turns out to be a subfolder leaves the top of "Lost".
#include "fat/lost_data_search_state.h"
#include "models/options.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tw::fat::detail {

namespace {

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

} // namespace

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
        const bool read = m_Drive.NextFatEntry(frame.Position, true, name, entry);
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

} // namespace tw::fat::detail
