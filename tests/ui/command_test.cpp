/*
 * Drives the recovery program's dialogs and item commands under Qt Test: the folder chooser used
 * when saving, the find-by-name window and its wait, the item properties dialog, and renaming.
 * Modal dialogs and the find window's wait are scripted with WhenModal and WhenWaiting, which
 * queue the test's actions on the event loop before the statement that opens the dialog runs.
 * Tests that need a real file system share one floppy image, built once in initTestCase with
 * mkfs.fat and mtools and held in g_Image. Each TWorld attaches and scans that image afresh.
 * TFolderFixture builds an in-memory folder instead, so the rename and properties tests need no
 * image.
 */
#include "app/dir_select_dialog.h"
#include "app/find_dialog.h"
#include "app/item_commands.h"
#include "app/item_properties_dialog.h"
#include "app/vendor_contact.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/session.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "output/saving.h"
#include "support/image_tools.h"
#include "support/scripted_prompter.h"
#include "ui/cluster_map_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tw;
using test::Quote;

namespace {

// Prefix for every mtools command: MTOOLS_SKIP_CHECK=1 turns off mtools' disk sanity checks, and
// LC_ALL fixes the locale so that name handling does not depend on the caller's environment.
const std::string Mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";

/// Runs action once the modal dialog that the next statement opens is showing; a dialog
/// that action left open (a failed check returns early) is cancelled, so no test hangs.
void WhenModal(std::function<void(QDialog&)> action) {
    // A zero-delay single shot fires only once control reaches an event loop, which is the modal
    // dialog's own loop when the next statement opens one; so the action runs while the dialog is
    // showing.
    QTimer::singleShot(0, [action = std::move(action)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Without a modal QDialog, the action is skipped with a warning, and every value it would
        // capture keeps its initial value for the checks that follow.
        if (!dialog) {
            qWarning("no modal dialog is showing");
            return;
        }
        action(*dialog);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

/// Runs action while the find dialog waits for Start or Stop; a wait that action left
/// running is stopped.
void WhenWaiting(app::TFindDialogWindow& window, std::function<void()> action) {
    // The timer is tied to window, so the action is dropped if the window goes first. The find
    // dialog's wait processes events, so the shot lands while it waits.
    QTimer::singleShot(0, &window, [&window, action = std::move(action)] {
        action();
        // Neither flag set means the action pressed neither Start nor Stop. ButtonCancel is the
        // Stop button, so clicking it ends the wait as a stop.
        if (!window.Started && !window.Stopped) {
            window.ButtonCancel->click();
        }
    });
}

QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

QStringList Texts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) {
        texts << combo->itemText(i);
    }
    return texts;
}

// Goes through ReplaceDeletedChar so that deleted entries compare by the name the program
// displays, not by the stored Name.
QStringList DisplayNames(const devices::TCustomDirectory& folder) {
    QStringList names;
    for (const auto& child : *folder.Children) {
        names << QString::fromStdString(devices::ReplaceDeletedChar(*child));
    }
    return names;
}

// Hit order follows the directory walk, so lists are compared as sorted copies.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

/// A floppy image: Report.doc, my_report, REPORT.TXT, A.TXT, B.TXT, a.txt.bak in the root and
/// DOCS\Notes.txt, each file holding "hello".
struct TImage {
    test::TTempDir Dir;
    // Relies on Dir being declared first, so the folder exists before its path is taken.
    std::string Floppy = Dir.File("floppy.img");

    // The first shell step that fails stops the build, and initTestCase reports the failure.
    // printf writes "hello" with no newline, so each file holds exactly five bytes.
    bool Make() {
        const std::string source = Dir.File("hello.txt");
        if (!test::MakeFloppyImage(Floppy) || !test::Run("printf hello > " + Quote(source)) ||
            !test::Run(Mtools + "mmd -i " + Quote(Floppy) + " ::DOCS")) {
            return false;
        }
        // DOCS/Notes.txt goes into the folder made by mmd above. Every file is a copy of the same
        // hello.txt.
        for (const char* name : {"Report.doc", "my_report", "REPORT.TXT", "A.TXT", "B.TXT",
                                 "a.txt.bak", "DOCS/Notes.txt"}) {
            if (!test::Run(Mtools + "mcopy -i " + Quote(Floppy) + " " + Quote(source) + " " +
                           Quote(std::string("::") + name))) {
                return false;
            }
        }
        return true;
    }
};

// Built once in initTestCase and deleted in cleanupTestCase; every TWorld attaches this one image.
TImage* g_Image = nullptr;

/// The floppy attached and scanned; its first drive is open.
struct TWorld {
    test::TSessionScope Scope;
    // Declared after Scope, so the reference binds to a session that is already constructed.
    fat::TRecoverySession& Session = Scope.Session;

    TWorld() {
        // Scanning fills Session.DriveList; Drive() below assumes the scan found at least one
        // drive.
        Scope.AttachFile(g_Image->Floppy);
        models::TStatusDialog status;
        Session.DetectAll(status);
    }
    // The static_cast assumes the first detected drive is FAT, as the floppy made by
    // MakeFloppyImage is.
    fat::TFATdrive& Drive() { return static_cast<fat::TFATdrive&>(*Session.DriveList.Items(0)); }
};

/// A folder with the files A.TXT, b.txt, a deleted file whose first character was lost
/// (EADME.TXT), and the folder DOCS, listed as the main window lists them.
struct TFolderFixture {
    fat::TRecoverySession Session;
    // Declared after Session, so Session.Context exists when the drive is built from it.
    fat::TFATdrive Drive{Session.Context};
    fat::TFATDirectory Folder;
    devices::TListView List;

    /// The boxes go to prompter when one is given.
    explicit TFolderFixture(platform::TPrompter* prompter = nullptr) {
        // Tests that check the boxes either pass a prompter here or, like
        // RenameReportsAClashWithTheOldName, install a TScriptedPrompter on Session.Prompter
        // afterwards.
        Session.Prompter.Install(prompter);
        Folder.Drive = &Drive;
        Folder.Children = std::make_unique<devices::TItemList>();
        AddFile("A.TXT", false);
        AddFile("b.txt", false);
        // EADME.TXT has FirstCharLost set, so its displayed name differs from Name; the tests take
        // that name from ReplaceDeletedChar rather than spelling it out.
        AddFile("EADME.TXT", true);
        auto docs = std::make_unique<fat::TFATDirectory>();
        docs->Drive = &Drive;
        docs->Name = "DOCS";
        // The properties dialog shows these numbers; EditPropertiesWritesFileAndFolder expects 5
        // and 1234 for the files.
        docs->FirstCluster = 9;
        docs->Parent = &Folder;
        Folder.Children->push_back(std::move(docs));
        // Rows are made in Children order, so Row(0) to Row(3) are A.TXT, b.txt, EADME.TXT and
        // DOCS. UpdateListItem fills each row's Caption and SubItems from its item.
        for (const auto& child : *Folder.Children) {
            devices::TListItem& row = List.Items.emplace_back();
            row.Data = child.get();
            child->UpdateListItem(row);
        }
    }
    void AddFile(const char* name, bool deleted) {
        auto file = std::make_unique<fat::TFATFile>();
        file->Drive = &Drive;
        file->Name = name;
        file->FirstCharLost = deleted;
        file->Status = deleted ? devices::StatusDeleted : devices::StatusLive;
        file->FirstCluster = 5;
        file->Size = 1234;
        file->Parent = &Folder;
        Folder.Children->push_back(std::move(file));
    }
    // No bounds check: only the indexes 0 to 3 are valid.
    devices::TListItem& Row(int index) { return List.Items[static_cast<size_t>(index)]; }
};

} // namespace

class TCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void DirSelectPreselectsTheFatAndReturnsTheChosenFolder();
    void DirSelectFollowsATypedPathAndKeepsFieldsOnCancel();
    void SavingThroughTheDialogWritesIntoTheChosenFolder();

