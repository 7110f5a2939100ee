/*
 * Tests the model behind the drive selection dialog: which rows it lists, which controls it
 * enables, which FAT copy it offers and keeps, and what the disk bar shows. TWorld fills a
 * session's device and drive lists with stub drives. It hands the model a callback that reports
 * each drive's FAT copies, or none. The tests then move the model through page switches, row
 * selections and refills and check its state after each call. Refill() keeps the selections and
 * Refill(false) drops them.
 */
#include "devices/custom_drive.h"
#include "devices/device.h"
#include "devices/drive_dialog_model.h"
#include "support/image_tools.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tw {
namespace {

using devices::TDriveDialogControls;
using devices::TDriveDialogModel;

/// A volume that reads nothing, with as many FAT copies as a test gives it.
class TStubDrive final : public devices::TCustomDrive {
public:
    explicit TStubDrive(const models::TSessionContext& context) : TCustomDrive(context) {}
    // Reads always fail and Open always succeeds, so the model sees only the fields the test sets.
    bool ReadSectors(uint64_t, uint32_t, bool, void*) override { return false; }
    bool Open(bool) override { return true; }
    void FillTree(devices::TTreeView&) override {}
    void SetupColumns(devices::TListView&) override {}

    /// FAT copies; below 0 for a volume of no FAT.
    int Copies = 2;
    // Index of the FAT copy in use, returned as the second value of the callback.
    int InUse = 1;
};

/// A fixed disk of 32 MB with two partitions and a lost drive, a drive letter with a volume
/// of no FAT, and a floppy of 2880 sectors of no told size.
struct TWorld {
    test::TSessionScope Scope;
    fat::TRecoverySession& Session = Scope.Session;
    // The callback returns nullopt for a negative Copies, which the model treats as a volume of no
    // FAT.
    TDriveDialogModel Model{
        Session.DeviceList, Session.DriveList, [](const devices::TCustomDrive& drive) {
            // Every drive that TWorld adds is a TStubDrive, so the downcast holds.
            const auto& stub = static_cast<const TStubDrive&>(drive);
            return stub.Copies < 0 ? std::nullopt
                                   : std::optional<devices::TFATCopies>({stub.Copies, stub.InUse});
        }};

    TWorld() {
        // Device 0 has 65536 sectors × 512 bytes = 32 MB.
        devices::TDevice& disk = AddDevice(devices::TAccessKind::akBIOS, 3, 65536, 512);
        devices::TDevice& letter = AddDevice(devices::TAccessKind::akWindowsDrive, 3, 4096, 512);
        // Device 2 is the floppy, whose sector size of 0 the model counts as 512 bytes.
        AddDevice(devices::TAccessKind::akBIOS, 1, 2880, 0);
        // Drives 0, 1 and 3 sit on device 0 and drive 2 on the letter device. Drive 3 repeats
        // drive 0's span with flag 1, which marks it lost. Drive 1 has one copy, but its copy in
        // use is 5.
        AddDrive(disk, "DATA       ", 2048, 16384, 0, 2, 1);
        AddDrive(disk, "   ", 18432, 16384, 0, 1, 5);
        AddDrive(letter, "LETTER", 0, 4096, 0, -1, 0);
        AddDrive(disk, "DATA (lost)", 2048, 16384, 1, 2, 1);
        // Rows are built only by Refill, so the world starts with them filled.
        Model.Refill();
    }
    devices::TDevice& AddDevice(devices::TAccessKind kind, uint8_t type, uint64_t sectors,
                                uint16_t sectorBytes) {
        auto device = std::make_unique<devices::TDevice>(Session.Devices);
        device->AccessKind = kind;
        device->DriveType = type;
        device->TotalSectors = sectors;
        device->BytesPerSector = sectorBytes;
        return Session.DeviceList.Add(std::move(device));
    }
    void AddDrive(devices::TDevice& device, const std::string& name, uint64_t start,
                  uint64_t sectors, uint8_t flags, int copies, int inUse) {
        auto drive = std::make_unique<TStubDrive>(Session.Context);
        drive->Device = &device;
        drive->Name = name;
        drive->VolumeStart = start;
        drive->VolumeSectors = sectors;
        drive->Flags = flags;
        drive->Copies = copies;
        drive->InUse = inUse;
        Session.DriveList.Append(std::move(drive));
    }
};

TEST(DriveDialogModel, ListsEveryDriveButOnlyTheDisksReachedAsDisks) {
    TWorld world;
    const TDriveDialogModel& model = world.Model;
    // Device 1 is a drive letter, so only devices 0 and 2 get disk rows.
    ASSERT_EQ(model.DiskRows().size(), 2u) << "the drive letter is a volume, not a disk";
    EXPECT_EQ(model.DiskRows()[0].DeviceIndex, 0);
    EXPECT_FALSE(model.DiskRows()[0].Removable);
    // 65536 × 512 = 33,554,432 bytes = 32.0 MB; the floppy's 2880 × 512 = 1,474,560 bytes gives
    // 1.4 MB.
    EXPECT_EQ(model.DiskRows()[0].SizeText, "32.0 MB");
    EXPECT_EQ(model.DiskRows()[1].DeviceIndex, 2);
    EXPECT_TRUE(model.DiskRows()[1].Removable);
    EXPECT_EQ(model.DiskRows()[1].SizeText, "1.4 MB") << "a sector size of 0 counts as 512";
    ASSERT_EQ(model.DriveRows().size(), 4u);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(model.DriveRows()[row].DriveIndex, row);
        EXPECT_EQ(model.RowOfDrive(row), row);
    }
    // One past the last drive has no row.
    EXPECT_EQ(model.RowOfDrive(4), -1);
    EXPECT_FALSE(model.NoDevices());

