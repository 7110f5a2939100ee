#pragma once

#include <QString>

#include <functional>

class QMainWindow;
class QMessageBox;
class QUrl;

namespace tw::output {
struct TSaveReport;
}

namespace tw::ui {
class TStatusDialogWindow;
}

namespace tw::app {

class TBrowser;
class TDirSelectDialogWindow;

/// Saving the selected items: the destination dialog, the save under the progress window
/// with the window's lists held still, and one message that says what was saved where (or
/// why nothing was), with a button that opens the folder.
class TSaveFlow {
public:
    /// busy is the window's: set while the save runs. message is the window's pointer to the
    /// message of the last save, made at the first; urlOpener opens the saved folder.
    TSaveFlow(QMainWindow& window, TBrowser& browser, bool& busy,
              TDirSelectDialogWindow& destination, ui::TStatusDialogWindow& progress,
              QMessageBox*& message, const std::function<bool(const QUrl&)>& urlOpener);
    TSaveFlow(const TSaveFlow&) = delete;
    TSaveFlow& operator=(const TSaveFlow&) = delete;

    /// Saves the selected items to a folder the user picks, then says what came of it;
    /// nothing while busy, without a selection, or when the destination dialog is cancelled.
    void SaveSelected();
    /// The message of a save to folder. It does not block the window.
    void ShowResult(const output::TSaveReport& report, const QString& folder);

private:
    QMainWindow& m_Window;
    TBrowser& m_Browser;
    bool& m_Busy;
    TDirSelectDialogWindow& m_Destination;
    ui::TStatusDialogWindow& m_Progress;
    QMessageBox*& m_Message;
    const std::function<bool(const QUrl&)>& m_UrlOpener;
    /// The folder of the last save, which the message's button opens.
    QString m_SavedFolder;
};

} // namespace tw::app
