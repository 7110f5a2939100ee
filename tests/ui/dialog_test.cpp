/*
 * Qt Test cases for the drive-selection dialog, its drive preview, the disk bar and the sector,
 * cluster and FAT-choice dialogs, run against real FAT images built once with mkfs.fat, sfdisk and
 * mtools. initTestCase builds a TImages into g_Images; each test wraps some of those images in a
 * TWorld, which attaches and scans them in a recovery session, and most add a TDriveDialog that
 * finds the dialog's controls by object name and records the rescan and search callbacks. Modal
 * showings are driven by WhenShown, which queues the checks to run inside the dialog's own event
 * loop. Tests often set drive fields such as FATInUse directly, then check what the dialog shows
 * and what it hands back.
 */
#include "app/drive_dialog.h"
#include "app/fat_select_dialog.h"
#include "app/main_window.h"
#include "app/preview_drv_dialog.h"
#include "devices/device.h"
#include "fat/fat_drive.h"
#include "fat/session.h"
#include "models/status_dialog.h"
#include "support/image_tools.h"
#include "support/scripted_prompter.h"
#include "ui/disk_bar.h"
#include "ui/range_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <functional>
#include <memory>

using namespace tw;
using app::TDriveDlg;
using test::Quote;

namespace {

// Put before every mtools command: it turns off mtools' sanity checks on the image and fixes the
// locale, so the commands behave the same on every machine.
const std::string Mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";

/// Runs action once the modal dialog that the next statement opens is showing; a dialog
/// that action left open (a failed check returns early) is cancelled, so no test hangs.
void WhenShown(QDialog& dialog, std::function<void()> action) {
    // With the dialog as context object, the zero-delay timer fires from the event loop that the
    // modal Execute starts, so the action sees the dialog already showing. The dialog is captured
    // by reference, so it must outlive the showing.
    QTimer::singleShot(0, &dialog, [&dialog, action = std::move(action)] {
        action();
        // Rejecting whatever is still open ends Execute even when a QVERIFY inside the action
        // returned early.
        if (dialog.isVisible()) {
            dialog.reject();
        }
    });
}

// Finds a named descendant of the given type. A missing name calls qFatal, which stops the whole
// run instead of failing one test.
template <typename T> T* Child(QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(name);
    if (!child) {
        qFatal("no child %s", name);
    }
    return child;
}

// Collects the visible row texts in order, so a whole list can be compared in one QCOMPARE.
QStringList Texts(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

// The same for a combo box, taking each item's text in index order.
QStringList Texts(QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) {
        texts << combo->itemText(i);
    }
    return texts;
}

/// Images made once: a 32 MiB disk with a FAT16 partition "DATA" (two FATs, a few root
/// entries) and a FAT12 partition with one FAT whose label was wiped; a 1.44 MB floppy
/// "FLOPPY"; a FAT32 volume "BIGVOL" without a partition table.
struct TImages {
    test::TTempDir Dir;
    // The files live in Dir, so they are removed when the TImages is deleted in cleanupTestCase.
    std::string Disk = Dir.File("disk.img");
    std::string Floppy = Dir.File("floppy.img");
    std::string Fat32 = Dir.File("fat32.img");

    bool Make() {
        // mtools reads "image@@offset" as the filesystem at that byte offset: 2048 sectors × 512
        // bytes = 1048576 bytes, where the first partition starts.
        const std::string data = Quote(Disk + "@@" + std::to_string(2048 * 512));
        // Two 16384-sector (8 MiB) partitions on a 32 MiB disk. The chain stops at the first step
        // that fails, and Make returns false.
        return test::MakePartitionedImage(Disk, 32,
                                          "start=2048, size=16384, type=6\n"
                                          "start=18432, size=16384, type=1\n") &&
               test::Run("mkfs.fat -F 16 -s 1 -f 2 -n DATA --offset 2048 " + Quote(Disk) +
                         " 8192 >/dev/null 2>&1") &&
               test::Run("mkfs.fat -F 12 -f 1 --offset 18432 " + Quote(Disk) +
                         " 8192 >/dev/null 2>&1") &&
               // An all-zero label makes a drive without a name.
               test::Run("dd if=/dev/zero of=" + Quote(Disk) + " bs=1 seek=" +
                         std::to_string(18432 * 512 + 43) + " count=11 conv=notrunc status=none") &&
               test::Run("printf 'hello' > " + Quote(Dir.File("hello.txt"))) &&
               test::Run(Mtools + "mcopy -i " + data + " " + Quote(Dir.File("hello.txt")) +
                         " ::HELLO.TXT") &&
               test::Run(Mtools + "mcopy -i " + data + " " + Quote(Dir.File("hello.txt")) +
                         " '::a long name.txt'") &&
               test::Run(Mtools + "mcopy -i " + data + " " + Quote(Dir.File("hello.txt")) +
                         " ::GONE.TXT") &&
               test::Run(Mtools + "mdel -i " + data + " ::GONE.TXT") &&
               test::Run(Mtools + "mmd -i " + data + " ::DOCS") &&
               test::MakeFloppyImage(Floppy, "FLOPPY") &&
               test::Run("mkfs.fat -C -F 32 -n BIGVOL " + Quote(Fat32) + " 40000 >/dev/null 2>&1");
    }
};

// Set in initTestCase and deleted in cleanupTestCase, so every test slot in between can read it.
TImages* g_Images = nullptr;

/// A session with the given images attached and scanned.
struct TWorld {
    test::TSessionScope Scope;
    // A reference into Scope, so it is valid only as long as the TWorld lives.
    fat::TRecoverySession& Session = Scope.Session;

