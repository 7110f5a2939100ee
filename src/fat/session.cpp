/*
 * Manages one recovery session: detecting devices and drives, attaching image files, and finding
 * items inside a drive by path. DetectAll rebuilds both lists from scratch. AttachImage only
 * appends what an image adds, so devices and drives already found keep their objects. DriveText
 * and FindItemByPath read the lists and a drive's folders as they stand.
 */
#include "fat/session.h"

#include "fat/fat_analyser.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "models/operation.h"
#include "models/status_dialog.h"

#include <memory>

namespace tw::fat {

// Each drive the drive list creates is a TFATdrive bound to Context. The lambda uses Context only
// when it runs, after every member is built.
TRecoverySession::TRecoverySession()
    : DeviceTable(FatFileSystemName),
      DriveList([this] { return std::make_unique<TFATdrive>(Context); }) {}

bool TRecoverySession::DetectAll(models::TStatusDialog& dialog) {
    // Drives are cleared before devices because each drive refers to its device.
    DriveList.Clear();
    DeviceList.Clear();
    models::TOperation operation(Context, dialog);
    dialog.Prepare("Scanning devices", "", "Please wait...", "", "", false, false);
    dialog.Show();
    // Pumping messages here lets the dialog show before device detection blocks.
    dialog.PumpMessages();
    DeviceList.Detect(&dialog);
    if (!operation.Cancelled()) {
        dialog.Prepare("Scanning drives", "", "Please wait...", "", "", false, false);
        // Cancel is checked before each device's drives. Devices scanned before a break keep their
        // drives, but the call still returns false.
        for (int i = 0; i < DeviceList.Count(); ++i) {
            devices::TDevice& device = *DeviceList.Items(i);
            dialog.SetTexts("Scanning drives", "On device: " + device.Name, "Please wait...", "",
                            "");
            dialog.PumpMessages();
            if (operation.Cancelled()) {
                break;
            }
            DriveList.DetectDrives(device);
        }
    }
    dialog.Hide();
    return !operation.Cancelled();
}

bool TRecoverySession::AttachImage(const std::string& path, std::string& error,
                                   const std::vector<platform::TByteRange>& unread) {
    // The count is taken before attaching so that only the entries this attach adds get the unread
    // areas. If the table had 2 entries and the image adds 1, only entry 2 is given unread.
    const size_t entries = DeviceTable.Entries().size();
    if (!DeviceTable.AttachPath(path, platform::TAttachAs::aaAuto, error)) {
        return false;
    }
    for (size_t i = entries; i < DeviceTable.Entries().size(); ++i) {
        DeviceTable.Entries()[i].Unread = unread;
    }
    // A fresh detection sees every entry of the table; only those that are not devices yet
    // move over, so the devices listed keep their objects and their drives.
    devices::TDeviceList detected(Devices);
    detected.Detect(nullptr);
    // A detected device counts as already listed when both its access kind and its drive number
    // match a listed device.
    const auto known = [this](const devices::TDevice& device) {
        for (int i = 0; i < DeviceList.Count(); ++i) {
            const devices::TDevice& listed = *DeviceList.Items(i);
            if (listed.AccessKind == device.AccessKind &&
                listed.DriveNumber == device.DriveNumber) {
                return true;
            }
        }
        return false;
    };
    // This is where the appended devices begin. With 3 devices listed and 2 new ones, first is 3
    // and the new ones sit at 3 and 4.
    const int first = DeviceList.Count();
    for (int i = 0; i < detected.Count(); ++i) {
        const devices::TDevice& found = *detected.Items(i);
        if (known(found)) {
            continue;
        }
        // The temporary list owns what it detected; the session's device is a copy of its
        // description (the cache is per device object and starts empty).
        auto device = std::make_unique<devices::TDevice>(Devices);
        device->AccessKind = found.AccessKind;
        device->DriveType = found.DriveType;
        device->MediaFlags = found.MediaFlags;
        device->TotalSectors = found.TotalSectors;
        device->BytesPerSector = found.BytesPerSector;
        device->Partitioned = found.Partitioned;
        device->DriveNumber = found.DriveNumber;
        device->ReadAheadSectors = found.ReadAheadSectors;
        DeviceList.Add(std::move(device));
    }
    // The table keeps the attached path even when this returns false.
    if (DeviceList.Count() == first) {
        error = path + ": attached, but no readable device came of it";
        return false;
    }
    // Names are set only after every new device is appended, because DeviceName uses the device's
    // position in the list.
    for (int i = first; i < DeviceList.Count(); ++i) {
        DeviceList.Items(i)->Name = DeviceList.DeviceName(i, true);
    }
    for (int i = first; i < DeviceList.Count(); ++i) {
        DriveList.DetectDrives(*DeviceList.Items(i));
    }
    return true;
}

std::string TRecoverySession::DriveText(int index) const {
    const devices::TCustomDrive& drive = *DriveList.Items(index);
    // IndexOf gives a negative index when the drive's device is no longer listed. The text then
    // ends in "   on " with nothing after it.
    const int device = DeviceList.IndexOf(drive.Device);
    return (drive.Name.empty() ? std::string("NONAME") : drive.Name) + "   on " +
           (device >= 0 ? DeviceList.DeviceName(device, false) : std::string());
}

void TRecoverySession::ApplyAccessOptions() {
    // Only copies the options across, so it must be called again after Options change.
    SectorAccess.Physical.SetINT13Enabled(Options.UseINT13);
    SectorAccess.Physical.SetINT13ExtEnabled(Options.UseINT13EXT);
    SectorAccess.Logical.SetINT25Enabled(Options.UseINT25);
    Cache.Enabled = Options.EnableCache;
}

std::string FatTypeText(uint8_t fatType) {
    switch (fatType) {
    case Fat12:
        return "FAT12";
    case Fat16:
        return "FAT16";
    case Fat32:
        return "FAT32";
    case ExFat:
        return "exFAT";
    default:
        return "none";
    }
}

devices::TCustomItem* FindItemByPath(TFATdrive& drive, const std::string& path, bool& deletedMode) {
    // Splitting "Root\DOCS\" gives "Root", "DOCS" and an empty last part, which the next step
    // drops. An empty path leaves no parts at all.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('\\', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    if (!parts.empty() && parts.back().empty()) {
        parts.pop_back(); // a trailing backslash
    }
    // These early returns leave deletedMode untouched. Only a known category sets it.
    if (parts.empty() || !drive.RootDir) {
        return nullptr;
    }
    devices::TCustomDirectory* folder = nullptr;
    deletedMode = false;
    if (parts[0] == "Root") {
        folder = drive.RootDir.get();
    } else if (parts[0] == "Deleted") {
        folder = drive.DeletedDir.get();
        deletedMode = true;
    } else if (parts[0] == "Lost") {
        folder = drive.LostDir.get();
    } else if (parts[0] == "Searched") {
        folder = drive.SearchedDir.get();
    } else {
        return nullptr;
    }
    devices::TCustomItem* item = folder;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (!item->IsDirectory()) {
            return nullptr;
        }
        // The cast depends on every item that reports IsDirectory being a TFATDirectory.
        auto& current = static_cast<TFATDirectory&>(*item);
        if (!current.Children) {
            // Children are loaded on demand, in deleted mode under "Deleted".
            current.LoadChildren(deletedMode, true);
        }
        devices::TCustomItem* next = nullptr;
        if (current.Children) {
            for (const auto& child : *current.Children) {
                // Names are compared after ReplaceDeletedChar, so a deleted entry is found by the
                // same text the listing shows, such as "_EADME.TXT".
                if (devices::ReplaceDeletedChar(*child) == parts[i]) {
                    next = child.get();
                    break;
                }
            }
        }
        if (!next) {
            return nullptr;
        }
        item = next;
    }
    return item;
}

} // namespace tw::fat
