#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QMainWindow;
class QToolButton;

namespace tw::devices {
class TCustomDrive;
}

namespace tw::fat {
class TRecoverySession;
}

namespace tw::app {

class TBrowser;

/// A byte count as the status bar shows it: "12 KB", "3.4 MB", "1.25 GB".
QString SizeText(uint64_t bytes);

/// What the window says of its state outside the lists: the status bar's panels, the
/// caption over the item list, the window title that names the open drive and where it
/// lies, and the images given at start that could not be read.
class TWindowStatus {
public:
    /// Adds the panels to the window's status bar, and refreshes the memory panel every three
    /// seconds. folderCaption is the label over the item list; programName lives as long as
    /// the window.
    TWindowStatus(QMainWindow& window, fat::TRecoverySession& session, TBrowser& browser,
                  QToolButton& parentFolder, QLabel& folderCaption, const QString& programName);
    TWindowStatus(const TWindowStatus&) = delete;
    TWindowStatus& operator=(const TWindowStatus&) = delete;

    /// The first three panels: the hint under the pointer or the count of objects, the bytes
    /// of the selection, the memory in use.
    [[nodiscard]] QLabel* Panel(int index) const { return m_Panels[index]; }
    /// The last panel: how the last search ended, or a drive that reaches past the end of its
    /// disk.
    [[nodiscard]] QLabel* MessagePanel() const { return m_Message; }

    /// The hint of the control or menu item under the pointer; without one, how to get help.
    void ShowHint(const QString& tip);
    void ShowMemoryUsage();
    /// The folder shown, the count and bytes of the selected items (of all items when none
    /// is selected), and whether the parent folder can be gone to.
    void ShowSelection();
    /// Puts text into the last panel (empty clears it).
    void Tell(const QString& text);
    /// Tells the first drive of the list that reaches past the end of its disk.
    void TellShortDisks();
    /// "NAME ends at sector N, past the end of disk.img (M sectors): the disk is shorter than
    /// its partition table says" for a drive that reaches past its disk's end; else empty.
    [[nodiscard]] QString ShortDiskWarning(const devices::TCustomDrive& drive) const;
    /// The title names the open drive (null for none) and the image or disk it lies on.
    void ShowTitle(const devices::TCustomDrive* drive);
    /// The list's caption names a drive just opened until a folder is chosen.
    void ShowDriveOpened(const devices::TCustomDrive& drive);
    /// One message that names the images given at start that cannot be read, and why
    /// ("/a.img is empty"); nothing when problems is empty.
    void TellUnreadableSources(const std::vector<std::string>& problems);

private:
    /// The index of drive in the session's drive list; -1 when it is not there.
    [[nodiscard]] int DriveIndexOf(const devices::TCustomDrive* drive) const;

    QMainWindow& m_Window;
    fat::TRecoverySession& m_Session;
    TBrowser& m_Browser;
    QToolButton& m_ParentFolder;
    QLabel& m_Folder;
    QLabel* m_Panels[3] = {};
    QLabel* m_Message = nullptr;
    const QString& m_ProgramName;
};

} // namespace tw::app
