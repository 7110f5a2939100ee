/*
 * Tests reading volumes by drive letter through the session's sector access, on the NT family and
 * on the two 9x paths. A fake source is attached as a volume or a CD-ROM. The tests read runs of
 * sectors by drive number, query geometry, and count service calls, transfers and prompts. Other
 * tests cover single families: the 9x CD-ROM path with its error prompt, the NT path for 2 KiB
 * sectors, the version check, and the warnings shown when 9x drivers fail to load.
 */
#include "diskio/sector_access.h"
#include "platform/system_family.h"
#include "platform/win9x_services.h"
#include "support/fake_source.h"
#include "support/image_tools.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using platform::TAttachAs;
using platform::TPromptAnswer;
using platform::TSystemFamily;
using test::TFakeSource;

class LogicalDiskIo : public ::testing::TestWithParam<TSystemFamily> {};

// sf95 and sf98 select different 9x read paths; the names below only label them.
INSTANTIATE_TEST_SUITE_P(BothFamilies, LogicalDiskIo,
                         ::testing::Values(TSystemFamily::sfNT, TSystemFamily::sf95,
                                           TSystemFamily::sf98),
                         [](const auto& info) {
                             switch (info.param) {
                             case TSystemFamily::sfNT:
                                 return "NT";
                             case TSystemFamily::sf95:
                                 return "Win95Int25";
                             default:
                                 return "Win98Ext7305";
                             }
                         });

TEST_P(LogicalDiskIo, ReadsAVolumeByLetterAndReportsItsGeometry) {
    test::TSessionScope scope(GetParam());
    diskio::TLogicalDiskIo& logical = scope.Session.SectorAccess.Logical;
    scope.AttachSource(std::make_shared<TFakeSource>(TFakeSource::Pattern(20000)),
                       TAttachAs::aaVolume);
    std::vector<std::byte> buffer(300 * 512);
    // Drive numbers count from A: as 1, so 3 is C:. Reading 300 sectors from sector 7 ends at
    // sector 306, whose byte 9 is checked.
    ASSERT_TRUE(logical.ReadSectors(3, 7, 300, buffer.data())) << "drive 3 is C:";
    EXPECT_EQ(buffer[0], test::PatternByte(7, 0));
    EXPECT_EQ(buffer[299 * 512 + 9], test::PatternByte(306, 9));
    EXPECT_FALSE(logical.ReadSectors(4, 0, 1, buffer.data())) << "no D:";
    // 20000 is one past the last sector, 19999.
    EXPECT_FALSE(logical.ReadSectors(3, 20000, 1, buffer.data())) << "past the end";

    diskio::TDiskGeometry geometry;
    ASSERT_TRUE(logical.GetGeometry(3, geometry));
    EXPECT_EQ(geometry.MediaKind, 3);
    EXPECT_EQ(geometry.BytesPerSector, 512u);
    EXPECT_EQ(geometry.TotalSectors, 20000u);
}

TEST_P(LogicalDiskIo, ACdRomReportsKind4And2048ByteSectorsWithoutASize) {
    test::TSessionScope scope(GetParam());
    diskio::TLogicalDiskIo& logical = scope.Session.SectorAccess.Logical;
    scope.AttachSource(std::make_shared<TFakeSource>(TFakeSource::Pattern(40, 2048), 2048),
                       TAttachAs::aaCdRom);
    diskio::TDiskGeometry geometry;
    ASSERT_TRUE(logical.GetGeometry(3, geometry));
    EXPECT_EQ(geometry.MediaKind, 4);
    EXPECT_EQ(geometry.Removable, 1);
    EXPECT_EQ(geometry.BytesPerSector, 2048u);
    // The CD-ROM's size is reported as 0 sectors.
    EXPECT_EQ(geometry.TotalSectors, 0u);
}

