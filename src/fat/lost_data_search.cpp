// The lost-data search as the front ends call it: the range it offers and clamps, the search
// run under an operation, and the volume images it met listed as drives.
#include "fat/lost_data_search.h"

#include "devices/device.h"
#include "devices/drive_list.h"
#include "fat/fat_drive.h"
#include "fat/lost_data_search_state.h"
#include "models/log.h"
#include "models/operation.h"
#include "models/range_model.h"
#include "models/status_dialog.h"

#include <algorithm>
#include <memory>
#include <string>

namespace tw::fat {

// The bits are packed 64 to a word: for clusters 2 to 129 that is (129 - 2) / 64 + 1 = 2 words.
// When last is below first no words are made, and InRange then rejects every cluster.
TVisitedClusters::TVisitedClusters(uint32_t first, uint32_t last)
    : m_First(first), m_Last(last), m_Words(last >= first ? (uint64_t{last} - first) / 64 + 1 : 0) {
}

bool TVisitedClusters::Test(uint64_t cluster) const {
    if (!InRange(cluster)) {
        // Answering "visited" for clusters outside the range makes callers skip any cluster number
        // they cannot track.
        return true;
    }
    // The bit is counted from m_First: with m_First 2, cluster 70 is bit 68, which is bit 4 of
    // word 1.
    const uint64_t bit = cluster - m_First;
    return (m_Words[bit / 64] >> (bit % 64) & 1) != 0;
}

void TVisitedClusters::Set(uint64_t cluster) {
    if (InRange(cluster)) {
        const uint64_t bit = cluster - m_First;
        m_Words[bit / 64] |= uint64_t{1} << (bit % 64);
    }
}

// Clamping to [m_First, m_Last] keeps every index inside m_Words. If the clamped first is past
// last, the loop does not run.
void TVisitedClusters::SetRun(uint64_t first, uint64_t last) {
    first = std::max(first, m_First);
    last = std::min(last, m_Last);
    for (uint64_t c = first; c <= last;) {
        const uint64_t bit = c - m_First;
        // A whole word is filled only when c starts a word and c..c+63 all lie within last.
        // Otherwise single bits are set until the next word boundary.
        if (bit % 64 == 0 && last - c >= 63) {
            m_Words[bit / 64] = ~uint64_t{0};
            c += 64;
        } else {
            m_Words[bit / 64] |= uint64_t{1} << (bit % 64);
            ++c;
        }
    }
}

void TVisitedClusters::Clear(uint64_t cluster) {
    if (InRange(cluster)) {
        const uint64_t bit = cluster - m_First;
        m_Words[bit / 64] &= ~(uint64_t{1} << (bit % 64));
    }
}

uint32_t AddVolumeImages(const TFATdrive& drive, devices::TDriveList& drives) {
    if (drive.Device == nullptr) {
        return 0;
    }
    uint32_t added = 0;
    for (const TVolumeImage& image : drive.VolumeImages) {
        bool listed = false;
        // An image counts as listed when a drive on the same device already starts at its sector.
        // Calling this again therefore adds nothing twice.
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
    // LastCluster is capped to 32 bits so that it fits the dialog's field.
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
    // Lost is emptied before the range is checked, so an empty range still leaves it empty. The
    // list is created when missing so the search can push into it.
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
        // In the volume's units: the device's sectors may hold several.
        const uint64_t unitsOnDevice =
            deviceEnd > drive.VolumeStart
                ? (deviceEnd - drive.VolumeStart) * drive.UnitsPerDeviceSector()
                : 0;
        // This is the last cluster that begins on the device. For example, with 10000 units past
        // the volume start, FirstDataSector 200 and 4 sectors per cluster, it is (10000 - 200) / 4
        // + 1 = 2451. Short devices fall back to cluster 2.
        const uint64_t lastOnDevice =
            unitsOnDevice > drive.FirstDataSector
                ? (unitsOnDevice - drive.FirstDataSector) / drive.SectorsPerCluster() + 1
                : 2;
        volumeLast = std::min(volumeLast, std::max<uint64_t>(lastOnDevice, 2));
        last = static_cast<uint32_t>(std::min<uint64_t>(last, volumeLast));
        // Keeps first no greater than last, so the range is never empty after capping.
        first = std::min(first, last);
    }

    models::TStatusDialog& dialog = operation.Progress;
    dialog.Prepare("Find lost data - Please wait...", "", "", "", "", true, true);
    // One step per cluster: the range 2..2451 gives a total of 2450.
    dialog.Total = uint64_t{last} - first + 1;
    dialog.StepSize = 1;
    dialog.UpdateInterval = 500;
    operation.ShowProgress();
    bool finished = false;
    {
        // volumeLast, not the request's last, is passed separately, so it bounds the visited bits
        // and the chains walked.
        detail::TLostDataSearch search(drive, operation, first, last,
                                       static_cast<uint32_t>(volumeLast));
        finished = search.Run();
    }
    if (drive.Device) {
        // The device cache is turned off once the search object is destroyed at the end of the
        // block above.
        drive.Device->SetCacheEnabled(false);
    }
    operation.HideProgress();
    return operation.End(finished);
}

} // namespace tw::fat
