#pragma once

#include <string>

namespace tw::platform {

/// Whether saving into destination would write onto the disk being read, whose image file or
/// block device is sourcePath: the destination's file system lies on that block device or
/// one of its partitions, on a loop device backed by the image, or on a mount whose source
/// is the image or the device (FUSE), or on a FUSE file system while a program that serves
/// FUSE mounts holds the image or device open for writing (fusefat names itself, not its
/// image, as the source). Nothing is written to find out. Returns a description of the mount
/// ("/mnt/card, a loop device backed by /tmp/card.img"), or empty when the destination lies
/// elsewhere or sourcePath is empty (a source in memory).
[[nodiscard]] std::string DestinationOnSource(const std::string& destination,
                                              const std::string& sourcePath);

/// Whether writing the file at path (an image or a map a rescue copy makes) would write onto
/// the disk being read, whose image file or block device is sourcePath: path is the source
/// itself (by another name or a hard link too), a partition of it, the file behind it when
/// the source is a loop device, or it lies on the source as DestinationOnSource tells. Returns
/// a description ("/tmp/a.img, the source itself"), or empty when path lies elsewhere or
/// sourcePath is empty.
[[nodiscard]] std::string FileOnSource(const std::string& path, const std::string& sourcePath);

} // namespace tw::platform
