#pragma once

#include "devices/device.h"
#include "fat/fat_drive.h"
#include "platform/sector_source.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tw::fat {

/// A FAT volume over a sector source of its own: the device that owns the source, and the
/// drive read from it. Drive refers to Device, so the two live and die together.
struct TOpenedVolume {
    std::unique_ptr<devices::TDevice> Device;
    std::unique_ptr<TFATdrive> Drive;
    /// The boot sector gave a geometry this program reads; otherwise Drive has no categories.
    bool Opened = false;
};

/// Opens the volume whose boot sector is sector startSector of source, without a message box,
/// on a device of the session that lends context.
[[nodiscard]] TOpenedVolume OpenVolume(const devices::TDeviceContext& context,
                                       std::unique_ptr<platform::TSectorSource> source,
                                       uint64_t startSector);

/// Opens the volume of an image held in memory, which starts at its first byte.
[[nodiscard]] TOpenedVolume OpenVolume(const devices::TDeviceContext& context,
                                       std::vector<std::byte> image);

} // namespace tw::fat