    // Images are attached in the given order, so device indices follow that order.
    explicit TWorld(const std::vector<std::string>& images) {
        for (const std::string& image : images) {
            Scope.AttachFile(image);
        }
        Detect();
    }
    void Detect() {
        // A fresh status object for each scan; Detect is also what the dialog's rescan callback
        // calls.
        models::TStatusDialog status;
        Session.DetectAll(status);
    }
    fat::TFATdrive& Drive(int index) {
        // The static_cast assumes the drive at this index is a FAT drive; only use it on indices
        // the test knows are FAT drives.
        return static_cast<fat::TFATdrive&>(*Session.DriveList.Items(index));
    }
};

/// A drive dialog over a world, its controls found by their names.
struct TDriveDialog {
    TDriveDlg* Dialog = nullptr;
    // Counts rescans that actually ran, so a test can see whether the rescan prompt was answered
    // yes.
    int Rescans = 0;
    // Every device handed to the search callback, in call order.
    std::vector<devices::TDevice*> Searched;
    // An optional hook run inside the search, used to add lost drives as if the search had found
    // them.
    std::function<void(devices::TDevice&)> OnFind;
    // Owns the dialog; Dialog is a plain pointer to the same object for shorter access.
    std::unique_ptr<TDriveDlg> Owner;

    QListWidget* Logical;
    QListWidget* Physical;
    QTabWidget* Pages;
    QPushButton* OK;
    QPushButton* Cancel;
    QPushButton* Find;
    QPushButton* Preview;
    QComboBox* FAT;
    QLabel* FATLabel;
    QCheckBox* SkipBad;
    QLabel* NoDevices;
    /// What the search answers: true when it ran, false when its range was cancelled.
    bool Searches = true;

    // The first callback is the rescan: it counts, scans the world again and reports success. The
    // second is the search: it records the device, runs OnFind if set, and returns Searches.
    explicit TDriveDialog(TWorld& world) {
        Owner = std::make_unique<TDriveDlg>(
            world.Session,
            [this, &world] {
                ++Rescans;
                world.Detect();
                return true;
            },
            [this](devices::TDevice& device) {
                Searched.push_back(&device);
                if (OnFind) {
                    OnFind(device);
                }
                return Searches;
            });
        Dialog = Owner.get();
        // Controls are looked up by their object names, so renaming a control in the dialog breaks
        // these lookups with qFatal.
        Logical = Child<QListWidget>(Dialog, "ListView1");
        Physical = Child<QListWidget>(Dialog, "ListView2");
        Pages = Child<QTabWidget>(Dialog, "PageControl1");
        OK = Child<QPushButton>(Dialog, "ButtonOK");
        Cancel = Child<QPushButton>(Dialog, "Button2");
        Find = Child<QPushButton>(Dialog, "ButtonFind");
        Preview = Child<QPushButton>(Dialog, "ButtonPreview");
        FAT = Child<QComboBox>(Dialog, "ComboBoxFAT");
        FATLabel = Child<QLabel>(Dialog, "LabelFAT");
        SkipBad = Child<QCheckBox>(Dialog, "CheckBoxSkipBadClus");
        NoDevices = Child<QLabel>(Dialog, "LabelNoDevices");
        // Fills the lists once so tests can select rows before any showing.
        Dialog->FillLists();
    }
    void SelectLogical(int row) { Logical->setCurrentRow(row); }
    void SelectPhysical(int row) { Physical->setCurrentRow(row); }
    void DoubleClickLogical(int row) {
        // Aims at the centre of the row's rectangle, which is in viewport coordinates, just as
        // DoubleClick expects.
        DoubleClick(Logical->visualItemRect(Logical->item(row)).center());
    }
    /// The events of a real double-click: press, release, press, double-click, release.
    void DoubleClick(QPoint at) {
        QWidget* viewport = Logical->viewport();
        // mouseClick sends the first press and release; the second press comes before the
        // double-click event, as Qt delivers them for a real double-click.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QMouseEvent event(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &event);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
};

} // namespace

// Each private slot is one test; QtTest runs them in declaration order, between initTestCase and
// cleanupTestCase.
class TDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void ListsShowEveryDriveAndOnlyBiosDisks();
    void ControlsFollowPageAndSelection();
    void FatChoicesShowCopiesAndStayInTheDialogUntilOk();
    void DoubleClickOnADriveConfirms();
    void PhysicalSelectionKeepsTheLogicalDriveConfirmable();
    void FindSearchesTheChosenDeviceAndShowsLostDrives();
    void ListsAreFilledAgainOnEveryActivation();
    void RescanAsksFirst();
    void EmptyDeviceListShowsHowToGetADevice();
    void OpeningAnImageAddsItsDrivesAndKeepsTheOthers();
    void PreviewShowsBootValuesAndLiveRootEntries();
    void RowsSayWhereEachDriveLies();
    void AnImageThatCannotBeReadIsSaidInOneMessage();
    void DiskBarLaysDrivesOutBySector();
    void DiskBarShowsTheChosenDisksDrivesAndPicksOneOnAClick();

    void SectorPresetCoversTheWholeDevice();
    void SectorDialogReturnsTheEditedRangeOnOkOnly();
    void SectorSlidersWriteTheEdits();
    void ClusterDialogDerivesEditsFromSlidersAcrossShowings();
    void FatSelectKeepsIndexUnlessConfirmed();
};

void TDialogTest::initTestCase() {
    // The C locale gives the dot and ungrouped digits that the expected texts such as "0.98 GB"
    // assume, on any host locale.
    QLocale::setDefault(QLocale::c());
    g_Images = new TImages;
    // A failure here ends initTestCase, and QtTest then skips every test.
    QVERIFY2(g_Images->Make(), "making the test images with mkfs.fat, sfdisk and mtools failed");
}

void TDialogTest::cleanupTestCase() {
    delete g_Images;
    g_Images = nullptr;
}

void TDialogTest::ListsShowEveryDriveAndOnlyBiosDisks() {
    // The floppy is attached first, so its rows come before the disk's.
    TWorld world({g_Images->Floppy, g_Images->Disk});
    TDriveDialog d(world);
    // The floppy answers as a disk and as a volume; only the disks are searched. Both are
    // named in Linux words: the image, its partitions in the order of their starts.
    QCOMPARE(Texts(d.Physical), (QStringList{"floppy.img  (1.4 MB)", "disk.img  (32.0 MB)"}));
    QCOMPARE(
        Texts(d.Logical),
        (QStringList{"FLOPPY on floppy.img", "DATA on partition 1 of disk.img",
                     "NONAME on partition 2 of disk.img", "FLOPPY on floppy.img as a volume"}));
    // The help label for an empty device list stays hidden once there is any device.
    QVERIFY(d.NoDevices->isHidden());
}

