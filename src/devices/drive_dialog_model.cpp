/*
 * Holds the drive dialog's state apart from its controls. Refill rebuilds one row per BIOS disk
 * and one per drive, and each row holds a list index. Every selection or page change ends in
 * Update, which decides which controls are on and refreshes the FAT offer for the selected drive.
 * FAT choices are kept per drive pointer until BeginShowing, or a refill that drops the selection,
 * clears them. DiskBar describes the disk behind the current selection and the drives on it.
 */
#include "devices/drive_dialog_model.h"

#include "devices/custom_drive.h"
#include "devices/device.h"
#include "devices/device_list.h"
#include "devices/drive_list.h"
#include "diskio/shared_helpers.h"

namespace tw::devices {

namespace {

uint64_t SectorBytes(const TDevice& device) {
    // A device whose sector size is unknown counts 512-byte sectors.
    return device.BytesPerSector != 0 ? device.BytesPerSector : 512;
}

} // namespace

std::string DiskSizeText(const TDevice& device) {
    return diskio::ByteSizeText(device.TotalSectors * SectorBytes(device));
}

TDriveDialogModel::TDriveDialogModel(const TDeviceList& devices, const TDriveList& drives,
                                     TFATCopiesOf fatCopies)
    : m_Devices(devices), m_Drives(drives), m_FATCopies(std::move(fatCopies)) {}

void TDriveDialogModel::BeginShowing() {
    m_FATChoices.clear();
}

void TDriveDialogModel::Refill(bool keepSelection) {
    if (!keepSelection) {
        m_FATChoices.clear();
    }
    m_DiskRows.clear();
    m_DriveRows.clear();
    // Devices reached through a drive letter are volumes, not disks to search.
    for (int i = 0; i < m_Devices.Count(); ++i) {
        const TDevice& device = *m_Devices.Items(i);
        if (device.AccessKind != TAccessKind::akBIOS) {
            continue;
        }
        m_DiskRows.push_back(
            TDiskRow{i, device.DriveType == 1 || device.DriveType == 2, DiskSizeText(device)});
    }
    for (int i = 0; i < m_Drives.Count(); ++i) {
        const TDevice* device = m_Drives.Items(i)->Device;
        // A drive with no device gets type 0.
        m_DriveRows.push_back(TDriveRow{i, device ? device->DriveType : uint8_t{0}});
    }
    m_NoDevices = m_Devices.Count() == 0;
    const auto kept = [&](int row, size_t count) {
        // A previous row survives only when keepSelection is set and the row still fits the new
        // rows; otherwise nothing is selected.
        return keepSelection && row >= 0 && static_cast<size_t>(row) < count ? row : -1;
    };
    m_DriveRow = kept(m_DriveRow, m_DriveRows.size());
    m_DiskRow = kept(m_DiskRow, m_DiskRows.size());
    // OK, Preview and Find start off; Update then turns on what the selection allows.
    m_Controls.OK = false;
    m_Controls.Preview = false;
    m_Controls.Find = false;
    Update();
}

void TDriveDialogModel::SetPage(int page) {
    m_Page = page;
    Update();
}

void TDriveDialogModel::SelectDriveRow(int row) {
    // A row out of range, -1 included, means no selection.
    m_DriveRow = row >= 0 && static_cast<size_t>(row) < m_DriveRows.size() ? row : -1;
    Update();
}

void TDriveDialogModel::SelectDiskRow(int row) {
    m_DiskRow = row >= 0 && static_cast<size_t>(row) < m_DiskRows.size() ? row : -1;
    Update();
}

int TDriveDialogModel::RowOfDrive(int driveIndex) const {
    for (size_t row = 0; row < m_DriveRows.size(); ++row) {
        if (m_DriveRows[row].DriveIndex == driveIndex) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

int TDriveDialogModel::SelectedDriveIndex() const {
    // The selected row maps back to its index in the drive list; with no row selected the result
    // is -1.
    return m_DriveRow >= 0 ? m_DriveRows[static_cast<size_t>(m_DriveRow)].DriveIndex : -1;
}

TCustomDrive* TDriveDialogModel::SelectedDrive() const {
    // The rows are as of the last refill: a drive list emptied since answers null.
    const int index = SelectedDriveIndex();
    return index >= 0 && index < m_Drives.Count() ? m_Drives.Items(index) : nullptr;
}

TDevice* TDriveDialogModel::SelectedDisk() const {
    const int index = m_DiskRow >= 0 ? m_DiskRows[static_cast<size_t>(m_DiskRow)].DeviceIndex : -1;
    return index >= 0 && index < m_Devices.Count() ? m_Devices.Items(index) : nullptr;
}

TDevice* TDriveDialogModel::DiskInQuestion() const {
    // On the logical page the disk is the one that holds the selected drive; on any other page it
    // is the device of the selected disk row.
    if (m_Page == LogicalPage) {
        const TCustomDrive* drive = SelectedDrive();
        return drive ? drive->Device : nullptr;
    }
    return SelectedDisk();
}

void TDriveDialogModel::Update() {
    const bool logicalPage = m_Page == LogicalPage;
    if (const TCustomDrive* drive = logicalPage ? SelectedDrive() : nullptr) {
        // A selected drive on the logical page switches the six listed values on, and then the FAT
        // offer is filled.
        m_Controls = TDriveDialogControls{true, true, true, true, true, true};
        OfferFATChoices(*drive);
        return;
    }
    m_Offer = TFATOffer{};
    m_Controls.FATLabel = false;
    m_Controls.FATChoice = false;
    m_Controls.SkipBad = false;
    m_Controls.Preview = false;
    // Without a drive, the FAT controls and Preview go off. Only the disk page, with a disk
    // selected, turns Find on.
    if (!logicalPage && SelectedDisk()) {
        m_Controls.Find = true;
    } else {
        m_Controls.Find = false;
        m_Controls.OK = false;
    }
}

void TDriveDialogModel::OfferFATChoices(const TCustomDrive& drive) {
    // With no lookup function, or no answer for this drive, the offer is cleared and its control
    // goes off.
    const std::optional<TFATCopies> copies = m_FATCopies ? m_FATCopies(drive) : std::nullopt;
    if (!copies) {
        m_Offer = TFATOffer{};
        m_Controls.FATChoice = false;
        return;
    }
    // Example: two FAT copies with copy 1 in use give three items and Current 1, unless a choice
    // stored for this drive overrides it.
    m_Offer.Items = copies->Count + 1;
    // A copy in use past the copies shows no choice at all.
    const auto chosen = m_FATChoices.find(&drive);
    const int item = chosen != m_FATChoices.end() ? chosen->second : copies->InUse;
    m_Offer.Current = item >= 0 && item < m_Offer.Items ? item : -1;
}

void TDriveDialogModel::ChooseFAT(int item) {
    const TCustomDrive* drive = SelectedDrive();
    if (!drive || item < 0) {
        return;
    }
    // The choice is stored for the drive even when no offer is shown; Current follows it only
    // while the offer has items.
    m_FATChoices[drive] = item;
    if (m_Offer.Items > 0) {
        m_Offer.Current = item;
    }
}

int TDriveDialogModel::ConfirmedFATIndex() const {
    const auto chosen = m_FATChoices.find(SelectedDrive());
    // A stored choice wins over the offer. ChooseFAT never stores a null drive, so with nothing
    // selected the offer's Current is returned.
    return chosen != m_FATChoices.end() ? chosen->second : m_Offer.Current;
}

TDiskBarContent TDriveDialogModel::DiskBar() const {
    TDiskBarContent content;
    content.Device = DiskInQuestion();
    if (!content.Device) {
        return content;
    }
    content.SizeText = DiskSizeText(*content.Device);
    const uint64_t sectorBytes = SectorBytes(*content.Device);
    for (int i = 0; i < m_Drives.Count(); ++i) {
        const TCustomDrive& drive = *m_Drives.Items(i);
        if (drive.Device != content.Device) {
            continue;
        }
        content.Drives.push_back(
            TDiskBarDrive{drive.VolumeStart, drive.VolumeSectors, (drive.Flags & 1) != 0, i,
                          drive.Name, diskio::ByteSizeText(drive.VolumeSectors * sectorBytes)});
        // While Scheme still reads "none", each drive's scheme is copied in, so the first drive
        // with another scheme decides it.
        if (content.Scheme == "none") {
            content.Scheme = drive.Scheme;
        }
    }
    // Selected names a drive only on the logical page.
    content.Selected = m_Page == LogicalPage ? SelectedDriveIndex() : -1;
    return content;
}

} // namespace tw::devices