    void FindStartBuildsThePatternAndLocksTheName();
    void FindStopEscapeAndCloseBoxEndTheWaitAsStop();
    void FindQuittingTheApplicationEndsTheWait();
    void FindKeepsTheNewestFiveHitsInView();
    void FindByNameThroughTheWindow();
    void FindCloseBoxDuringTheWalkKeepsTheHitsSoFar();
    void FindShowsEachHitsFolderAndFillsTheListInBatches();

    void PropertiesRefuseOKUntilBothNumbersAreUnsigned32();
    void PropertiesReturnTheEditsOnlyOnOK();
    void EditPropertiesWritesFileAndFolder();

    void RenameReportsAClashWithTheOldName();
    void RenameAcceptsANewName();
};

void TCommandTest::initTestCase() {
    // Built once for the whole run. If mkfs.fat or mtools is missing, initTestCase fails and Qt
    // Test runs none of the tests.
    g_Image = new TImage;
    QVERIFY2(g_Image->Make(), "making the test image with mkfs.fat and mtools failed");
}

void TCommandTest::cleanupTestCase() {
    delete g_Image;
    g_Image = nullptr;
}

void TCommandTest::DirSelectPreselectsTheFatAndReturnsTheChosenFolder() {
    test::TTempDir dir;
    QVERIFY(QDir().mkpath(QString::fromStdString(dir.File("Saved"))));
    app::TDirSelectDialogWindow window;
    app::TDirSelectDialogWindow& dialog = window;
    // Three choices with index 2 preselected. The modal action then picks 1, so the result shows
    // the dialog writes the combo's final index back.
    dialog.FATChoices = {"no FAT (consecutive)", "FAT 1", "FAT 2"};
    dialog.SelectedFAT = 2;
    // SelectDirectory sets the starting folder, which the tree, the path box and Label2 show when
    // the dialog opens.
    QVERIFY(window.SelectDirectory(QString::fromStdString(dir.Path())));
    const QString saved = QString::fromStdString(dir.File("Saved"));

    QStringList shown;
    int preselected = -1;
    WhenModal([&](QDialog&) {
        shown = Texts(window.ComboBoxFAT);
        preselected = window.ComboBoxFAT->currentIndex();
        // Label2 shows the chosen folder with a trailing slash and follows the tree's current
        // index as it moves.
        QCOMPARE(window.Label2->text(), QString::fromStdString(dir.Path()) + "/");
        auto* model = static_cast<QFileSystemModel*>(window.ShellTreeView1->model());
        window.ShellTreeView1->setCurrentIndex(model->index(saved));
        QCOMPARE(window.Label2->text(), saved + "/");
        QCOMPARE(window.ShellComboBox1->currentText(), saved);
        window.ComboBoxFAT->setCurrentIndex(1);
        // Return in the tree accepts the dialog, which Execute reports as true.
        QTest::keyClick(window.ShellTreeView1, Qt::Key_Return);
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(shown, (QStringList{"no FAT (consecutive)", "FAT 1", "FAT 2"}));
    QCOMPARE(preselected, 2);
    QVERIFY2(!window.ComboBoxFAT->isEditable(), "a pure selection list: no typed FAT choice");
    QCOMPARE(dialog.SelectedFAT, 1);
    QCOMPARE(QString::fromStdString(dialog.Directory), saved);

    // Label3 is found by object name. It must begin with the fixed notice and carry
    // app::VendorPhone.
    const QString notice = window.findChild<QLabel*>("Label3")->text();
    QVERIFY(notice.startsWith(QString::fromUtf8("如果您恢复出来的文件有损坏，请联系我们，")));
    QVERIFY(notice.contains(app::VendorPhone));
}

void TCommandTest::DirSelectFollowsATypedPathAndKeepsFieldsOnCancel() {
    test::TTempDir dir;
    QVERIFY(QDir().mkpath(QString::fromStdString(dir.File("a/b"))));
    const QString a = QString::fromStdString(dir.File("a"));
    app::TDirSelectDialogWindow window;
    window.FATChoices = {"no FAT (consecutive)", "FAT 1"};
    window.SelectedFAT = 0;
    // A sentinel Directory shows that a cancelled dialog leaves the fields untouched.
    window.Directory = "unchanged";
    QVERIFY(window.SelectDirectory(a));
    QLineEdit* path = window.ShellComboBox1->lineEdit();

    WhenModal([&](QDialog& dialog) {
        // The path box lists the folders above the chosen one.
        QCOMPARE(window.ShellComboBox1->itemText(0), QString("/"));
        QCOMPARE(window.ShellComboBox1->itemText(window.ShellComboBox1->count() - 1), a);
        path->setText(a + "/b");
        QTest::keyClick(path, Qt::Key_Return);
        QVERIFY2(dialog.isVisible(), "Enter in the path box moves to the folder only");
        QCOMPARE(window.ChosenPath(), a + "/b");
        QCOMPARE(window.Label2->text(), a + "/b/");
        // Relative to the chosen folder, and nothing happens for a path that is no folder.
        path->setText("..");
        QTest::keyClick(path, Qt::Key_Return);
        QCOMPARE(window.ChosenPath(), a);
        // A path that is no folder is ignored, and the box is set back to the current folder.
        path->setText(a + "/missing");
        QTest::keyClick(path, Qt::Key_Return);
        QCOMPARE(window.ChosenPath(), a);
        QCOMPARE(path->text(), a);
        window.ComboBoxFAT->setCurrentIndex(1);
        // Button2 cancels, so the FAT choice changed to 1 just before must not reach SelectedFAT.
        window.Button2->click();
    });
    QVERIFY(!window.Execute());
    QCOMPARE(window.SelectedFAT, 0);
    QCOMPARE(window.Directory, std::string("unchanged"));
}

void TCommandTest::SavingThroughTheDialogWritesIntoTheChosenFolder() {
    TWorld world;
    fat::TFATdrive& drive = world.Drive();
    // Two FATs make index 2 a valid choice in the accepted save at the end of this test.
    QCOMPARE(drive.NumberOfFATs(), uint8_t{2});
    // FAT 1 in use is what the "Root" case expects to find preselected.
    drive.FATInUse = 1;
    devices::TListView list;
    drive.Root().FillList(list, false);
    auto row = std::find_if(list.Items.begin(), list.Items.end(),
                            [](const devices::TListItem& item) { return item.Caption == "B.TXT"; });
    QVERIFY(row != list.Items.end());
    // Only B.TXT is selected, so a successful save writes exactly one file.
    row->Selected = true;

    test::TTempDir destination;
    app::TDirSelectDialogWindow window;
    QVERIFY(window.SelectDirectory(QString::fromStdString(destination.Path())));
    models::TStatusDialog status;
    // The selection saved as the window saves it: the dialog asked, its answer handed over.
    const auto save = [&](bool deletedMode) {
        output::TSaveRequest request;
        request.Items = output::SelectedSaveItems(list);
        request.DeletedMode = deletedMode;
        // A cancelled destination dialog yields an empty report with FilesSaved 0 and saves
        // nothing.
        if (!window.AskDestination(drive, request)) {
            return output::TSaveReport{};
        }
        models::TOperation operation(drive.Context(), status);
        return output::SaveItems(drive, request, operation);
    };

    // From "Root" the drive's FAT in use is preselected, from "Deleted" no FAT.
    struct TCase {
        bool DeletedMode;
        int Preselected;
    };
    for (const TCase& c : {TCase{false, 1}, TCase{true, 0}}) {
        int preselected = -1;
        WhenModal([&](QDialog& dialog) {
            preselected = window.ComboBoxFAT->currentIndex();
            // Rejecting here takes the cancel path, so neither case saves a file.
            dialog.reject();
        });
        const output::TSaveReport report = save(c.DeletedMode);
        QCOMPARE(preselected, c.Preselected);
        QCOMPARE(report.FilesSaved, uint64_t{0});
    }

    WhenModal([&](QDialog&) {
        window.ComboBoxFAT->setCurrentIndex(2);
        // Button1 accepts; SelectedFAT must take the index 2 chosen here.
        window.Button1->click();
    });
    const output::TSaveReport report = save(false);
    QCOMPARE(report.FilesSaved, uint64_t{1});
    QCOMPARE(window.SelectedFAT, 2);
    // The saved file must equal exactly the five bytes that printf put into the image.
    const std::vector<std::byte> bytes = test::ReadWholeFile(destination.File("B.TXT"));
    QCOMPARE(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
             std::string("hello"));
}

void TCommandTest::FindStartBuildsThePatternAndLocksTheName() {
    app::TFindDialogWindow window;
    window.EditName->setText("report"); // the previous search's text stays
    window.ListBoxFound->addItem("old hit");
    window.LabelHits->setText("1");
    // Leftovers of a previous search that Execute must clear before it waits.
    window.LabelScanning->setText("\\OLD");

    bool clearedAndFree = false;
    WhenWaiting(window, [&] {
        // Checked inside the wait: the window is shown and not modal, old hits and labels are
        // gone, and the name is still editable with its old text.
        clearedAndFree = window.isVisible() && !window.isModal() &&
                         window.ListBoxFound->count() == 0 && window.LabelHits->text().isEmpty() &&
                         window.LabelScanning->text().isEmpty() && window.EditName->isEnabled() &&
                         window.ButtonStart->isEnabled() && window.EditName->text() == "report";
        QTest::keyClick(window.EditName, Qt::Key_Return); // Start is the default button
    });
    QVERIFY(window.Execute());
    QVERIFY(clearedAndFree);
    // A bare word is wrapped in asterisks so it matches anywhere in a name: "report" becomes
    // "*report*". The second search shows that a text with a wildcard, "*.txt", is kept as typed.
    QCOMPARE(window.Pattern, std::string("*report*"));
    QVERIFY(window.Started && !window.Stopped);
    QVERIFY(!window.EditName->isEnabled());
    QVERIFY(!window.ButtonStart->isEnabled());
    QVERIFY2(window.isVisible(), "the search shows its progress in the dialog");

    // Stop during the search only sets Stopped; the search hides the dialog.
    window.ButtonCancel->click();
    QVERIFY(window.Stopped);
    QVERIFY(window.isVisible());
    // The search itself would hide the window at its end; the test does so here.
    window.Hide();

    // The next search unlocks the edit again.
    bool unlocked = false;
    WhenWaiting(window, [&] {
        unlocked = window.EditName->isEnabled() && window.ButtonStart->isEnabled() &&
                   !window.Started && !window.Stopped;
        window.EditName->setText("*.txt");
        window.ButtonStart->click();
    });
    QVERIFY(window.Execute());
    QVERIFY(unlocked);
    QCOMPARE(window.Pattern, std::string("*.txt"));
}

void TCommandTest::FindStopEscapeAndCloseBoxEndTheWaitAsStop() {
    struct TCase {
        const char* Name;
        std::function<void(app::TFindDialogWindow&)> Stop;
    };
    // Three ways out of the wait. Each must set Stopped at once, leave Started false and hide the
    // window.
    const TCase cases[] = {
        {"Stop button", [](app::TFindDialogWindow& w) { w.ButtonCancel->click(); }},
        {"Escape", [](app::TFindDialogWindow& w) { QTest::keyClick(w.EditName, Qt::Key_Escape); }},
        {"close box", [](app::TFindDialogWindow& w) { w.close(); }},
    };
    for (const TCase& c : cases) {
        // A new window for each case, so no flag carries over from the previous one.
        app::TFindDialogWindow window;
        bool stoppedAtOnce = false;
        WhenWaiting(window, [&] {
            c.Stop(window);
            stoppedAtOnce = window.Stopped;
        });
        QVERIFY2(!window.Execute(), c.Name);
        QVERIFY2(stoppedAtOnce && !window.Started, c.Name);
        QVERIFY2(window.isHidden(), c.Name);
    }
}

void TCommandTest::FindQuittingTheApplicationEndsTheWait() {
    app::TFindDialogWindow window;
    bool returned = false;
    bool result = true;
    bool rescued = false;
    // Execute runs inside an outer timer, so its wait is a nested loop under
    // QCoreApplication::exec. The inner quit is queued to fire once that wait is processing
    // events.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        result = window.Execute();
        returned = true;
    });
    // Should the quit not end the wait, Stop does, so that the test ends and fails.
    QTimer::singleShot(10000, [&] {
        rescued = true;
        window.ButtonCancel->click();
        QCoreApplication::quit();
    });
    // exec returns after the quit. If the wait ignored the quit, the ten-second shot sets rescued
    // and the test fails on it.
    QCoreApplication::exec();
    QVERIFY(returned);
    QVERIFY(!rescued);
    QVERIFY(!result);
    QVERIFY(window.Stopped);
    QVERIFY(window.isHidden());
}