void TDialogTest::ControlsFollowPageAndSelection() {
    TWorld world({g_Images->Disk});
    TDriveDialog d(world);
    // The order of the flags is OK, Find, FAT box, FAT label, skip-bad box, Preview; every
    // expected list below uses that order.
    const auto enabled = [&] {
        return QList<bool>{d.OK->isEnabled(),       d.Find->isEnabled(),    d.FAT->isEnabled(),
                           d.FATLabel->isEnabled(), d.SkipBad->isEnabled(), d.Preview->isEnabled()};
    };
    using L = QList<bool>;
    // Nothing is selected yet, so every control is disabled.
    QCOMPARE(enabled(), (L{false, false, false, false, false, false}));
    d.SelectLogical(0);
    QCOMPARE(enabled(), (L{true, true, true, true, true, true}));
    // Preview is enabled with a drive selected but hidden.
    QVERIFY(d.Preview->isHidden());
    d.Dialog->SetActivePage(TDriveDlg::PhysicalPage);
    QCOMPARE(enabled(), (L{false, false, false, false, false, false}));
    // The physical page empties the FAT box.
    QCOMPARE(d.FAT->count(), 0);
    d.SelectPhysical(0);
    // A physical selection enables only Find.
    QCOMPARE(enabled(), (L{false, true, false, false, false, false}));
    d.Dialog->SetActivePage(TDriveDlg::LogicalPage);
    // Going back to the logical page brings back the drive selected there.
    QCOMPARE(enabled(), (L{true, true, true, true, true, true}));
    // A refill (every activation does one) keeps the selections.
    d.Dialog->FillLists();
    QCOMPARE(enabled(), (L{true, true, true, true, true, true}));
    // With false, the refill leaves every control disabled again.
    d.Dialog->FillLists(false);
    QCOMPARE(enabled(), (L{false, false, false, false, false, false}));
    // Skip-bad is checked by default and stays checked through all the page changes.
    QVERIFY(d.SkipBad->isChecked());
}

void TDialogTest::FatChoicesShowCopiesAndStayInTheDialogUntilOk() {
    TWorld world({g_Images->Disk});
    TDriveDialog d(world);
    d.SelectLogical(0);
    // Drive 0 is the FAT16 partition made with two FATs: "no" plus one entry per copy, so the
    // combo index equals FATInUse.
    QCOMPARE(Texts(d.FAT), (QStringList{"no", "1", "2"}));
    QCOMPARE(d.FAT->currentIndex(), int{world.Drive(0).FATInUse});
    d.SelectLogical(1);
    // Drive 1 is the FAT12 partition made with one FAT.
    QCOMPARE(Texts(d.FAT), (QStringList{"no", "1"}));
    // Kept to prove at the end that confirming drive 0 leaves drive 1 untouched.
    const int otherFat = world.Drive(1).FATInUse;

    // A FATInUse past the copies shows no choice; filling never writes FATInUse.
    world.Drive(0).FATInUse = 5;
    d.SelectLogical(0);
    // Index 5 is past the three choices, so the box shows none.
    QCOMPARE(d.FAT->currentIndex(), -1);
    QCOMPARE(int{world.Drive(0).FATInUse}, 5);

    // A choice is kept by the dialog through a refill (every activation makes one) and a
    // look at another drive, and never reaches the drive; Cancel drops it.
    int shownAgain = -1;
    WhenShown(*d.Dialog, [&] {
        d.SelectLogical(0);
        d.FAT->setCurrentIndex(2);
        d.Dialog->FillLists();
        d.SelectLogical(1);
        d.SelectLogical(0);
        // Index 2 survives the refill and the look at drive 1, because the dialog keeps the choice
        // itself.
        shownAgain = d.FAT->currentIndex();
        d.Cancel->click();
    });
    // Execute returns false on Cancel.
    QVERIFY(!d.Dialog->Execute());
    QCOMPARE(shownAgain, 2);
    // Cancel never wrote the choice to the drive.
    QCOMPARE(int{world.Drive(0).FATInUse}, 5);

    // The next showing starts from FATInUse; OK hands the choice over, even from the
    // physical page, whose FAT box is empty.
    int shownAfterCancel = 0;
    WhenShown(*d.Dialog, [&] {
        d.Dialog->SetActivePage(TDriveDlg::PhysicalPage);
        d.SelectPhysical(0);
        d.Dialog->SetActivePage(TDriveDlg::LogicalPage);
        d.SelectLogical(0);
        // After the cancelled showing the box starts again from FATInUse 5, which is -1.
        shownAfterCancel = d.FAT->currentIndex();
        d.FAT->setCurrentIndex(1);
        d.Dialog->SetActivePage(TDriveDlg::PhysicalPage);
        d.OK->click();
    });
    QVERIFY(d.Dialog->Execute());
    QCOMPARE(shownAfterCancel, -1);
    // DriveIndex and FATIndex are the dialog's results; the drives' FATInUse stays as it was.
    QCOMPARE(d.Dialog->DriveIndex, 0);
    QCOMPARE(d.Dialog->FATIndex, 1);
    QCOMPARE(int{world.Drive(0).FATInUse}, 5);
    QCOMPARE(int{world.Drive(1).FATInUse}, otherFat);
}

void TDialogTest::DoubleClickOnADriveConfirms() {
    TWorld world({g_Images->Disk});
    TDriveDialog d(world);
    // Unchecking here checks that OK reports the box through the SkipBad result.
    d.SkipBad->setChecked(false);
    // With FATInUse 1 the box preselects choice 1, which the double-click then confirms unchanged.
    world.Drive(1).FATInUse = 1;
    WhenShown(*d.Dialog, [&] {
        d.SelectLogical(1);
        // The double-click alone closes the dialog as accepted, with no click on OK.
        d.DoubleClickLogical(1);
    });
    QVERIFY(d.Dialog->Execute());
    QCOMPARE(d.Dialog->DriveIndex, 1);
    QCOMPARE(d.Dialog->FATIndex, 1);
    QCOMPARE(d.Dialog->SkipBad, false);

    // With nothing selected a double-click in the empty part of the list does nothing.
    bool stillOpen = false;
    WhenShown(*d.Dialog, [&] {
        // The disk gives two logical rows, so a point 5 pixels above the bottom of the viewport
        // hits no row.
        d.DoubleClick(QPoint(10, d.Logical->viewport()->height() - 5));
        stillOpen = d.Dialog->isVisible();
        d.Cancel->click();
    });
    QVERIFY(!d.Dialog->Execute());
    QVERIFY(stillOpen);
    // DriveIndex still holds the result of the earlier accepted showing.
    QCOMPARE(d.Dialog->DriveIndex, 1);
}

