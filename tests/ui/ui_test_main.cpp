// The main window driven as a user would: an image made by mkfs.fat and mtools is opened,
// its categories browsed, the list sorted and selected, the tree moved through quickly.
#include "app/browser.h"
#include "app/contact_form.h"
#include "app/dir_select_dialog.h"
#include "app/drive_dialog.h"
#include "app/drive_info_dialog.h"
#include "app/fat_select_dialog.h"
#include "app/find_dialog.h"
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app/vendor_contact.h"
#include "app/vendor_links.h"
#include "app/welcome_dialog.h"
#include "devices/custom_drive.h"
#include "diskio/logical_disk_io.h"
#include "fat/fat_drive.h"
#include "models/status_dialog.h"
#include "platform/clock.h"
#include "support/image_tools.h"
#include "support/scripted_prompter.h"
#include "ui/debug_box_window.h"
#include "ui/folder_tree_model.h"
#include "ui/item_list_model.h"
#include "ui/range_dialogs.h"
#include "ui/skins.h"
#include "ui/status_dialog_window.h"
#include "ui/viewer_dialog.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <fstream>

using namespace tw;

// Drives the main form against a FAT16 image built once in initTestCase with mkfs.fat and mtools,
// so both tools must be on the path. The session scope attaches that image, and every window here
// uses its session; most tests open drive 0 through OpenWindow.
class TMainWindowTest : public QObject {
    Q_OBJECT

private:
    // Temporary folder holding the images and the source files copied into them. It is reset last
    // in cleanupTestCase, after the session that reads the image.
    std::unique_ptr<test::TTempDir> m_Dir;
    std::unique_ptr<test::TSessionScope> m_Scope;
    std::string m_Image;

