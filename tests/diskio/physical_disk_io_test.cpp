/*
 * Tests the physical sector reader of a test session against fake disks and floppies, which are
 * addressed by BIOS drive number, under both the NT and the Win9x system family. Each test builds
 * a TSessionScope for one family, takes its SectorAccess.Physical reader, attaches TFakeSource
 * images, and then checks reads, geometry, chunking, error prompts and the service switches.
 * TScriptedPrompter answers the error boxes and records their captions and texts. TFakeSource
 * records each transfer and fails chosen sectors, so a test can see exactly how a failure was
 * handled.
 */
#include "diskio/sector_access.h"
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

// An empty fixture whose only role is to carry the system family as the test parameter, so each
// TEST_P runs once per family.
class PhysicalDiskIo : public ::testing::TestWithParam<TSystemFamily> {};

// The name generator gives the two runs readable suffixes, NT and Win9x, instead of numeric
// indexes.
INSTANTIATE_TEST_SUITE_P(BothFamilies, PhysicalDiskIo,
                         ::testing::Values(TSystemFamily::sfNT, TSystemFamily::sf98),
                         [](const auto& info) {
                             return info.param == TSystemFamily::sfNT ? "NT" : "Win9x";
                         });

// BIOS numbering puts hard disks from 128 upward and floppies from 0, so the one disk is drive 128
// and the one floppy is drive 0.
TEST_P(PhysicalDiskIo, ReadsSectorsOfDisksAndFloppiesByBiosNumber) {
    test::TSessionScope scope(GetParam());
    diskio::TPhysicalDiskIo& physical = scope.Session.SectorAccess.Physical;
    auto disk = std::make_shared<TFakeSource>(TFakeSource::Pattern(4096));
    auto floppy = std::make_shared<TFakeSource>(TFakeSource::Pattern(2880));
    scope.AttachSource(disk, TAttachAs::aaDisk);
    scope.AttachSource(floppy, TAttachAs::aaFloppy);

    std::vector<std::byte> buffer(3 * 512);
    // Three sectors from LBA 100 land back to back, so byte 2 * 512 + 7 of the buffer is byte 7 of
    // sector 102.
    ASSERT_TRUE(physical.ReadSectors(128, 100, 3, false, buffer.data()));
    EXPECT_EQ(buffer[0], test::PatternByte(100, 0));
    EXPECT_EQ(buffer[2 * 512 + 7], test::PatternByte(102, 7));
    ASSERT_TRUE(physical.ReadSectors(0, 2879, 1, false, buffer.data()));
    EXPECT_EQ(buffer[5], test::PatternByte(2879, 5));

    // A zero count must succeed without touching the buffer, which is why a null pointer is
    // allowed here.
    EXPECT_TRUE(physical.ReadSectors(128, 0, 0, false, nullptr)) << "count 0 succeeds";
    EXPECT_FALSE(physical.ReadSectors(129, 0, 1, false, buffer.data())) << "no such disk";
    // The disk has sectors 0 to 4095, so LBA 4096 is the first sector that does not exist.
    EXPECT_FALSE(physical.ReadSectors(128, 4096, 1, false, buffer.data())) << "past end";
}

TEST_P(PhysicalDiskIo, GeometryOfAFloppyAndAnImageCoversEverySector) {
    test::TSessionScope scope(GetParam());
    diskio::TPhysicalDiskIo& physical = scope.Session.SectorAccess.Physical;
    scope.AttachSource(std::make_shared<TFakeSource>(TFakeSource::Pattern(1'000'003)),
                       TAttachAs::aaDisk);
    scope.AttachSource(std::make_shared<TFakeSource>(TFakeSource::Pattern(2880)),
                       TAttachAs::aaFloppy);

    diskio::TDiskGeometry floppy;
    ASSERT_TRUE(physical.GetGeometry(0, floppy));
    EXPECT_EQ(floppy.MediaKind, 1);
    EXPECT_EQ(floppy.Removable, 1);
    // The expected values multiply out to the floppy size: 80 cylinders times 2 heads times 18
    // sectors per track gives 2880 sectors.
    EXPECT_EQ(floppy.Cylinders, 80u);
    EXPECT_EQ(floppy.Heads, 2u);
    EXPECT_EQ(floppy.SectorsPerTrack, 18u);
    EXPECT_EQ(floppy.TotalSectors, 2880u);
    EXPECT_EQ(floppy.BytesPerSector, 512u);

    diskio::TDiskGeometry disk;
    ASSERT_TRUE(physical.GetGeometry(128, disk));
    EXPECT_EQ(disk.MediaKind, 3);
    // The sector count 1,000,003 has no factor a cylinder size could use, so rounding down to
    // whole cylinders would lose sectors. The total must therefore come from the image size
    // itself.
    EXPECT_EQ(disk.TotalSectors, 1'000'003u) << "a prime sector count is not cut to cylinders";

    // Drive 1 is a second floppy and drive 130 is a third disk, and neither is attached.
    EXPECT_FALSE(physical.GetGeometry(1, disk));
    EXPECT_EQ(disk.TotalSectors, 0u) << "the record is cleared on failure";
    EXPECT_FALSE(physical.GetGeometry(130, disk));
}