void TDialogTest::PhysicalSelectionKeepsTheLogicalDriveConfirmable() {
    TWorld world({g_Images->Disk});
    TDriveDialog d(world);
    // FATInUse 2 would preselect choice 2 on the logical page.
    world.Drive(0).FATInUse = 2;
    WhenShown(*d.Dialog, [&] {
        d.Dialog->SetActivePage(TDriveDlg::PhysicalPage);
        d.SelectPhysical(0);
        d.Dialog->SetActivePage(TDriveDlg::LogicalPage);
        d.SelectLogical(0);
        d.Dialog->SetActivePage(TDriveDlg::PhysicalPage);
        // The logical selection keeps OK enabled even while the physical page is showing.
        QVERIFY(d.OK->isEnabled());
        d.OK->click();
    });
    QVERIFY(d.Dialog->Execute());
    QCOMPARE(d.Dialog->DriveIndex, 0);
    // The physical page empties the FAT box: no choice, so the drive keeps its FATInUse.
    QCOMPARE(d.Dialog->FATIndex, -1);
    QCOMPARE(int{world.Drive(0).FATInUse}, 2);
}

void TDialogTest::FindSearchesTheChosenDeviceAndShowsLostDrives() {
    TWorld world({g_Images->Floppy, g_Images->Disk});
    TDriveDialog d(world);
    // The floppy was attached first, so device 1 is the disk.
    devices::TDevice* disk = world.Session.DeviceList.Items(1);

    // A cancelled range leaves the physical page showing; a search shows the logical page,
    // whatever it found.
    d.Dialog->SetActivePage(TDriveDlg::PhysicalPage);
    d.SelectPhysical(1);
    // Searches false makes the callback answer as if the range dialog were cancelled.
    d.Searches = false;
    d.Find->click();
    // Only the selected disk was searched.
    QCOMPARE(d.Searched, std::vector<devices::TDevice*>{disk});
    QCOMPARE(d.Pages->currentIndex(), TDriveDlg::PhysicalPage);
    d.Searches = true;
    d.Find->click();
    // A search that ran switches to the logical page even though it found nothing.
    QCOMPARE(d.Pages->currentIndex(), TDriveDlg::LogicalPage);
    d.Dialog->SetActivePage(TDriveDlg::PhysicalPage);

    d.OnFind = [&](devices::TDevice& device) {
        // Adds a lost drive from inside the search, as if the search had found it on the searched
        // device.
        world.Session.DriveList.AddLostDrive(device, 2048, 2048, 16384, true);
    };
    d.SelectPhysical(1);
    d.Find->click();
    QCOMPARE(d.Pages->currentIndex(), TDriveDlg::LogicalPage);
    // Four drives from the images plus the lost one, which is listed last.
    QCOMPARE(d.Logical->count(), 5);
    QVERIFY2(d.Logical->item(4)->text().startsWith("DATA (lost) on lost drive at sector ") &&
                 d.Logical->item(4)->text().endsWith(" of disk.img"),
             qPrintable(d.Logical->item(4)->text()));

    // On the logical page the search runs on the selected drive's device.
    d.OnFind = nullptr;
    d.SelectLogical(0);
    d.Find->click();
    // Logical drive 0 is the floppy, so the search goes to device 0, not to the disk selected
    // earlier on the physical page.
    QCOMPARE(d.Searched.back(), world.Session.DeviceList.Items(0));
}

void TDialogTest::ListsAreFilledAgainOnEveryActivation() {
    TWorld world({g_Images->Disk});
    TDriveDialog d(world);
    const int before = d.Logical->count();
    d.SelectLogical(0);
    // Added behind the dialog's back: only a refill can show it.
    world.Session.DriveList.AddLostDrive(*world.Session.DeviceList.Items(0), 2048, 2048, 16384,
                                         true);
    // A WindowActivate event alone triggers the refill, with no showing.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(d.Dialog, &activate);
    QCOMPARE(d.Logical->count(), before + 1);
    QCOMPARE(d.Logical->currentRow(), 0); // the selection stays
}

void TDialogTest::RescanAsksFirst() {
    TWorld world({g_Images->Disk});
    TDriveDialog d(world);
    QPushButton* rescan = Child<QPushButton>(d.Dialog, "Button3");
    // The scripted prompter answers the first confirmation No and the second Yes.
    test::TScriptedPrompter prompter(world.Session.Prompter);
    prompter.Script({platform::TPromptAnswer::paNo, platform::TPromptAnswer::paYes});

    d.SelectLogical(0);
    rescan->click();
    // Answered No: the callback never runs and the selection stays.
    QCOMPARE(d.Rescans, 0);
    QCOMPARE(d.Logical->currentRow(), 0);

    rescan->click();
    // Answered Yes: one rescan, the list rebuilt from the drive list, and the selection gone.
    QCOMPARE(d.Rescans, 1);
    QCOMPARE(d.Logical->count(), world.Session.DriveList.Count());
    QVERIFY(d.Logical->selectedItems().isEmpty());

    // Both clicks asked first, with the same caption, text, icon and buttons; the text is compared
    // exactly.
    QCOMPARE(prompter.Shown().size(), size_t{2});
    const platform::TPrompt& prompt = prompter.Shown().front();
    QCOMPARE(prompt.Caption, std::string("Rescan for drives"));
    QCOMPARE(prompt.Text, std::string("This will  also clear all 'lost drives' that have been "
                                      "found from the list!\r\nAre you sure to proceed? "));
    QVERIFY(prompt.Icon == platform::TPromptIcon::piInformation);
    QVERIFY(prompt.Buttons == platform::TPromptButtons::pbYesNo);
}