    // Line i reads "row <seed> <i>". Lines(5, 4) is five 8-byte lines, 40 bytes, the size the save
    // message later reports for KEEP.TXT. Distinct seeds give distinct contents, so saving the
    // wrong file fails the byte comparison.
    static std::string Lines(int count, int seed) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += "row " + std::to_string(seed) + " " + std::to_string(i) + "\n";
        }
        return text;
    }

    /// A window with the test image's drive 0 open.
    std::unique_ptr<app::TMainForm> OpenWindow() {
        // The window is shown and detection runs here directly. A null result means detection or
        // opening failed, so callers need only QVERIFY(window).
        auto window = std::make_unique<app::TMainForm>(m_Scope->Session, QStringList{});
        window->WelcomeShown = true;
        window->show();
        window->DeviceScanPending = false;
        if (!window->DetectAll() || !window->OpenDrive(0, -1, true)) {
            return nullptr;
        }
        return window;
    }

    // Searches only children already read into the tree. Folders appear after a TreeView expand,
    // so callers poll with QTRY_VERIFY. Returns null when no child has that text.
    devices::TTreeNode* Child(devices::TTreeNode* node, const std::string& text) {
        for (auto& child : node->Children) {
            if (child->Text == text) {
                return child.get();
            }
        }
        return nullptr;
    }

    // Row of the first item whose caption matches exactly, or -1. Rows move with sorting, so tests
    // look the row up again rather than keep it.
    int RowOf(app::TMainForm& window, const std::string& caption) {
        for (size_t i = 0; i < window.Browser->List.Items.size(); ++i) {
            if (window.Browser->List.Items[i].Caption == caption) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Adds the whole row without clearing the selection, so repeated calls build a
    // multi-selection.
    void SelectRow(app::TMainForm& window, int row) {
        window.Browser->ListView1->selectionModel()->select(
            window.Browser->ListModel->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    /// Saves the list's selection through the destination dialog into folder.
    void SaveSelectionTo(app::TMainForm& window, const std::string& folder) {
        // trigger below does not return until the destination dialog closes, so this one-shot runs
        // inside that modal loop. The by-reference capture holds because the whole save happens
        // within trigger.
        QTimer::singleShot(0, [&] {
            window.DirSelectDialog->SelectDirectory(QString::fromStdString(folder));
            window.DirSelectDialog->accept();
        });
        window.Action(app::TMenuAction::SaveTo)->trigger();
    }

private slots:
    // 16384 with -C makes a 16384 KiB image, 32768 sectors of 512 bytes, which
    // driveInfoReadsTheGeometryAfresh expects. Every mtools call skips the drive check and uses a
    // UTF-8 locale. The files give each category content: nested folders, two deleted files, and a
    // deleted file whose cluster is reused.
    void initTestCase() {
        m_Dir = std::make_unique<test::TTempDir>();
        m_Image = m_Dir->File("vol.img");
        const std::string mt = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
        const std::string i = " -i " + test::Quote(m_Image) + " ";
        QVERIFY(
            test::Run("mkfs.fat -C -F 16 -n UITEST " + test::Quote(m_Image) + " 16384 >/dev/null"));
        // Writes text to a host file of that name in the temporary folder and copies it into the
        // image at path to; returns whether mcopy succeeded.
        auto put = [&](const std::string& name, const std::string& text, const std::string& to) {
            std::ofstream(m_Dir->File(name), std::ios::binary) << text;
            return test::Run(mt + "mcopy" + i + test::Quote(m_Dir->File(name)) + " " +
                             test::Quote(to));
        };
        QVERIFY(test::Run(mt + "mmd" + i + "::DOCS ::DOCS/OLD ::PICS"));
        QVERIFY(put("a", Lines(10, 1), "::DOCS/Nine.txt"));
        QVERIFY(put("b", Lines(2000, 2), "::DOCS/Ten.txt"));
        QVERIFY(put("c", Lines(5, 3), "::GONE.TXT"));
        QVERIFY(put("d", Lines(5, 4), "::KEEP.TXT"));
        QVERIFY(put("e", Lines(300, 5), "::DOCS/Old report.txt"));
        // Deleted entries keep their directory slots but lose their first character, so GONE.TXT
        // later appears under Deleted as "_ONE.TXT".
        QVERIFY(test::Run(mt + "mdel" + i + "::GONE.TXT '::DOCS/Old report.txt'"));
        // Reuse GONE.TXT's cluster, so that one deleted file is "poor".
        QVERIFY(put("f", Lines(5, 6), "::PICS/NEW.TXT"));
        m_Scope = std::make_unique<test::TSessionScope>();
        m_Scope->AttachFile(m_Image);
    }

    // The session scope goes before the temporary folder that holds its image.
    void cleanupTestCase() {
        m_Scope.reset();
        m_Dir.reset();
    }

    // Every listed key is sent without modifiers to both the list and the tree, under four
    // selections: none, a folder, a file and a mix. That makes 4 × 2 × the key count presses, each
    // from a fresh Root listing. The only check is that the window stays visible.
    void everyKeyOnTheListAndTheTreeLeavesTheWindowStanding() {
        auto window = OpenWindow();
        QVERIFY(window);
        // Keys such as F1 may open web pages; this stub keeps every address from reaching the
        // desktop.
        window->UrlOpener = [](const QUrl&) { return true; };
        // Boxes and dialogs that a key opens are closed as soon as they show.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });
        // Every 20 ms any modal box a key opened is closed, so the key press returns and the loop
        // goes on.
        closer.start(20);
        std::vector<int> keys = {
            Qt::Key_Escape, Qt::Key_Tab,    Qt::Key_Backtab,  Qt::Key_Backspace, Qt::Key_Return,
            Qt::Key_Enter,  Qt::Key_Insert, Qt::Key_Delete,   Qt::Key_Pause,     Qt::Key_Print,
            Qt::Key_Home,   Qt::Key_End,    Qt::Key_Left,     Qt::Key_Up,        Qt::Key_Right,
            Qt::Key_Down,   Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Shift,     Qt::Key_Control,
            Qt::Key_Alt,    Qt::Key_Menu,   Qt::Key_Help};
        for (int key = Qt::Key_F1; key <= Qt::Key_F12; ++key) {
            keys.push_back(key);
        }
        // Qt::Key_Space through Qt::Key_AsciiTilde equal the printable ASCII codes 0x20 to 0x7E,
        // so each one gets its character as event text below.
        for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key) {
            keys.push_back(key);
        }
        const std::vector<std::vector<std::string>> selections = {
            {}, {"DOCS"}, {"KEEP.TXT"}, {"DOCS", "KEEP.TXT", "PICS"}};
        for (const auto& selection : selections) {
            for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{
                     window->Browser->ListView1, window->Browser->TreeView}) {
                for (const int key : keys) {
                    // Back to Root, with the selection made afresh.
                    window->Browser->ApplyTreeChange(window->Browser->Tree.RootNode);
                    QCoreApplication::processEvents();
                    window->Browser->ListView1->clearSelection();
                    for (const std::string& caption : selection) {
                        const int row = RowOf(*window, caption);
                        QVERIFY(row >= 0);
                        SelectRow(*window, row);
                    }
                    view->setFocus();
                    // Only printable keys carry text; the others are sent with empty text, as real
                    // presses would be.
                    const QString text = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde
                                             ? QString(QChar(key))
                                             : QString();
                    QTest::sendKeyEvent(QTest::Click, view, static_cast<Qt::Key>(key), text,
                                        Qt::NoModifier);
                    QCoreApplication::processEvents();
                    QVERIFY(window->isVisible());
                }
            }
        }
        // Rename, then Enter: the edit is confirmed, nothing else happens.
        window->Browser->ApplyTreeChange(window->Browser->Tree.RootNode);
        QCoreApplication::processEvents();
        const int row = RowOf(*window, "KEEP.TXT");
        QVERIFY(row >= 0);
        // Sets the current index and opens an editor on KEEP.TXT. Return then goes to whatever
        // widget holds focus, which is the editor, and commits the rename.
        window->Browser->ListView1->setCurrentIndex(window->Browser->ListModel->index(row, 0));
        window->Browser->ListView1->edit(window->Browser->ListModel->index(row, 0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(window->isVisible());
    }

    // Needs no open drive. Both vendor buttons go through UrlOpener, which records the addresses
    // instead of opening them.
    void theVendorButtonsOpenTheChatTheSiteAndTheSupportForm() {
        app::TMainForm window(m_Scope->Session, QStringList{});
        window.WelcomeShown = true;
        QStringList opened;
        window.UrlOpener = [&](const QUrl& url) {
            opened << url.toString();
            return true;
        };
        window.Button("ButtonViewList")->click();
        window.Button("ButtonHelp")->click();
        QCOMPARE(opened, (QStringList{app::QQChatUrl(app::VendorQQNumber).toString(),
                                      app::VendorSiteUrl().toString()}));
        QVERIFY(!window.SupportForm->isVisible());
        window.Button("Button1")->click();
        QVERIFY(window.SupportForm->isVisible());
        window.SupportForm->close();
    }

    // Each of six columns is sorted ascending, then descending. After every sort exactly one row
    // is selected, and both it and the current row still hold KEEP.TXT's item. Items are compared
    // by their Data pointer, because the row numbers change.
    void sortingKeepsTheSelectedItemsAndTheCurrentOneSelected() {
        auto window = OpenWindow();
        QVERIFY(window);
        window->Browser->ApplyTreeChange(window->Browser->Tree.RootNode);
        QVERIFY(window->Browser->List.Items.size() >= 3);
        const int keep = RowOf(*window, "KEEP.TXT");
        QVERIFY(keep >= 0);
        SelectRow(*window, keep);
        // NoUpdate moves the current index without touching the selection made above.
        window->Browser->ListView1->selectionModel()->setCurrentIndex(
            window->Browser->ListModel->index(keep, 0), QItemSelectionModel::NoUpdate);
        const devices::TCustomItem* kept =
            window->Browser->List.Items[static_cast<size_t>(keep)].Data;
        for (const int column : {0, 1, 2, 3, 4, 5}) {
            for (int click = 0; click < 2; ++click) { // ascending, then descending
                window->Browser->ListView1ColumnClick(column);
                const QModelIndexList selected =
                    window->Browser->ListView1->selectionModel()->selectedRows();
                QCOMPARE(selected.size(), qsizetype{1});
                QCOMPARE(window->Browser->ListModel->Item(selected.front().row())->Data, kept);
                const int current =
                    window->Browser->ListView1->selectionModel()->currentIndex().row();
                QCOMPARE(window->Browser->List.Items[static_cast<size_t>(current)].Data, kept);
            }
        }
    }

    // Builds a copy of the image that stops where the data area starts, so the root folder still
    // reads but no cluster does. The start sector is the reserved sectors (BPB bytes 14–15), plus
    // the FAT count (byte 16) times sectors per FAT (bytes 22–23), plus the root directory size:
    // entries (bytes 17–18) × 32 / 512. For example, 512 root entries take 32 sectors.
    void aListCutShortByAnUnreadableSectorSaysSoInTheStatusBar() {
        // The image ends after its root folder: DOCS's cluster cannot be read.
        const std::string cut = m_Dir->File("cut.img");
        std::vector<unsigned char> boot(512);
        std::ifstream(m_Image, std::ios::binary).read(reinterpret_cast<char*>(boot.data()), 512);
        // The fields are little-endian, and << binds tighter than |, so each byte pair forms its
        // 16-bit value.
        const unsigned dataStart = (boot[14] | boot[15] << 8) +
                                   boot[16] * (boot[22] | boot[23] << 8) +
                                   (boot[17] | boot[18] << 8) * 32 / 512;
        QVERIFY(test::Run("head -c " + std::to_string(dataStart * 512) + " " +
                          test::Quote(m_Image) + " > " + test::Quote(cut)));
        auto window = std::make_unique<app::TMainForm>(m_Scope->Session, QStringList{});
        window->WelcomeShown = true;
        window->show();
        window->DeviceScanPending = false;
        std::string error;
        // AttachImage adds the image as a new drive, taken to be the last one in the list.
        QVERIFY(window->Session.AttachImage(cut, error));
        const int index = window->Session.DriveList.Count() - 1;
        QVERIFY(window->OpenDrive(index, -1, false));
        window->Browser->ApplyTreeChange(window->Browser->Tree.RootNode);
        // Root lives in the root directory area, which the cut image still holds, so its listing
        // is complete.
        QVERIFY(!window->StatusBar2->text().contains("incomplete"));
        window->Browser->TreeView->expand(
            window->Browser->TreeModel->IndexOf(window->Browser->Tree.RootNode));
        QTRY_VERIFY(Child(window->Browser->Tree.RootNode, "DOCS") != nullptr);
        window->Browser->ApplyTreeChange(Child(window->Browser->Tree.RootNode, "DOCS"));
        QVERIFY2(window->StatusBar2->text().contains("incomplete: sector"),
                 qPrintable(window->StatusBar2->text()));
    }

    // The lower-case "debug" argument must leave the debug log hidden. Before any drive is open
    // the window is in mode 1, with only the open commands enabled and the dummy page shown.
    void startsInModeOneWithTheOpenCommandsOnly() {
        app::TMainForm window(m_Scope->Session, QStringList{"debug"});
        window.WelcomeShown = true;
        QCOMPARE(window.Mode, 1);
        QVERIFY(window.Action(app::TMenuAction::Drive)->isEnabled());
        QVERIFY(!window.Action(app::TMenuAction::Find)->isEnabled());
        QVERIFY(!window.Action(app::TMenuAction::SaveTo)->isEnabled());
        QVERIFY(window.Button("ButtonOpenDrive")->isEnabled());
        QVERIFY(!window.Button("ButtonFindLostData")->isEnabled());
        QCOMPARE(window.Notebook1->currentWidget()->objectName(), QString("DummyPage"));
        QVERIFY2(!window.DebugBox->State().Visible, "a lower-case debug does not show the log");
        QVERIFY(window.windowTitle().endsWith("www.tarnwell.example"));
        // The applied skin is recorded as an application property and must match the window's
        // SkinName.
        QCOMPARE(QApplication::instance()->property("tarnwellSkin").toString(), window.SkinName);
        QCOMPARE(window.Button("ButtonSaveTo")->text(), QString::fromUtf8("恢复数据"));
    }

    // Applies each of the ten skins and measures every text role against its background with
    // ui::ContrastRatio. It covers the active and inactive groups in full and four disabled pairs.
    // Failures are collected rather than stopping at the first, so one run lists every skin and
    // pair below ui::MinContrastRatio; the palette is restored before the verdict.
    void everySkinReadsAtFourAndAHalfToOne() {
        const QPalette before = QApplication::palette();
        struct TPair {
            QPalette::ColorGroup Group;
            QPalette::ColorRole Text;
            QPalette::ColorRole Background;
            const char* Name;
        };
        std::vector<TPair> pairs;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            pairs.insert(pairs.end(),
                         {{group, QPalette::WindowText, QPalette::Window, "window text"},
                          {group, QPalette::ButtonText, QPalette::Button, "button text"},
                          {group, QPalette::Text, QPalette::Base, "list text"},
                          {group, QPalette::Text, QPalette::AlternateBase, "alternate row text"},
                          {group, QPalette::HighlightedText, QPalette::Highlight, "selected row"},
                          {group, QPalette::ToolTipText, QPalette::ToolTipBase, "tool tip"},
                          {group, QPalette::PlaceholderText, QPalette::Base, "placeholder"},
                          {group, QPalette::Link, QPalette::Base, "link"}});
        }
        pairs.insert(
            pairs.end(),
            {{QPalette::Disabled, QPalette::WindowText, QPalette::Window, "disabled window text"},
             {QPalette::Disabled, QPalette::ButtonText, QPalette::Button, "disabled button text"},
             {QPalette::Disabled, QPalette::Text, QPalette::Base, "disabled list text"},
             {QPalette::Disabled, QPalette::HighlightedText, QPalette::Highlight,
              "disabled selected row"}});
        QStringList failures;
        const QStringList names = ui::SkinNames();
        QCOMPARE(names.size(), 10);
        for (const QString& name : names) {
            QVERIFY(ui::ApplySkin(*qApp, name));
            const QPalette palette = QApplication::palette();
            for (const TPair& pair : pairs) {
                const double ratio = ui::ContrastRatio(palette.color(pair.Group, pair.Text),
                                                       palette.color(pair.Group, pair.Background));
                if (ratio < ui::MinContrastRatio) {
                    failures << QString("%1, %2: %3").arg(name, pair.Name).arg(ratio, 0, 'f', 2);
                }
            }
            // The vendor's red and green captions, as the dialogs draw them.
            app::TDirSelectDialogWindow destination;
            app::TFATSelectDialog fatChoice;
            app::TWelcomeDialog welcome;
            app::TDriveDlg drives(
                m_Scope->Session, [] { return false; }, [](devices::TDevice&) { return false; });
            const std::pair<QWidget*, const char*> captions[] = {{&destination, "Label3"},
                                                                 {&fatChoice, "LabelNote"},
                                                                 {&welcome, "Label3"},
                                                                 {&drives, "Label1"}};
            for (const auto& [dialog, label] : captions) {
                auto* caption = dialog->findChild<QLabel*>(label);
                QVERIFY(caption);
                // Polishing applies style and style sheet, so the palette read next is the one the
                // label is drawn with.
                caption->ensurePolished();
                const double ratio =
                    ui::ContrastRatio(caption->palette().color(QPalette::WindowText),
                                      palette.color(QPalette::Window));
                if (ratio < ui::MinContrastRatio) {
                    failures << QString("%1, caption %2 of %3: %4")
                                    .arg(name, label, dialog->objectName())
                                    .arg(ratio, 0, 'f', 2);
                }
            }
        }
        QApplication::setPalette(before);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("\n")));
    }

    // The tens digit of the tick picks the skin. 1234567 has tens digit 6, while 100007 and 7 both
    // have 0 and give the same skin, so higher digits make no difference.
    void skinsFollowTheTensDigit() {
        QCOMPARE(ui::SkinNameForTick(1234567), QString("MacOS (internal)"));
        QCOMPARE(ui::SkinNameForTick(100007), QString("Acryl (internal)"));
        QCOMPARE(ui::SkinNameForTick(7), QString("Acryl (internal)"));
    }

    // The model testers check both models' consistency for as long as they live, through every
    // change that follows. Opening a drive switches to mode 2 and the browser page. There are four
    // categories, of which only Root has children before anything is read.
    void opensADriveWithFourCategoriesAndBrowsesDeleted() {
        auto window = OpenWindow();
        QVERIFY(window);
        QAbstractItemModelTester treeTester(window->Browser->TreeModel,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester listTester(window->Browser->ListModel,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(window->Mode, 2);
        QCOMPARE(window->Notebook1->currentWidget()->objectName(), QString("BrowserPage"));
        QCOMPARE(window->Browser->TreeModel->rowCount(), 4);
        QStringList captions;
        for (int row = 0; row < 4; ++row) {
            captions << window->Browser->TreeModel->index(row, 0).data().toString();
        }
        QCOMPARE(captions, (QStringList{"Root", "Deleted", "Lost", "Searched"}));
        QCOMPARE(window->StatusBar3->text(), QString("Folders"));
        QVERIFY(window->Browser->TreeModel->hasChildren(window->Browser->TreeModel->index(0, 0)));
        QVERIFY(!window->Browser->TreeModel->hasChildren(window->Browser->TreeModel->index(2, 0)));

        window->Browser->ApplyTreeChange(window->Browser->Tree.DeletedNode);
        QCOMPARE(window->Browser->List.Columns.size(), size_t{6});
        const int gone = RowOf(*window, "_ONE.TXT");
        QVERIFY(gone >= 0);
        // SubItems[3] holds the recovery state. GONE.TXT's cluster was reused by PICS/NEW.TXT, so
        // it is "poor".
        QCOMPARE(window->Browser->List.Items[static_cast<size_t>(gone)].SubItems[3],
                 std::string("poor"));
        QVERIFY(RowOf(*window, "KEEP.TXT") < 0);
        QVERIFY(window->StatusBar2->text().startsWith("Content of 'Deleted"));

        // Expanding "Deleted" reads its folders in deleted mode; the report is "good".
        const QModelIndex deleted = window->Browser->TreeModel->index(1, 0);
        window->Browser->TreeView->expand(deleted);
        // Children of an expanded node arrive after events are processed, hence the poll.
        QTRY_VERIFY(window->Browser->TreeModel->rowCount(deleted) > 0);
        devices::TTreeNode* docs = Child(window->Browser->Tree.DeletedNode, "DOCS");
        QVERIFY(docs);
        window->Browser->ApplyTreeChange(docs);
        const int report = RowOf(*window, "Old report.txt");
        QVERIFY(report >= 0);
        // Nothing was written over "Old report.txt" after its deletion, so it is "good", and its
        // long name is still shown.
        QCOMPARE(window->Browser->List.Items[static_cast<size_t>(report)].SubItems[3],
                 std::string("good"));
        QVERIFY2(RowOf(*window, "Nine.txt") < 0, "only deleted files under Deleted");
        // From DOCS the parent is the Deleted category. A second click stays there, because a
        // category has no parent.
        window->Browser->ButtonParentDirClick();
        QCOMPARE(window->Browser->CurrentNode, window->Browser->Tree.DeletedNode);
        window->Browser->ButtonParentDirClick();
        QCOMPARE(window->Browser->CurrentNode,
                 window->Browser->Tree.DeletedNode); // "a category has no parent"
    }

    // Ascending by size puts the folder OLD first, then Nine.txt (10 lines of 8 bytes, 80 bytes),
    // then Ten.txt (2000 lines). Descending puts files first, the largest on top.
    void sortsBothWaysWithFoldersFirstAscending() {
        auto window = OpenWindow();
        QVERIFY(window);
        devices::TTreeNode* root = window->Browser->Tree.RootNode;
        window->Browser->ApplyTreeChange(root);
        window->Browser->TreeView->expand(window->Browser->TreeModel->IndexOf(root));
        QTRY_VERIFY(Child(root, "DOCS") != nullptr);
        window->Browser->ApplyTreeChange(Child(root, "DOCS"));
        window->Browser->ListView1ColumnClick(1); // Size, ascending
        QCOMPARE(window->Browser->List.Items.front().Caption, std::string("OLD"));
        QCOMPARE(window->Browser->List.Items[1].Caption, std::string("Nine.txt"));
        QCOMPARE(window->Browser->List.Items[2].Caption, std::string("Ten.txt"));
        window->Browser->ListView1ColumnClick(1); // again: descending, files first
        QCOMPARE(window->Browser->List.Items.front().Caption, std::string("Ten.txt"));
        QCOMPARE(window->Browser->List.Items.back().Caption, std::string("OLD"));
        // A click on a different column starts that column ascending, whatever the previous
        // direction was.
        window->Browser->ListView1ColumnClick(0); // another column starts ascending
        QVERIFY(!window->Browser->List.SortDescending);
    }

    // The status bar counts all items and, with nothing selected, shows 0 KB; SaveTo needs a
    // selection.
    void selectionDrivesTheCommandsAndTheStatus() {
        auto window = OpenWindow();
        QVERIFY(window);
        window->Browser->ApplyTreeChange(window->Browser->Tree.RootNode);
        QCOMPARE(window->StatusBar1[0]->text(),
                 QString("%1 Object(s)").arg(window->Browser->List.Items.size()));
        QCOMPARE(window->StatusBar1[1]->text(), QString("0 KB"));
        QVERIFY(!window->Action(app::TMenuAction::SaveTo)->isEnabled());

        // Replaces the selection, then calls UpdateMenus and UpdateStatus directly, so the checks
        // do not depend on when the window reacts to selection signals.
        auto select = [&](std::initializer_list<const char*> captions) {
            window->Browser->ListView1->selectionModel()->clear();
            for (const char* caption : captions) {
                window->Browser->ListView1->selectionModel()->select(
                    window->Browser->ListModel->index(RowOf(*window, caption), 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
            window->UpdateMenus();
            window->UpdateStatus();
        };
        // A folder can be saved, renamed and inspected but not dumped. A file also allows hex dump
        // and text view. Two items allow saving but neither renaming nor text view.
        select({"DOCS"});
        QVERIFY(window->Action(app::TMenuAction::SaveTo)->isEnabled());
        QVERIFY(window->Button("ButtonSaveTo")->isEnabled());
        QVERIFY(window->Action(app::TMenuAction::Rename)->isEnabled());
        QVERIFY(window->Action(app::TMenuAction::Properties)->isEnabled());
        QVERIFY(!window->Action(app::TMenuAction::HexDump)->isEnabled());
        select({"KEEP.TXT"});
        QVERIFY(window->Action(app::TMenuAction::HexDump)->isEnabled());
        QVERIFY(window->Action(app::TMenuAction::Text)->isEnabled());
        QCOMPARE(window->StatusBar1[0]->text(), QString("1 Object(s) selected"));
        select({"KEEP.TXT", "DOCS"});
        QVERIFY(window->Action(app::TMenuAction::SaveTo)->isEnabled());
        QVERIFY(!window->Action(app::TMenuAction::Rename)->isEnabled());
        QVERIFY(!window->Action(app::TMenuAction::Text)->isEnabled());
        window->Browser->MenuSelectAllClick();
        QCOMPARE(window->StatusBar1[0]->text(),
                 QString("%1 Object(s) selected").arg(window->Browser->List.Items.size()));
    }

    // The fixed size gives column fitting a definite width to work with.
    void theListFitsItsColumnsOpensFilesAndSaysSizesAndSpeedsInUnits() {
        auto window = OpenWindow();
        QVERIFY(window);
        window->resize(1144, 712);
        devices::TTreeNode* root = window->Browser->Tree.RootNode;
        window->Browser->ApplyTreeChange(root);
        window->Browser->TreeView->expand(window->Browser->TreeModel->IndexOf(root));
        QTRY_VERIFY(Child(root, "DOCS") != nullptr);
        window->Browser->ApplyTreeChange(Child(root, "DOCS"));
        QCoreApplication::processEvents();
        // No text of the folder is cut: every column is as wide as its widest cell.
        const QFontMetrics metrics = window->Browser->ListView1->fontMetrics();
        for (int column = 0; column < window->Browser->ListModel->columnCount(); ++column) {
            for (int row = 0; row < window->Browser->ListModel->rowCount(); ++row) {
                const QString text =
                    window->Browser->ListModel->index(row, column).data().toString();
                QVERIFY2(metrics.horizontalAdvance(text) <
                             window->Browser->ListView1->columnWidth(column),
                         qPrintable(QString("column %1: %2").arg(column).arg(text)));
            }
        }

        // Enter and a double-click on a file open it as text, without asking for the FAT.
        const int row = RowOf(*window, "Nine.txt");
        QVERIFY(row >= 0);
        window->Browser->ListView1->setCurrentIndex(window->Browser->ListModel->index(row, 0));
        QStringList shown;
        // Queues a one-shot that runs once the viewer's modal loop starts, records the viewer's
        // title and closes it. It is queued once before Return and once before the double-click,
        // since each opening uses up one.
        auto closeViewer = [&] {
            QTimer::singleShot(0, [&] {
                shown << window->ViewerDialog->windowTitle();
                window->ViewerDialog->reject();
            });
        };
        closeViewer();
        window->Browser->ListView1->setFocus();
        QTest::keyClick(window->Browser->ListView1, Qt::Key_Return);
        closeViewer();
        const QRect cell =
            window->Browser->ListView1->visualRect(window->Browser->ListModel->index(row, 0));
        // The events of a real double-click: press, release, press, double-click, release.
        QWidget* viewport = window->Browser->ListView1->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
        QTest::mousePress(viewport, Qt::LeftButton, {}, cell.center());
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, cell.center(),
                                viewport->mapToGlobal(cell.center()), Qt::LeftButton,
                                Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &doubleClick);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, cell.center());
        QCOMPARE(shown, (QStringList{"View as text: Nine.txt", "View as text: Nine.txt"}));
        // A file under Root opens in the viewer directly, and the FAT choice dialog never shows.
        QVERIFY(!window->FATSelectDialog->isVisible());

        // Sizes in the unit that reads best.
        struct TCase {
            uint64_t Bytes;
            const char* Shown;
        };
        // 40 bytes show as 0 KB and 1536 bytes as 1 KB, so kilobytes are whole numbers. 5.5 MiB
        // gets one decimal and 3 GiB two.
        for (const TCase& c :
             {TCase{40, "0 KB"}, TCase{1536, "1 KB"}, TCase{5 * 1048576 + 524288, "5.5 MB"},
              TCase{3ull * 1073741824, "3.00 GB"}}) {
            QCOMPARE(app::SizeText(c.Bytes), QString(c.Shown));
        }

        // The progress window shows the speed beside the time left.
        platform::TManualClock clock(1000);
        platform::SetClock(&clock);
        models::TStatusDialog& progress = window->StatusDialog->Model();
        progress.Prepare("Saving files...", "", "", "", "", true, true);
        progress.Total = 100;
        progress.UnitBytes = 1048576;
        // An interval of 0 makes every step refresh the labels.
        progress.UpdateInterval = 0;
        // Three steps of one unit (1 MiB) each, one second apart, give 1 MiB per second, shown as
        // 1.0 MB/s.
        for (int step = 0; step < 3; ++step) {
            progress.StepProgress();
            clock.Advance(1000);
        }
        platform::SetClock(nullptr);
        QCOMPARE(window->StatusDialog->findChild<QLabel*>("Speed")->text(),
                 QString("Speed: 1.0 MB/s"));
    }

    // Five tree moves 10 ms apart end on row 1 (Deleted) and should fill the list once, for the
    // last move only. The 200 ms wait afterwards catches any late second fill.
    void fiveQuickMovesFillTheListOnce() {
        auto window = OpenWindow();
        QVERIFY(window);
        window->Browser->TreeView->setFocus();
        const int before = window->Browser->ListFills;
        for (int row : {0, 1, 2, 3, 1}) {
            window->Browser->TreeView->setCurrentIndex(window->Browser->TreeModel->index(row, 0));
            QTest::qWait(10);
        }
        QTRY_COMPARE(window->Browser->ListFills, before + 1);
        QTest::qWait(200);
        QCOMPARE(window->Browser->ListFills, before + 1);
        QCOMPARE(window->Browser->CurrentNode, window->Browser->Tree.DeletedNode);
    }

    // 16384 KiB at 512 bytes per sector is 32768 sectors.
    void driveInfoReadsTheGeometryAfresh() {
        auto window = OpenWindow();
        QVERIFY(window);
        window->DriveInfoDialog->Fill(*window->CurrentDevice);
        QCOMPARE(window->DriveInfoDialog->EditName->text(), QString("vol.img as a volume"));
        QCOMPARE(window->DriveInfoDialog->EditSectors->text(), QString("32768"));
        QCOMPARE(window->DriveInfoDialog->EditBytesPerSec->text(), QString("512"));
    }

    // The one-shot runs inside exec, notes which widget has focus, then presses Escape. This
    // dialog treats Escape as OK, so exec returns Accepted.
    void driveInfoGivesOkTheFocusAndEscapeClosesAsOk() {
        auto window = OpenWindow();
        QVERIFY(window);
        window->DriveInfoDialog->Fill(*window->CurrentDevice);
        bool okHadFocus = false;
        QTimer::singleShot(0, [&] {
            auto* ok = qobject_cast<QPushButton*>(window->DriveInfoDialog->focusWidget());
            okHadFocus = ok != nullptr && ok->text().contains("OK");
            QTest::keyClick(window->DriveInfoDialog, Qt::Key_Escape);
        });
        QCOMPARE(window->DriveInfoDialog->exec(), int(QDialog::Accepted));
        QVERIFY(okHadFocus);
    }

    // A status tip event sent to the window shows its hint in the first status panel; an empty tip
    // restores the default text.
    void hintsFollowThePointerAndTheViewButtonsLeaveTheMenuMarks() {
        auto window = OpenWindow();
        QVERIFY(window);
        // DisplayHint: a control's hint, then the default when the pointer leaves it.
        QStatusTipEvent hint("Save selected files and folders");
        QApplication::sendEvent(window.get(), &hint);
        QCOMPARE(window->StatusBar1[0]->text(), QString("Save selected files and folders"));
        QStatusTipEvent none{QString()};
        QApplication::sendEvent(window.get(), &none);
        QCOMPARE(window->StatusBar1[0]->text(), QString("Press F1 for help"));
        QCOMPARE(window->Button("ButtonSaveTo")->statusTip(),
                 QString("Save selected files and folders"));

        // The toolbar's view buttons set the style; the menu's marks stay where they were.
        QVERIFY(window->Action(app::TMenuAction::Details)->isChecked());
        // The toolbar button changes the view but leaves the menu's Details mark; only the menu's
        // own actions move the mark.
        window->Button("ButtonViewIcon")->click();
        QVERIFY(window->Action(app::TMenuAction::Details)->isChecked());
        QVERIFY(!window->Action(app::TMenuAction::LargeIcons)->isChecked());
        window->Action(app::TMenuAction::List)->trigger();
        QVERIFY(window->Action(app::TMenuAction::List)->isChecked());
        QVERIFY(!window->Action(app::TMenuAction::Details)->isChecked());

        // TreeViewEnter: entering the tree ends the list's selection.
        window->Browser->ApplyTreeChange(window->Browser->Tree.RootNode);
        QCoreApplication::processEvents();
        SelectRow(*window, RowOf(*window, "KEEP.TXT"));
        QVERIFY(window->Browser->ListView1->selectionModel()->hasSelection());
        // Focus events reach widgets only in an active window, so the window is activated before
        // focus moves from the list to the tree.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->Browser->ListView1->setFocus();
        window->Browser->TreeView->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(!window->Browser->ListView1->selectionModel()->hasSelection());
    }

    // Edit runs the dialog modally. The one-shot checks the defaults of a fresh TOptions, changes
    // two fields and accepts; "$1000" is read as hexadecimal, 0x1000 = 4096. The second round
    // types an invalid number and cancels, so Edit returns false and the stored value stays 4096.
    void optionsShowTheRecordAndStoreOnOk() {
        models::TOptions options;
        platform::TUnattendedPrompter prompter;
        app::TOptionsDialog dialog(options, prompter);
        QTimer::singleShot(0, [&] {
            QVERIFY(dialog.CheckBoxEnableCache->isChecked());
            QVERIFY(dialog.CheckBoxFindLostFiles->isChecked());
            QCOMPARE(dialog.EditLostDefaultSize->text(), QString("1474560"));
            QCOMPARE(dialog.EditDeletedCharAnsi->text(), QString("_"));
            QVERIFY(!dialog.GroupBoxPhysical9X->isEnabled());
            dialog.EditLostDefaultSize->setText("$1000");
            dialog.CheckBoxFindLostFiles->setChecked(false);
            dialog.accept();
        });
        QVERIFY(dialog.Edit());
        QCOMPARE(options.LostDefaultSize, 4096u);
        QVERIFY(!options.FindLostFiles);
        QTimer::singleShot(0, [&] {
            dialog.EditLostDefaultSize->setText("12abc");
            dialog.reject();
        });
        QVERIFY(!dialog.Edit());
        QCOMPARE(options.LostDefaultSize, 4096u);
    }

    // The deleted file is saved from the image and compared byte for byte with the 300 lines
    // written before deletion. The central widget must be enabled again once saving ends.
    void savesADeletedFileFromTheWindowByteExact() {
        auto window = OpenWindow();
        QVERIFY(window);
        window->Browser->TreeView->expand(
            window->Browser->TreeModel->IndexOf(window->Browser->Tree.DeletedNode));
        QTRY_VERIFY(Child(window->Browser->Tree.DeletedNode, "DOCS") != nullptr);
        window->Browser->ApplyTreeChange(Child(window->Browser->Tree.DeletedNode, "DOCS"));
        const int row = RowOf(*window, "Old report.txt");
        QVERIFY(row >= 0);
        SelectRow(*window, row);
        test::TTempDir out;
        SaveSelectionTo(*window, out.Path());
        std::ifstream saved(out.File("Old report.txt"), std::ios::binary);
        QCOMPARE(
            std::string(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()),
            Lines(300, 5));
        QVERIFY(window->centralWidget()->isEnabled());
    }

    // The scripted prompter answers in turn: No to making the typed folder keeps the dialog open,
    // and Yes makes it. Two prompts are expected in all, the first saying the folder does not
    // exist.
    void aTypedFolderIsMadeAndOneMessageSaysWhatWasSavedThere() {
        auto window = OpenWindow();
        QVERIFY(window);
        test::TScriptedPrompter prompter(window->Session.Prompter, platform::TPromptAnswer::paNo);
        QList<QUrl> opened;
        window->UrlOpener = [&](const QUrl& url) {
            opened << url;
            return true;
        };
        window->Browser->ApplyTreeChange(window->Browser->Tree.RootNode);
        SelectRow(*window, RowOf(*window, "KEEP.TXT"));
        test::TTempDir out;
        const QString made = QString::fromStdString(out.File("made/deeper"));
        app::TDirSelectDialogWindow& dialog = *window->DirSelectDialog;
        // The highlighted folder is out's root. The checks below prove the file went to the typed
        // subfolder instead.
        QVERIFY(dialog.SelectDirectory(QString::fromStdString(out.Path())));

        // Typed, the label names the folder to be made; No to making it keeps the dialog open.
        // Yes makes it, and the file goes there rather than to the highlighted folder.
        bool stayedOpen = false;
        QString label;
        QTimer::singleShot(0, [&] {
            QLineEdit* path = dialog.ShellComboBox1->lineEdit();
            path->clear();
            // Typed key by key, so the dialog's text handlers run and update Label2.
            QTest::keyClicks(path, "made/deeper");
            label = dialog.Label2->text();
            prompter.Script({platform::TPromptAnswer::paNo});
            dialog.Button1->click();
            stayedOpen = dialog.isVisible();
            path->setText("made/deeper");
            prompter.Script({platform::TPromptAnswer::paYes});
            dialog.Button1->click();
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });
        window->Action(app::TMenuAction::SaveTo)->trigger();
        QVERIFY2(label.startsWith(made + "/"), qPrintable(label));
        QVERIFY(label.contains("new folder"));
        QVERIFY(stayedOpen);
        QCOMPARE(prompter.Shown().size(), size_t{2});
        QVERIFY(prompter.Shown()[0].Text.find("does not exist") != std::string::npos);
        std::ifstream saved(out.File("made/deeper/KEEP.TXT"), std::ios::binary);
        QCOMPARE(
            std::string(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()),
            Lines(5, 4));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(out.File("KEEP.TXT"))));

        QVERIFY(window->SaveMessage && window->SaveMessage->isVisible());
        // Five lines of 8 bytes give the 40 bytes reported.
        QCOMPARE(window->SaveMessage->text(), "Saved 1 file (40 bytes) to " + made + "/.");
        // The button opens the folder through UrlOpener and closes the message.
        window->SaveMessage->findChild<QPushButton*>("OpenFolder")->click();
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(made)});
        QVERIFY(!window->SaveMessage->isVisible());

        // Saved again with the file kept: the message says why nothing was saved.
        prompter.Script({platform::TPromptAnswer::paNo});
        SaveSelectionTo(*window, made.toStdString());
        QVERIFY(window->SaveMessage->isVisible());
        QCOMPARE(window->SaveMessage->text(),
                 "Nothing was saved to " + made + "/: the files already there were kept.");

        // Cancelled in the dialog: no message at all.
        window->SaveMessage->hide();
        // A cancelled destination dialog leaves the hidden message hidden.
        QTimer::singleShot(0, [&] { dialog.reject(); });
        window->Action(app::TMenuAction::SaveTo)->trigger();
        QVERIFY(!window->SaveMessage->isVisible());
    }

    // Cancelling the cluster range dialog still switches to Lost, as accepting does. Busy must be
    // false once the search is over.
    void findLostDataShowsLostEvenWhenTheRangeIsCancelled() {
        auto window = OpenWindow();
        QVERIFY(window);
        QTimer::singleShot(0, [&] { window->ClusterDialog->reject(); });
        window->Action(app::TMenuAction::FindLostData)->trigger();
        QCOMPARE(window->Browser->CurrentNode, window->Browser->Tree.LostNode);
        QTimer::singleShot(0, [&] { window->ClusterDialog->accept(); });
        window->Action(app::TMenuAction::FindLostData)->trigger();
        QCOMPARE(window->Browser->CurrentNode, window->Browser->Tree.LostNode);
        QVERIFY(!window->Busy);
    }

    // HexDump under Deleted opens the FAT choice with index 0 preselected, while Text under Root
    // preselects the drive's FATInUse. The first one-shot cancels. The second accepts and queues
    // another one-shot that closes the viewer opened next.
    void viewingPreselectsNoFatUnderDeleted() {
        auto window = OpenWindow();
        QVERIFY(window);
        window->Browser->ApplyTreeChange(window->Browser->Tree.DeletedNode);
        const int row = RowOf(*window, "_ONE.TXT");
        QVERIFY(row >= 0);
        window->Browser->ListView1->selectionModel()->select(
            window->Browser->ListModel->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        int preselected = -1;
        QTimer::singleShot(0, [&] {
            preselected = window->FATSelectDialog->ComboBoxFAT->currentIndex();
            window->FATSelectDialog->reject();
        });
        window->Action(app::TMenuAction::HexDump)->trigger();
        QCOMPARE(preselected, 0);
        window->Browser->ApplyTreeChange(window->Browser->Tree.RootNode);
        window->Browser->ListView1->selectionModel()->select(
            window->Browser->ListModel->index(RowOf(*window, "KEEP.TXT"), 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTimer::singleShot(0, [&] {
            preselected = window->FATSelectDialog->ComboBoxFAT->currentIndex();
            window->FATSelectDialog->accept();
            QTimer::singleShot(0, [&] { window->ViewerDialog->reject(); });
        });
        window->Action(app::TMenuAction::Text)->trigger();
        QCOMPARE(preselected, static_cast<int>(window->CurrentDrive->FATInUse));
    }

    // Welcome mode 1 runs drive selection. The timer polls every 20 ms until the drive dialog is
    // on screen, picks its first row and accepts. Afterwards the window is in mode 2 with Deleted
    // as the tree's current node.
    void theUndeleteModeOpensADriveAndShowsDeleted() {
        app::TMainForm window(m_Scope->Session, QStringList{});
        window.WelcomeShown = true;
        window.show();
        // Confirms the drive dialog with its first drive once it is on screen.
        QTimer confirm;
        QObject::connect(&confirm, &QTimer::timeout, [&] {
            if (!window.DriveDlg->isVisible()) {
                return;
            }
            confirm.stop();
            auto* list = window.DriveDlg->findChild<QAbstractItemView*>("ListView1");
            if (list && list->model()->rowCount() > 0) {
                list->selectionModel()->select(list->model()->index(0, 0),
                                               QItemSelectionModel::ClearAndSelect);
            }
            static_cast<QDialog*>(window.DriveDlg)->accept();
            if (window.DriveDlg->isVisible()) {
                window.DriveDlg->reject(); // a refused confirmation must not hang the test
            }
        });
        confirm.start(20);
        window.RunWelcomeMode(1);
        QCOMPARE(window.Mode, 2);
        QVERIFY(window.CurrentDrive != nullptr);
        QCOMPARE(window.Browser->TreeModel->NodeOf(window.Browser->TreeView->currentIndex()),
                 window.Browser->Tree.DeletedNode);
    }

    // The FAT picked in the drive dialog must not change the open drive while the dialog is still
    // open, and only OK applies it. other is 1 when the drive uses FAT 2, otherwise 2.
    void aFatChosenInTheDriveDialogReachesTheOpenDriveOnOkOnly() {
        auto window = OpenWindow();
        QVERIFY(window);
        fat::TFATdrive* open = window->CurrentDrive;
        const int before = open->FATInUse;
        const int other = before == 2 ? 1 : 2;
        // Chooses the other FAT for the open drive, the dialog's first row, and closes the
        // dialog; answers the open drive's FATInUse while the dialog was still open.
        const auto choose = [&](bool ok) {
            // Stays -1 when the dialog's list or FAT box is not found.
            int whileOpen = -1;
            QTimer::singleShot(0, [&] {
                auto* list = window->DriveDlg->findChild<QListWidget*>("ListView1");
                auto* fat = window->DriveDlg->findChild<QComboBox*>("ComboBoxFAT");
                if (list && fat) {
                    list->setCurrentRow(0);
                    fat->setCurrentIndex(other);
                    whileOpen = open->FATInUse;
                }
                if (ok) {
                    window->DriveDlg->findChild<QPushButton*>("ButtonOK")->click();
                }
                if (window->DriveDlg->isVisible()) {
                    window->DriveDlg->reject();
                }
            });
            window->Action(app::TMenuAction::Drive)->trigger();
            return whileOpen;
        };
        QCOMPARE(choose(false), before);
        QCOMPARE(int{open->FATInUse}, before);
        QVERIFY(window->CurrentDrive == open);
        QCOMPARE(choose(true), before);
        QVERIFY(window->CurrentDrive == open);
        QCOMPARE(int{open->FATInUse}, other);
    }

    // The image is formatted a second time without -C, on the existing file. This replaces the
    // file system's structures, while PLAN.TXT's data stays in its clusters for the lost search to
    // find.
    void findsLostDataOfAQuickFormattedDriveAndSavesALostFolder() {
        const std::string quick = m_Dir->File("quick.img");
        const std::string mt = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
        QVERIFY(
            test::Run("mkfs.fat -C -F 16 -n QUICK " + test::Quote(quick) + " 16384 >/dev/null"));
        std::ofstream(m_Dir->File("plan"), std::ios::binary) << Lines(1500, 9);
        QVERIFY(test::Run(mt + "mmd -i " + test::Quote(quick) + " ::PROJECTS"));
        QVERIFY(test::Run(mt + "mcopy -i " + test::Quote(quick) + " " +
                          test::Quote(m_Dir->File("plan")) + " ::PROJECTS/PLAN.TXT"));
        QVERIFY(test::Run("mkfs.fat -F 16 -n QUICK " + test::Quote(quick) + " >/dev/null"));

        auto window = std::make_unique<app::TMainForm>(m_Scope->Session, QStringList{});
        window->WelcomeShown = true;
        window->show();
        window->DeviceScanPending = false;
        std::string error;
        QVERIFY(window->Session.AttachImage(quick, error));
        int index = -1;
        // Picks the drive whose name starts with QUICK; if several match, the last one wins.
        for (int i = 0; i < window->Session.DriveList.Count(); ++i) {
            if (window->Session.DriveList.Items(i)->Name.rfind("QUICK", 0) == 0) {
                index = i;
            }
        }
        QVERIFY(index >= 0);
        QVERIFY(window->OpenDrive(index, -1, false));
        QTimer::singleShot(0, [&] { window->ClusterDialog->accept(); });
        window->Action(app::TMenuAction::FindLostData)->trigger();
        QCOMPARE(window->Browser->CurrentNode, window->Browser->Tree.LostNode);
        int row = -1;
        // The last directory item in the list is the recovered folder to save.
        for (size_t i = 0; i < window->Browser->List.Items.size(); ++i) {
            if (window->Browser->List.Items[i].Data &&
                window->Browser->List.Items[i].Data->IsDirectory()) {
                row = static_cast<int>(i);
            }
        }
        QVERIFY(row >= 0);
        const std::string folder = window->Browser->List.Items[static_cast<size_t>(row)].Caption;
        SelectRow(*window, row);
        test::TTempDir out;
        SaveSelectionTo(*window, out.Path());
        std::ifstream saved(out.File(folder + "/PLAN.TXT"), std::ios::binary);
        QCOMPARE(
            std::string(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()),
            Lines(1500, 9));

        // A range cancelled later keeps what the search found.
        const size_t found = window->CurrentDrive->LostDir->Children->size();
        QTimer::singleShot(0, [&] { window->ClusterDialog->reject(); });
        window->Action(app::TMenuAction::FindLostData)->trigger();
        QCOMPARE(window->CurrentDrive->LostDir->Children->size(), found);
        QCOMPARE(window->Browser->CurrentNode, window->Browser->Tree.LostNode);
    }

    // The find dialog is filled and started from a one-shot inside its modal loop. A pattern with
    // no match shows one message naming the searched categories; a pattern that matches adds no
    // message and lists one item.
    void aFindThatFindsNothingSaysSo() {
        auto window = OpenWindow();
        QVERIFY(window);
        test::TScriptedPrompter prompter(window->Session.Prompter, platform::TPromptAnswer::paOK);
        auto find = [&](const char* typed) {
            QTimer::singleShot(0, [&window, typed] {
                window->FindDialog->EditName->setText(typed);
                window->FindDialog->ButtonStart->click();
            });
            window->Action(app::TMenuAction::Find)->trigger();
        };
        find("*.zzz");
        QCOMPARE(window->Browser->CurrentNode, window->Browser->Tree.SearchedNode);
        QCOMPARE(prompter.Shown().size(), size_t{1});
        QCOMPARE(prompter.Shown()[0].Text,
                 std::string("Nothing found: no file or folder in Deleted, Lost or Root matches "
                             "\"*.zzz\"."));
        find("keep");
        QCOMPARE(prompter.Shown().size(), size_t{1});
        QCOMPARE(window->Browser->List.Items.size(), size_t{1});
    }

    // The title names the volume label, image, start sector, size and FAT type. After a rescan the
    // image name is gone.
    void theTitleNamesTheOpenDriveAndItsImage() {
        auto window = OpenWindow();
        QVERIFY(window);
        QVERIFY2(window->windowTitle().startsWith(
                     "UITEST on vol.img as a volume (start sector 0, 16.0 MB, FAT16) - "),
                 qPrintable(window->windowTitle()));
        QVERIFY(window->windowTitle().endsWith("www.tarnwell.example"));
        QVERIFY(window->Rescan());
        QVERIFY(!window->windowTitle().contains("vol.img"));
    }

    // Rescan closes the drive and returns to mode 1 with both models empty, then finds the drives
    // again.
    void aRescanLetsGoOfTheOpenDrive() {
        auto window = OpenWindow();
        QVERIFY(window);
        window->Browser->ApplyTreeChange(window->Browser->Tree.RootNode);
        QVERIFY(window->Rescan());
        QCOMPARE(window->Mode, 1);
        QVERIFY(window->CurrentDrive == nullptr);
        QVERIFY(window->Browser->CurrentNode == nullptr);
        QCOMPARE(window->Browser->ListModel->rowCount(), 0);
        QCOMPARE(window->Browser->TreeModel->rowCount(), 0);
        QVERIFY2(window->Session.DriveList.Count() >= 1, "the drives are found again");
    }
};

// The offscreen platform is set before QApplication exists, so no display is needed. QTest::qExec
// runs the private slots in order.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TMainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ui_test_main.moc"
