// A recovery session owns what the core would otherwise share across the process: two
// sessions in one process see nothing of each other.
#include "devices/device.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/session.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "support/fake_source.h"
#include "support/fat_image_builder.h"
#include "support/image_tools.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

class TLines final : public models::TLogSink {
public:
    void Add(const std::string& line) override { Lines.push_back(line); }
    std::vector<std::string> Lines;
};

TEST(RecoverySession, TwoSessionsInOneProcessShareNothing) {
    TLines firstLog;
    TLines secondLog;
    test::TSessionScope first;
    fat::TRecoverySession second;
    first.Session.Log.SetSink(&firstLog);
    second.Log.SetSink(&secondLog);

    // The device table: what one session attaches, the other never sees.
    first.AttachSource(std::make_shared<platform::TMemorySource>(
                           test::TFatImageBuilder(test::TFatLayout{}).Take()),
                       platform::TAttachAs::aaVolume);
    models::TStatusDialog dialog;
    ASSERT_TRUE(first.Session.DetectAll(dialog));
    ASSERT_TRUE(second.DetectAll(dialog));
    EXPECT_EQ(first.Session.DeviceList.Count(), 1);
    EXPECT_EQ(second.DeviceList.Count(), 0);
    EXPECT_EQ(firstLog.Lines.front(), "detect devices...");
    EXPECT_EQ(secondLog.Lines, std::vector<std::string>{"detect devices..."})
        << "each session's lines go to its own log";

    // The options: a drive shows a deleted name with its own session's deleted character,
    // and the level of its own log.
    first.Session.Options.DeletedCharAnsi = "#";
    second.Options.DebugLevel = 0;
    for (fat::TRecoverySession* session : {&first.Session, &second}) {
        EXPECT_EQ(&session->Context.Options, &session->Options) << "one record per session";
    }
    fat::TFATdrive firstDrive(first.Session.Context);
    fat::TFATdrive secondDrive(second.Context);
    fat::TFATFile deleted;
    deleted.Name = "EADME.TXT";
    deleted.FirstCharLost = true;
    deleted.Drive = &firstDrive;
    EXPECT_EQ(devices::ReplaceDeletedChar(deleted), "#EADME.TXT");
    deleted.Drive = &secondDrive;
    EXPECT_EQ(devices::ReplaceDeletedChar(deleted), "_EADME.TXT");
    secondDrive.Log().Write("not shown at level 0", 1);
    EXPECT_EQ(secondLog.Lines.size(), 1u);

    // The prompter and the read-abort state: an Abort answered to one session's read error
    // box ends that session's operation only.
    auto failing = std::make_shared<test::TFakeSource>(test::TFakeSource::Pattern(64));
    failing->FailSector(3);
    first.AttachSource(failing, platform::TAttachAs::aaDisk);
    devices::TDevice disk(first.Session.Devices);
    disk.DriveNumber = 128;
    disk.BytesPerSector = 512;
    disk.TotalSectors = 64;
    test::TScriptedPrompter firstPrompter(first.Session.Prompter, platform::TPromptAnswer::paAbort);
    test::TScriptedPrompter secondPrompter(second.Prompter, platform::TPromptAnswer::paAbort);
    models::TStatusDialog firstProgress;
    models::TStatusDialog secondProgress;
    models::TOperation firstOperation(first.Session.Context, firstProgress);
    models::TOperation secondOperation(second.Context, secondProgress);
    std::vector<std::byte> sector(512);
    EXPECT_FALSE(disk.ReadSectors(3, 1, true, sector.data()));
    EXPECT_EQ(firstPrompter.Shown().size(), 1u);
    EXPECT_TRUE(secondPrompter.Shown().empty());
    EXPECT_EQ(first.Session.ReadAborts.Count(), 1u);
    EXPECT_EQ(second.ReadAborts.Count(), 0u);
    EXPECT_TRUE(firstOperation.Cancelled());
    EXPECT_FALSE(secondOperation.Cancelled());

    // The read-ahead cache: the options switch on their own session's cache only.
    first.Session.ApplyAccessOptions();
    EXPECT_TRUE(first.Session.Cache.Enabled);
    EXPECT_FALSE(second.Cache.Enabled) << "off until its own options are applied";
    disk.SetCacheEnabled(true);
    disk.ReadAheadSectors = 16;
    ASSERT_TRUE(disk.ReadSectors(10, 1, false, sector.data()));
    EXPECT_EQ(first.Session.Cache.Slots()[0].Owner, &disk);
    for (const devices::TCacheSlot& slot : second.Cache.Slots()) {
        EXPECT_EQ(slot.Owner, nullptr);
    }
}

TEST(RecoverySession, AnImageAttachedWithWhatItsCopyMissedReadsThoseSectorsAsUnreadable) {
    const test::TTempDir dir;
    const std::string image = dir.File("copy.img");
    ASSERT_TRUE(test::MakeFloppyImage(image));
    test::TSessionScope scope;
    std::string error;
    // Sector 2 whole and a byte of sector 5: a sector counts once any of its bytes was missed.
    ASSERT_TRUE(scope.Session.AttachImage(
        image, error, {platform::TByteRange{1024, 512}, platform::TByteRange{5 * 512 + 511, 1}}))
        << error;
    ASSERT_GT(scope.Session.DeviceList.Count(), 0);
    for (int i = 0; i < scope.Session.DeviceList.Count(); ++i) {
        const devices::TDevice& device = *scope.Session.DeviceList.Items(i);
        EXPECT_TRUE(device.WasFilled(2, 1)) << device.Name;
        EXPECT_TRUE(device.WasFilled(5, 1)) << device.Name;
        EXPECT_FALSE(device.WasFilled(0, 2)) << device.Name;
        EXPECT_FALSE(device.WasFilled(3, 2)) << device.Name;
    }
}

} // namespace
} // namespace tw
