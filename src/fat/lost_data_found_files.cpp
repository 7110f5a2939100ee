// The files the lost-data search found by their signature: the size each is given, the
// clusters of intact deleted files they may not take, and copies of listed files left out.
#include "content/file_structure.h"
#include "diskio/sha256.h"
#include "fat/fat_stream.h"
#include "fat/folder_chains.h"
#include "fat/lost_data_search_state.h"
#include "models/log.h"
#include "models/options.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tw::fat::detail {

using content::StructureSize;
using content::TFileBytes;

void TLostDataSearch::ListFoundFiles(const TFolderChains& chains) {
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
                               : LostFileSize(found.Cluster, nextFound, chains, lostSize);
        file->Attributes = Attribute::Archive;
        file->Status = devices::StatusLost;
        file->Parent = m_Drive.LostDir.get();
        m_Drive.LostDir->Children->push_back(std::move(file));
    }
    DropRepeatedFoundFiles(firstFound);
}

void TLostDataSearch::DropRepeatedFoundFiles(size_t first) {
    auto& items = *m_Drive.LostDir->Children;
    std::unordered_map<uint64_t, std::vector<size_t>> foundBySize;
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

} // namespace tw::fat::detail
