/*
 * Checks how the device table sorts attached images and in-memory sources into disks, floppies and
 * volumes, and how it numbers and letters them. It also checks how device options, the
 * TARNWELL_DEVICES variable and SourceProblem decide which paths become images. Most tests build
 * real images in a temporary folder and attach them through a TSessionScope. They then read back
 * the table's entries and ask the scope's SectorAccess.DeviceFiles what Windows-style calls
 * report. Entry order and BIOS numbers follow attach order.
 */
#include "platform/device_options.h"
#include "platform/device_table.h"
#include "platform/nt_device_file.h"
#include "support/fake_source.h"
#include "support/fat_image_builder.h"
#include "support/image_tools.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {
namespace {

using platform::TAttachAs;
using platform::TEntryKind;

// Every size must come back as cylinders × heads × sectors × 512 exactly. The floppy sizes get 80
// cylinders and 2 heads, with 18, 9 or 36 sectors per track (80·2·18·512 = 1474560). The
// 10-cylinder case keeps 255 heads and 63 sectors. 512 MiB and 1000003 sectors get one head and
// one sector per track, so no sector is lost.
TEST(ImageGeometry, FloppySizesGetTheirFormatAndOtherImagesLoseNoSector) {
    struct TCase {
        uint64_t Bytes;
        bool Floppy;
        uint64_t Cylinders;
        uint32_t Heads, SectorsPerTrack;
    };
    const TCase cases[] = {
        {1474560, true, 80, 2, 18},
        {737280, true, 80, 2, 9},
        {2949120, true, 80, 2, 36},
        {512ull * 1024 * 1024, false, 1048576, 1, 1},
        {255ull * 63 * 512 * 10, false, 10, 255, 63},
        {512ull * 1'000'003, false, 1'000'003, 1, 1},
    };
    for (const TCase& c : cases) {
        const auto g = platform::ImageGeometry(c.Bytes, c.Floppy);
        EXPECT_EQ(g.Cylinders, c.Cylinders) << c.Bytes;
        EXPECT_EQ(g.Heads, c.Heads) << c.Bytes;
        EXPECT_EQ(g.SectorsPerTrack, c.SectorsPerTrack) << c.Bytes;
        EXPECT_EQ(g.Cylinders * g.Heads * g.SectorsPerTrack * 512, c.Bytes);
    }
}

TEST(DeviceTable, ImagesAreClassifiedFromTheirContent) {
    test::TTempDir dir;
    const std::string floppy = dir.File("floppy.img");
    const std::string volume = dir.File("volume.img");
    const std::string disk = dir.File("disk.img");
    ASSERT_TRUE(test::MakeFloppyImage(floppy));
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 32 " + test::Quote(volume) + " 40000 >/dev/null"));
    ASSERT_TRUE(test::MakePartitionedImage(disk, 8, "start=2048, type=c\n"));

    test::TSessionScope scope;
    scope.AttachFile(disk);
    scope.AttachFile(floppy);
    scope.AttachFile(volume);
    // The same file again, forced as a disk, gets the next hard-disk number, 129. The floppy
    // attached in between takes BIOS number 0, not one from 128 up.
    scope.AttachFile(disk, TAttachAs::aaDisk);

    const auto& entries = scope.Session.DeviceTable.Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Kind, TEntryKind::ekDisk);
    EXPECT_EQ(entries[0].BiosNumber, 128);
    EXPECT_EQ(entries[1].Kind, TEntryKind::ekFloppy);
    EXPECT_EQ(entries[1].BiosNumber, 0);
    EXPECT_EQ(entries[1].LetterNumber, 1) << "a floppy also answers as A:";
    EXPECT_EQ(entries[2].Kind, TEntryKind::ekVolume);
    EXPECT_EQ(entries[2].LetterNumber, 3) << "attached volumes take letters from C on";
    EXPECT_EQ(entries[2].FileSystemName, "FAT32");
    EXPECT_EQ(entries[3].BiosNumber, 129);

    platform::nt::TDeviceFiles& files = scope.Session.SectorAccess.DeviceFiles;
    // Only A: (the floppy) and C: (the volume) exist, so D: reports no root directory.
    EXPECT_EQ(files.GetDriveTypeA("A:\\"), platform::nt::DriveRemovable);
    EXPECT_EQ(files.GetDriveTypeA("C:\\"), platform::nt::DriveFixed);
    EXPECT_EQ(files.GetDriveTypeA("D:\\"), platform::nt::DriveNoRootDir);
    std::string fileSystem;
    ASSERT_TRUE(files.GetVolumeInformationA("A:\\", fileSystem));
    EXPECT_EQ(fileSystem, "FAT");
}

