#pragma once

#include <string>

namespace tw::platform {

/// Whether saving into destination would write onto the disk being read, whose image file or
/// block device is sourcePath: the destination's file system lies on that block device or
/// one of its partitions, on a loop device backed by the image, or on a mount whose source
/// is the image or the device (FUSE). Returns a description of the mount ("/mnt/card,
/// /dev/loop0 backed by /tmp/card.img"), or empty when the destination lies elsewhere or
/// sourcePath is empty (a source in memory).
[[nodiscard]] std::string DestinationOnSource(const std::string& destination,
                                              const std::string& sourcePath);

} // namespace tw::platform