void TCommandTest::FindKeepsTheNewestFiveHitsInView() {
    app::TFindDialogWindow window;
    window.show();
    // Item rectangles only mean something once the list is laid out on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QListWidget* list = window.ListBoxFound;
    const QRect viewport = list->viewport()->rect();
    // For each n, the newest five hits, rows n-5 to n-1, must lie fully in the viewport after
    // AddHit scrolls. For n = 9 these are rows 4 to 8.
    for (int n = 1; n <= 9; ++n) {
        window.AddHit("hit " + std::to_string(n));
        QCOMPARE(window.LabelHits->text(), QString::number(n));
        for (int row = std::max(0, n - 5); row < n; ++row) {
            QVERIFY2(viewport.contains(list->visualItemRect(list->item(row))),
                     qPrintable(QString("hit %1 of %2 is out of view").arg(row + 1).arg(n)));
        }
    }
    // After nine hits, row 0 has scrolled fully out of view.
    QVERIFY2(!viewport.intersects(list->visualItemRect(list->item(0))), "older hits scroll away");
    QCOMPARE(list->item(8)->text(), QString("hit 9"));
}

void TCommandTest::FindByNameThroughTheWindow() {
    TWorld world;
    fat::TFATdrive& drive = world.Drive();
    app::TFindDialogWindow window;

    struct TCase {
        const char* Typed;
        QStringList Hits;
    };
    // Matching ignores letter case and walks into DOCS. "report" becomes *report* and finds three
    // names. "*.txt" needs the name to end in .txt, so it finds Notes.txt but not a.txt.bak.
    // "a?txt" becomes *a?txt*, where ? takes the dot in A.TXT and a.txt.bak. The empty text finds
    // all eight entries, including the folder DOCS.
    const TCase cases[] = {
        {"report", {"Report.doc", "my_report", "REPORT.TXT"}},
        {"*.txt", {"REPORT.TXT", "A.TXT", "B.TXT", "Notes.txt"}},
        {"a?txt", {"A.TXT", "a.txt.bak"}}, // no dot: *a?txt*
        {"",
         {"Report.doc", "my_report", "REPORT.TXT", "A.TXT", "B.TXT", "a.txt.bak", "DOCS",
          "Notes.txt"}},
    };
    for (const TCase& c : cases) {
        WhenWaiting(window, [&] {
            window.EditName->clear();
            QTest::keyClicks(window.EditName, c.Typed);
            window.ButtonStart->click();
        });
        // FindByName runs the window's wait itself and then walks the drive; it answers true when
        // Start was pressed.
        QVERIFY2(fat::FindByName(drive, window), c.Typed);
        QCOMPARE(Sorted(Texts(window.ListBoxFound)), Sorted(c.Hits));
        // Hits are also kept as children of drive.SearchedDir, which must list the same names as
        // the window.
        QCOMPARE(Sorted(DisplayNames(*drive.SearchedDir)), Sorted(c.Hits));
        // An empty label means no hits; every case here has hits, so the count itself is compared.
        QCOMPARE(window.LabelHits->text(),
                 c.Hits.isEmpty() ? QString() : QString::number(c.Hits.size()));
        QVERIFY2(window.isHidden(), c.Typed);
    }

    // Stop before Start leaves the last results.
    WhenWaiting(window, [&] { window.ButtonCancel->click(); });
    QVERIFY(!fat::FindByName(drive, window));
    // Eight is the count of the last case, the empty pattern, so those results survived the
    // stopped search.
    QCOMPARE(drive.SearchedDir->Children->size(), size_t{8});
}