TEST(LogicalDiskIo9x, CdRomReadsOneDriverCallPerSectorAndPrompts) {
    test::TSessionScope scope(TSystemFamily::sf98);
    diskio::TLogicalDiskIo& logical = scope.Session.SectorAccess.Logical;
    auto cd = std::make_shared<TFakeSource>(TFakeSource::Pattern(400, 2048), 2048);
    scope.AttachSource(cd, TAttachAs::aaCdRom);
    ASSERT_TRUE(logical.IsCDROMDrive(3));
    std::vector<std::byte> buffer(300 * 2048);
    // Taken after IsCDROMDrive so that only the read's own calls are counted.
    const uint64_t before = scope.Session.SectorAccess.Services9x.ServiceCallCount();
    ASSERT_TRUE(logical.ReadSectors(3, 0, 300, buffer.data()));
    // One question whether it is a CD-ROM drive, then one call per sector.
    EXPECT_EQ(scope.Session.SectorAccess.Services9x.ServiceCallCount() - before, 301u);
    EXPECT_EQ(buffer[299 * 2048 + 1], test::PatternByte(299, 1));

    test::TScriptedPrompter prompter(scope.Session.Prompter);
    prompter.Script({TPromptAnswer::paIgnore});
    // Sector 12 fails within the read of sectors 10 to 14.
    cd->FailSector(12, 1);
    ASSERT_TRUE(logical.ReadSectors(3, 10, 5, buffer.data()));
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].Caption, "MSCDEX/CDFS CD-ROM read error 23");
    // The prompt names the whole request, LBA 10 and 5 blocks, not the sector that failed.
    EXPECT_EQ(prompter.Shown()[0].Text,
              "Error reading sector, \r\ndrv:3 LBA:10 blocks:5\r\n\r\n Abort, Retry or Ignore?");
    // Offset 2 × 2048 is sector 12, the third of the run; after Ignore it reads as zeros.
    EXPECT_EQ(buffer[2 * 2048], std::byte{0});
}

TEST(LogicalDiskIoNt, TwoKiBSectorsArePositionedByShiftAndReadIn32SectorChunks) {
    test::TSessionScope scope(TSystemFamily::sfNT);
    diskio::TLogicalDiskIo& logical = scope.Session.SectorAccess.Logical;
    auto volume = std::make_shared<TFakeSource>(TFakeSource::Pattern(400, 2048), 2048);
    scope.AttachSource(volume, TAttachAs::aaVolume);
    // The table gives attached volumes 512-byte sectors; make this one a 2 KiB-sector volume.
    auto& entry = const_cast<platform::TDeviceEntry&>(*scope.Session.DeviceTable.FindLetter(3));
    entry.Geometry = {400, 1, 1, 2048, platform::MediaType::FixedMedia};
    std::vector<std::byte> buffer(40 * 2048);
    volume->ClearTransfers();
    ASSERT_TRUE(logical.ReadSectors(3, 100, 40, buffer.data()));
    // 40 sectors from sector 100 begin at byte 100 × 2048 = 204,800. The first chunk is 32 × 2048
    // = 65,536 bytes, which leaves 8 sectors for the second.
    const std::vector<TFakeSource::TTransfer> expected{{100 * 2048, 65536},
                                                       {100 * 2048 + 65536, 8 * 2048}};
    EXPECT_EQ(volume->Transfers(), expected);
}

TEST(LogicalDiskIo, Win95Osr2DetectionFollowsTheVersion) {
    struct TCase {
        TSystemFamily Family;
        bool Expected;
    };
    for (const TCase& c : {TCase{TSystemFamily::sfNT, false}, TCase{TSystemFamily::sf95, false},
                           TCase{TSystemFamily::sf95OSR2, true}, TCase{TSystemFamily::sf98, true},
                           TCase{TSystemFamily::sfME, true}}) {
        // The family is process-wide, so each case sets it.
        platform::SetSystemFamily(c.Family);
        EXPECT_EQ(diskio::IsWin95OSR2OrLater(), c.Expected) << static_cast<int>(c.Family);
    }
    // Restored so that later tests start on NT.
    platform::SetSystemFamily(TSystemFamily::sfNT);
}

TEST(LogicalDiskIo9x, MissingDriversWarnWithTheirTexts) {
    test::TSessionScope scope(TSystemFamily::sf98);
    // Answers each prompt with OK, recording its text.
    test::TScriptedPrompter prompter(scope.Session.Prompter, TPromptAnswer::paOK);
    scope.Session.SectorAccess.Services9x.SetDriverLoadFails("VWIN32", true);
    scope.Session.SectorAccess.Services9x.SetDriverLoadFails("INT2F.VXD", true);
    scope.Session.SectorAccess.Logical.Start();
    std::vector<std::string> texts;
    for (const auto& shown : prompter.Shown()) {
        texts.push_back(shown.Text);
    }
    // Searched rather than indexed, so the order of the warnings, and any other prompts, doesn't
    // matter.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Error loading \"VWIN32.VXD (INT25/26)\""),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Error loading \"INT2F.VXD\" (MSCDEX/CDFS)"),
              texts.end());
}

} // namespace
} // namespace tw
