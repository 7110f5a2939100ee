// The main window as a user meets it: its menu bar and shortcuts, the skin it remembers, what
// its status bar says when a search ends, and how the list and the dialogs answer the keys.
#include "app/about_dialog.h"
#include "app/browser.h"
#include "app/dir_select_dialog.h"
#include "app/drive_dialog.h"
#include "app/drive_info_dialog.h"
#include "app/find_dialog.h"
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app/system_info_dialog.h"
#include "devices/custom_drive.h"
#include "devices/device.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/list_order.h"
#include "fat/session.h"
#include "imaging/rescue_map_file.h"
#include "support/image_tools.h"
#include "support/scripted_prompter.h"
#include "ui/item_list_model.h"
#include "ui/rescue_map_bar.h"
#include "ui/skins.h"
#include "ui/status_dialog_window.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

using namespace tw;
using app::TMenuAction;

namespace {

// Environment prefix for every mtools command, the same as in the viewer test.
const std::string Mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";

/// Every entry of the menus under actions, submenus' entries included.
void Collect(const QList<QAction*>& actions, QList<QAction*>& into) {
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        into << action;
        if (action->menu()) {
            Collect(action->menu()->actions(), into);
        }
    }
}

/// The modal widget showing once the next statement has opened it; it is closed then.
QWidget* ModalOpenedBy(const std::function<void()>& open) {
    QWidget* seen = nullptr;
    QTimer::singleShot(0, [&seen] {
        seen = QApplication::activeModalWidget();
        if (seen) {
            seen->close();
        }
    });
    open();
    (void)QTest::qWaitFor([&seen] { return seen != nullptr; }, 2000);
    return seen;
}

} // namespace

class TWindowTest : public QObject {
    Q_OBJECT

private:
    // Held in unique_ptrs so they are made in initTestCase and released in cleanupTestCase, in a
    // chosen order.
    std::unique_ptr<test::TTempDir> m_Dir;
    std::unique_ptr<test::TSessionScope> m_Scope;
    std::unique_ptr<QTemporaryDir> m_Settings;
    std::string m_Image;
    // The palette before any skin was applied; aChosenSkinOutlivesTheWindow compares with it to
    // check that the system colours come back.
    QPalette m_SystemPalette;

    /// A window over session's devices, scanned; with open, its drive 0 is open.
    static std::unique_ptr<app::TMainForm> NewWindow(fat::TRecoverySession& session, bool open) {
        // Each window is shown and must become active before detection runs; a window that never
        // does is reported as null, and each caller checks with QVERIFY.
        auto window = std::make_unique<app::TMainForm>(session, QStringList{});
        window->WelcomeShown = true;
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            return nullptr;
        }
        // The pending device scan is cleared and DetectAll is called directly, so detection
        // happens now and its result can be checked.
        window->DeviceScanPending = false;
        if (!window->DetectAll() || (open && !window->OpenDrive(0, -1, true))) {
            return nullptr;
        }
        return window;
    }
    std::unique_ptr<app::TMainForm> NewWindow(bool open) {
        return NewWindow(m_Scope->Session, open);
    }

    // Only checkable entries are skins. Their data holds the skin's name, and the system-colours
    // entry holds an empty name.
    static QAction* SkinAction(const app::TMainForm& window, const QString& name) {
        for (QAction* action : window.SkinMenu->actions()) {
            if (action->isCheckable() && action->data().toString() == name) {
                return action;
            }
        }
        return nullptr;
    }