void TCommandTest::FindCloseBoxDuringTheWalkKeepsTheHitsSoFar() {
    TWorld world;
    fat::TFATdrive& drive = world.Drive();
    app::TFindDialogWindow window;
    WhenWaiting(window, [&] {
        window.EditName->clear();
        window.ButtonStart->click();
        // Reaches the dialog at the search's first PumpMessages.
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    });
    QVERIFY(fat::FindByName(drive, window));
    QVERIFY(window.Stopped);
    QVERIFY(window.isHidden());
    // Closed at the first message pump, the walk stops before all eight entries are found, and
    // what it did find stays both in SearchedDir and in the list.
    QVERIFY(drive.SearchedDir->Children->size() < size_t{8});
    QCOMPARE(DisplayNames(*drive.SearchedDir), Texts(window.ListBoxFound));
}

void TCommandTest::FindShowsEachHitsFolderAndFillsTheListInBatches() {
    TWorld world;
    fat::TFATdrive& drive = world.Drive();
    app::TFindDialogWindow window;
    int insertions = 0;
    // Each rowsInserted signal is one insertion into the list model; adding the hits one at a time
    // would give eight.
    QObject::connect(window.ListBoxFound->model(), &QAbstractItemModel::rowsInserted,
                     [&] { ++insertions; });
    WhenWaiting(window, [&] {
        window.EditName->clear();
        window.ButtonStart->click();
    });
    QVERIFY(fat::FindByName(drive, window));
    QStringList shown;
    for (int i = 0; i < window.ListBoxFound->count(); ++i) {
        const QListWidgetItem* item = window.ListBoxFound->item(i);
        // FolderRole holds the hit's folder as the program prints it, such as Root or Root\DOCS.
        shown << item->text() + " in " + item->data(app::TFindDialogWindow::FolderRole).toString();
    }
    QCOMPARE(Sorted(shown), Sorted({"Report.doc in Root", "my_report in Root", "REPORT.TXT in Root",
                                    "A.TXT in Root", "B.TXT in Root", "a.txt.bak in Root",
                                    "DOCS in Root", "Notes.txt in Root\\DOCS"}));
    // Eight hits, not eight layouts of the list.
    QVERIFY2(insertions < 3, qPrintable(QString::number(insertions)));
}