TEST(PhysicalDiskIoNt, LargeReadsMoveInChunksOf64KiBAfterOneSeek) {
    test::TSessionScope scope(TSystemFamily::sfNT);
    diskio::TPhysicalDiskIo& physical = scope.Session.SectorAccess.Physical;
    auto disk = std::make_shared<TFakeSource>(TFakeSource::Pattern(1024));
    scope.AttachSource(disk, TAttachAs::aaDisk);
    std::vector<std::byte> buffer(300 * 512);
    // Transfers from attaching are cleared first, so that only the read below is compared.
    disk->ClearTransfers();
    ASSERT_TRUE(physical.ReadSectors(128, 10, 300, false, buffer.data()));
    // The 300 sectors from LBA 10 start at byte 5120. They split into 128 + 128 + 44 sectors, and
    // the last chunk is 44 * 512 = 22528 bytes.
    const std::vector<TFakeSource::TTransfer> expected{
        {10 * 512, 65536}, {10 * 512 + 65536, 65536}, {10 * 512 + 131072, 22528}};
    EXPECT_EQ(disk->Transfers(), expected);
    // The last sector of the buffer, index 299, holds LBA 10 + 299 = 309.
    EXPECT_EQ(buffer[299 * 512 + 3], test::PatternByte(309, 3));
}

TEST(PhysicalDiskIoNt, ErrorBoxTextsAndAnswers) {
    test::TSessionScope scope(TSystemFamily::sfNT);
    diskio::TPhysicalDiskIo& physical = scope.Session.SectorAccess.Physical;
    auto disk = std::make_shared<TFakeSource>(TFakeSource::Pattern(1024));
    scope.AttachSource(disk, TAttachAs::aaDisk);
    // The buffer starts as 0x77 bytes, so zeros later in it can only come from the reader.
    std::vector<std::byte> buffer(200 * 512, std::byte{0x77});

    {
        test::TScriptedPrompter prompter(scope.Session.Prompter);
        // The second argument limits the failure to one attempt, but the read below does not retry
        // at all.
        disk->FailSector(6, 1);
        EXPECT_FALSE(physical.ReadSectors(128, 5, 3, false, buffer.data()))
            << "without showErrors a failure ends the read";
        EXPECT_TRUE(prompter.Shown().empty());
    }
    {
        test::TScriptedPrompter prompter(scope.Session.Prompter);
        prompter.Script({TPromptAnswer::paRetry});
        disk->FailSector(20, 1);
        const uint64_t aborts = scope.Session.ReadAborts.Count();
        ASSERT_TRUE(physical.ReadSectors(128, 5, 200, true, buffer.data()));
        ASSERT_EQ(prompter.Shown().size(), 1u);
        EXPECT_EQ(prompter.Shown()[0].Caption, "NT_read error");
        // The NT text names the start and length of the whole request (LBA 5, 200 blocks), not the
        // sector that failed.
        EXPECT_EQ(prompter.Shown()[0].Text,
                  "error no.23\r\ndrv:128 LBA:5 blocks:200\r\n\r\nAbort, Retry or Ignore?");
        // Sector 20 is at offset 15 from the start LBA of 5, inside the first 128-sector chunk
        // that was retried.
        EXPECT_EQ(buffer[15 * 512], test::PatternByte(20, 0)) << "the retried chunk is real data";
        EXPECT_EQ(scope.Session.ReadAborts.Count(), aborts);
    }
    {
        test::TScriptedPrompter prompter(scope.Session.Prompter);
        prompter.Script({TPromptAnswer::paIgnore});
        // No count is given here, and the Abort block further down relies on sector 5 still
        // failing.
        disk->FailSector(5);
        ASSERT_TRUE(physical.ReadSectors(128, 5, 200, true, buffer.data()));
        // Sector 5 fails, so the whole first chunk of 128 sectors (buffer sectors 0 to 127) is
        // zeroed. The 0x77 fill and the older data are not left in place.
        EXPECT_EQ(buffer[0], std::byte{0}) << "an ignored chunk reads as zeros, not stale bytes";
        EXPECT_EQ(buffer[127 * 512], std::byte{0});
        // The second chunk starts at LBA 5 + 128 = 133.
        EXPECT_EQ(buffer[128 * 512 + 1], test::PatternByte(133, 1)) << "the next chunk is read";
    }
    {
        // The third argument is the answer used when no script is set, so the failing sector 5
        // gets Abort.
        test::TScriptedPrompter prompter(scope.Session.Prompter, TPromptAnswer::paAbort);
        const uint64_t aborts = scope.Session.ReadAborts.Count();
        EXPECT_FALSE(physical.ReadSectors(128, 5, 1, true, buffer.data()));
        EXPECT_EQ(scope.Session.ReadAborts.Count(), aborts + 1)
            << "Abort is counted for the long operation";
    }
}

