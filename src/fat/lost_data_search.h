#pragma once

#include <cstdint>
#include <vector>

namespace tw::devices {
class TDriveList;
}

namespace tw::models {
class TOperation;
enum class TOperationEnd : uint8_t;
} // namespace tw::models

namespace tw::fat {

class TFATdrive;

/// What the cluster range dialog of every front end starts from for a drive.
struct TClusterRangeDefaults {
    uint32_t ClusterCount = 0;
    /// The whole volume: cluster 2 to the last.
    uint32_t StartCluster = 2;
    uint32_t EndCluster = 0;
    uint32_t BytesPerCluster = 0;
};

/// The range dialog's starting values for drive: the whole volume offered.
[[nodiscard]] TClusterRangeDefaults ClusterRangeDefaults(const TFATdrive& drive);

/// One lost-data search as a front end asks for it: the clusters the user chose, brought into
/// the volume by the search.
struct TLostDataRequest {
    uint32_t FirstCluster = 0;
    uint32_t LastCluster = 0;
};

/// The whole volume, as the range dialog offers it.
[[nodiscard]] TLostDataRequest WholeVolumeRequest(const TFATdrive& drive);

/// One bit per cluster of the searched range [First, Last]. Outside it a set does nothing
/// and a test answers "visited", so no cluster number from the disk reaches past the bits.
class TVisitedClusters {
public:
    TVisitedClusters(uint32_t first, uint32_t last);
    [[nodiscard]] bool InRange(uint64_t cluster) const {
        return cluster >= m_First && cluster <= m_Last;
    }
    [[nodiscard]] bool Test(uint64_t cluster) const;
    void Set(uint64_t cluster);
    /// Sets first .. last (those in range), a word at a time.
    void SetRun(uint64_t first, uint64_t last);
    void Clear(uint64_t cluster);

private:
    uint64_t m_First;
    uint64_t m_Last;
    std::vector<uint64_t> m_Words;
};

/// Searches the request's clusters of the open volume for lost folders and lost files and
/// puts them into "Lost", under operation (which shows the progress and carries the cancel).
/// The files it meets that hold the image of a FAT volume in one run are noted in
/// drive.VolumeImages; the clusters of such an image are not searched for this volume's
/// folders, and a found folder is this volume's only where its "." entry names its own
/// cluster.
/// Returns how the search ended: Completed when it ran to its end (or had nothing to search),
/// Cancelled when the user stopped it, ReadError after an Abort.
models::TOperationEnd FindLostData(TFATdrive& drive, const TLostDataRequest& request,
                                   models::TOperation& operation);

/// Adds to drives the volume of every image the last search of drive noted
/// (TFATdrive::VolumeImages) where no drive of its device starts yet, named after its label
/// and the file ("INNER (inside Deleted\_NNER.IMG)"). Returns how many it added.
uint32_t AddVolumeImages(const TFATdrive& drive, devices::TDriveList& drives);

} // namespace tw::fat
