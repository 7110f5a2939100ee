#pragma once

#include <QString>

class QMainWindow;

namespace tw::devices {
class TDevice;
struct TTreeNode;
} // namespace tw::devices

namespace tw::fat {
class TFATdrive;
class TRecoverySession;
} // namespace tw::fat

namespace tw::ui {
class TClusterDialogWindow;
class TSectorDialog;
class TStatusDialogWindow;
} // namespace tw::ui

namespace tw::app {

class TBrowser;
class TFindDialogWindow;
class TWindowStatus;

/// The window's three searches: lost drives on a disk, lost data on the open drive and
/// names on the open drive. Each asks for its range or pattern, runs with the window's lists
/// held still, shows what it found and tells in the status bar how it ended (nothing found,
/// stopped with what was found so far).
class TSearches {
public:
    /// The dialogs the searches ask with and show their progress in.
    struct TDialogs {
        ui::TSectorDialog& Sectors;
        ui::TClusterDialogWindow& Clusters;
        TFindDialogWindow& Find;
        ui::TStatusDialogWindow& Progress;
    };

    /// busy is the window's: set while a search runs, and no search starts while it is.
    /// programName lives as long as the window.
    TSearches(QMainWindow& window, fat::TRecoverySession& session, TBrowser& browser,
              TWindowStatus& status, bool& busy, TDialogs dialogs, const QString& programName);
    TSearches(const TSearches&) = delete;
    TSearches& operator=(const TSearches&) = delete;

    /// Asks for a sector range of device and searches it for lost drives, which join the
    /// session's drive list; false when nothing was searched.
    bool FindLostDrivesOn(devices::TDevice& device);
    /// Asks for a cluster range of drive and searches it for lost data; "Lost" is shown
    /// afterwards. Nothing without a drive.
    void FindLostData(fat::TFATdrive* drive);
    /// Searches drive's categories by name; "Searched" is shown afterwards. Nothing without a
    /// drive.
    void FindByName(fat::TFATdrive* drive);
    /// Loads drive's "Deleted" and, when a deleted folder could not be followed, reads its free
    /// clusters for the folders' later clusters with the progress dialog (Cancel leaves them
    /// followed through the clusters around them). Before the browser shows the drive.
    void IndexDeletedFolders(fat::TFATdrive& drive);

private:
    /// The list, unless it shows Root or Deleted, and the category's node let go of what a
    /// search of the category is about to free.
    void Release(devices::TTreeNode* category);

    QMainWindow& m_Window;
    fat::TRecoverySession& m_Session;
    TBrowser& m_Browser;
    TWindowStatus& m_Status;
    bool& m_Busy;
    TDialogs m_Dialogs;
    const QString& m_ProgramName;
};

} // namespace tw::app
