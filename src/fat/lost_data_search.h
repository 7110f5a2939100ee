#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tw::devices {
class TDriveList;
}

namespace tw::models {
class TStatusDialog;
enum class TOperationEnd : uint8_t;
} // namespace tw::models

namespace tw::fat {

class TFATdrive;

/// The cluster range dialog as the lost-data search sees it.
class TClusterDialog {
public:
    virtual ~TClusterDialog() = default;
    uint32_t ClusterCount = 0;
    uint32_t StartCluster = 0;
    uint32_t EndCluster = 0;
    uint16_t BytesPerCluster = 0;
    /// Shows the dialog; false when the user cancelled.
    virtual bool Execute() = 0;
};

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
    void Clear(uint64_t cluster);

private:
    uint64_t m_First;
    uint64_t m_Last;
    std::vector<uint64_t> m_Words;
};

/// Searches a cluster range of the open volume for lost folders and lost files and puts
/// them into "Lost". enableMainWindow (may be empty) is called with false before and true
/// after the search. The files it meets that hold the image of a FAT volume in one run are
/// noted in drive.VolumeImages; the clusters of such an image are not searched for this
/// volume's folders, and a found folder is this volume's only where its "." entry names
/// its own cluster.
/// Returns how the search ended: Completed when it ran to its end (or had nothing to search),
/// Cancelled when the user stopped it or the range dialog, ReadError after an Abort.
models::TOperationEnd FindLostData(TFATdrive& drive, models::TStatusDialog& dialog,
                                   TClusterDialog& range,
                                   const std::function<void(bool)>& enableMainWindow);

/// Adds to drives the volume of every image the last search of drive noted
/// (TFATdrive::VolumeImages) where no drive of its device starts yet, named after its label
/// and the file ("INNER (inside Deleted\_NNER.IMG)"). Returns how many it added.
uint32_t AddVolumeImages(const TFATdrive& drive, devices::TDriveList& drives);

} // namespace tw::fat