void TCommandTest::PropertiesRefuseOKUntilBothNumbersAreUnsigned32() {
    struct TCase {
        const char* Cluster;
        const char* Size;
        bool Accepted;
        // These defaults equal the values set before each showing, so a refused case must leave
        // both fields as they were.
        uint32_t ClusterRead = 7;
        uint32_t SizeRead = 8;
    };
    // Both fields must be plain ASCII decimal digits within 0 to 4294967295. Leading zeros are
    // allowed, so 0004294967295 reads as 4294967295. Signs, spaces, hex, fractions, non-ASCII
    // digits, empty text and 4294967296 are refused.
    const TCase cases[] = {
        {"12", "34", true, 12, 34},
        {"4294967295", "0", true, 4294967295u, 0},
        {"0004294967295", "007", true, 4294967295u, 7},
        {"4294967296", "0", false},
        {"0", "99999999999999999999", false},
        {"", "1", false},
        {"1", "", false},
        {"-1", "1", false},
        {"+1", "1", false},
        {" 1", "1", false},
        {"1a", "1", false},
        {"0x10", "1", false},
        {"1", "1.5", false},
        {"1", "\u0663", false}, // ARABIC-INDIC DIGIT THREE
    };
    app::TItemPropertiesDialog dialog;
    for (const TCase& c : cases) {
        const QString what = QString("cluster '%1', size '%2'").arg(c.Cluster, c.Size);
        dialog.ItemCluster = 7;
        dialog.ItemSize = 8;
        // Starts opposite to the expected value, so a skipped action fails the check.
        bool enabled = !c.Accepted;
        bool stayed = false;
        WhenModal([&](QDialog&) {
            // OK starts enabled because the preset 7 and 8 are valid numbers.
            QVERIFY(dialog.OKBtn->isEnabled());
            dialog.EditCluster->setText(QString::fromUtf8(c.Cluster));
            dialog.EditSize->setText(QString::fromUtf8(c.Size));
            enabled = dialog.OKBtn->isEnabled();
            // Return in the name field presses the default button; for refused numbers the dialog
            // must stay open.
            QTest::keyClick(dialog.EditName, Qt::Key_Return);
            stayed = dialog.isVisible();
            if (stayed) {
                dialog.accept(); // refused as well while the numbers do not read
                stayed = dialog.isVisible();
            }
        });
        QCOMPARE(dialog.Execute(), c.Accepted);
        QVERIFY2(enabled == c.Accepted, qPrintable(what));
        QVERIFY2(stayed == !c.Accepted, qPrintable(what));
        QVERIFY2(dialog.ItemCluster == c.ClusterRead && dialog.ItemSize == c.SizeRead,
                 qPrintable(what));
    }
}