void TDialogTest::EmptyDeviceListShowsHowToGetADevice() {
    // No images: both lists are empty and only the help label shows.
    TWorld world({});
    TDriveDialog d(world);
    QCOMPARE(d.Logical->count(), 0);
    QCOMPARE(d.Physical->count(), 0);
    QVERIFY(!d.NoDevices->isHidden());
    // The help names both ways to get a device: membership of the "disk" group or opening an image
    // file.
    QVERIFY(d.NoDevices->text().contains("\"disk\" group"));
    QVERIFY(d.NoDevices->text().contains("image file"));
    WhenShown(*d.Dialog, [&] {
        QVERIFY(!d.OK->isEnabled());
        // Return must not accept while OK is disabled; the dialog stays open until Escape rejects
        // it.
        QTest::keyClick(d.Dialog, Qt::Key_Return);
        QVERIFY(d.Dialog->isVisible());
        QTest::keyClick(d.Dialog, Qt::Key_Escape);
    });
    QVERIFY(!d.Dialog->Execute());

    // OpenImage adds the image and refills at once, which hides the help label.
    QVERIFY(d.Dialog->OpenImage(QString::fromStdString(g_Images->Floppy)));
    QVERIFY(d.NoDevices->isHidden());
    QCOMPARE(d.Physical->count(), 1);
}

void TDialogTest::OpeningAnImageAddsItsDrivesAndKeepsTheOthers() {
    TWorld world({g_Images->Disk});
    fat::TRecoverySession& session = world.Session;
    devices::TDevice* disk = session.DeviceList.Items(0);
    // The lost drive becomes drive 2, after the disk's two partitions.
    session.DriveList.AddLostDrive(*disk, 2048, 2048, 16384, true);
    const devices::TCustomDrive* lost = session.DriveList.Items(2);
    TDriveDialog d(world);

    QVERIFY(d.Dialog->OpenImage(QString::fromStdString(g_Images->Floppy)));
    // The floppy brings two devices, one for each of its disk and volume rows, after the disk's
    // one.
    QCOMPARE(session.DeviceList.Count(), 3);
    QCOMPARE(session.DeviceList.Items(0), disk);
    // The same pointers stay at their places: opening appends and leaves existing devices and
    // drives alone.
    QCOMPARE(session.DriveList.Items(2), lost);
    // Here the floppy comes after the disk, because it was opened last.
    QCOMPARE(Texts(d.Physical), (QStringList{"disk.img  (32.0 MB)", "floppy.img  (1.4 MB)"}));
    const QStringList logical = Texts(d.Logical);
    QCOMPARE(logical.size(), 5);
    QCOMPARE(logical.mid(0, 2),
             (QStringList{"DATA on partition 1 of disk.img", "NONAME on partition 2 of disk.img"}));
    QVERIFY2(logical[2].startsWith("DATA (lost) on lost drive at sector "), qPrintable(logical[2]));
    QCOMPARE(logical.mid(3),
             (QStringList{"FLOPPY on floppy.img", "FLOPPY on floppy.img as a volume"}));
    // The new drive reads: its root holds the floppy's volume label entry only.
    QVERIFY(world.Drive(3).RootDir != nullptr);

    // Every prompt in this block is answered OK.
    test::TScriptedPrompter prompter(session.Prompter, platform::TPromptAnswer::paOK);
    // A missing file fails with one message naming it and changes neither list.
    QVERIFY(!d.Dialog->OpenImage(QString::fromStdString(g_Images->Dir.File("missing.img"))));
    QCOMPARE(prompter.Shown().size(), size_t{1});
    QVERIFY(prompter.Shown().front().Text.find("missing.img") != std::string::npos);
    QCOMPARE(session.DeviceList.Count(), 3);
    QCOMPARE(d.Logical->count(), 5);
}

void TDialogTest::PreviewShowsBootValuesAndLiveRootEntries() {
    TWorld world({g_Images->Disk, g_Images->Fat32});
    app::TPreviewDrvDialog preview;
    // Reads a line edit of the preview by object name.
    const auto field = [&](const char* name) { return Child<QLineEdit>(&preview, name)->text(); };

    struct TCase {
        int Drive;
        QString Type;
        QString Label;
        QString PhysSec;
    };
    // FAT32 keeps its label at offset 71, FAT12 and FAT16 at 43 (wiped on the FAT12 drive).
    for (const TCase& c :
         {TCase{0, "FAT16", "DATA       ", "2048"}, TCase{1, "FAT12", QString(), "18432"},
          TCase{2, "FAT32", "BIGVOL     ", "0"}}) {
        // Fill reads the fields from the drive set in Drive, so each case sets a new drive first.
        preview.Drive = &world.Drive(c.Drive);
        QVERIFY(preview.Fill());
        QCOMPARE(field("EditFAT"), c.Type);
        QCOMPARE(field("EditVolLabel"), c.Label);
        // The partitions start at sectors 2048 and 18432; the FAT32 image has no partition table,
        // so it starts at 0.
        QCOMPARE(field("EditPhysSec"), c.PhysSec);
        // mkfs.fat wrote its own OEM name to each boot sector.
        QCOMPARE(field("EditOEM"), QString("mkfs.fat"));
        QCOMPARE(field("EditTotalSec"), QString::number(world.Drive(c.Drive).TotalSectors));
        QCOMPARE(field("EditSecPerClus"),
                 QString::number(world.Drive(c.Drive).SectorsPerCluster()));
    }

    preview.Drive = &world.Drive(0);
    QVERIFY(preview.Fill());
    auto* root = Child<QTreeWidget>(&preview, "ListView1");
    QStringList rows;
    for (int i = 0; i < root->topLevelItemCount(); ++i) {
        rows << root->topLevelItem(i)->text(0) + "|" + root->topLevelItem(i)->text(1);
    }
    // Sorted by name; no volume label, no deleted entry; folders without a size.
    QCOMPARE(rows, (QStringList{"a long name.txt|5", "DOCS|", "HELLO.TXT|5"}));
    // The third column of each row must contain a colon.
    QVERIFY(root->topLevelItem(0)->text(2).contains(':'));

    preview.Drive = nullptr;
    // Without a drive, Fill reports false.
    QVERIFY(!preview.Fill());
}

