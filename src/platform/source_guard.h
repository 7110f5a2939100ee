#pragma once

#include <string>

namespace tw::platform {

/// Whether saving into destination would write onto the disk being read, whose image file or
/// block device is sourcePath: the destination's file system lies on that block device or
/// one of its partitions, on a loop device backed by the image, or on a mount whose source
/// is the image or the device (FUSE). Where none of these holds, a writable destination (or
/// its nearest existing folder) gets an empty hidden probe file, flushed and removed again,
/// and counts as on the disk when that moved the source: this finds a FUSE file system that
/// names itself, not its image, as its source. On such a file system the probe itself writes
/// to the source (its folder entry, and what the driver marks on a first write), but takes no
/// cluster. Returns a description of the mount
/// ("/mnt/card, a loop device backed by /tmp/card.img"), or empty when the destination lies
/// elsewhere or sourcePath is empty (a source in memory).
[[nodiscard]] std::string DestinationOnSource(const std::string& destination,
                                              const std::string& sourcePath);

} // namespace tw::platform
