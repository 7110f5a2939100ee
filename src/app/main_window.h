#pragma once

#include "app/command_bar.h"
#include "app/disk_copy.h"
#include "app/window_status.h"
#include "devices/view_model.h"
#include "fat/session.h"
#include "output/saving.h"

#include <QDesktopServices>
#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListView;
class QMenu;
class QMessageBox;
class QSplitter;
class QStackedWidget;
class QTimer;
class QTreeView;
class QToolButton;

namespace tw::devices {
class TCustomDrive;
}

namespace tw::fat {
class TFATdrive;
}

namespace tw::ui {
class TViewerDialog;
class TClusterDialogWindow;
class TDebugBoxWindow;
class TFolderTreeModel;
class TItemListModel;
class TQtPrompter;
class TStatusDialogWindow;
class TSectorDialog;
} // namespace tw::ui

namespace tw::app {

class TBrowser;
class TDriveDlg;
class TDriveInfoDialog;
class TOptionsDialog;
class TDirSelectDialogWindow;
class TFindDialogWindow;
class TFATSelectDialog;
class TWelcomeDialog;
class TAboutDialog;
class TForm3;
class TDialogSystemInfo;
class TSaveFlow;
class TSearches;
class TSkinChooser;

/// The main window: the open drive's folder tree and item list, the menu bar, the toolbar and
/// the three status bars. It holds the state of the run, owns the widgets and dialogs, and
/// connects them to its jobs; the commands (TCommandBar), the skins (TSkinChooser), what the
/// status bars and the title say (TWindowStatus), saving (TSaveFlow), the searches
/// (TSearches) and the copy of a disk into an image (TDiskCopy) are done by its controllers.
class TMainForm final : public QMainWindow {
    Q_OBJECT

public:
    /// The window of session, whose prompter and log it serves while it lives. arguments:
    /// the program's arguments after the device options; a first "DEBUG" shows the log
    /// window.
    TMainForm(fat::TRecoverySession& session, const QStringList& arguments);
    ~TMainForm() override;

    // State of the run.
    int Mode = 0;
    bool DeviceScanPending = true;
    fat::TRecoverySession& Session;
    fat::TFATdrive* CurrentDrive = nullptr;
    devices::TDevice* CurrentDevice = nullptr;
    /// A scan, search or save is running: commands that would touch the lists wait.
    bool Busy = false;
    /// Keeps Busy set for a scope, and clears it however the scope ends.
    class TBusyGuard {
    public:
        explicit TBusyGuard(bool& busy) : m_Busy(busy) { m_Busy = true; }
        ~TBusyGuard() { m_Busy = false; }
        TBusyGuard(const TBusyGuard&) = delete;
        TBusyGuard& operator=(const TBusyGuard&) = delete;

    private:
        bool& m_Busy;
    };
    /// The skin in use; empty for the system's own palette. The one chosen in the View menu
    /// is remembered (QSettings) for the next start, which otherwise picks one by the clock.
    QString SkinName;
    QString ProgramName;

    void SetMode(int mode);
    /// Applies a skin by name (empty: the system's palette) and remembers the choice.
    void ChooseSkin(const QString& name);
    void ApplyOptions();
    bool DetectAll();
    void MenuDriveClick();
    void UpdateMenus();
    void UpdateStatus();
    /// One message that names the images given at start that cannot be read, and why
    /// ("/a.img is empty"); nothing when problems is empty.
    void TellUnreadableSources(const std::vector<std::string>& problems);
    /// The title names the open drive and the image or disk it lies on.
    void UpdateTitle();
    /// "NAME ends at sector N, past the end of disk.img (M sectors): the disk is shorter than
    /// its partition table says" for a drive that reaches past its disk's end; else empty.
    QString ShortDiskWarning(const devices::TCustomDrive& drive) const;
    /// Opens the drive at this index of the drive list as the drive dialog's OK does.
    bool OpenDrive(int driveIndex, int fatIndex, bool skipBad);
    /// The rescan of the drive dialog: DetectAll, then the browser lets go of freed objects.
    bool Rescan();
    /// The lost-partition search of a device with the sector range dialog.
    /// Asks for a sector range and searches it; false when nothing was searched.
    bool FindLostDrivesOn(devices::TDevice& device);
    /// Copies device into an image file the user names, with its map beside it, under a
    /// progress dialog over `over` that shows the map (see TDiskCopy); the image is attached
    /// afterwards. Returns the first device the image became, or null.
    devices::TDevice* CopyDiskToImage(devices::TDevice& device, QWidget& over);
    /// The Tools menu's copy of the open drive's disk: afterwards the drive dialog shows with
    /// the copy chosen, so that the user recovers from the copy.
    void MenuCopyDiskClick();
    /// Saves the selected items to a folder the user picks, then says in one message what
    /// was saved where (or why nothing was), with a button that opens the folder.
    void SaveSelected();
    /// The message of the last save; null before the first. It does not block the window.
    QMessageBox* SaveMessage = nullptr;
    /// The lost-data search of the open drive; "Lost" is selected and expanded afterwards.
    void MenuFindLostDataClick();
    /// The name search of the open drive; "Searched" is shown afterwards.
    void MenuFindClick();
    void MenuPropertiesClick();
    /// View as hex dump (hex true) or as text, after the FAT choice (or, without askFAT,
    /// through the FAT preselected for the list, as a double-click or Enter on a file does).
    void ViewSelected(bool hex, bool askFAT = true);