// Without a probe the table knows no file system, so even a FAT floppy image is a disk. With a
// probe that names FAT, the same bytes become a floppy.
TEST(DeviceTable, TellsAVolumeOnlyByTheProbeItIsGiven) {
    const std::vector<std::byte> floppy = test::TFatImageBuilder(test::TFatLayout{}).Take();
    std::string error;
    platform::TDeviceTable bare;
    ASSERT_TRUE(bare.AttachMemory(std::make_shared<platform::TMemorySource>(floppy),
                                  TAttachAs::aaAuto, error));
    EXPECT_EQ(bare.Entries()[0].Kind, TEntryKind::ekDisk) << "no file system is known";

    std::vector<std::byte> seen;
    // The probe keeps what it is handed and always answers FAT, so the check below can compare it
    // with the image's first 512 bytes.
    platform::TDeviceTable probed([&](std::span<const std::byte> sector) {
        seen.assign(sector.begin(), sector.end());
        return std::string("FAT");
    });
    ASSERT_TRUE(probed.AttachMemory(std::make_shared<platform::TMemorySource>(floppy),
                                    TAttachAs::aaAuto, error));
    EXPECT_EQ(probed.Entries()[0].Kind, TEntryKind::ekFloppy);
    EXPECT_TRUE(std::equal(seen.begin(), seen.end(), floppy.begin()) && seen.size() == 512)
        << "the probe reads the first sector";
}

// Device options come from both the argument list and TARNWELL_DEVICES. Recognised ones are
// removed from args; the rest stay in their order.
TEST(DeviceTable, OptionsAndEnvironmentAttachImagesAndLeaveTheRest) {
    test::TTempDir dir;
    const std::string floppy = dir.File("a.img");
    ASSERT_TRUE(test::MakeFloppyImage(floppy));
    test::TSessionScope scope;
    platform::TDeviceTable& table = scope.Session.DeviceTable;
    ::setenv("TARNWELL_DEVICES", ("disk=" + floppy + ";no-system-devices").c_str(), 1);
    std::vector<std::string> args{"--floppy", floppy, "--quiet", "DEBUG", "--no-system-devices"};
    std::string error;
    const bool ok = platform::ConsumeDeviceOptions(table, args, error);
    ::unsetenv("TARNWELL_DEVICES");
    // The variable is unset before this ASSERT, so a failure cannot leave it set for later tests.
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(args, (std::vector<std::string>{"--quiet", "DEBUG"}));
    ASSERT_EQ(table.Entries().size(), 2u);
    EXPECT_EQ(table.Entries()[1].Kind, TEntryKind::ekDisk);

    // A path that does not exist fails the call and is named in the error. An --image with nothing
    // after it fails too.
    std::vector<std::string> missing{"--image", dir.File("missing.img")};
    EXPECT_FALSE(platform::ConsumeDeviceOptions(table, missing, error));
    EXPECT_NE(error.find("missing.img"), std::string::npos);
    std::vector<std::string> dangling{"--image"};
    EXPECT_FALSE(platform::ConsumeDeviceOptions(table, dangling, error));
}

// Two floppies are accepted and a third is refused with an error. With only floppies attached,
// none of these device paths opens. Neither do malformed ones such as PhysicalDriveX or a bare C:.
TEST(DeviceTable, ThirdFloppyAndDevicePathsThatNameNothingAreRefused) {
    test::TSessionScope scope;
    std::string error;
    for (int i = 0; i < 2; ++i) {
        scope.AttachSource(std::make_shared<test::TFakeSource>(test::TFakeSource::Pattern(2880)),
                           TAttachAs::aaFloppy);
    }
    EXPECT_FALSE(scope.Session.DeviceTable.AttachMemory(
        std::make_shared<test::TFakeSource>(test::TFakeSource::Pattern(2880)), TAttachAs::aaFloppy,
        error));
    EXPECT_FALSE(error.empty());
    for (const char* path : {"\\\\.\\PhysicalDrive0", "\\\\.\\PhysicalDrive999",
                             "\\\\.\\C:", "\\\\.\\PhysicalDriveX", "C:"}) {
        EXPECT_EQ(scope.Session.SectorAccess.DeviceFiles.CreateFileA(
                      path, platform::nt::GenericRead, 0, 0, 0),
                  platform::nt::InvalidHandleValue)
            << path;
    }
}