void TDialogTest::RowsSayWhereEachDriveLies() {
    // Two partitions of one label on one disk, and a floppy image that is also drive A:.
    test::TTempDir dir;
    const std::string twins = dir.File("twins.img");
    QVERIFY(test::MakePartitionedImage(twins, 32,
                                       "start=2048, size=16384, type=6\n"
                                       "start=18432, size=16384, type=6\n"));
    // Both partitions get the same label, SAME, so only the partition numbers tell the rows apart.
    for (const char* offset : {"2048", "18432"}) {
        QVERIFY(test::Run(std::string("mkfs.fat -F 16 -s 1 -n SAME --offset ") + offset + " " +
                          Quote(twins) + " 8192 >/dev/null 2>&1"));
    }
    // twins.img is attached first, yet the test expects the floppy's rows, and its physical row,
    // before twins.img's.
    TWorld world({twins, g_Images->Floppy});
    TDriveDialog d(world);
    QStringList rows;
    for (int i = 0; i < d.Logical->count(); ++i) {
        rows << d.Logical->item(i)->text() + " | " +
                    d.Logical->item(i)->data(TDriveDlg::SourceRole).toString();
    }
    QCOMPARE(rows,
             (QStringList{
                 "FLOPPY on floppy.img | floppy.img, start sector 0, 1.4 MB, FAT12",
                 "SAME on partition 1 of twins.img | twins.img, start sector 2048, 8.0 MB, FAT16",
                 "SAME on partition 2 of twins.img | twins.img, start sector 18432, 8.0 MB, FAT16",
                 "FLOPPY on floppy.img as a volume | floppy.img, start sector 0, 1.4 MB, FAT12",
             }));
    // The physical row's source is just the file name.
    QCOMPARE(d.Physical->item(1)->data(TDriveDlg::SourceRole).toString(), QString("twins.img"));
    QCOMPARE(d.Logical->item(1)->toolTip(),
             QString::fromStdString(twins) + "\nstart sector 2048, 8.0 MB, FAT16");
    // The source is drawn under the name: each row is two lines high.
    d.Dialog->show();
    QApplication::processEvents();
    const int line = d.Logical->fontMetrics().height();
    QVERIFY(d.Logical->visualItemRect(d.Logical->item(0)).height() >= 2 * line);
    d.Dialog->hide();
}

void TDialogTest::AnImageThatCannotBeReadIsSaidInOneMessage() {
    test::TTempDir dir;
    // An empty file, a file shorter than one 512-byte sector, a missing path and a folder: one
    // message for each.
    std::ofstream(dir.File("empty.img")).close();
    std::ofstream(dir.File("short.img"), std::ios::binary) << std::string(100, '\0');
    const std::pair<std::string, std::string> cases[] = {
        {dir.File("empty.img"), "is empty"},
        {dir.File("short.img"), "is empty: its 100 bytes do not make one sector of 512"},
        {dir.File("missing.img"), "does not exist"},
        {dir.Path(), "is a folder, not a disk image"},
    };
    TWorld world({g_Images->Floppy});
    TDriveDialog d(world);
    // The prompter answers Abort, but each box must offer only OK.
    test::TScriptedPrompter prompter(world.Session.Prompter, platform::TPromptAnswer::paAbort);
    // Opened from the drive dialog: one box with the reason, and no sector is asked for.
    for (const auto& [path, says] : cases) {
        QVERIFY(!d.Dialog->OpenImage(QString::fromStdString(path)));
    }
    QCOMPARE(prompter.Shown().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each message is the path, a space and the reason, with no other text.
        QCOMPARE(prompter.Shown()[i].Text, cases[i].first + " " + cases[i].second);
        QCOMPARE(prompter.Shown()[i].Buttons, platform::TPromptButtons::pbOK);
    }
    // Still just the floppy's two devices: no failed open added anything.
    QCOMPARE(world.Session.DeviceList.Count(), 2);

    // Given at start: the window opens and says it once for all of them.
    app::TMainForm window(world.Session, QStringList{});
    window.WelcomeShown = true;
    test::TScriptedPrompter boxes(world.Session.Prompter, platform::TPromptAnswer::paOK);
    // Given two reasons, the window shows a single box that lists them after a heading, one per
    // line.
    window.TellUnreadableSources(
        {cases[0].first + " " + cases[0].second, cases[2].first + " " + cases[2].second});
    QCOMPARE(boxes.Shown().size(), size_t{1});
    QCOMPARE(boxes.Shown()[0].Text, "These images cannot be opened:\n" + cases[0].first +
                                        " is empty\n" + cases[2].first + " does not exist");
    window.TellUnreadableSources({});
    // An empty list shows no box, so the count stays at one.
    QCOMPARE(boxes.Shown().size(), size_t{1});
}