    test::TSessionScope empty;
    // An empty callback is enough where no drives exist.
    TDriveDialogModel none(empty.Session.DeviceList, empty.Session.DriveList, {});
    none.Refill();
    EXPECT_TRUE(none.NoDevices());
    EXPECT_TRUE(none.DiskRows().empty());
    EXPECT_FALSE(none.CanConfirm());
}

TEST(DriveDialogModel, ControlsFollowPageAndSelection) {
    TWorld world;
    TDriveDialogModel& model = world.Model;
    struct TStep {
        const char* What;
        std::function<void(TDriveDialogModel&)> Do;
        // OK, Find, FAT box, FAT label, skip-bad box, Preview
        std::array<bool, 6> Enabled;
    };
    // Each step runs on the state the one before left, so the order is part of the test. A drive
    // selected on the logical page keeps OK enabled on the physical page. Refill() turns OK off
    // until the page switches back. Refill(false) clears every selection. For the drive of no FAT,
    // the FAT box is off while its label stays on.
    const TStep steps[] = {
        {"nothing selected", [](TDriveDialogModel&) {}, {}},
        {"a drive", [](TDriveDialogModel& m) { m.SelectDriveRow(0); }, {1, 1, 1, 1, 1, 1}},
        {"the physical page", [](TDriveDialogModel& m) { m.SetPage(1); }, {}},
        {"a disk", [](TDriveDialogModel& m) { m.SelectDiskRow(0); }, {0, 1, 0, 0, 0, 0}},
        {"back to the drive", [](TDriveDialogModel& m) { m.SetPage(0); }, {1, 1, 1, 1, 1, 1}},
        {"the disk again: the drive stays confirmable",
         [](TDriveDialogModel& m) { m.SetPage(1); },
         {1, 1, 0, 0, 0, 0}},
        {"a refill starts OK again from off",
         [](TDriveDialogModel& m) { m.Refill(); },
         {0, 1, 0, 0, 0, 0}},
        {"the drive kept through the refill",
         [](TDriveDialogModel& m) { m.SetPage(0); },
         {1, 1, 1, 1, 1, 1}},
        {"a rescan's refill drops the selections",
         [](TDriveDialogModel& m) { m.Refill(false); },
         {}},
        {"a drive of no FAT",
         [](TDriveDialogModel& m) { m.SelectDriveRow(2); },
         {1, 1, 0, 1, 1, 1}},
        {"a row past the list", [](TDriveDialogModel& m) { m.SelectDriveRow(9); }, {}},
    };
    for (const TStep& step : steps) {
        step.Do(model);
        const TDriveDialogControls& c = model.Controls();
        // Compared as one array so that a failing step prints every control at once.
        EXPECT_EQ(
            (std::array<bool, 6>{c.OK, c.Find, c.FATChoice, c.FATLabel, c.SkipBad, c.Preview}),
            step.Enabled)
            << step.What;
    }
}

TEST(DriveDialogModel, FatChoicesAreOfferedAndKeptForOneShowing) {
    TWorld world;
    TDriveDialogModel& model = world.Model;
    // Items counts the entries in the FAT box, and Current is the one shown, -1 for none.
    const auto offer = [&] { return std::pair{model.FATOffer().Items, model.FATOffer().Current}; };
    model.SelectDriveRow(0);
    EXPECT_EQ(offer(), std::pair(3, 1)) << "no, 1, 2; the copy in use shown";
    model.SelectDriveRow(1);
    EXPECT_EQ(offer(), std::pair(2, -1)) << "a copy in use past the copies shows no choice";
    EXPECT_EQ(model.ConfirmedFATIndex(), -1);
    model.SelectDriveRow(2);
    EXPECT_EQ(offer(), std::pair(0, -1)) << "nothing to choose on a volume of no FAT";

    // A choice stays through a refill and a look at another drive, and counts on the
    // physical page, whose box is empty.
    model.SelectDriveRow(0);
    // ChooseFAT(-1) after a choice of 2 leaves 2 in place, as the next check shows.
    model.ChooseFAT(2);
    model.ChooseFAT(-1);
    EXPECT_EQ(offer(), std::pair(3, 2));
    // A plain Refill keeps the choice, and so does looking at drive 1 and coming back.
    model.Refill();
    model.SelectDriveRow(1);
    model.SelectDriveRow(0);
    EXPECT_EQ(offer(), std::pair(3, 2));
    model.SetPage(TDriveDialogModel::PhysicalPage);
    EXPECT_EQ(offer(), std::pair(0, -1));
    // The physical page offers no box, yet the choice made on drive 0 still counts.
    EXPECT_EQ(model.ConfirmedFATIndex(), 2);
    // The choice is kept in the model; the drive's own copy in use stays 1.
    EXPECT_EQ(static_cast<TStubDrive&>(*world.Session.DriveList.Items(0)).InUse, 1);

    // The next showing, or new drives, start from the copy in use.
    model.BeginShowing();
    EXPECT_EQ(model.ConfirmedFATIndex(), -1);
    model.SetPage(TDriveDialogModel::LogicalPage);
    EXPECT_EQ(offer(), std::pair(3, 1));
    model.ChooseFAT(0);
    // Refill(false) drops the choice of 0 together with the selection, so picking drive 0 again
    // confirms its copy in use, 1.
    model.Refill(false);
    model.SelectDriveRow(0);
    EXPECT_EQ(model.ConfirmedFATIndex(), 1);
}