void TCommandTest::PropertiesReturnTheEditsOnlyOnOK() {
    app::TItemPropertiesDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("Item properties"));
    dialog.ItemName = "OLD.TXT";
    dialog.ItemCluster = 4294967295u;
    dialog.ItemSize = 0;

    QStringList shown;
    WhenModal([&](QDialog&) {
        shown = {dialog.EditName->text(), dialog.EditCluster->text(), dialog.EditSize->text()};
        dialog.EditName->setText("NEW.TXT");
        dialog.EditCluster->setText("3");
        // Escape rejects, so the edited name and cluster must not reach the fields.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(shown, (QStringList{"OLD.TXT", "4294967295", "0"}));
    QCOMPARE(dialog.ItemName, std::string("OLD.TXT"));
    QCOMPARE(dialog.ItemCluster, 4294967295u);

    WhenModal([&](QDialog&) {
        shown = {dialog.EditName->text(), dialog.EditCluster->text()};
        // A non-ASCII name checks that ItemName comes back as the UTF-8 bytes of the same literal.
        dialog.EditName->setText(QString::fromUtf8("新文件.txt"));
        dialog.EditCluster->setText("3");
        dialog.EditSize->setText("4096");
        dialog.OKBtn->click();
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(shown, (QStringList{"OLD.TXT", "4294967295"})) /* every showing starts afresh */;
    QCOMPARE(dialog.ItemName, std::string("新文件.txt"));
    QCOMPARE(dialog.ItemCluster, 3u);
    QCOMPARE(dialog.ItemSize, 4096u);

    // A deleted or found file's grade and the picture of its clusters are shown, not
    // edited; other items have neither.
    using enum fat::TClusterUse;
    // Two showings: one with a grade and a map starting at cluster 70, and one with neither.
    for (const std::string grade : {"partial", ""}) {
        dialog.ItemGrade = grade;
        dialog.ItemMap = grade.empty() ? fat::TClusterMap{}
                                       : fat::TClusterMap{70, {Read, Taken, Read, Contested}};
        bool shownGrade = false;
        bool shownMap = false;
        QString text;
        QString mapText;
        WhenModal([&](QDialog&) {
            shownGrade = dialog.GradeLabel->isVisible();
            shownMap = dialog.MapView->isVisible();
            text = dialog.GradeLabel->text();
            mapText = dialog.MapText->text();
            dialog.reject();
        });
        QVERIFY(!dialog.Execute());
        QCOMPARE(shownGrade, !grade.empty());
        QCOMPARE(shownMap, !grade.empty());
        QCOMPARE(text, QString::fromStdString(grade));
        if (!grade.empty()) {
            QCOMPARE(mapText, QString("Clusters from 70: 2 read, 1 also claimed by another file, "
                                      "1 passed over (another file's)"));
        }
    }
}

void TCommandTest::EditPropertiesWritesFileAndFolder() {
    TFolderFixture f;
    // Row 2 is EADME.TXT, the deleted file whose first character was lost.
    auto& deleted = static_cast<fat::TFATFile&>(*f.Row(2).Data);
    const std::string shownName = devices::ReplaceDeletedChar(deleted);

    // A deleted file confirmed as it is keeps its deleted-character text for good.
    QStringList shown;
    WhenModal([&](QDialog& dialog) {
        shown = {dialog.findChild<QLineEdit*>("EditName")->text(),
                 dialog.findChild<QLineEdit*>("EditCluster")->text(),
                 dialog.findChild<QLineEdit*>("EditSize")->text()};
        dialog.findChild<QLineEdit*>("EditCluster")->setText("77");
        dialog.findChild<QLineEdit*>("EditSize")->setText("99");
        dialog.accept();
    });
    // Accepting stores the displayed form as the new Name and clears FirstCharLost, so the text
    // shown for the lost character becomes part of the name.
    QVERIFY(app::EditProperties(nullptr, f.Row(2)));
    QCOMPARE(shown, (QStringList{QString::fromStdString(shownName), "5", "1234"}));
    QCOMPARE(deleted.Name, shownName);
    QVERIFY(!deleted.FirstCharLost);
    QCOMPARE(deleted.FirstCluster, 77u);
    QCOMPARE(deleted.Size, 99u);
    QCOMPARE(f.Row(2).Caption, shownName);
    // SubItems[0] holds the size and SubItems[2] the first cluster, both refreshed after the edit.
    QCOMPARE(f.Row(2).SubItems[0], std::string("99"));
    QCOMPARE(f.Row(2).SubItems[2], std::string("77"));

    // A folder shows size 0, and a size typed for it goes nowhere.
    auto& docs = static_cast<fat::TFATDirectory&>(*f.Row(3).Data);
    WhenModal([&](QDialog& dialog) {
        shown = {dialog.findChild<QLineEdit*>("EditSize")->text()};
        dialog.findChild<QLineEdit*>("EditName")->setText("PAPERS");
        dialog.findChild<QLineEdit*>("EditCluster")->setText("12");
        dialog.findChild<QLineEdit*>("EditSize")->setText("500");
        dialog.accept();
    });
    QVERIFY(app::EditProperties(nullptr, f.Row(3)));
    QCOMPARE(shown, QStringList{"0"});
    QCOMPARE(docs.Name, std::string("PAPERS"));
    QCOMPARE(docs.FirstCluster, 12u);
    QCOMPARE(f.Row(3).Caption, std::string("PAPERS"));
    // A folder's size column stays empty even though 500 was typed.
    QCOMPARE(f.Row(3).SubItems[0], std::string());

    // Cancel changes nothing; a row without an item shows no dialog.
    WhenModal([&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("EditName")->setText("X");
        dialog.reject();
    });
    QVERIFY(!app::EditProperties(nullptr, f.Row(0)));
    QCOMPARE(f.Row(0).Data->Name, std::string("A.TXT"));
    devices::TListItem empty;
    // An empty row has no Data, so no dialog opens and EditProperties returns false; no WhenModal
    // is queued for this call.
    QVERIFY(!app::EditProperties(nullptr, empty));
}

void TCommandTest::RenameReportsAClashWithTheOldName() {
    struct TCase {
        int Row;
        std::string Typed;
    };
    // probe only supplies the deleted file's display name; each case below gets a fresh fixture.
    TFolderFixture probe;
    const std::string deletedShown = devices::ReplaceDeletedChar(*probe.Row(2).Data);
    const TCase cases[] = {
        {0, "DOCS"},       // a sibling folder
        {3, "b.txt"},      // a sibling file, from a folder
        {0, deletedShown}, // a deleted sibling by its display name
        {0, "A.TXT"},      // unchanged: the item clashes with itself
        {2, deletedShown},
    };
    for (const TCase& c : cases) {
        TFolderFixture f;
        devices::TListItem& row = f.Row(c.Row);
        const std::string oldShown = devices::ReplaceDeletedChar(*row.Data);
        const std::string oldName = row.Data->Name;
        // paOK answers the information box, and Shown records it so that its text, icon and
        // buttons can be checked.
        test::TScriptedPrompter prompter(f.Session.Prompter, platform::TPromptAnswer::paOK);
        std::string name = c.Typed;
        QVERIFY2(!app::RenameItem(f.List, row, name), c.Typed.c_str());
        // On a clash the name is reset to the item's old displayed name, ready for the caller's
        // edit box.
        QCOMPARE(name, oldShown);
        QCOMPARE(row.Caption, oldShown);
        QCOMPARE(row.Data->Name, oldName);
        QCOMPARE(prompter.Shown().size(), size_t{1});
        const platform::TPrompt& prompt = prompter.Shown().front();
        QCOMPARE(prompt.Text, oldShown + " cannot be renamed: an item with this name already "
                                         "exists. Please choose another name.");
        QVERIFY(prompt.Icon == platform::TPromptIcon::piInformation);
        QVERIFY(prompt.Buttons == platform::TPromptButtons::pbOK);
    }
}

void TCommandTest::RenameAcceptsANewName() {
    // One prompter serves all three fixtures. No box is expected from any of them, which the final
    // check confirms.
    test::TScriptedPrompter prompter(platform::TPromptAnswer::paOK);
    {
        // Another letter case is another name.
        TFolderFixture f(&prompter);
        // A.TXT becomes B.TXT even though b.txt exists, because the clash check compares names
        // with letter case.
        std::string name = "B.TXT";
        QVERIFY(app::RenameItem(f.List, f.Row(0), name));
        QCOMPARE(f.Row(0).Data->Name, std::string("B.TXT"));
        QCOMPARE(f.Row(0).Caption, std::string("B.TXT"));
    }
    {
        // A deleted file's lost first character is no longer put before the new name.
        TFolderFixture f(&prompter);
        std::string name = "README.TXT";
        QVERIFY(app::RenameItem(f.List, f.Row(2), name));
        QCOMPARE(f.Row(2).Data->Name, std::string("README.TXT"));
        QVERIFY(!f.Row(2).Data->FirstCharLost);
        QCOMPARE(f.Row(2).Caption, std::string("README.TXT"));
        // The size column is refreshed and still reads 1234.
        QCOMPARE(f.Row(2).SubItems[0], std::string("1234"));
    }
    {
        // Without an item or a parent folder nothing is renamed and nothing asked.
        TFolderFixture f(&prompter);
        std::string name = "X";
        devices::TListItem empty;
        QVERIFY(!app::RenameItem(f.List, empty, name));
        // With Parent cleared there is no folder whose siblings could be checked, so the rename is
        // refused.
        f.Row(1).Data->Parent = nullptr;
        QVERIFY(!app::RenameItem(f.List, f.Row(1), name));
        QCOMPARE(f.Row(1).Data->Name, std::string("b.txt"));
        // name is left as typed, unlike a clash, which resets it.
        QCOMPARE(name, std::string("X"));
    }
    QVERIFY(prompter.Shown().empty());
}

// QTEST_MAIN creates the QApplication the dialogs need and runs each private slot in turn.
QTEST_MAIN(TCommandTest)
#include "command_test.moc"