private slots:
    void initTestCase() {
        // The settings of the test go to a folder of its own, never to the user's.
        m_Settings = std::make_unique<QTemporaryDir>();
        // QSettings' user-scope files go to a temporary folder, and the organization and
        // application names below keep the keys apart from the real program's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Settings->path());
        QCoreApplication::setOrganizationName("tarnwell-test");
        QCoreApplication::setApplicationName("window-test");
        m_SystemPalette = QApplication::palette();

        m_Dir = std::make_unique<test::TTempDir>();
        m_Image = m_Dir->File("floppy.img");
        QVERIFY(test::MakeFloppyImage(m_Image, "WINTEST"));
        // The " -i image " part shared by the mtools commands below.
        const std::string i = " -i " + test::Quote(m_Image) + " ";
        QVERIFY(test::Run(Mtools + "mmd" + i + "::DOCS ::DOCS/OLD"));
        // All four files are written through one scratch file. The ofstream temporary is flushed
        // and closed at the end of its statement, before mcopy reads it.
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "DOCS/D.TXT"}) {
            const std::string source = m_Dir->File("source.txt");
            std::ofstream(source) << "text of " << name << "\n";
            QVERIFY(test::Run(Mtools + "mcopy" + i + test::Quote(source) + " " +
                              test::Quote(std::string("::") + name)));
        }
        // One deleted file, for the grade of the Condition cell.
        std::ofstream(m_Dir->File("gone.txt")) << std::string(3000, 'g');
        // The file is copied and then deleted, so the image holds one deleted entry of 3000 bytes.
        QVERIFY(test::Run(Mtools + "mcopy" + i + test::Quote(m_Dir->File("gone.txt")) +
                          " ::GONE.TXT && " + Mtools + "mdel" + i + "::GONE.TXT"));
        m_Scope = std::make_unique<test::TSessionScope>();
        m_Scope->AttachFile(m_Image);
    }

    /// The row of the list whose caption is caption; -1 when there is none.
    static int RowOf(const app::TMainForm& window, const std::string& caption) {
        // Linear search over the list's current items by caption; the first match wins.
        const auto& items = window.Browser->List.Items;
        for (size_t row = 0; row < items.size(); ++row) {
            if (items[row].Caption == caption) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }

    static void Select(app::TMainForm& window, int row) {
        // Makes the row current and the only selected row.
        window.Browser->ListView1->selectionModel()->setCurrentIndex(
            window.Browser->ListModel->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    static QStringList SelectedCaptions(app::TMainForm& window) {
        QStringList captions;
        for (const devices::TListItem* item : window.Browser->SelectedItems()) {
            captions << QString::fromStdString(item->Caption);
        }
        return captions;
    }

    void cleanupTestCase() {
        // The session is released before the folder that holds its image.
        m_Scope.reset();
        m_Dir.reset();
    }

    void theMenuBarHoldsEveryCommandWithItsOwnShortcut() {
        auto window = NewWindow(false);
        QVERIFY(window);
        QMenuBar* bar = window->menuBar();
        QVERIFY(bar->isVisible());
        QStringList menus;
        for (QAction* action : bar->actions()) {
            // Every top-level entry of the menu bar must open a menu; the object names are then
            // compared in order.
            QVERIFY(action->menu());
            menus << action->menu()->objectName();
        }
        QCOMPARE(menus, QStringList({"&Object", "&Edit", "&View", "&Info", "&Tools", "&Help"}));
        QList<QAction*> reachable;
        Collect(bar->actions(), reachable);
        QStringList shortcuts;
        // Walks every action from Drive to About by enum value. Each must exist and be reachable
        // from the menu bar, and, unless it opens a submenu, must have a non-empty shortcut used
        // by no other action.
        for (int id = static_cast<int>(TMenuAction::Drive);
             id <= static_cast<int>(TMenuAction::About); ++id) {
            QAction* action = window->Action(static_cast<TMenuAction>(id));
            QVERIFY(action);
            QVERIFY2(reachable.contains(action), qPrintable(action->text()));
            if (action->menu()) {
                continue; // "View as" opens its two entries
            }
            const QString shortcut = action->shortcut().toString();
            QVERIFY2(!shortcut.isEmpty(), qPrintable(action->text()));
            QVERIFY2(!shortcuts.contains(shortcut), qPrintable(shortcut + " is given twice"));
            shortcuts << shortcut;
        }
        // The system's colours and the ten skins.
        QStringList skins;
        for (QAction* action : window->SkinMenu->actions()) {
            if (action->isCheckable()) {
                QVERIFY(reachable.contains(action));
                skins << action->data().toString();
            }
        }
        // The first skin entry is the empty system-colours name, followed by SkinNames in its
        // order.
        QCOMPARE(skins, QStringList{QString()} + ui::SkinNames());
    }

    void theShortcutsActInTheWindow() {
        auto window = NewWindow(true);
        QVERIFY(window);
        app::TBrowser& browser = *window->Browser;
        // Shortcuts reach the active window only.
        window->show();
        QApplication::setActiveWindow(window.get());
        // Sends the key sequence to the window and flushes events, so the checks that follow see
        // its result.
        const auto press = [&](const char* keys) {
            const QKeySequence sequence(QString::fromLatin1(keys));
            QTest::keySequence(window.get(), sequence);
            QCoreApplication::processEvents();
        };
        // The view styles, from the keyboard.
        press("Ctrl+1");
        QCOMPARE(browser.ListStack->currentWidget(), browser.IconView);
        QCOMPARE(browser.IconView->viewMode(), QListView::IconMode);
        QVERIFY(window->Action(TMenuAction::LargeIcons)->isChecked());
        press("Ctrl+3");
        QCOMPARE(browser.IconView->flow(), QListView::TopToBottom);
        QVERIFY(!window->Action(TMenuAction::LargeIcons)->isChecked());
        press("Ctrl+4");
        QCOMPARE(browser.ListStack->currentWidget(), browser.ListView1);

        // Invert selection: one of Root's rows selected becomes all the others.
        browser.ApplyTreeChange(browser.Tree.RootNode);
        const int rows = browser.ListModel->rowCount();
        QVERIFY(rows >= 3);
        // Exactly one row is selected before inverting, so rows-1 rows must be selected after it.
        browser.ListView1->selectionModel()->select(browser.ListModel->index(0, 0),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        press("Ctrl+I");
        QCOMPARE(browser.SelectedItems().size(), static_cast<size_t>(rows - 1));

        // The dialogs of the menus.
        const struct {
            const char* Keys;
            QWidget* Dialog;
        } dialogs[] = {
            {"Ctrl+Shift+O", window->OptionsDialog},
            {"Ctrl+Shift+I", window->SystemInfoDialog},
            {"Ctrl+D", window->DriveInfoDialog},
            {"Ctrl+F1", window->AboutDialog},
        };
        // Each shortcut must open its own dialog modally. The test waits until it has been closed
        // and makes the window active again before the next key.
        for (const auto& dialog : dialogs) {
            QWidget* shown = ModalOpenedBy([&] { press(dialog.Keys); });
            QVERIFY2(shown == dialog.Dialog, dialog.Keys);
            QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
            QApplication::setActiveWindow(window.get());
        }
    }

    void howASearchEndedIsToldInTheStatusBar() {
        const std::string empty = m_Dir->File("empty.img");
        QVERIFY(test::MakeFloppyImage(empty, "EMPTY"));
        // A disk whose partition table names 12288 sectors from 2048 on, cut to 10240.
        const std::string cut = m_Dir->File("short.img");
        // The table's partition ends at sector 2048 + 12288 = 14336. mkfs.fat counts 1 KiB blocks,
        // so 6144 blocks fill the 12288 sectors, and truncating to 5M leaves 5*1024*1024/512 =
        // 10240 sectors.
        QVERIFY(test::MakePartitionedImage(cut, 8, "start=2048, size=12288, type=e\n"));
        QVERIFY(test::Run("mkfs.fat --offset 2048 " + test::Quote(cut) +
                          " 6144 >/dev/null 2>&1 && truncate -s 5M " + test::Quote(cut)));
        enum class TSearch { None, LostDrives, LostData };
        const struct {
            const char* Name;
            std::string Image;
            TSearch Search;
            bool Stop;
            QString Said;
        } cases[] = {
            {"lost drives, none found", empty, TSearch::LostDrives, false,
             "Lost-drive search of empty.img: no lost drive found"},
            {"lost drives, stopped", m_Image, TSearch::LostDrives, true,
             "Lost-drive search of floppy.img stopped: the list holds what was found so far"},
            {"lost data, none found", empty, TSearch::LostData, false, ": nothing found"},
            {"lost data, stopped", m_Image, TSearch::LostData, true,
             "Lost-data search stopped: the list holds what was found so far"},
            {"disk shorter than its table", cut, TSearch::None, false,
             "past the end of short.img (10240 sectors): the disk is shorter than its partition "
             "table says"},
        };
        // Each case gets its own session and window, so status messages from one case cannot leak
        // into the next.
        for (const auto& c : cases) {
            test::TSessionScope scope;
            scope.AttachFile(c.Image);
            // Only the lost-data search needs an open drive; the lost-drive search works on a
            // device.
            auto window = NewWindow(scope.Session, c.Search == TSearch::LostData);
            QVERIFY2(window, c.Name);
            // The range dialog is confirmed; a search to stop is cancelled as it runs.
            QTimer driver;
            // A timer with interval 0 fires on every pass of whatever event loop runs. It clicks
            // OKBtn of any modal dialog that has one, and otherwise, for a case meant to stop,
            // cancels the running search through the status dialog.
            QObject::connect(&driver, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* ok = modal ? modal->findChild<QPushButton*>("OKBtn") : nullptr) {
                    ok->click();
                } else if (c.Stop) {
                    window->StatusDialog->Model().CancelBtnClick();
                }
            });
            driver.start(0);
            if (c.Search == TSearch::LostDrives) {
                devices::TDevice* device = nullptr;
                // The device is picked by its source path; when several match, the last one is
                // used.
                for (int i = 0; i < scope.Session.DeviceList.Count(); ++i) {
                    if (scope.Session.DeviceList.Items(i)->SourcePath() == c.Image) {
                        device = scope.Session.DeviceList.Items(i);
                    }
                }
                QVERIFY2(device, c.Name);
                QVERIFY2(window->FindLostDrivesOn(*device), c.Name);
            } else if (c.Search == TSearch::LostData) {
                window->MenuFindLostDataClick();
            }
            driver.stop();
            const QString said = window->StatusBarMessage->text();
            // Only containment is checked, so the expected text may be a fragment such as ":
            // nothing found".
            QVERIFY2(said.contains(c.Said), qPrintable(QString(c.Name) + ": " + said));
        }
    }

    void theDiskIsCopiedToAnImageThatTheWindowThenReads() {
        test::TSessionScope scope;
        scope.AttachFile(m_Image);
        auto window = NewWindow(scope.Session, true);
        QVERIFY(window);
        // Every message box is answered OK and recorded, so the test can count the boxes shown.
        test::TScriptedPrompter boxes(scope.Session.Prompter, platform::TPromptAnswer::paOK);
        QString path;
        // Replaces the file chooser: each copy goes to whatever path holds when CopyDisk is
        // triggered.
        window->ImagePathAsker = [&path](QWidget&) { return path; };
        const std::vector<std::byte> source = test::ReadWholeFile(m_Image);
        const int devices = scope.Session.DeviceList.Count();

        // The copy of a disk is never written onto that disk.
        path = QString::fromStdString(m_Image);
        window->Action(TMenuAction::CopyDisk)->trigger();
        // Exactly one box, the refusal. The source bytes stay unchanged, no map file is created
        // beside the target and no device is added.
        QCOMPARE(boxes.Shown().size(), size_t{1});
        const std::string refusal = boxes.Shown().front().Text;
        QVERIFY2(refusal.find("it lies on the disk being copied") != std::string::npos &&
                     refusal.find("the source itself") != std::string::npos,
                 refusal.c_str());
        QVERIFY(test::ReadWholeFile(m_Image) == source);
        QVERIFY(!QFileInfo::exists(path + ".map"));
        QCOMPARE(scope.Session.DeviceList.Count(), devices);

        // The copy runs with its map on show, then the drive dialog offers the copy.
        const std::string copy = m_Dir->File("copy.img");
        path = QString::fromStdString(copy);
        bool sawMap = false;
        QString offered;
        QTimer driver;
        // While the copy runs, the timer records whether the rescue map bar was ever visible. Once
        // the drive dialog opens, it records the source of the current entry and clicks OK;
        // rejecting a dialog still open makes a failure end the test instead of blocking it.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (auto* bar = window->findChild<ui::TRescueMapBar*>()) {
                sawMap = sawMap || bar->isVisible();
            }
            auto* dialog = qobject_cast<app::TDriveDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            const QListWidgetItem* drive =
                dialog->findChild<QListWidget*>("ListView1")->currentItem();
            offered = drive ? drive->data(app::TDriveDlg::SourceRole).toString() : "none";
            dialog->findChild<QPushButton*>("ButtonOK")->click();
            if (dialog->isVisible()) {
                dialog->reject(); // a failure, never a hang
            }
        });
        driver.start(0);
        window->Action(TMenuAction::CopyDisk)->trigger();
        driver.stop();
        QVERIFY(sawMap);
        QVERIFY(test::ReadWholeFile(copy) == source);
        std::string error;
        const std::optional<imaging::TRescueMap> map =
            imaging::ReadRescueMapFile(copy + ".map", error);
        QVERIFY2(map, error.c_str());
        // The map must cover the whole source, with every byte finished.
        QCOMPARE(map->SizeBytes(), uint64_t{source.size()});
        QCOMPARE(map->BytesWith(imaging::TBlockStatus::bsFinished), map->SizeBytes());
        QVERIFY2(offered.startsWith("copy.img, "), qPrintable(offered));
        QVERIFY(scope.Session.DeviceList.Count() > devices);
        QVERIFY(window->CurrentDevice);
        QCOMPARE(window->CurrentDevice->SourcePath(), copy);
        const QString said = window->StatusBarMessage->text();
        QVERIFY2(said.startsWith("Copy of floppy.img into copy.img finished: ") &&
                     !said.contains("bad areas"),
                 qPrintable(said));
        // Still one box: the successful copy showed none of its own.
        QCOMPARE(boxes.Shown().size(), size_t{1});
    }

    void theDriveDialogListTakesTheArrowKeys() {
        auto window = NewWindow(false);
        QVERIFY(window);
        QString focused;
        QStringList chosen;
        // Runs inside the drive dialog's modal loop once MenuDriveClick opens it.
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog) {
                (void)QTest::qWaitForWindowActive(dialog);
            }
            // The dialog's own focus: an offscreen window need not become the active one.
            QWidget* focus = dialog ? dialog->focusWidget() : nullptr;
            focused = focus ? focus->objectName() : QString();
            auto* list = qobject_cast<QListWidget*>(focus);
            if (!dialog || !list) {
                if (dialog) {
                    static_cast<QDialog*>(dialog)->reject(); // a failure, never a hang
                }
                return;
            }
            // The first Down chooses the first drive, the next one the drive after it.
            QTest::keyClick(list, Qt::Key_Down);
            chosen << (list->currentItem() && list->currentItem()->isSelected()
                           ? QString::number(list->currentRow())
                           : QString("none"));
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Up);
            chosen << QString::number(list->currentRow());
            static_cast<QDialog*>(dialog)->accept();
        });
        // Accepting the dialog with row 0 current must make drive 0 the current drive.
        window->MenuDriveClick();
        QCOMPARE(focused, QString("ListView1"));
        QCOMPARE(chosen, QStringList({"0", "0"}));
        QCOMPARE(window->CurrentDrive, m_Scope->Session.DriveList.Items(0));
    }

    void backspaceGoesBackToTheFolderLeftAndSelectsIt() {
        auto window = NewWindow(true);
        QVERIFY(window);
        app::TBrowser& browser = *window->Browser;
        browser.ApplyTreeChange(browser.Tree.RootNode);
        // Opens DOCS, then OLD inside it, through double clicks on the selected row.
        for (const char* folder : {"DOCS", "OLD"}) {
            const int row = RowOf(*window, folder);
            QVERIFY2(row >= 0, folder);
            Select(*window, row);
            browser.ListView1DblClick();
        }
        // Inside OLD the list no longer shows DOCS, which makes the Backspace steps measurable.
        QCOMPARE(RowOf(*window, "DOCS"), -1);
        // From OLD to DOCS with OLD selected, from DOCS to Root with DOCS selected.
        for (const auto& [left, now] : {std::pair{"OLD", "D.TXT"}, std::pair{"DOCS", "A.TXT"}}) {
            QTest::keyClick(browser.ListView1, Qt::Key_Backspace);
            QVERIFY2(RowOf(*window, now) >= 0, now);
            QCOMPARE(SelectedCaptions(*window), QStringList{left});
            QCOMPARE(browser.ListView1->currentIndex().row(), RowOf(*window, left));
        }
    }

    void theListCellsTellTheGradeAndWhereAHitWasFound() {
        auto window = NewWindow(true);
        QVERIFY(window);
        app::TBrowser& browser = *window->Browser;
        const auto tip = [&](int row, int column) {
            return browser.ListModel->index(row, column).data(Qt::ToolTipRole).toString();
        };
        // Column 4 is the Condition column, as its header confirms.
        const int condition = 4;
        QCOMPARE(browser.ListModel->headerData(condition, Qt::Horizontal, Qt::DisplayRole),
                 QVariant(QString("Condition")));
        // A deleted file's condition tells its grade; a live file's tells nothing.
        browser.ApplyTreeChange(browser.Tree.DeletedNode);
        int deleted = -1;
        // Picks the last deleted entry in the list that is not a folder, which in this image is
        // GONE.TXT's entry.
        for (size_t row = 0; row < browser.List.Items.size(); ++row) {
            const devices::TCustomItem* data = browser.List.Items[row].Data;
            if (data && data->IsDeleted() && !data->IsDirectory()) {
                deleted = static_cast<int>(row);
            }
        }
        QVERIFY(deleted >= 0);
        // A deleted file's grade starts with "likely: " or "verified: "; its name cell has no tool
        // tip.
        QVERIFY2(tip(deleted, condition).startsWith("likely: ") ||
                     tip(deleted, condition).startsWith("verified: "),
                 qPrintable(tip(deleted, condition)));
        QCOMPARE(tip(deleted, 0), QString());
        browser.ApplyTreeChange(browser.Tree.RootNode);
        QCOMPARE(tip(RowOf(*window, "A.TXT"), condition), QString());

        // A hit of Searched names where it lies, in its tool tip and, selected, in the status
        // bar.
        QTimer::singleShot(0, window->FindDialog, [&] {
            window->FindDialog->EditName->setText("D.TXT");
            window->FindDialog->ButtonStart->click();
        });
        window->MenuFindClick();
        const QString said = window->StatusBarMessage->text();
        QVERIFY2(said.startsWith("Search: ") && said.endsWith(" found"), qPrintable(said));
        const int hit = RowOf(*window, "D.TXT");
        QVERIFY(hit >= 0);
        // The hit's name cell tells where it lies, ending in its path under Root.
        QVERIFY2(tip(hit, 0).endsWith("DOCS\\D.TXT"), qPrintable(tip(hit, 0)));
        Select(*window, hit);
        // Once the hit is selected and the status is updated, the first status field ends with ":
        // " followed by the same path.
        window->UpdateStatus();
        QVERIFY2(window->StatusBar1[0]->text().endsWith(": " + tip(hit, 0)),
                 qPrintable(window->StatusBar1[0]->text()));
    }

    void aFolderWithoutADateShowsNone() {
        fat::TRecoverySession session;
        fat::TFATdrive drive(session.Context);
        fat::TFATDirectory found;
        found.Drive = &drive;
        found.Name = "FOUND";
        // A date and time of 0 mean no date, so the date column is empty.
        found.Date = 0;
        found.Time = 0;
        QCOMPARE(fat::MakeListItem(found).SubItems[1], std::string());
        // FAT dates keep the year since 1980 in bits 9 to 15, the month in bits 5 to 8 and the day
        // in bits 0 to 4, so 45, 3 and 7 give 07.03.2025, and Time 0 gives 00:00.
        found.Date = (45 << 9) | (3 << 5) | 7; // 7.3.2025
        QCOMPARE(fat::MakeListItem(found).SubItems[1], std::string("07.03.2025 00:00"));
    }

    void theSavedMessageClosesWithEscape() {
        auto window = NewWindow(true);
        QVERIFY(window);
        window->Browser->ApplyTreeChange(window->Browser->Tree.RootNode);
        Select(*window, RowOf(*window, "A.TXT"));
        const std::string folder = m_Dir->File("saved");
        QVERIFY(test::Run("mkdir -p " + test::Quote(folder)));
        // Fires inside the folder dialog that SaveTo opens, chooses the new folder and accepts.
        QTimer::singleShot(0, [&] {
            window->DirSelectDialog->SelectDirectory(QString::fromStdString(folder));
            window->DirSelectDialog->accept();
        });
        window->Action(TMenuAction::SaveTo)->trigger();
        QVERIFY(window->SaveMessage);
        // The message is checked after trigger has returned, with QTRY waiting for it to show.
        QTRY_VERIFY(window->SaveMessage->isVisible());
        QCOMPARE(window->SaveMessage->windowTitle(), QString("Saved"));
        window->SaveMessage->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window->SaveMessage));
        QTest::keyClick(window->SaveMessage, Qt::Key_Escape);
        QTRY_VERIFY(!window->SaveMessage->isVisible());
    }

    void anotherDriveLeavesNothingOfTheOneBefore() {
        const std::string other = m_Dir->File("other.img");
        QVERIFY(test::MakeFloppyImage(other, "OTHER"));
        test::TSessionScope scope;
        scope.AttachFile(m_Image);
        scope.AttachFile(other);
        auto window = NewWindow(scope.Session, false);
        QVERIFY(window);
        // Finds a drive by the path of its device, or -1 when none matches.
        const auto driveOn = [&](const std::string& image) {
            for (int i = 0; i < scope.Session.DriveList.Count(); ++i) {
                const devices::TCustomDrive* drive = scope.Session.DriveList.Items(i);
                if (drive->Device && drive->Device->SourcePath() == image) {
                    return i;
                }
            }
            return -1;
        };
        QVERIFY(window->OpenDrive(driveOn(m_Image), -1, true));
        app::TBrowser& browser = *window->Browser;
        browser.ApplyTreeChange(browser.Tree.RootNode);
        Select(*window, RowOf(*window, "DOCS"));
        browser.ListView1DblClick();
        Select(*window, RowOf(*window, "D.TXT"));
        window->UpdateStatus();
        // With a file selected inside DOCS, Save to and the parent-folder button are on; the
        // checks after opening the other drive show both turned off again.
        QVERIFY(window->Action(TMenuAction::SaveTo)->isEnabled());
        QVERIFY(window->Button("ButtonParentDir")->isEnabled());

        QVERIFY(window->OpenDrive(driveOn(other), -1, true));
        // The new drive starts with no folder chosen: empty counts, and every command that needs a
        // selection is disabled.
        QCOMPARE(window->StatusBar2->text(), QString("OTHER on other.img: choose a folder"));
        QCOMPARE(window->StatusBar1[0]->text(), QString("0 Object(s)"));
        QCOMPARE(window->StatusBar1[1]->text(), QString("0 KB"));
        QVERIFY(!window->Action(TMenuAction::SaveTo)->isEnabled());
        QVERIFY(!window->Action(TMenuAction::Properties)->isEnabled());
        QVERIFY(!window->Button("ButtonSaveTo")->isEnabled());
        QVERIFY(!window->Button("ButtonParentDir")->isEnabled());
        QVERIFY(window->windowTitle().startsWith("OTHER on other.img"));
    }

    void anExFatCardOpensWithItsFoldersAndItsDeletedFiles() {
        const std::string dir = m_Dir->File("card");
        // The card image is built by a shell script from the source tree, whose path comes from
        // TW_TEST_SOURCE_DIR.
        QVERIFY(test::Run(
            "sh " +
            test::Quote(std::string(TW_TEST_SOURCE_DIR) + "/tests/data/make_exfat_card.sh") + " " +
            test::Quote(dir)));
        test::TSessionScope scope;
        scope.AttachFile(dir + "/card.img");
        auto window = NewWindow(scope.Session, true);
        QVERIFY(window);
        QVERIFY(window->windowTitle().startsWith("CARD"));
        app::TBrowser& browser = *window->Browser;
        browser.ApplyTreeChange(browser.Tree.RootNode);
        QVERIFY(RowOf(*window, "DCIM") >= 0);
        // A long name that mixes CJK characters and spaces must show in full.
        QVERIFY(RowOf(*window, "假期照片 summer holiday notes.txt") >= 0);
        browser.ApplyTreeChange(browser.Tree.DeletedNode);
        const int fragmented = RowOf(*window, "fragmented log.txt");
        QVERIFY(fragmented >= 0);
        QVERIFY(RowOf(*window, "Trip") >= 0);
        // The cluster picture of the deleted file read around another file's clusters.
        auto& drive = static_cast<fat::TFATdrive&>(*scope.Session.DriveList.Items(0));
        // The deleted fragmented file, taken from its row in the Deleted list.
        const auto* file = dynamic_cast<const fat::TFATFile*>(browser.List.Items[fragmented].Data);
        QVERIFY(file);
        const fat::TClusterMap map = drive.ClusterMapOf(*file, 0);
        // Its cluster map must contain both Taken and Read cells.
        QVERIFY(std::count(map.Cells.begin(), map.Cells.end(), fat::TClusterUse::Taken) > 0);
        QVERIFY(std::count(map.Cells.begin(), map.Cells.end(), fat::TClusterUse::Read) > 0);
    }

    void aChosenSkinOutlivesTheWindow() {
        // Starts with no skin stored, so the first window has to pick one itself.
        QSettings().remove("View/Skin");
        {
            auto window = NewWindow(false);
            QVERIFY(window);
            // Nothing chosen yet: the clock picks one of the ten.
            QVERIFY(ui::SkinNames().contains(window->SkinName));
            QAction* desert = SkinAction(*window, "Desert (internal)");
            QVERIFY(desert);
            desert->trigger();
            // Choosing a skin stores its name in the application's tarnwellSkin property at once.
            QCOMPARE(qApp->property("tarnwellSkin").toString(), QString("Desert (internal)"));
        }
        {
            auto window = NewWindow(false);
            QVERIFY(window);
            QCOMPARE(window->SkinName, QString("Desert (internal)"));
            QCOMPARE(qApp->property("tarnwellSkin").toString(), QString("Desert (internal)"));
            QVERIFY(SkinAction(*window, "Desert (internal)")->isChecked());
            // Choosing the system-colours entry stores an empty name for the next window.
            SkinAction(*window, QString())->trigger();
        }
        {
            auto window = NewWindow(false);
            QVERIFY(window);
            QCOMPARE(window->SkinName, QString());
            QVERIFY(SkinAction(*window, QString())->isChecked());
            // With no skin, the application palette's window and highlight colours are the system
            // ones recorded in initTestCase.
            QCOMPARE(QApplication::palette().color(QPalette::Window),
                     m_SystemPalette.color(QPalette::Window));
            QCOMPARE(QApplication::palette().color(QPalette::Highlight),
                     m_SystemPalette.color(QPalette::Highlight));
        }
    }
};

QTEST_MAIN(TWindowTest)
#include "window_test.moc"
