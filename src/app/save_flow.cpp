/*
 * Carries out "save selected items" for the main window and reports the outcome. SaveSelected
 * takes the drive from the first selected item and lets the destination dialog fill the request.
 * It runs output::SaveItems under a TOperation that disables the window's central widget, holding
 * the window's busy flag only for that block. ShowResult turns the report into a summary and shows
 * it in one non-modal message box. The box is created on first use and stored in the window's
 * pointer, and its "Open folder" button opens the folder of the most recent save through the URL
 * opener.
 */
#include "app/save_flow.h"

#include "app/browser.h"
#include "app/dir_select_dialog.h"
#include "app/main_window.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_drive.h"
#include "models/operation.h"
#include "output/saving.h"
#include "ui/core_text.h"
#include "ui/status_dialog_window.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace tw::app {

// Stores references only; the window, browser, flag, dialogs, message pointer and the
// std::function passed as urlOpener must all outlive this object.
TSaveFlow::TSaveFlow(QMainWindow& window, TBrowser& browser, bool& busy,
                     TDirSelectDialogWindow& destination, ui::TStatusDialogWindow& progress,
                     QMessageBox*& message, const std::function<bool(const QUrl&)>& urlOpener)
    : m_Window(window), m_Browser(browser), m_Busy(busy), m_Destination(destination),
      m_Progress(progress), m_Message(message), m_UrlOpener(urlOpener) {}

void TSaveFlow::SaveSelected() {
    const std::vector<devices::TListItem*> selected = m_Browser.SelectedItems();
    // Does nothing while another task holds busy, with no selection, or when the first selected
    // item carries no data.
    if (m_Busy || selected.empty() || !selected.front()->Data) {
        return;
    }
    auto* drive = static_cast<fat::TFATdrive*>(selected.front()->Data->Drive);
    if (!drive) {
        return;
    }
    output::TSaveReport report;
    {
        // The guard lives only in this block, so busy covers the destination dialog and the save
        // but not the result message.
        const TMainForm::TBusyGuard busy(m_Busy);
        // An empty source path is passed when the drive has no device.
        m_Destination.SourcePath = drive->Device ? drive->Device->SourcePath() : "";
        m_Progress.Model().UnitBytes = 1;
        output::TSaveRequest request;
        request.Items = output::SelectedSaveItems(m_Browser.List);
        request.DeletedMode = m_Browser.DeletedMode();
        if (!m_Destination.AskDestination(*drive, request)) {
            return; // cancelled in the destination dialog: nothing to tell
        }
        // The callback enables and disables the central widget, so the lists cannot be changed
        // while the save runs.
        models::TOperation operation(drive->Context(), m_Progress.Model(),
                                     [this](bool on) { m_Window.centralWidget()->setEnabled(on); });
        report = output::SaveItems(*drive, request, operation);
    }
    // Refused with its own message: nothing to add.
    if (report.Refused) {
        return;
    }
    // Reports against the directory the destination dialog left in m_Destination.
    ShowResult(report, QString::fromStdString(m_Destination.Directory));
}

namespace {

// For example, Count(1, "file", "files") gives "1 file" and Count(3, ...) gives "3 files". Both
// words are translated in TMainForm's context, where the callers mark them.
QString Count(uint64_t count, const char* one, const char* many) {
    return TMainForm::tr("%1 %2").arg(count).arg(TMainForm::tr(count == 1 ? one : many));
}

/// The first failure of a save, and how many more there were.
QString FailureText(const std::vector<output::TSaveFailure>& failures) {
    // Callers pass a non-empty list. For example, with three failures the text is "path: reason
    // (and 2 more)".
    const output::TSaveFailure& first = failures.front();
    QString text = QString::fromStdString(first.Path) + ": " + ui::CoreText(first.Reason);
    if (failures.size() > 1) {
        text += TMainForm::tr(" (and %1 more)").arg(failures.size() - 1);
    }
    return text;
}

} // namespace