// Unlike the NT path, the Win9x error text names the failing LBA, 13, while still giving the
// request's 8 blocks.
TEST(PhysicalDiskIo9x, ErrorBoxNamesTheFailingSectorAndRetryResets) {
    test::TSessionScope scope(TSystemFamily::sf98);
    diskio::TPhysicalDiskIo& physical = scope.Session.SectorAccess.Physical;
    auto disk = std::make_shared<TFakeSource>(TFakeSource::Pattern(64));
    scope.AttachSource(disk, TAttachAs::aaDisk);
    std::vector<std::byte> buffer(8 * 512);
    test::TScriptedPrompter prompter(scope.Session.Prompter);
    prompter.Script({TPromptAnswer::paRetry});
    disk->FailSector(13, 1);
    const uint64_t callsBefore = scope.Session.SectorAccess.Services9x.ServiceCallCount();
    ASSERT_TRUE(physical.ReadSectors(128, 10, 8, true, buffer.data()));
    ASSERT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].Caption, "ExtendedRead error");
    EXPECT_EQ(prompter.Shown()[0].Text,
              "Error reading sector, \r\ndrv:128 LBA:13 blocks:8\r\n\r\n Abort, Retry or Ignore?");
    // Eight sectors, one failed attempt, one reset through VWIN32.
    EXPECT_EQ(scope.Session.SectorAccess.Services9x.ServiceCallCount() - callsBefore, 10u);
    // Buffer sector 3 is LBA 10 + 3 = 13, the sector that failed once and was read again after
    // Retry.
    EXPECT_EQ(buffer[3 * 512], test::PatternByte(13, 0));
}

TEST(PhysicalDiskIo9x, MissingDriverWarnsOnceAndNoDiskAnswers) {
    test::TSessionScope scope(TSystemFamily::sf98);
    diskio::TPhysicalDiskIo& physical = scope.Session.SectorAccess.Physical;
    test::TScriptedPrompter prompter(scope.Session.Prompter, TPromptAnswer::paOK);
    // The driver load failure has to be set before Start, because Start is where the driver is
    // loaded and the warning is shown.
    scope.Session.SectorAccess.Services9x.SetDriverLoadFails("INT13EXT.VXD", true);
    physical.Start();
    scope.AttachSource(std::make_shared<TFakeSource>(TFakeSource::Pattern(64)), TAttachAs::aaDisk);
    diskio::TDiskGeometry geometry;
    EXPECT_FALSE(physical.GetGeometry(128, geometry));
    std::vector<std::byte> buffer(512);
    EXPECT_FALSE(physical.ReadSectors(128, 0, 1, false, buffer.data()));
    // Only the first box shown is checked, so the later refusals of geometry and reads may or may
    // not add more boxes.
    ASSERT_GE(prompter.Shown().size(), 1u);
    EXPECT_EQ(prompter.Shown()[0].Caption, "Error");
    EXPECT_EQ(prompter.Shown()[0].Text, "Error loading \"INT13EXT.VXD\"");
}

TEST(PhysicalDiskIo9x, SwitchesTurnOffFloppiesAndHardDisks) {
    test::TSessionScope scope(TSystemFamily::sf98);
    diskio::TPhysicalDiskIo& physical = scope.Session.SectorAccess.Physical;
    scope.AttachSource(std::make_shared<TFakeSource>(TFakeSource::Pattern(64)), TAttachAs::aaDisk);
    scope.AttachSource(std::make_shared<TFakeSource>(TFakeSource::Pattern(2880)),
                       TAttachAs::aaFloppy);
    diskio::TDiskGeometry geometry;
    // With INT13 off, floppy drive 0 is refused while hard disk 128 still answers.
    physical.SetINT13Enabled(false);
    EXPECT_FALSE(physical.GetGeometry(0, geometry));
    EXPECT_TRUE(physical.GetGeometry(128, geometry));
    physical.SetINT13Enabled(true);
    physical.SetINT13ExtEnabled(false);
    EXPECT_TRUE(physical.GetGeometry(0, geometry));
    EXPECT_FALSE(physical.GetGeometry(128, geometry));
    std::vector<std::byte> buffer(512);
    // With only the extended service off, the floppy gives its geometry but a sector read of it
    // still fails.
    EXPECT_FALSE(physical.ReadSectors(0, 0, 1, false, buffer.data()));
}

} // namespace
} // namespace tw