TEST(DriveDialogModel, DiskBarShowsTheDiskInQuestionWithItsDrives) {
    TWorld world;
    TDriveDialogModel& model = world.Model;
    // With nothing selected there is no disk in question.
    EXPECT_EQ(model.DiskBar().Device, nullptr);
    EXPECT_EQ(model.DiskInQuestion(), nullptr);

    model.SelectDriveRow(1);
    const devices::TDiskBarContent disk = model.DiskBar();
    // Drive row 1 lies on device 0, so the bar shows device 0.
    EXPECT_EQ(disk.Device, world.Session.DeviceList.Items(0));
    EXPECT_EQ(model.DiskInQuestion(), world.Session.DeviceList.Items(0));
    EXPECT_EQ(disk.SizeText, "32.0 MB");
    EXPECT_EQ(disk.Selected, 1);
    std::vector<std::string> shown;
    for (const devices::TDiskBarDrive& drive : disk.Drives) {
        shown.push_back(std::to_string(drive.DriveIndex) + " " + drive.Name + "|" +
                        std::to_string(drive.StartSector) + "+" + std::to_string(drive.Sectors) +
                        " " + drive.SizeText + (drive.Lost ? " lost" : ""));
    }
    // Drives 0, 1 and 3 are on device 0, and drive 2, on the letter device, is left out. Each span
    // is 16384 × 512 = 8 MiB, and the lost copy is listed with its flag.
    EXPECT_EQ(shown, (std::vector<std::string>{"0 DATA       |2048+16384 8.0 MB",
                                               "1    |18432+16384 8.0 MB",
                                               "3 DATA (lost)|2048+16384 8.0 MB lost"}));

    // The physical page shows the selected disk with nothing marked; the drive selected on
    // the logical page is not the one in question there.
    model.SetPage(TDriveDialogModel::PhysicalPage);
    // The drive selected on the logical page does not count on the physical page until a disk row
    // is picked.
    EXPECT_EQ(model.DiskBar().Device, nullptr);
    model.SelectDiskRow(1);
    EXPECT_EQ(model.DiskBar().Device, world.Session.DeviceList.Items(2));
    // Disk row 1 is the floppy, which holds no drives.
    EXPECT_TRUE(model.DiskBar().Drives.empty());
    model.SelectDiskRow(0);
    EXPECT_EQ(model.DiskBar().Drives.size(), 3u);
    // Device 0's drives are back on the bar, none of them marked.
    EXPECT_EQ(model.DiskBar().Selected, -1);
    // The drive chosen on the logical page is still kept.
    EXPECT_EQ(model.SelectedDrive(), world.Session.DriveList.Items(1));
}

TEST(DriveDialogModel, ASelectionOutlivesARefillOnlyWhereItsRowStillIs) {
    TWorld world;
    TDriveDialogModel& model = world.Model;
    model.SelectDriveRow(3);
    model.SetPage(TDriveDialogModel::PhysicalPage);
    model.SelectDiskRow(1);

    // The drives freed before the lists are filled again: nothing stays selected, or
    // confirmable, that is no longer there.
    world.Session.DriveList.Clear();
    EXPECT_EQ(model.SelectedDrive(), nullptr);
    EXPECT_FALSE(model.CanConfirm());
    world.AddDrive(*world.Session.DeviceList.Items(0), "ONE", 2048, 16384, 0, 2, 1);
    // The one new drive takes row 0, so row 3 no longer exists and its selection goes; disk row 1
    // still exists and keeps device 2.
    model.Refill();
    EXPECT_EQ(model.SelectedDriveRow(), -1);
    EXPECT_EQ(model.SelectedDiskRow(), 1);
    EXPECT_EQ(model.SelectedDisk(), world.Session.DeviceList.Items(2));
}

} // namespace
} // namespace tw
