#pragma once

#include "platform/device_table.h"

#include <string>
#include <vector>

namespace tw::imaging {

class TRescueMap;

/// The areas of an image that its map does not call finished: the bytes of the disk its
/// copy did not read, which the image holds as zeros.
[[nodiscard]] std::vector<platform::TByteRange> UnreadAreas(const TRescueMap& map);

/// Reads the map named for each image (--image FILE --map MAP) and keeps the areas it does
/// not call finished as the image's unread bytes (platform::TDeviceEntry::Unread). A map
/// that cannot be read, or that maps another size than its image's, is an error: false with
/// the reason. notes gets a line for each map that names unread areas.
[[nodiscard]] bool ReadDeviceMaps(platform::TDeviceTable& table, std::string& error,
                                  std::vector<std::string>& notes);

} // namespace tw::imaging
