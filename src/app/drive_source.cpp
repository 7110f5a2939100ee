/*
 * Turns a drive and its device into display text that tells drives of the same name apart. The
 * text is a short source name, the full path, and a details line with the start sector, the size
 * and, for FAT drives, the FAT type.
 */
#include "app/drive_source.h"

#include "devices/device.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_drive.h"
#include "fat/session.h"
#include "ui/core_text.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tw::app {

QString SourceName(const devices::TDevice& device) {
    const QString path = QString::fromStdString(device.SourcePath());
    // An empty source path stands for a device held in memory.
    if (path.isEmpty()) {
        return QCoreApplication::translate("tw::app::Language", "memory");
    }
    // A block device is known by its path; an image by its file name, which the user chose.
    return path.startsWith("/dev/") ? path : QFileInfo(path).fileName();
}

TDriveSource DescribeDrive(const devices::TCustomDrive& drive) {
    TDriveSource source;
    // Falls back to 512 bytes when there is no device or it reports zero, so the size text is
    // still defined; for example, 16384 sectors × 512 gives 8 MiB.
    const uint32_t sectorBytes =
        drive.Device && drive.Device->BytesPerSector != 0 ? drive.Device->BytesPerSector : 512;
    if (drive.Device) {
        source.Name = SourceName(*drive.Device);
        source.Path = QString::fromStdString(drive.Device->SourcePath());
    }
    source.Details = QCoreApplication::translate("tw::app::Language", "start sector %1, %2")
                         .arg(drive.VolumeStart)
                         .arg(QString::fromStdString(
                             diskio::ByteSizeText(uint64_t{drive.VolumeSectors} * sectorBytes)));
    // Only FAT drives append their type; other drive kinds end the details after the size.
    if (const auto* fatDrive = dynamic_cast<const fat::TFATdrive*>(&drive)) {
        source.Details += ", " + ui::CoreText(fat::FatTypeText(fatDrive->FATType));
    }
    return source;
}

} // namespace tw::app