    // Widgets and models, reachable for tests.
    /// The folder tree and the item list, and how the user moves through them.
    TBrowser* Browser = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QLabel* StatusBar1[3] = {};
    QLabel* StatusBar2 = nullptr;
    QLabel* StatusBar3 = nullptr;
    /// The last panel of the status bar: how the last search ended (nothing found, stopped
    /// with what was found so far), or a drive that reaches past the end of its disk.
    QLabel* StatusBarMessage = nullptr;
    /// Puts text into StatusBarMessage (empty clears it).
    void TellStatus(const QString& text);
    QWidget* Toolbar1 = nullptr;
    ui::TStatusDialogWindow* StatusDialog = nullptr;
    ui::TDebugBoxWindow* DebugBox = nullptr;
    TDriveDlg* DriveDlg = nullptr;
    ui::TSectorDialog* SectorDialog = nullptr;
    TDriveInfoDialog* DriveInfoDialog = nullptr;
    TOptionsDialog* OptionsDialog = nullptr;
    TDirSelectDialogWindow* DirSelectDialog = nullptr;
    TFindDialogWindow* FindDialog = nullptr;
    ui::TClusterDialogWindow* ClusterDialog = nullptr;
    TFATSelectDialog* FATSelectDialog = nullptr;
    ui::TViewerDialog* ViewerDialog = nullptr;
    TWelcomeDialog* WelcomeDialog = nullptr;
    TAboutDialog* AboutDialog = nullptr;
    TForm3* SupportForm = nullptr;
    /// Opens the vendor's web links (the chat and the web site) and saved folders; tests
    /// replace it.
    std::function<bool(const QUrl&)> UrlOpener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    /// Asks where the copy of a disk goes (a save-file dialog); tests replace it.
    TImagePathAsker ImagePathAsker = AskImagePath;
    TDialogSystemInfo* SystemInfoDialog = nullptr;
    /// The welcome dialog is shown at the first activation only (tests switch it off).
    bool WelcomeShown = false;
    /// Runs a recovery mode of the welcome dialog: 1 undelete, 2 find lost data, 3 lost
    /// partitions.
    void RunWelcomeMode(int mode);
    QMenu* PopupMenuBrowseFile = nullptr;
    /// The View menu's skins: the system's palette (data empty) and the ten skins by name.
    QMenu* SkinMenu = nullptr;

    /// Actions by their menu caption ("&Save to...") and toolbar buttons by name
    /// ("ButtonSaveTo").
    QAction* Action(TMenuAction action) const;
    QToolButton* Button(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    /// Connects the commands to the jobs they run.
    void WireCommands();
    void BuildBrowser();

    std::unique_ptr<ui::TQtPrompter> m_Prompter;
    // Destroyed in the reverse order, each controller before those it uses.
    std::unique_ptr<TSkinChooser> m_Skins;
    std::unique_ptr<TCommandBar> m_Commands;
    std::unique_ptr<TWindowStatus> m_Status;
    std::unique_ptr<TSaveFlow> m_Saving;
    std::unique_ptr<TSearches> m_Searches;
    std::unique_ptr<TDiskCopy> m_Copying;
};

/// The protected start-up steps failed with this message (tests read it).
QString StartupError();

} // namespace tw::app