void TDialogTest::DiskBarLaysDrivesOutBySector() {
    // Builds a segment from a start, a length and the lost flag.
    const auto segment = [](uint64_t start, uint64_t sectors, bool lost = false) {
        ui::TDiskSegment made;
        made.StartSector = start;
        made.Sectors = sectors;
        made.Lost = lost;
        return made;
    };
    struct TCase {
        const char* What;
        uint64_t Disk;
        ui::TDiskSegment Segment;
        ui::TSegmentBox Box;
    };
    // Each case lays out one segment on a 100-pixel bar. Box fields are Left, Width, Lane. For
    // example, sectors 100 to 600 of 1000 give left 10 and width 50, and a 1-sector drive still
    // gets at least 4 pixels.
    const TCase cases[] = {
        {"proportional", 1000, segment(100, 500), {10, 50, 0}},
        {"a lost drive's lane", 1000, segment(0, 1000, true), {0, 100, 1}},
        {"too small to see", 1000000, segment(500000, 1), {50, 4, 0}},
        {"at the disk's very end", 1000, segment(999, 1), {96, 4, 0}},
        {"past the disk's end", 1000, segment(5000, 100), {96, 4, 0}},
        {"longer than the disk", 1000, segment(900, 5000), {90, 10, 0}},
        {"a start near 2^64", 1000, segment(UINT64_MAX - 1, 10), {96, 4, 0}},
    };
    for (const TCase& c : cases) {
        const std::vector<ui::TSegmentBox> boxes = ui::LayOutDisk(c.Disk, {c.Segment}, 100);
        QVERIFY2(boxes.size() == 1, c.What);
        QVERIFY2(boxes[0].Left == c.Box.Left && boxes[0].Width == c.Box.Width &&
                     boxes[0].Lane == c.Box.Lane,
                 qPrintable(QString("%1: %2 +%3 lane %4")
                                .arg(c.What)
                                .arg(boxes[0].Left)
                                .arg(boxes[0].Width)
                                .arg(boxes[0].Lane)));
    }
    // A disk of zero sectors lays out nothing.
    QVERIFY(ui::LayOutDisk(0, {segment(0, 10)}, 100).empty());
}

void TDialogTest::DiskBarShowsTheChosenDisksDrivesAndPicksOneOnAClick() {
    TWorld world({g_Images->Disk});
    fat::TRecoverySession& session = world.Session;
    // A lost drive over the first partition: the bar shows it in a lane of its own.
    session.DriveList.AddLostDrive(*session.DeviceList.Items(0), 2048, 2048, 16384, true);
    TDriveDialog d(world);
    d.Dialog->resize(600, 400);
    d.Dialog->show();
    // DriveAt needs real widget geometry, so the test waits until the dialog is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(d.Dialog));
    ui::TDiskBar* bar = d.Dialog->DiskBar;
    // Nothing is selected yet, so the bar is empty.
    QVERIFY(bar->Segments().empty());

    d.SelectLogical(0); // DATA on the disk: its two partitions and the lost drive, DATA marked
    const auto layout = [&] {
        QStringList shown;
        for (const ui::TDiskSegment& segment : bar->Segments()) {
            shown << QString("%1 %2+%3%4")
                         .arg(QString::fromStdString(segment.Label))
                         .arg(segment.StartSector)
                         .arg(segment.Sectors)
                         .arg(segment.Lost ? " lost" : "");
        }
        return shown;
    };
    // Each label is the name, two spaces and the size; 16384 sectors × 512 bytes = 8.0 MB.
    QCOMPARE(layout(), (QStringList{"DATA  8.0 MB 2048+16384", "NONAME  8.0 MB 18432+16384",
                                    "DATA (lost)  8.0 MB 2048+16384 lost"}));
    QCOMPARE(bar->SelectedDrive(), 0);

    // A click on the second partition picks it in the list.
    QPoint second;
    // Scans the top row of pixels for the first x that hits drive 1, then clicks 2 pixels further
    // in.
    for (int x = 0; x < bar->width() && second.isNull(); ++x) {
        if (bar->DriveAt(QPoint(x, 4)) == 1) {
            second = QPoint(x + 2, 4);
        }
    }
    QVERIFY(!second.isNull());
    // A click on the bar selects that drive in the logical list as well.
    QTest::mouseClick(bar, Qt::LeftButton, {}, second);
    QCOMPARE(d.Logical->currentRow(), 1);
    QCOMPARE(bar->SelectedDrive(), 1);
    // Under the first partition, in a lane of its own, the lost drive found at its place.
    int first = 0;
    // Finds the first pixel of drive 0, whose lost twin lies right below it near the bottom edge.
    while (first < bar->width() && bar->DriveAt(QPoint(first, 4)) != 0) {
        ++first;
    }
    QCOMPARE(bar->DriveAt(QPoint(first + 2, bar->height() - 4)), 2);

    // The physical page shows the chosen disk, nothing marked.
    d.Dialog->SetActivePage(TDriveDlg::PhysicalPage);
    d.SelectPhysical(0);
    // The physical page shows all three segments of the chosen disk but marks none.
    QCOMPARE(bar->Segments().size(), size_t{3});
    QCOMPARE(bar->SelectedDrive(), -1);
    d.Dialog->hide();
}

void TDialogTest::SectorPresetCoversTheWholeDevice() {
    struct TCase {
        uint32_t Total;
        uint32_t End;
        int EndSlider;
    };
    // The end slider sits at 50 for each size shown except 50 sectors, where it sits at 49.
    for (const TCase& c :
         {TCase{2880, 2879, 50}, TCase{100001, 100000, 50}, TCase{131072, 131071, 50},
          TCase{4194304, 4194303, 50}, TCase{50, 49, 49}}) {
        fat::TRecoverySession session;
        devices::TDevice device(session.Devices);
        device.TotalSectors = c.Total;
        device.BytesPerSector = 512;
        ui::TSectorDialog dialog;
        // Preset takes the count from the device and sets the range to all of it, 0 to Total − 1.
        dialog.Preset(device);
        QCOMPARE(dialog.SectorCount, c.Total);
        QCOMPARE(dialog.StartSector, 0u);
        QCOMPARE(dialog.EndSector, c.End);
        int endSlider = -1;
        WhenShown(dialog, [&] {
            endSlider = Child<QSlider>(&dialog, "TrackBarEndSec")->value();
            dialog.reject();
        });
        QVERIFY(!dialog.Execute());
        QCOMPARE(endSlider, c.EndSlider);
    }
}

