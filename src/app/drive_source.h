#pragma once

#include <QString>

namespace tw::devices {
class TCustomDrive;
class TDevice;
} // namespace tw::devices

namespace tw::app {

/// Where a drive of the session lies, told so that two drives of one name can be told
/// apart: the same label may sit on two partitions of a disk, or on two image files.
struct TDriveSource {
    /// The image file's name ("disk.img"), the block device ("/dev/sdb"), or "memory".
    QString Name;
    /// The full path of the image file or block device; empty for memory.
    QString Path;
    /// "start sector 2048, 8.0 MB, FAT16".
    QString Details;
};

/// The image file's name or the block device of device.
[[nodiscard]] QString SourceName(const devices::TDevice& device);
/// Where drive lies.
[[nodiscard]] TDriveSource DescribeDrive(const devices::TCustomDrive& drive);

} // namespace tw::app
