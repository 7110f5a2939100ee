// The files the lost-data search meets that hold the image of a FAT volume in one run: the
// volume is read in place, and the image's own folders are not this volume's lost ones.
#include "fat/fat_analyser.h"
#include "fat/lost_data_search_state.h"
#include "models/log.h"

#include <algorithm>
#include <array>
#include <string>

namespace tw::fat::detail {

void TLostDataSearch::NoteVolumeImage(const TEntryBytes& entry, const std::string& path) {
    const uint32_t first = FirstClusterOf(entry);
    const uint32_t size = LoadLE32(entry, Entry::FileSize);
    if (!m_Drive.IsValidCluster(first) || m_Drive.BytesPerCluster == 0) {
        return;
    }
    const uint64_t clusters =
        (uint64_t{size} + m_Drive.BytesPerCluster - 1) / m_Drive.BytesPerCluster;
    // An image of 512-byte sectors is listed as a drive of a device of the same sectors.
    if (m_Drive.UnitsPerDeviceSector() != 1) {
        return;
    }
    const uint64_t start = m_Drive.DeviceSectorOf(m_Drive.ClusterToSector(first));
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
            if (!m_Drive.IsFreeCluster(static_cast<uint32_t>(c), copy)) {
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

} // namespace tw::fat::detail