void TDialogTest::SectorDialogReturnsTheEditedRangeOnOkOnly() {
    ui::TSectorDialog dialog;
    auto* start = Child<QLineEdit>(&dialog, "EditStartSec");
    auto* end = Child<QLineEdit>(&dialog, "EditEndSec");
    auto* size = Child<QLabel>(&dialog, "LabelSize");
    const auto preset = [&] {
        // 4096000 sectors, with a range of 0 to 2047999, so the size shown is 2048000 × 512 bytes
        // = 1000 MiB, or 0.98 GB.
        dialog.SectorCount = 4096000;
        dialog.StartSector = 0;
        dialog.EndSector = 2047999;
        dialog.BytesPerSector = 512;
    };

    // Typed numbers reach the fields on OK; letters leave theirs, and the size line.
    preset();
    QString shownSize;
    QString sizeAfterLetters;
    QString captions;
    WhenShown(dialog, [&] {
        shownSize = size->text();
        captions = Child<QWidget>(&dialog, "GroupBox1")->property("title").toString() + "|" +
                   Child<QWidget>(&dialog, "GroupBox2")->property("title").toString();
        start->selectAll();
        QTest::keyClicks(start, "1000");
        end->selectAll();
        // "12x" is no number, so Apply leaves the end and the size line as they were.
        QTest::keyClicks(end, "12x");
        Child<QPushButton>(&dialog, "Button1")->click();
        sizeAfterLetters = size->text();
        Child<QPushButton>(&dialog, "OKBtn")->click();
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(shownSize, QString("0.98 GB"));
    QCOMPARE(sizeAfterLetters, QString("0.98 GB"));
    // The captions show the limits: min 0, and max SectorCount − 1 = 4095999.
    QCOMPARE(captions, QString("Start sector (min. 0)|End sector (max. 4095999)"));
    QCOMPARE(dialog.StartSector, 1000u);
    // OK took the typed start; the end kept its field value because of the letters.
    QCOMPARE(dialog.EndSector, 2047999u);

    // The next showing starts from the fields again; Apply recomputes from the edits.
    QString appliedSize;
    WhenShown(dialog, [&] {
        end->selectAll();
        // Range 1000 to 2046951 is 2045952 sectors × 512 bytes = 999.00 MB.
        QTest::keyClicks(end, "2046951");
        Child<QPushButton>(&dialog, "Button1")->click();
        appliedSize = size->text();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Escape dropped the edits, so the fields keep the range from the first OK.
    QVERIFY(!dialog.Execute());
    QCOMPARE(appliedSize, QString("999.00 MB"));
    QCOMPARE(dialog.StartSector, 1000u);
    QCOMPARE(dialog.EndSector, 2047999u);
    // The edit box itself keeps the text it showed last.
    QCOMPARE(start->text(), QString("1000"));
}

void TDialogTest::SectorSlidersWriteTheEdits() {
    ui::TSectorDialog dialog;
    // With 2880 sectors each slider step is 2880 / 50 = 57.6 sectors, so step 10 writes 576 and
    // step 20 writes 1152.
    dialog.SectorCount = 2880;
    dialog.EndSector = 2879;
    auto* start = Child<QLineEdit>(&dialog, "EditStartSec");
    auto* startSlider = Child<QSlider>(&dialog, "TrackBarStartSec");
    auto* endSlider = Child<QSlider>(&dialog, "TrackBarEndSec");
    WhenShown(dialog, [&] {
        startSlider->setValue(10);
        QCOMPARE(start->text(), QString("576"));
        endSlider->setValue(20);
        // A start slider past the end slider still moves, but does not write its edit.
        startSlider->setValue(30); // past the end slider: the edit stays
        QCOMPARE(start->text(), QString("576"));
        QCOMPARE(startSlider->value(), 30);
        startSlider->setValue(20);
        QCOMPARE(start->text(), QString("1152"));
        Child<QPushButton>(&dialog, "OKBtn")->click();
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.StartSector, 1152u);
    // The end slider at step 20 also wrote 1152, so the range ends where it starts.
    QCOMPARE(dialog.EndSector, 1152u);
}

void TDialogTest::ClusterDialogDerivesEditsFromSlidersAcrossShowings() {
    ui::TClusterDialogWindow window;
    ui::TClusterDialogWindow& dialog = window;
    dialog.ClusterCount = 2048;
    dialog.StartCluster = 2;
    dialog.EndCluster = 2049;
    // 2048 clusters × 4096 bytes = 8 MB, shown in the size label.
    dialog.BytesPerCluster = 4096;
    auto* start = Child<QLineEdit>(&window, "EditStartClus");
    auto* end = Child<QLineEdit>(&window, "EditEndClus");
    QString first;
    WhenShown(window, [&] {
        first = start->text() + ".." + end->text() + " " +
                Child<QLabel>(&window, "LabelSize")->text() + " " +
                Child<QWidget>(&window, "GroupBox2")->property("title").toString();
        // Step 25 of the start slider writes 1025, which OK then returns.
        Child<QSlider>(&window, "TrackBarStartClus")->setValue(25);
        Child<QPushButton>(&window, "OKBtn")->click();
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(first, QString("2..2049 8 MB End cluster (max. 2049)"));
    QCOMPARE(dialog.StartCluster, 1025u);
    QCOMPARE(dialog.EndCluster, 2049u);

    // The slider keeps its place; the preset numbers are not shown, and Cancel keeps them.
    dialog.StartCluster = 2;
    QString second;
    WhenShown(window, [&] {
        second = start->text() + ".." + end->text();
        Child<QPushButton>(&window, "CancelBtn")->click();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(second, QString("1025..2049"));
    // Cancel leaves StartCluster at the reset value 2.
    QCOMPARE(dialog.StartCluster, 2u);
}

void TDialogTest::FatSelectKeepsIndexUnlessConfirmed() {
    app::TFATSelectDialog dialog;
    dialog.ComboBoxFAT->addItems({"no FAT (consecutive)", "FAT 1", "FAT 2"});
    // FATIndex is the combo index: 1 is "FAT 1".
    dialog.FATIndex = 1;
    WhenShown(dialog, [&] {
        dialog.ComboBoxFAT->setCurrentIndex(2);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QVERIFY(!dialog.Execute());
    // Escape drops the choice of index 2 from the result.
    QCOMPARE(dialog.FATIndex, 1);
    WhenShown(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); });
    // Return accepts without a new choice, yet the result is 2: the combo kept the index set
    // during the cancelled showing.
    QVERIFY(dialog.Execute());
    QCOMPARE(dialog.FATIndex, 2);
}

// QTEST_MAIN supplies main, creates the QApplication the widgets need and runs every slot.
QTEST_MAIN(TDialogTest)
#include "dialog_test.moc"
