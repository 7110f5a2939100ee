/*
 * Runs the main window's status bar and caption. Three fixed panels show the hint or object count,
 * the selected size and the memory in use, and a stretching panel shows messages. The window calls
 * these methods after each change. ShowSelection reads the browser's current node and list, and
 * does nothing while the browser's UpdateLock is above zero. Drive texts find drives in the
 * session's DriveList by pointer, and a 3-second timer refreshes the memory panel for as long as
 * the window lives.
 */
#include "app/window_status.h"

#include "app/browser.h"
#include "app/drive_source.h"
#include "app/language.h"
#include "app/main_window.h"
#include "devices/custom_drive.h"
#include "devices/device.h"
#include "diskio/shared_helpers.h"
#include "fat/session.h"
#include "platform/prompter.h"
#include "ui/core_text.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <malloc.h>

namespace tw::app {

namespace {

/// What the first status panel says when the pointer rests on nothing with a hint.
constexpr const char* DefaultHint = QT_TRANSLATE_NOOP("tw::app::TMainForm", "Press F1 for help");

/// The web address that ends the window caption.
constexpr const char* VendorAddress = "www.tarnwell.example";

// Passes the drive's name through the core's drive-name translation for display.
QString DriveName(const devices::TCustomDrive& drive) {
    return ui::CoreDriveName(drive.Name);
}

} // namespace

// For example, 1536 bytes gives "1 KB", because whole kilobytes are truncated and anything under
// 1024 bytes reads "0 KB"; 1,572,864 bytes gives "1.5 MB"; 3,221,225,472 bytes gives "3.00 GB".
QString SizeText(uint64_t bytes) {
    // Below a megabyte in whole kilobytes, as the list has always summed them.
    constexpr uint64_t KB = 1024;
    constexpr uint64_t MB = KB * 1024;
    constexpr uint64_t GB = MB * 1024;
    if (bytes < MB) {
        return TMainForm::tr("%1 KB").arg(static_cast<qulonglong>(bytes / KB));
    }
    if (bytes < GB) {
        return TMainForm::tr("%1 MB").arg(static_cast<double>(bytes) / MB, 0, 'f', 1);
    }
    return TMainForm::tr("%1 GB").arg(static_cast<double>(bytes) / GB, 0, 'f', 2);
}

TWindowStatus::TWindowStatus(QMainWindow& window, fat::TRecoverySession& session, TBrowser& browser,
                             QToolButton& parentFolder, QLabel& folderCaption,
                             const QString& programName)
    : m_Window(window), m_Session(session), m_Browser(browser), m_ParentFolder(parentFolder),
      m_Folder(folderCaption), m_ProgramName(programName) {
    // Panel 0 holds the hint or object count, panel 1 the size, and panel 2 the memory use; the
    // message label after them gets stretch factor 1, so it takes the spare width.
    const int widths[3] = {300, 150, 150};
    for (int i = 0; i < 3; ++i) {
        m_Panels[i] = new QLabel(&window);
        m_Panels[i]->setMinimumWidth(widths[i]);
        window.statusBar()->addWidget(m_Panels[i]);
    }
    m_Message = new QLabel(&window);
    m_Message->setObjectName("StatusBarMessage");
    m_Message->setTextFormat(Qt::PlainText);
    // A minimum width of 1 lets a long message shrink the label instead of widening the status
    // bar.
    m_Message->setMinimumWidth(1);
    window.statusBar()->addWidget(m_Message, 1);
    ShowHint(QString());
    auto* memoryTimer = new QTimer(&window);
    // The timer is parented to the window and the slot's context is the window, so both end with
    // it; this object must live at least as long as the window.
    QObject::connect(memoryTimer, &QTimer::timeout, &window, [this] { ShowMemoryUsage(); });
    memoryTimer->start(3000);
}

void TWindowStatus::ShowHint(const QString& tip) {
    m_Panels[0]->setText(tip.isEmpty() ? TMainForm::tr(DefaultHint) : tip);
}

void TWindowStatus::ShowMemoryUsage() {
    // uordblks counts the bytes malloc has handed out and not yet freed, so memory gained any
    // other way isn't counted.
    const struct mallinfo2 info = ::mallinfo2();
    m_Panels[2]->setText(
        TMainForm::tr("Memory usage: %1 Bytes").arg(static_cast<qulonglong>(info.uordblks)));
}

void TWindowStatus::ShowSelection() {
    // While the browser holds its lists still, every panel keeps its last text.
    if (m_Browser.UpdateLock > 0) {
        return;
    }
    const devices::TTreeNode* node = m_Browser.CurrentNode;
    // The folder caption changes only when the current node is a folder; otherwise it keeps
    // whatever it said before, such as the text from ShowDriveOpened.
    if (node && node->Data && node->Data->IsDirectory()) {
        const auto& folder = static_cast<const devices::TCustomDirectory&>(*node->Data);
        m_Folder.setText(TMainForm::tr("Content of '%1'")
                             .arg(ui::CorePath(diskio::ShortenPath(folder.GetPath(nullptr), 15))) +
                         m_Browser.ListWarning);
    }
    const std::vector<devices::TListItem*> selected = m_Browser.SelectedItems();
    uint64_t bytes = 0;
    auto add = [&](const devices::TListItem& item) {
        if (item.Data && !item.Data->IsDirectory()) {
            bytes += static_cast<const devices::TCustomFile&>(*item.Data).Size;
        }
    };
    // With nothing selected, the count and size cover the whole list; folders count as objects but
    // add no bytes.
    if (selected.empty()) {
        for (const auto& item : m_Browser.List.Items) {
            add(item);
        }
        m_Panels[0]->setText(TMainForm::tr("%1 Object(s)").arg(m_Browser.List.Items.size()));
    } else {
        for (const devices::TListItem* item : selected) {
            add(*item);
        }
        QString text = TMainForm::tr("%1 Object(s) selected").arg(selected.size());
        // A hit of "Searched" names where it was found.
        if (selected.size() == 1 && !TBrowser::FoundInText(*selected.front()).isEmpty()) {
            text += ": " + TBrowser::FoundInText(*selected.front());
        }
        m_Panels[0]->setText(text);
    }
    m_Panels[1]->setText(SizeText(bytes));
    // The parent-folder button is enabled only for a folder whose Parent is set, so it stays
    // disabled at a folder without one.
    const bool hasParent =
        node && node->Data && node->Data->IsDirectory() && node->Data->Parent != nullptr;
    m_ParentFolder.setEnabled(hasParent);
}

void TWindowStatus::Tell(const QString& text) {
    m_Message->setText(text);
    // The panel may be too narrow for the whole text: the tool tip holds it all.
    m_Message->setToolTip(text);
}

void TWindowStatus::TellShortDisks() {
    QStringList warnings;
    // Only the first warning is shown in full. For example, three short drives give the first
    // drive's text plus "(and 2 more …)".
    for (int i = 0; i < m_Session.DriveList.Count(); ++i) {
        const QString warning = ShortDiskWarning(*m_Session.DriveList.Items(i));
        if (!warning.isEmpty()) {
            warnings << warning;
        }
    }
    if (warnings.isEmpty()) {
        return;
    }
    QString text = warnings.front();
    if (warnings.size() > 1) {
        text += TMainForm::tr(" (and %1 more drives past the end of their disks)")
                    .arg(warnings.size() - 1);
    }
    Tell(text);
}

QString TWindowStatus::ShortDiskWarning(const devices::TCustomDrive& drive) const {
    // The start is widened to 64 bits before the add. For example, a drive at sector 2048 with
    // 1,000,000 sectors ends at 1,002,048, which is past the end of a 1,000,000-sector disk and so
    // gets a warning.
    const uint64_t end = uint64_t{drive.VolumeStart} + drive.VolumeSectors;
    // A drive with no device, or one that ends at or before the disk's last sector, gets an empty
    // string, which the caller skips.
    if (!drive.Device || end <= drive.Device->TotalSectors) {
        return {};
    }
    return TMainForm::tr("%1 ends at sector %2, past the end of %3 (%4 sectors): the disk is "
                         "shorter than its partition table says")
        .arg(DriveName(drive))
        .arg(static_cast<qulonglong>(end))
        .arg(SourceName(*drive.Device))
        .arg(drive.Device->TotalSectors);
}

void TWindowStatus::ShowTitle(const devices::TCustomDrive* drive) {
    const QString program = m_ProgramName + " " + VendorAddress;
    // With no drive, the caption is just the program name and the web address.
    if (!drive) {
        m_Window.setWindowTitle(program);
        return;
    }
    // Two windows, or two drives of one label, are told apart by where the drive lies.
    const TDriveSource source = DescribeDrive(*drive);
    m_Window.setWindowTitle(TMainForm::tr("%1 on %2 (%3) - %4")
                                .arg(DriveName(*drive), DrivePlace(m_Session, DriveIndexOf(drive)),
                                     source.Details, program));
}

void TWindowStatus::ShowDriveOpened(const devices::TCustomDrive& drive) {
    // Nothing of the drive before stays: the list's caption names the new drive until a
    // folder is chosen.
    m_Folder.setText(TMainForm::tr("%1 on %2: choose a folder")
                         .arg(DriveName(drive), DrivePlace(m_Session, DriveIndexOf(&drive))));
}

void TWindowStatus::TellUnreadableSources(const std::vector<std::string>& problems) {
    if (problems.empty()) {
        return;
    }
    // A single problem becomes a sentence of its own; several are listed one per line under a
    // heading.
    QString text = problems.size() == 1 ? TMainForm::tr("%1.").arg(ui::CoreText(problems.front()))
                                        : TMainForm::tr("These images cannot be opened:");
    if (problems.size() > 1) {
        for (const std::string& problem : problems) {
            text += "\n" + ui::CoreText(problem);
        }
    }
    // Shown through the session's prompter as an error with only an OK button.
    m_Session.Prompter.Ask(platform::TPrompt{m_ProgramName.toStdString(), text.toStdString(),
                                             platform::TPromptIcon::piError,
                                             platform::TPromptButtons::pbOK});
}

// A linear search by pointer that returns -1 when the drive isn't in the session's list; callers
// pass that result on to DrivePlace as it is.
int TWindowStatus::DriveIndexOf(const devices::TCustomDrive* drive) const {
    for (int i = 0; i < m_Session.DriveList.Count(); ++i) {
        if (m_Session.DriveList.Items(i) == drive) {
            return i;
        }
    }
    return -1;
}

} // namespace tw::app
