/*
 * Wraps a sector source in a new device and a FAT drive that points at that device, then opens the
 * drive at the given start sector. The in-memory overload does the same with the image's bytes and
 * a start of zero.
 */
#include "fat/open_volume.h"

#include <algorithm>

namespace tw::fat {

TOpenedVolume OpenVolume(const devices::TDeviceContext& context,
                         std::unique_ptr<platform::TSectorSource> source, uint64_t startSector) {
    TOpenedVolume volume;
    volume.Device = std::make_unique<devices::TDevice>(context);
    volume.Device->Name = "volume";
    volume.Device->DriveType = 3;
    volume.Device->SetSource(std::move(source));
    volume.Drive = std::make_unique<TFATdrive>(context.Session);
    volume.Drive->Device = volume.Device.get();
    const uint64_t total = volume.Device->TotalSectors;
    // A start at or past the device's end leaves the drive unopened and Opened false.
    if (startSector >= total) {
        return volume;
    }
    volume.Drive->BootSector = volume.Drive->VolumeStart = static_cast<uint32_t>(startSector);
    // The volume is taken to run to the device's end, counted in 32 bits.
    volume.Drive->VolumeSectors = static_cast<uint32_t>(total - startSector);
    volume.Opened = volume.Drive->Open(true);
    return volume;
}

TOpenedVolume OpenVolume(const devices::TDeviceContext& context, std::vector<std::byte> image) {
    return OpenVolume(context,
                      std::make_unique<platform::TByteSectorSource>(
                          std::make_shared<platform::TMemorySource>(std::move(image))),
                      0);
}

} // namespace tw::fat
