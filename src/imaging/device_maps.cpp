// An image made by a rescue copy holds zeros where its disk could not be read; its map says
// where. Those areas are the image's unreadable sectors, so that what is recovered from it
// is graded and reported as though read from the failing disk itself.
#include "imaging/device_maps.h"

#include "imaging/rescue_map_file.h"
#include "platform/device_table.h"

namespace tw::imaging {

std::vector<platform::TByteRange> UnreadAreas(const TRescueMap& map) {
    std::vector<platform::TByteRange> unread;
    for (const TMapBlock& block : map.Blocks()) {
        if (block.Status != TBlockStatus::bsFinished) {
            unread.push_back(platform::TByteRange{block.PosBytes, block.SizeBytes});
        }
    }
    return unread;
}

bool ReadDeviceMaps(platform::TDeviceTable& table, std::string& error,
                    std::vector<std::string>& notes) {
    for (platform::TDeviceEntry& entry : table.Entries()) {
        if (entry.MapPath.empty()) {
            continue;
        }
        std::string why;
        const std::optional<TRescueMap> map = ReadRescueMapFile(entry.MapPath, why);
        if (!map) {
            error = "cannot read the map " + entry.MapPath + ": " + why;
            return false;
        }
        if (map->SizeBytes() != entry.SizeBytes) {
            error = entry.MapPath + " is the map of " + std::to_string(map->SizeBytes()) +
                    " bytes, and " + entry.SourcePath + " holds " + std::to_string(entry.SizeBytes);
            return false;
        }
        entry.Unread = UnreadAreas(*map);
        uint64_t bytes = 0;
        for (const platform::TByteRange& area : entry.Unread) {
            bytes += area.Size;
        }
        if (!entry.Unread.empty()) {
            notes.push_back(entry.MapPath + ": " + std::to_string(bytes) + " bytes in " +
                            std::to_string(entry.Unread.size()) + " areas of " + entry.SourcePath +
                            " were not read; a file that holds any of them is at most partial");
        }
    }
    return true;
}

} // namespace tw::imaging