void TSaveFlow::ShowResult(const output::TSaveReport& report, const QString& folder) {
    // Adds a trailing slash only when missing, so "C:/out" and "C:/out/" both show as "C:/out/".
    const QString shown = folder.endsWith('/') ? folder : folder + "/";
    // Partly saved files count as saved in the headline.
    const uint64_t files = report.FilesSaved + report.FilesPartial;
    QString text;
    if (files > 0) {
        text = TMainForm::tr("Saved %1 (%2) to %3.")
                   .arg(Count(files, QT_TRANSLATE_NOOP("tw::app::TMainForm", "file"),
                              QT_TRANSLATE_NOOP("tw::app::TMainForm", "files")),
                        QString::fromStdString(diskio::ByteSizeText(report.BytesSaved)), shown);
        if (report.FilesPartial > 0) {
            text += "\n" +
                    Count(report.FilesPartial, QT_TRANSLATE_NOOP("tw::app::TMainForm", "file was"),
                          QT_TRANSLATE_NOOP("tw::app::TMainForm", "files were")) +
                    TMainForm::tr(" saved only as far as the volume holds it.");
        }
        if (report.FilesWithUnreadable > 0) {
            text += "\n" +
                    Count(report.FilesWithUnreadable,
                          QT_TRANSLATE_NOOP("tw::app::TMainForm", "file holds"),
                          QT_TRANSLATE_NOOP("tw::app::TMainForm", "files hold")) +
                    TMainForm::tr(" zeros where sectors could not be read.");
        }
        // Partial files also appear among the failures, so they are subtracted, clamped at zero.
        // For example, 5 failures with 2 partial give 3, and 1 failure with 2 partial gives 0.
        const size_t notSaved =
            report.Failures.size() - std::min<size_t>(report.Failures.size(), report.FilesPartial);
        if (notSaved > 0) {
            text += "\n" +
                    Count(notSaved, QT_TRANSLATE_NOOP("tw::app::TMainForm", "item was"),
                          QT_TRANSLATE_NOOP("tw::app::TMainForm", "items were")) +
                    TMainForm::tr(" not saved.");
        }
        if (report.Stopped) {
            text += "\n" + TMainForm::tr("Saving was stopped before the end.");
        }
    } else {
        // When nothing was saved, one reason is given, checked in this order: stopped, then
        // failures, then kept existing files, then an empty selection.
        text = TMainForm::tr("Nothing was saved to ") + shown + TMainForm::tr(": ");
        if (report.Stopped) {
            text += TMainForm::tr("saving was stopped.");
        } else if (!report.Failures.empty()) {
            text += FailureText(report.Failures) + ".";
        } else if (report.ItemsKept > 0) {
            text += TMainForm::tr("the files already there were kept.");
        } else {
            text += TMainForm::tr("the selection holds no files.");
        }
    }
    // The box is built once and kept through the window's pointer; each later save only changes
    // its title, icon and text.
    if (!m_Message) {
        m_Message = new QMessageBox(&m_Window);
        m_Message->setObjectName("SaveMessage");
        m_Message->setWindowModality(Qt::NonModal);
        // Plain text, so characters such as "<" in paths are not taken as markup.
        m_Message->setTextFormat(Qt::PlainText);
        QPushButton* open =
            m_Message->addButton(TMainForm::tr("Open folder"), QMessageBox::ActionRole);
        open->setObjectName("OpenFolder");
        // Escape closes the message as OK does (with two buttons it has no escape of its own).
        m_Message->setEscapeButton(m_Message->addButton(QMessageBox::Ok));
        QObject::connect(open, &QPushButton::clicked, &m_Window,
                         [this] { m_UrlOpener(QUrl::fromLocalFile(m_SavedFolder)); });
    }
    m_SavedFolder = folder;
    m_Message->setWindowTitle(files > 0 ? TMainForm::tr("Saved") : TMainForm::tr("Nothing saved"));
    // Information only when something was saved with no failures and no stop; every other outcome
    // shows a warning.
    m_Message->setIcon(files > 0 && report.Failures.empty() && !report.Stopped
                           ? QMessageBox::Information
                           : QMessageBox::Warning);
    m_Message->setText(text);
    // raise brings an already open box to the front for the new result.
    m_Message->show();
    m_Message->raise();
}

} // namespace tw::app
