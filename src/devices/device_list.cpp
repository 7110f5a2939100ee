/*
 * Finds the devices a session can read and names them. Detection asks the disk services for the
 * geometry of each BIOS number and then each drive letter, and keeps only letters whose file
 * system name contains FAT. For each device it fills in the address, size and type, calibrates the
 * read-ahead and appends the device to the list. Names are given only after both probes, because a
 * name holds the device's list position. DeviceSizeText turns a sector count into the size suffix
 * of those names.
 */
#include "devices/device_list.h"

#include "diskio/sector_access.h"
#include "models/log.h"
#include "models/status_dialog.h"
#include "platform/device_table.h"
#include "platform/system_family.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tw::devices {

namespace {

/// The sectors a device has: the disk services count in 32 bits, so a disk read directly
/// takes its count from its table entry.
uint64_t SectorsOf(const TDevice& device, uint64_t servicesCount) {
    // When SystemFamilyChosen holds, the services count stands. Otherwise the larger of that count
    // and the table entry's count is used.
    if (platform::SystemFamilyChosen()) {
        return servicesCount;
    }
    const platform::TDeviceEntry* entry = device.TableEntry();
    return entry != nullptr && entry->SectorCount() > servicesCount ? entry->SectorCount()
                                                                    : servicesCount;
}

} // namespace

std::string DeviceSizeText(uint64_t totalSectors, uint32_t bytesPerSector) {
    // A sector size of 0 counts as 512. Example: 2880 sectors of 512 bytes are 1.40625 MB and show
    // as "   (1.41 MB)". 156301488 sectors are 76319.09 MB, which is at least 1000, so they show
    // as 76319.09 / 1024 = "   (74.53 GB)".
    const double mb = static_cast<double>(totalSectors) *
                      (bytesPerSector == 0 ? 512 : bytesPerSector) / 1048576.0;
    char text[64];
    if (mb >= 1000) {
        std::snprintf(text, sizeof text, "   (%.2f GB)", mb / 1024);
    } else {
        std::snprintf(text, sizeof text, "   (%.2f MB)", mb);
    }
    return text;
}

int TDeviceList::IndexOf(const TDevice* device) const {
    // The search is linear and compares pointers; a device that is not in the list gives -1.
    for (size_t i = 0; i < m_Items.size(); ++i) {
        if (m_Items[i].get() == device) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string TDeviceList::DeviceName(int index, bool withSize) const {
    const TDevice& device = *Items(index);
    // The number is the list position plus one and counts every device in the list, drive letters
    // included.
    const std::string n = std::to_string(index + 1);
    std::string name;
    if (device.AccessKind == TAccessKind::akWindowsDrive) {
        // Letter numbers start at 1, so 64 + 3 is 'C' and the name reads "Windows drive C:".
        name = std::string("Windows drive ") + static_cast<char>(64 + device.DriveNumber) + ":";
    } else {
        switch (device.DriveType) {
        case 1:
            name = "floppy disk #" + n;
            break;
        case 2:
            name = "removable disk #" + n;
            break;
        case 3:
            name = "fixed disk #" + n;
            break;
        // Drive types other than 1 to 3, including 0, are named as unknown.
        default:
            name = "unknown disk #" + n;
            break;
        }
    }
    if (withSize) {
        name += DeviceSizeText(device.TotalSectors, device.BytesPerSector);
    }
    return name;
}

TDevice& TDeviceList::Add(std::unique_ptr<TDevice> device) {
    m_Items.push_back(std::move(device));
    return *m_Items.back();
}

void TDeviceList::Detect(models::TStatusDialog* dialog) {
    m_Context.Session.Log.Write("detect devices...", 1);
    // The counter is unsigned rather than uint8_t so that the loop can end after 255; it is
    // narrowed only for the call.
    for (unsigned d = 0; d <= 255; ++d) {
        if (dialog) {
            dialog->SetTexts("Scanning drives", "Checking BIOS drive " + std::to_string(d),
                             "Please wait...", "", "");
            dialog->PumpMessages();
        }
        diskio::TDiskGeometry geometry;
        // A device without a sector size can deliver nothing.
        if (!m_Context.SectorAccess.Physical.GetGeometry(static_cast<uint8_t>(d), geometry) ||
            geometry.BytesPerSector == 0 || geometry.BytesPerSector > 0xFFFF) {
            continue;
        }
        auto device = std::make_unique<TDevice>(m_Context);
        device->AccessKind = TAccessKind::akBIOS;
        device->DriveNumber = static_cast<uint8_t>(d);
        // AccessKind and DriveNumber are set first, because SectorsOf looks up the table entry by
        // them.
        device->TotalSectors = SectorsOf(*device, geometry.TotalSectors);
        // Sizes above 0xFFFF were skipped above, so narrowing to 16 bits keeps the value.
        device->BytesPerSector = static_cast<uint16_t>(geometry.BytesPerSector);
        // Media kind 1 is taken as unpartitioned, and every other kind as holding a partition
        // table.
        device->Partitioned = geometry.MediaKind == 1 ? 0 : 1;
        device->DriveType = geometry.MediaKind <= 3 ? static_cast<uint8_t>(geometry.MediaKind) : 0;
        device->MediaFlags = geometry.Removable & 1;
        // Calibration reads sectors, so it must come after the number, the count and the sector
        // size are set.
        device->CalibrateReadAhead();
        Add(std::move(device));
    }
    for (unsigned j = 1; j <= 26; ++j) {
        diskio::TDiskGeometry geometry;
        if (!m_Context.SectorAccess.Logical.GetGeometry(static_cast<uint8_t>(j), geometry) ||
            geometry.BytesPerSector == 0 || geometry.BytesPerSector > 0xFFFF) {
            continue;
        }
        // Letter number j maps to 'A' + j - 1, so 3 gives the root "C:\".
        const std::string root = std::string(1, static_cast<char>('A' + j - 1)) + ":\\";
        if (dialog) {
            dialog->SetTexts("Scanning drives", "Checking Windows drive " + root, "Please wait...",
                             "", "");
            dialog->PumpMessages();
        }
        std::string fileSystem;
        // A letter whose volume information cannot be read is skipped.
        if (!m_Context.SectorAccess.DeviceFiles.GetVolumeInformationA(root, fileSystem)) {
            continue;
        }
        // Upper-casing lets any spelling match; any file system name that contains FAT passes,
        // such as FAT32.
        std::transform(fileSystem.begin(), fileSystem.end(), fileSystem.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (fileSystem.find("FAT") == std::string::npos) {
            continue;
        }
        auto device = std::make_unique<TDevice>(m_Context);
        device->AccessKind = TAccessKind::akWindowsDrive;
        device->DriveNumber = static_cast<uint8_t>(j);
        device->Partitioned = 0;
        const uint32_t driveType = m_Context.SectorAccess.DeviceFiles.GetDriveTypeA(root);
        // Drive types 2 to 6 are kept and anything else becomes 0. A letter is never marked as
        // partitioned.
        device->DriveType = driveType >= 2 && driveType <= 6 ? static_cast<uint8_t>(driveType) : 0;
        device->TotalSectors = SectorsOf(*device, geometry.TotalSectors);
        device->BytesPerSector = static_cast<uint16_t>(geometry.BytesPerSector);
        device->MediaFlags = geometry.Removable & 1;
        device->CalibrateReadAhead();
        Add(std::move(device));
    }
    for (int i = 0; i < Count(); ++i) {
        Items(i)->Name = DeviceName(i, true);
    }
}

} // namespace tw::devices