/// A file this process cannot read: one without read permission, or for root (whom the mode
/// bits do not stop) a write-only kernel file; empty when there is none.
std::string UnreadableFile(const test::TTempDir& dir) {
    if (::geteuid() != 0) {
        const std::string path = dir.File("locked.img");
        std::ofstream(path, std::ios::binary) << std::string(4096, 'x');
        ::chmod(path.c_str(), 0);
        return path;
    }
    const std::string writeOnly = "/sys/bus/pci/rescan";
    return ::access(writeOnly.c_str(), F_OK) == 0 ? writeOnly : std::string();
}

// SourceProblem gives a plain-words reason for each bad path, or an empty string for a usable one.
// The 512 zero bytes are the one usable case.
TEST(SourceProblem, SaysInPlainWordsWhyAPathIsNoImageAndTheOptionsGoOnWithoutIt) {
    test::TTempDir dir;
    std::ofstream(dir.File("empty.img")).close();
    std::ofstream(dir.File("short.img"), std::ios::binary) << std::string(100, '\xf6');
    std::ofstream(dir.File("sector.img"), std::ios::binary) << std::string(512, '\0');
    struct TCase {
        std::string Path;
        std::string Says; // empty: a source
    };
    std::vector<TCase> cases = {
        {dir.File("empty.img"), "is empty"},
        {dir.File("short.img"), "is empty: its 100 bytes do not make one sector of 512"},
        {dir.File("missing.img"), "does not exist"},
        {dir.Path(), "is a folder, not a disk image"},
        {dir.File("sector.img"), ""},
    };
    if (const std::string locked = UnreadableFile(dir); !locked.empty()) {
        cases.push_back({locked, "cannot be read: permission denied: run with permission to read "
                                 "disks"});
    }
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(platform::SourceProblem(c.Path), c.Says);
    }

    // The window notes each unreadable image and attaches the rest; the command line stops at
    // the first.
    std::vector<std::string> args;
    for (const TCase& c : cases) {
        args.insert(args.end(), {"--image", c.Path});
    }
    args.push_back("--no-system-devices");
    platform::TDeviceTable table;
    std::vector<std::string> unreadable;
    std::string error;
    std::vector<std::string> windowArgs = args;
    // Given the unreadable list, the call succeeds. It records "path reason" for each bad path and
    // attaches the rest, leaving one entry.
    ASSERT_TRUE(platform::ConsumeDeviceOptions(table, windowArgs, error, &unreadable)) << error;
    ASSERT_EQ(unreadable.size(), cases.size() - 1);
    for (size_t i = 0; i < unreadable.size(); ++i) {
        // Messages follow case order, minus the usable sector.img (case 4). Indices 0 to 3 map
        // straight across, and index 4 maps to case 5, the unreadable file.
        const TCase& c = cases[i < 4 ? i : i + 1];
        EXPECT_EQ(unreadable[i], c.Path + " " + c.Says);
    }
    EXPECT_EQ(table.Entries().size(), 1u);
    platform::TDeviceTable strict;
    std::vector<std::string> cliArgs = args;
    // Without the list, the first bad path, the empty file, ends the call and becomes the error.
    EXPECT_FALSE(platform::ConsumeDeviceOptions(strict, cliArgs, error));
    EXPECT_EQ(error, cases[0].Path + " is empty");
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// The predicate treats any name ending in .img as an existing file. A plain card.img gets --image
// before it, disk.img stays the value of --disk, and other words pass through unchanged.
TEST(WindowDeviceArguments, TurnsPlainPathsOfFilesIntoImagesAndLeavesTheRest) {
    const auto exists = [](const std::string& path) { return path.ends_with(".img"); };
    EXPECT_EQ(
        platform::WindowDeviceArguments(
            {"card.img", "DEBUG", "--disk", "disk.img", "--no-system-devices", "word"}, exists),
        (std::vector<std::string>{"--image", "card.img", "DEBUG", "--disk", "disk.img",
                                  "--no-system-devices", "word"}));
}

} // namespace
} // namespace tw
