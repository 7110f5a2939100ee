#pragma once

#include "devices/drive_dialog_model.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace tw::fat {
class TRecoverySession;
}

namespace tw::ui {
class TDiskBar;
}

namespace tw::app {

class TPreviewDrvDialog;

/// "选择磁盘": the user picks a drive of the session's drive list, the FAT copy its files are
/// read through and whether bad sectors are skipped; from here the user also searches a disk
/// for lost partitions, copies a disk into an image file first, rescans the devices and
/// attaches image files. Created once and reused; the active page, the check box and the
/// rows chosen survive between showings, the FAT choices do not. A FAT choice stays in the
/// dialog: the drive, which may be the one open in the window, keeps its FATInUse until the
/// caller applies FATIndex after OK. The controls carry the object names PageControl1,
/// ListView1 (logical drives), ListView2 (physical disks), ButtonOK, Button2 (Cancel),
/// ButtonPreview, ButtonFind, ButtonCopyDisk, Button3 (rescan), ButtonOpenImage, LabelFAT,
/// ComboBoxFAT, CheckBoxSkipBadClus, Label1 (contact) and LabelNoDevices. What it lists,
/// selects, enables and offers is its model's (devices::TDriveDialogModel); the dialog shows
/// it and reports the user's page and rows to it.
class TDriveDlg final : public QDialog {
    Q_OBJECT
public:
    /// rescan runs the main window's device and drive scan (it answers false when the user
    /// cancelled); findLostDrives asks for a sector range of the device and searches it;
    /// copyDisk copies the device into an image file and attaches it, answering the device
    /// the image became (null when there is none). After each the lists are refilled; a
    /// search that added drives brings the logical page up, a copy chooses the copy.
    TDriveDlg(fat::TRecoverySession& session, std::function<bool()> rescan,
              std::function<bool(devices::TDevice&)> findLostDrives,
              std::function<devices::TDevice*(devices::TDevice&)> copyDisk = {},
              QWidget* parent = nullptr);

    /// Index in the drive list of the drive chosen at the last confirmation.
    int DriveIndex = 0;
    /// The FAT chosen for the drive at the last confirmation, as an item of the combo box: 0
    /// "no", k FAT copy k; −1 when the box showed no choice, which keeps the drive's
    /// FATInUse. The dialog never writes FATInUse itself.
    int FATIndex = -1;
    /// The skip-bad-sectors check box at the last confirmation.
    bool SkipBad = true;

    /// Shows the dialog modally; false when it was cancelled (Cancel, Escape, close box).
    bool Execute();
    /// Reports the active page and the selections to the model and shows what follows from
    /// them: the controls enabled, the FAT choices and the disk bar.
    void UpdateControls();
    /// Fills the FAT combo box with what the model offers for the selected logical drive: the
    /// choice made for it in this showing selected, or else its FATInUse.
    void FillFATChoices();
    /// Refills both lists from the session, as every activation, search, rescan and opened
    /// image does; the selected rows stay selected unless keepSelection is false (a rescan,
    /// whose drives are all new).
    void FillLists(bool keepSelection = true);
    /// Makes the logical (0) or the physical (1) page the active one.
    void SetActivePage(int page);
    /// Attaches an image file and lists its devices and drives; a failure is reported in a
    /// message box. False when nothing was attached.
    bool OpenImage(const QString& path);
    /// Closes as cancelled, but not while a copy runs in the dialog.
    void reject() override;
    /// Refills the lists and chooses the first drive on device on the logical page, or the
    /// disk itself on the physical page when no drive lies on it; it stays chosen when the
    /// dialog shows next.
    void ChooseDevice(const devices::TDevice& device);
    /// The bar of the disk in question (the selected drive's, or the selected disk) with its
    /// drives laid out by sector; a click on a drive selects it in the logical list.
    ui::TDiskBar* DiskBar = nullptr;

    /// The item role that says where a row's drive or disk lies, shown under its name:
    /// "disk.img, start sector 2048, 8.0 MB, FAT16" or "/dev/sdb".
    static constexpr int SourceRole = Qt::UserRole + 1;

    static constexpr int LogicalPage = devices::TDriveDialogModel::LogicalPage;
    static constexpr int PhysicalPage = devices::TDriveDialogModel::PhysicalPage;

protected:
    void showEvent(QShowEvent* event) override;
    /// The lists are filled again whenever the dialog becomes the active window: drives
    /// found meanwhile show at once.
    bool event(QEvent* event) override;
    /// Closes as confirmed only while a logical drive is selected, and not while a copy runs.
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FindClicked();
    /// Copies the disk in question, with the dialog's controls held still meanwhile.
    void CopyDiskClicked();
    void RescanClicked();
    void OpenImageClicked();
    void PreviewClicked();
    /// Shows the model's controls, FAT choices and disk bar.
    void ShowModel();
    /// Shows the disk in question on the bar, the selected drive marked.
    void UpdateDiskBar();
    void SelectDrive(int driveIndex);

    fat::TRecoverySession& m_Session;
    devices::TDriveDialogModel m_Model;
    std::function<bool()> m_Rescan;
    std::function<bool(devices::TDevice&)> m_FindLostDrives;
    std::function<devices::TDevice*(devices::TDevice&)> m_CopyDisk;
    /// A copy runs: the dialog stays open and its controls still.
    bool m_Copying = false;

    QTabWidget* m_Pages;
    QListWidget* m_LogicalList;
    QListWidget* m_PhysicalList;
    QPushButton* m_OK;
    QPushButton* m_Preview;
    QPushButton* m_Find;
    QPushButton* m_CopyDiskButton;
    QLabel* m_FATLabel;
    QComboBox* m_FATCombo;
    QCheckBox* m_SkipBad;
    QLabel* m_Contact;
    QLabel* m_NoDevices;
    QLabel* m_DiskCaption;
    TPreviewDrvDialog* m_PreviewDialog;
};

} // namespace tw::app
