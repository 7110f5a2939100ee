// The main window as a user meets it: its menu bar and shortcuts, the skin it remembers, what
// its status bar says when a search ends, and how the list and the dialogs answer the keys.
#include "app/about_dialog.h"
#include "app/browser.h"
#include "app/drive_info_dialog.h"
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app/system_info_dialog.h"
#include "devices/device.h"
#include "support/image_tools.h"
#include "ui/item_list_model.h"
#include "ui/skins.h"
#include "ui/status_dialog_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <fstream>
#include <functional>
#include <memory>

using namespace tw;
using app::TMenuAction;

namespace {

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
    std::unique_ptr<test::TTempDir> m_Dir;
    std::unique_ptr<test::TSessionScope> m_Scope;
    std::unique_ptr<QTemporaryDir> m_Settings;
    std::string m_Image;
    QPalette m_SystemPalette;

    /// A window over session's devices, scanned; with open, its drive 0 is open.
    static std::unique_ptr<app::TMainForm> NewWindow(fat::TRecoverySession& session, bool open) {
        auto window = std::make_unique<app::TMainForm>(session, QStringList{});
        window->WelcomeShown = true;
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            return nullptr;
        }
        window->DeviceScanPending = false;
        if (!window->DetectAll() || (open && !window->OpenDrive(0, -1, true))) {
            return nullptr;
        }
        return window;
    }
    std::unique_ptr<app::TMainForm> NewWindow(bool open) {
        return NewWindow(m_Scope->Session, open);
    }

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
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_Settings->path());
        QCoreApplication::setOrganizationName("tarnwell-test");
        QCoreApplication::setApplicationName("window-test");
        m_SystemPalette = QApplication::palette();

        m_Dir = std::make_unique<test::TTempDir>();
        m_Image = m_Dir->File("floppy.img");
        QVERIFY(test::MakeFloppyImage(m_Image, "WINTEST"));
        const std::string i = " -i " + test::Quote(m_Image) + " ";
        QVERIFY(test::Run(Mtools + "mmd" + i + "::DOCS ::DOCS/OLD"));
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "DOCS/D.TXT"}) {
            const std::string source = m_Dir->File("source.txt");
            std::ofstream(source) << "text of " << name << "\n";
            QVERIFY(test::Run(Mtools + "mcopy" + i + test::Quote(source) + " " +
                              test::Quote(std::string("::") + name)));
        }
        m_Scope = std::make_unique<test::TSessionScope>();
        m_Scope->AttachFile(m_Image);
    }

    void cleanupTestCase() {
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
            QVERIFY(action->menu());
            menus << action->menu()->objectName();
        }
        QCOMPARE(menus, QStringList({"&Object", "&Edit", "&View", "&Info", "&Tools", "&Help"}));
        QList<QAction*> reachable;
        Collect(bar->actions(), reachable);
        QStringList shortcuts;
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
        QCOMPARE(skins, QStringList{QString()} + ui::SkinNames());
    }

    void theShortcutsActInTheWindow() {
        auto window = NewWindow(true);
        QVERIFY(window);
        app::TBrowser& browser = *window->Browser;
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
        for (const auto& dialog : dialogs) {
            QWidget* shown = ModalOpenedBy([&] { press(dialog.Keys); });
            QVERIFY2(shown == dialog.Dialog, dialog.Keys);
            QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
        }
    }

    void howASearchEndedIsToldInTheStatusBar() {
        const std::string empty = m_Dir->File("empty.img");
        QVERIFY(test::MakeFloppyImage(empty, "EMPTY"));
        // A disk whose partition table names 12288 sectors from 2048 on, cut to 10240.
        const std::string cut = m_Dir->File("short.img");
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
        for (const auto& c : cases) {
            test::TSessionScope scope;
            scope.AttachFile(c.Image);
            auto window = NewWindow(scope.Session, c.Search == TSearch::LostData);
            QVERIFY2(window, c.Name);
            // The range dialog is confirmed; a search to stop is cancelled as it runs.
            QTimer driver;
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
            QVERIFY2(said.contains(c.Said), qPrintable(QString(c.Name) + ": " + said));
        }
    }

    void aChosenSkinOutlivesTheWindow() {
        QSettings().remove("View/Skin");
        {
            auto window = NewWindow(false);
            QVERIFY(window);
            // Nothing chosen yet: the clock picks one of the ten.
            QVERIFY(ui::SkinNames().contains(window->SkinName));
            QAction* desert = SkinAction(*window, "Desert (internal)");
            QVERIFY(desert);
            desert->trigger();
            QCOMPARE(qApp->property("tarnwellSkin").toString(), QString("Desert (internal)"));
        }
        {
            auto window = NewWindow(false);
            QVERIFY(window);
            QCOMPARE(window->SkinName, QString("Desert (internal)"));
            QCOMPARE(qApp->property("tarnwellSkin").toString(), QString("Desert (internal)"));
            QVERIFY(SkinAction(*window, "Desert (internal)")->isChecked());
            SkinAction(*window, QString())->trigger();
        }
        {
            auto window = NewWindow(false);
            QVERIFY(window);
            QCOMPARE(window->SkinName, QString());
            QVERIFY(SkinAction(*window, QString())->isChecked());
            QCOMPARE(QApplication::palette().color(QPalette::Window),
                     m_SystemPalette.color(QPalette::Window));
            QCOMPARE(QApplication::palette().color(QPalette::Highlight),
                     m_SystemPalette.color(QPalette::Highlight));
        }
    }
};

QTEST_MAIN(TWindowTest)
#include "window_test.moc"
