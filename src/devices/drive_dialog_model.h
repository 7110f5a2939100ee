#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tw::devices {

class TCustomDrive;
class TDevice;
class TDeviceList;
class TDriveList;

/// What the FAT choice needs to know of a drive.
struct TFATCopies {
    /// The FAT copies on the volume.
    int Count = 0;
    /// The copy the drive's files are read through: 0 none (clusters one after the other),
    /// k copy k. It may lie past Count.
    int InUse = 0;
};

/// The FAT copies of a drive; nullopt for a drive whose files are read through no FAT. The
/// volumes that have FATs live in a higher layer, which answers this.
using TFATCopiesOf = std::function<std::optional<TFATCopies>(const TCustomDrive&)>;

/// A disk of the physical page.
struct TDiskRow {
    /// Index in the device list.
    int DeviceIndex = -1;
    /// Drawn as a removable disk rather than a fixed one.
    bool Removable = false;
    /// "8.0 MB", shown after the disk's name.
    std::string SizeText;
};

/// A drive of the logical page.
struct TDriveRow {
    /// Index in the drive list.
    int DriveIndex = -1;
    /// The drive type of its device (0 when it has none), which picks its picture.
    uint8_t DriveType = 0;
};

/// The FAT choices offered for the selected drive: item 0 "no" (clusters one after the
/// other), item k FAT copy k.
struct TFATOffer {
    /// Items offered; 0 when there is nothing to choose.
    int Items = 0;
    /// The item shown: the choice made for the drive in this showing, else the copy in use;
    /// -1 when that lies past the copies, or nothing is offered.
    int Current = -1;
};

/// Which of the dialog's controls can be used.
struct TDriveDialogControls {
    bool OK = false;
    bool Preview = false;
    bool Find = false;
    bool FATLabel = false;
    bool FATChoice = false;
    bool SkipBad = false;
};

/// A drive on the bar of its disk.
struct TDiskBarDrive {
    uint64_t StartSector = 0;
    uint64_t Sectors = 0;
    /// Found by the lost-drive search.
    bool Lost = false;
    int DriveIndex = -1;
    /// The name as the volume gives it (it may be blank).
    std::string Name;
    /// "8.0 MB".
    std::string SizeText;
};

/// The disk the bar shows, with its drives in the order of the drive list.
struct TDiskBarContent {
    /// Null when there is no disk in question: the bar is empty.
    const TDevice* Device = nullptr;
    /// "32.0 MB".
    std::string SizeText;
    /// How its partitions are listed: "mbr", "gpt", or "none" for a disk without either.
    std::string Scheme = "none";
    std::vector<TDiskBarDrive> Drives;
    /// The drive index to mark; -1 for none.
    int Selected = -1;
};

/// "8.0 MB": a disk's bytes, counting sectors of 512 bytes where it tells no size.
[[nodiscard]] std::string DiskSizeText(const TDevice& device);

/// The drive dialog without its widgets: which disks and drives it lists, which page shows,
/// what is selected, which controls can be used, the FAT choices it offers and keeps, and
/// the disk its bar shows. The front end reports the page and the selected rows as the user
/// changes them and shows what the model answers; rows are the positions in DiskRows and
/// DriveRows, -1 for none.
class TDriveDialogModel {
public:
    static constexpr int LogicalPage = 0;
    static constexpr int PhysicalPage = 1;

    /// The lists are the session's, read at every Refill; fatCopies tells a drive's FATs.
    TDriveDialogModel(const TDeviceList& devices, const TDriveList& drives, TFATCopiesOf fatCopies);

    /// The dialog shows again: the FAT choices of the last showing are forgotten.
    void BeginShowing();
    /// Lists every drive and the disks that are searched for lost drives (those reached as
    /// disks, not through a drive letter). A selected row stays selected where the new list
    /// still has it, unless keepSelection is false (a rescan, whose drives are all new; the
    /// FAT choices go too, as new drives may sit where old ones were). OK, Preview and Find
    /// start again from disabled.
    void Refill(bool keepSelection = true);
    [[nodiscard]] const std::vector<TDiskRow>& DiskRows() const { return m_DiskRows; }
    [[nodiscard]] const std::vector<TDriveRow>& DriveRows() const { return m_DriveRows; }
    /// No device at all could be read, as of the last Refill.
    [[nodiscard]] bool NoDevices() const { return m_NoDevices; }

    [[nodiscard]] int Page() const { return m_Page; }
    void SetPage(int page);
    [[nodiscard]] int SelectedDriveRow() const { return m_DriveRow; }
    void SelectDriveRow(int row);
    [[nodiscard]] int SelectedDiskRow() const { return m_DiskRow; }
    void SelectDiskRow(int row);
    /// The logical row of the drive at this index of the drive list; -1 when not listed.
    [[nodiscard]] int RowOfDrive(int driveIndex) const;

    /// The drive selected on the logical page (whichever page shows), or null.
    [[nodiscard]] TCustomDrive* SelectedDrive() const;
    /// Its index in the drive list; -1 for none.
    [[nodiscard]] int SelectedDriveIndex() const;
    /// The disk selected on the physical page, or null.
    [[nodiscard]] TDevice* SelectedDisk() const;
    /// The disk in question: the selected drive's on the logical page, the selected disk on
    /// the physical one. It is searched for lost drives and shown on the bar.
    [[nodiscard]] TDevice* DiskInQuestion() const;

    /// On the logical page a selected drive enables everything. Elsewhere the FAT controls,
    /// the check box and Preview are off; a disk selected on the physical page enables Find
    /// and leaves OK as it was, so that a drive still selected on the logical page can be
    /// confirmed; otherwise Find and OK are off.
    [[nodiscard]] const TDriveDialogControls& Controls() const { return m_Controls; }
    [[nodiscard]] const TFATOffer& FATOffer() const { return m_Offer; }
    /// The user chose an item of the FAT box. The choice is only kept, for the selected
    /// drive and this showing: the drive may be the one the window shows, and a cancelled
    /// dialog must leave it as it was.
    void ChooseFAT(int item);
    /// The dialog closes as confirmed only while a drive is selected.
    [[nodiscard]] bool CanConfirm() const { return SelectedDrive() != nullptr; }
    /// The FAT item for the selected drive on confirmation: the choice made in this showing
    /// (even while the physical page shows, whose FAT box is empty), else the item the box
    /// shows; -1 for none, which keeps the drive's FAT in use.
    [[nodiscard]] int ConfirmedFATIndex() const;

    /// The disk in question with its drives, the selected drive marked on the logical page.
    [[nodiscard]] TDiskBarContent DiskBar() const;

private:
    void Update();
    void OfferFATChoices(const TCustomDrive& drive);

    const TDeviceList& m_Devices;
    const TDriveList& m_Drives;
    TFATCopiesOf m_FATCopies;
    std::vector<TDiskRow> m_DiskRows;
    std::vector<TDriveRow> m_DriveRows;
    bool m_NoDevices = true;
    int m_Page = LogicalPage;
    int m_DriveRow = -1;
    int m_DiskRow = -1;
    TDriveDialogControls m_Controls;
    TFATOffer m_Offer;
    /// The FAT chosen for each drive in this showing, kept through refills and the looks at
    /// other drives until OK hands it over or Cancel drops it.
    std::map<const TCustomDrive*, int> m_FATChoices;
};

} // namespace tw::devices
