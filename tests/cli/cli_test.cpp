/*
 * Runs the command-line program end to end against disk images built with mkfs.fat, mtools,
 * sfdisk, sgdisk and dd, and checks its exit status, standard output and standard error. The Cli
 * fixture builds one shared partitioned disk once per suite through MakeDisk, and tests name it on
 * the command line through Disk(). Tests that need another layout build it in their own m_Work
 * folder or a TTempDir. Lines gives every file a known content, so saved or printed bytes are
 * checked against a fresh call with the same arguments. Two tests need mounting rights and skip
 * themselves where a mount fails.
 */
#include "diskio/sha256.h"
#include "run_cli.h"
#include "support/fat_image_builder.h"
#include "support/image_tools.h"
#include "support/shared_images.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace tw {
namespace {

using test::RunCli;
using test::TResult;

std::string Lines(int count, int seed) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "file " + std::to_string(seed) + " line " + std::to_string(i) + "\n";
    }
    return text;
}

/// A partitioned disk: a FAT16 primary partition with live and deleted files (long and
/// Chinese names), and a FAT32 logical partition in an extended one.
class Cli : public ::testing::Test {
protected:
    // Runs once before the suite's first test. Every test then shares the one disk image and none
    // may write to it; tests that alter it work on a copy.
    static void SetUpTestSuite() {
        s_Images = new test::TSharedImages("cli_disk", MakeDisk);
        ASSERT_TRUE(s_Images->Made());
        s_Disk = s_Images->File("disk.img");
    }
    // Builds the shared disk in dir and returns false at the first command that fails, since the
    // steps are joined with &&.
    static bool MakeDisk(const std::string& dir) {
        const std::string part16 = dir + "/p16.img";
        const std::string part32 = dir + "/p32.img";
        const std::string disk = dir + "/disk.img";
        // mkfs.fat counts KiB; the partitions are 16384 and 73728 sectors.
        const std::string mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
        // The mtools option that points each command at the FAT16 partition image.
        const std::string i16 = " -i " + test::Quote(part16) + " ";
        // Writes text to a file in dir and returns its quoted path, ready to pass to mcopy as the
        // source.
        auto source = [&](const std::string& name, const std::string& text) {
            std::ofstream(dir + "/" + name, std::ios::binary) << text;
            return test::Quote(dir + "/" + name);
        };
        // The FAT16 volume gets four files; three are then deleted, so only KEEP.TXT stays live
        // and the DOCS folder stays with its file gone. The partition table places the FAT16
        // primary at sector 2048, an extended partition at 20480 and the FAT32 logical one at
        // 22528; each volume image is then copied over its sectors without truncating the disk.
        // The logical partition ends at sector 96256, inside the 48 MiB disk of 98304 sectors.
        return test::Run("mkfs.fat -C -F 16 -s 1 -n LIVE16 " + test::Quote(part16) +
                         " 8192 >/dev/null") &&
               test::Run("mkfs.fat -C -F 32 -n DATA32 " + test::Quote(part32) +
                         " 36864 >/dev/null") &&
               test::Run(mtools + "mmd" + i16 + "::DOCS") &&
               test::Run(mtools + "mcopy" + i16 + source("r", Lines(400, 1)) +
                         " '::DOCS/Annual report.txt'") &&
               test::Run(mtools + "mcopy" + i16 + source("c", Lines(200, 2)) + " ::报告.txt") &&
               test::Run(mtools + "mcopy" + i16 + source("k", Lines(20, 3)) + " ::KEEP.TXT") &&
               test::Run(mtools + "mcopy" + i16 + source("m", Lines(900, 4)) + " ::README.TXT") &&
               test::Run(mtools + "mdel" + i16 +
                         "'::DOCS/Annual report.txt' ::报告.txt ::README.TXT") &&
               test::Run(mtools + "mcopy -i " + test::Quote(part32) + " " +
                         source("d", Lines(50, 5)) + " ::DATA.BIN") &&
               test::MakePartitionedImage(disk, 48,
                                          "start=2048, size=16384, type=6\nstart=20480, "
                                          "type=5\nstart=22528, size=73728, type=c\n") &&
               test::Run("dd if=" + test::Quote(part16) + " of=" + test::Quote(disk) +
                         " bs=512 seek=2048 conv=notrunc status=none") &&
               test::Run("dd if=" + test::Quote(part32) + " of=" + test::Quote(disk) +
                         " bs=512 seek=22528 conv=notrunc status=none");
    }
    // Frees the shared images once every test of the suite has run.
    static void TearDownTestSuite() {
        delete s_Images;
        s_Images = nullptr;
    }

    // The device option every test of the shared disk starts its command line with.
    static std::string Disk() { return "--image " + test::Quote(s_Disk); }

    static test::TSharedImages* s_Images;
    /// Images a test makes for itself.
    test::TTempDir m_Work;
    static std::string s_Disk;
};

// Static members need one definition outside the class.
test::TSharedImages* Cli::s_Images = nullptr;
std::string Cli::s_Disk;

// The same names and sizes are expected whatever TARNWELL_SYSTEM_FAMILY selects. The floppy reads
// 1.41 MB because 1474560 bytes are 1.40625 MiB; the partitioned image was made 512 MiB large.
TEST_F(Cli, DevicesAreNamedWithTheirSizesOnBothFamilies) {
    const std::string floppy = m_Work.File("floppy.img");
    const std::string big = m_Work.File("big.img");
    ASSERT_TRUE(test::MakeFloppyImage(floppy));
    ASSERT_TRUE(test::MakePartitionedImage(big, 512, "start=2048, type=6\n"));
    for (const char* family : {"nt", "9x"}) {
        const TResult r =
            RunCli("--image " + test::Quote(floppy) + " --image " + test::Quote(big) + " devices",
                   std::string("TARNWELL_SYSTEM_FAMILY=") + family);
        EXPECT_EQ(r.Status, 0);
        EXPECT_NE(r.Out.find("floppy disk #1   (1.41 MB)"), std::string::npos) << family << r.Out;
        EXPECT_NE(r.Out.find("fixed disk #2   (512.00 MB)"), std::string::npos) << family << r.Out;
    }
}

// The FAT16 primary volume must come before the FAT32 logical one in the listing.
TEST_F(Cli, DrivesListPrimaryThenLogicalVolumes) {
    const TResult r = RunCli(Disk() + " drives");
    ASSERT_EQ(r.Status, 0);
    const size_t live = r.Out.find("LIVE16        on fixed disk #1");
    const size_t data = r.Out.find("DATA32        on fixed disk #1");
    ASSERT_NE(live, std::string::npos) << r.Out;
    ASSERT_NE(data, std::string::npos) << r.Out;
    EXPECT_LT(live, data);
    EXPECT_NE(r.Out.find("FAT32"), std::string::npos);
}

// The path in JSON uses backslashes as separators, each escaped once more inside the C++ literal.
TEST_F(Cli, ListsDeletedItemsAsJsonWithTheirConditions) {
    const TResult r = RunCli(Disk() + " ls 0 Deleted -r --json");
    ASSERT_EQ(r.Status, 0);
    EXPECT_NE(r.Out.find("\"path\":\"Deleted\\\\DOCS\\\\Annual report.txt\""), std::string::npos)
        << r.Out;
    // Its clusters still hold text to the end: the check of its type passes over them.
    EXPECT_NE(r.Out.find("\"name\":\"报告.txt\",\"kind\":\"file\",\"status\":\"deleted\","
                         "\"condition\":\"good\",\"grade\":\"verified\""),
              std::string::npos)
        << r.Out;
    // A deleted short name loses its first character in FAT, so README.TXT is listed with an
    // underscore in its place.
    EXPECT_NE(r.Out.find("\"name\":\"_EADME.TXT\""), std::string::npos) << r.Out;
    // The Deleted category holds only deleted items, so the live file is absent from it.
    EXPECT_EQ(r.Out.find("KEEP.TXT"), std::string::npos) << "live files stay under Root";
}

// The folder structure of the category is kept below the destination, and each saved file must
// equal the text it was made from, byte for byte.
TEST_F(Cli, SavesTheDeletedCategoryByteExactAndCatsAFile) {
    test::TTempDir out;
    const TResult saved = RunCli(Disk() + " save 0 Deleted --to " + test::Quote(out.Path()));
    ASSERT_EQ(saved.Status, 0) << saved.Out;
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(out.File("Deleted/DOCS/Annual report.txt")), Lines(400, 1));
    EXPECT_EQ(read(out.File("Deleted/报告.txt")), Lines(200, 2));
    EXPECT_EQ(read(out.File("Deleted/_EADME.TXT")), Lines(900, 4));

    const TResult cat = RunCli(Disk() + " cat 0 'Root\\KEEP.TXT'");
    EXPECT_EQ(cat.Status, 0);
    EXPECT_EQ(cat.Out, Lines(20, 3));
    // Drive 1 is the FAT32 volume in the logical partition.
    const TResult logical = RunCli(Disk() + " cat 1 'Root\\DATA.BIN'");
    EXPECT_EQ(logical.Out, Lines(50, 5));
    const TResult hex = RunCli(Disk() + " hexdump 0 'Root\\KEEP.TXT'");
    // The output must begin with this line: rfind at position 0 returns 0 only for a prefix. The
    // 16 bytes are the start of Lines(20, 3), and the line feed 0A shows as a dot in the text
    // column.
    EXPECT_EQ(
        hex.Out.rfind(
            "       0h: 66 69 6C 65 20 33 20 6C 69 6E 65 20 30 0A 66 69  file 3 line 0.fi\n", 0),
        0u)
        << hex.Out.substr(0, 100);
}

// Zeroing sector 0 removes the partition table, so the volumes can only be found by the lost-drive
// search that the batch runs first. The batch commands then refer to the drive that search found
// as drive 0.
TEST_F(Cli, ABatchFindsLostDrivesOfAWipedDiskAndSavesFromThem) {
    const std::string wiped = m_Work.File("wiped.img");
    ASSERT_TRUE(test::Run("cp " + test::Quote(s_Disk) + " " + test::Quote(wiped) +
                          " && dd if=/dev/zero of=" + test::Quote(wiped) +
                          " bs=512 count=1 conv=notrunc status=none"));
    test::TTempDir out;
    const std::string script = "lost-drives 0\n"
                               "ls 0 Root\n"
                               "find 0 report\n"
                               "save 0 'Searched\\Annual report.txt' --to '" +
                               out.Path() + "'\n";
    const std::string scriptFile = out.File("script.txt");
    std::ofstream(scriptFile) << script;
    // Batch reads its commands from standard input; --quiet is passed alongside the batch command.
    const TResult r =
        RunCli("--image " + test::Quote(wiped) + " --quiet batch < " + test::Quote(scriptFile));
    EXPECT_EQ(r.Status, 0) << r.Out;
    EXPECT_NE(r.Out.find("LIVE16      (lost)   on fixed disk #1"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("KEEP.TXT"), std::string::npos) << r.Out;
    // The search result is saved from the Searched path, and its content must be the deleted
    // report's text.
    std::ifstream saved(out.File("Annual report.txt"), std::ios::binary); // found in Deleted
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()),
              Lines(400, 1));
}

// A small volume is copied as a file into a carrier volume and the file is then deleted. The
// lost-data search must find the volume inside the deleted file, whose name lost its first letter,
// and add it as drive 1, whose file the batch then prints.
TEST_F(Cli, ABatchReadsTheVolumeOfADeletedImageFileThatTheLostDataSearchFound) {
    const std::string mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
    const std::string inner = m_Work.File("small.img");
    const std::string outer = m_Work.File("carrier.img");
    std::ofstream(m_Work.File("report"), std::ios::binary) << Lines(30, 6);
    std::ofstream(m_Work.File("keep"), std::ios::binary) << Lines(3, 7);
    const std::string i = " -i " + test::Quote(inner) + " ";
    const std::string o = " -i " + test::Quote(outer) + " ";
    ASSERT_TRUE(test::Run("mkfs.fat -n SMALL -C " + test::Quote(inner) + " 256 >/dev/null"));
    ASSERT_TRUE(test::Run(mtools + "mmd" + i + "::DOCS && " + mtools + "mcopy" + i +
                          test::Quote(m_Work.File("report")) + " ::DOCS/REPORT.TXT"));
    ASSERT_TRUE(test::Run("mkfs.fat -n CARRIER -C " + test::Quote(outer) + " 4096 >/dev/null"));
    ASSERT_TRUE(test::Run(mtools + "mcopy" + o + test::Quote(m_Work.File("keep")) +
                          " ::KEEP.TXT && " + mtools + "mcopy" + o + test::Quote(inner) +
                          " ::SMALL.IMG && " + mtools + "mdel" + o + "::SMALL.IMG"));
    const std::string scriptFile = m_Work.File("script.txt");
    std::ofstream(scriptFile) << "lost-data 0\ndrives\ncat 1 'Root\\DOCS\\REPORT.TXT'\n";
    const TResult r =
        RunCli("--image " + test::Quote(outer) + " batch < " + test::Quote(scriptFile));
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("volumes found inside files: 1"), std::string::npos) << r.Err;
    EXPECT_NE(r.Out.find("SMALL       (inside Deleted\\_MALL.IMG)   on "), std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find(Lines(30, 6)), std::string::npos) << r.Out;
}

// Each case mounts a tmpfs over an empty folder: one too small for the three deleted files, one
// read-only. The save must exit with status 1, name the cause and leave the folder empty.
TEST_F(Cli, SavingIntoAFullOrReadOnlyFolderFailsAndSaysWhy) {
    // Real file systems (root only): a tmpfs too small for the deleted files, and a
    // read-only one.
    struct TCase {
        const char* MountOptions;
        const char* Cause;
    };
    for (const TCase& c :
         {TCase{"size=8k", ", 8.0 KB free."}, TCase{"ro,size=1m", "read-only file system"}}) {
        SCOPED_TRACE(c.MountOptions);
        test::TTempDir out;
        const std::string folder = out.File("mnt");
        std::filesystem::create_directory(folder);
        if (!test::Run(std::string("mount -t tmpfs -o ") + c.MountOptions + " tmpfs " +
                       test::Quote(folder) + " 2>/dev/null")) {
            GTEST_SKIP() << "no permission to mount a tmpfs";
        }
        const TResult r = RunCli(Disk() + " save 0 Deleted --to " + test::Quote(folder));
        // Checked before unmounting, since after that the path shows the mount point's own empty
        // folder and not what the save wrote.
        const bool empty = std::filesystem::is_empty(folder);
        (void)test::Run("umount " + test::Quote(folder));
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_NE(r.Err.find(c.Cause), std::string::npos) << r.Err;
        EXPECT_TRUE(empty) << "nothing is written";
    }
}

// The image is mounted through fusefat and each writing command is pointed inside that mount. Each
// must be refused with status 1 and a message that names the image, and the mount must stay empty,
// with no folder, file or report made there.
TEST_F(Cli, AFuseMountOfTheImageIsRefusedBeforeAnythingIsMadeThereTheReportsToo) {
    // fusefat names itself, not the image, as the mount's source (root only).
    const std::string image = m_Work.File("vol.img");
    const std::string i = " -i " + test::Quote(image) + " ";
    std::ofstream(m_Work.File("gone"), std::ios::binary) << Lines(300, 8);
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 " + test::Quote(image) + " 16384 >/dev/null"));
    ASSERT_TRUE(test::Run("MTOOLS_SKIP_CHECK=1 mcopy" + i + test::Quote(m_Work.File("gone")) +
                          " ::GONE.TXT && MTOOLS_SKIP_CHECK=1 mdel" + i + "::GONE.TXT"));
    // The test is skipped rather than failed where fusefat cannot mount.
    const test::TFuseFatMount mount(image, m_Work.File("mnt"));
    if (!mount.Mounted()) {
        GTEST_SKIP() << "fusefat cannot mount here (root, /dev/fuse and fusefat are needed)";
    }
    const std::string folder = test::Quote(mount.Folder());
    for (const std::string& command :
         {"recover --to " + folder, "recover 0 --to " + test::Quote(mount.Folder() + "/new"),
          "save 0 Deleted --to " + folder}) {
        SCOPED_TRACE(command);
        const TResult r = RunCli("--image " + test::Quote(image) + " " + command);
        EXPECT_EQ(r.Status, 1) << r.Err;
        EXPECT_NE(r.Err.find("it lies on the disk being recovered ("), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(", a file system that writes into " + image + ")"), std::string::npos)
            << r.Err;
        EXPECT_TRUE(std::filesystem::is_empty(mount.Folder())) << "no folder, file or report";
    }
}

// The destination file is a hard link to a file outside it. Replacing it must leave the outside
// file's text as it was while the destination name gets the saved content, so the link may not be
// opened and written through.
TEST_F(Cli, ReplacingAFileNeverWritesThroughAHardLinkToAFileOutsideTheDestination) {
    test::TTempDir out;
    const std::string outside = out.File("outside.txt");
    std::ofstream(outside) << "the user's own file\n";
    std::filesystem::create_directory(out.File("dest"));
    std::filesystem::create_hard_link(outside, out.File("dest/KEEP.TXT"));
    const TResult r = RunCli(Disk() + " save 0 'Root\\KEEP.TXT' --to " +
                             test::Quote(out.File("dest")) + " --existing replace");
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::ifstream kept(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()),
              "the user's own file\n");
    std::ifstream saved(out.File("dest/KEEP.TXT"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()),
              Lines(20, 3));
}

// Each kind of path that is neither a regular file nor a block device is given once as --image and
// once through TARNWELL_DEVICES. Both ways must exit with status 2 and a message that names the
// path and what it is.
TEST_F(Cli, OnlyFilesAndBlockDevicesAreSourcesAndOthersAreRefusedByWhatTheyAre) {
    test::TTempDir dir;
    ASSERT_TRUE(test::Run("mkfifo " + test::Quote(dir.File("pipe"))));
    // Opening and closing at once leaves a file of zero bytes.
    std::ofstream(dir.File("empty.img")).close();
    struct TCase {
        std::string Path;
        const char* Says;
    };
    for (const TCase& c : {TCase{dir.File("pipe"), "is a pipe, not a disk image"},
                           TCase{dir.Path(), "is a folder, not a disk image"},
                           TCase{"/dev/null", "is a character device, not a disk"},
                           TCase{dir.File("empty.img"), "is empty"},
                           TCase{dir.File("missing.img"), "does not exist"}}) {
        for (const bool fromEnvironment : {false, true}) {
            SCOPED_TRACE(c.Path + (fromEnvironment ? " from the environment" : ""));
            // A pipe must not block the open: the time limit ends a hang as a failure.
            const TResult r =
                fromEnvironment
                    ? RunCli("devices",
                             "timeout 20 env TARNWELL_DEVICES=image=" + test::Quote(c.Path))
                    : RunCli("--image " + test::Quote(c.Path) + " devices", "timeout 20");
            EXPECT_EQ(r.Status, 2);
            EXPECT_NE(r.Err.find(c.Path + " " + c.Says), std::string::npos) << r.Err;
        }
    }
}

// A file of 100 bytes holds no whole sector of 512. Each device option must report it as empty,
// print nothing to standard output and never reach an abort question.
TEST_F(Cli, AnImageShorterThanASectorIsEmptyAndNoSectorIsAskedFor) {
    test::TTempDir dir;
    std::ofstream(dir.File("short.img"), std::ios::binary) << std::string(100, '\0');
    for (const char* kind : {"--image", "--disk", "--floppy", "--volume"}) {
        SCOPED_TRACE(kind);
        // Nothing answers on standard input: a question would take the end of input.
        const TResult r = RunCli(std::string(kind) + " " + test::Quote(dir.File("short.img")) +
                                     " drives </dev/null",
                                 "timeout 20");
        EXPECT_NE(r.Status, 0);
        EXPECT_NE(r.Err.find(dir.File("short.img") + " is empty"), std::string::npos) << r.Err;
        EXPECT_EQ(r.Err.find("Abort"), std::string::npos) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
}

// The first partition is cut just after its root folder. Listing the drives still succeeds with a
// warning, while a recursive listing prints what it could read and exits with status 1.
TEST_F(Cli, ATruncatedImageIsNamedAsSuchAndWhatCouldNotBeReadFailsTheCommand) {
    test::TTempDir dir;
    const std::string cut = dir.File("cut.img");
    // The first partition's FATs and root folder stay; its data area and the rest go.
    std::vector<unsigned char> boot(512);
    std::ifstream disk(s_Disk, std::ios::binary);
    disk.seekg(2048 * 512);
    disk.read(reinterpret_cast<char*>(boot.data()), 512);
    // The data area's start, in sectors within the volume, from the boot sector's little-endian
    // fields: reserved sectors at 14, the number of FATs at 16 times the sectors per FAT at 22,
    // and the root entries at 17 at 32 bytes each over 512. For example 4 reserved sectors, 2 FATs
    // of 64 sectors and 512 entries give 4 + 128 + 32 = 164.
    const unsigned dataStart = (boot[14] | boot[15] << 8) + boot[16] * (boot[22] | boot[23] << 8) +
                               (boot[17] | boot[18] << 8) * 32 / 512;
    // The copy keeps the disk's first 2048 sectors and the partition up to its data area.
    ASSERT_TRUE(test::Run("head -c " + std::to_string((2048 + dataStart) * 512) + " " +
                          test::Quote(s_Disk) + " > " + test::Quote(cut)));
    const TResult drives = RunCli("--image " + test::Quote(cut) + " drives");
    EXPECT_EQ(drives.Status, 0);
    EXPECT_NE(drives.Err.find("the disk is shorter than its partition table says"),
              std::string::npos)
        << drives.Err;
    const TResult listing = RunCli("--image " + test::Quote(cut) + " ls 0 Root -r");
    EXPECT_EQ(listing.Status, 1);
    EXPECT_NE(listing.Out.find("KEEP.TXT"), std::string::npos) << "what could be read is listed";
    EXPECT_NE(listing.Err.find("failed, the last at sector "), std::string::npos) << listing.Err;
    EXPECT_NE(listing.Err.find("the list is incomplete"), std::string::npos) << listing.Err;
}

/// The golden copy of a command's output in tests/cli/golden; TW_UPDATE_GOLDEN=1 rewrites it.
void ExpectGolden(const std::string& name, const std::string& actual) {
    // Golden files are looked up in the source tree, so the test needs TW_SOURCE_DIR set.
    const char* source = std::getenv("TW_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string path = std::string(source) + "/tests/cli/golden/" + name;
    // Writing comes first, so an update run also compares against what it just wrote and passes.
    // When the file does not exist, expected reads as empty.
    if (std::getenv("TW_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << actual;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(actual, expected) << "golden file " << path << "; TW_UPDATE_GOLDEN=1 rewrites it";
}

// All three ways of asking for help must print the same golden text.
TEST_F(Cli, HelpVersionAndTheTablesAreAsUsersExpectThem) {
    for (const char* asked : {"--help", "-h", "help"}) {
        const TResult r = RunCli(asked);
        EXPECT_EQ(r.Status, 0) << asked;
        ExpectGolden("help.txt", r.Out);
    }
    EXPECT_EQ(RunCli("--version").Out, "tarnwell-cli " TW_VERSION "\n");
    const TResult save = RunCli("help save");
    EXPECT_EQ(save.Status, 0);
    // The help of one command must begin with its usage line; an unknown command name is a usage
    // error.
    EXPECT_EQ(save.Out.rfind("usage: tarnwell-cli [DEVICE OPTIONS] save DRIVE PATH... --to DIR", 0),
              0u)
        << save.Out;
    EXPECT_EQ(RunCli("help frobnicate").Status, 2);

    ExpectGolden("drives.txt", RunCli(Disk() + " drives").Out);
    const TResult json = RunCli(Disk() + " drives --json");
    EXPECT_EQ(json.Out.rfind("{\"index\":0,\"drive\":\"LIVE16        on fixed disk #1\",", 0), 0u)
        << json.Out;
    // Two drives on two lines, one JSON object each.
    EXPECT_EQ(std::count(json.Out.begin(), json.Out.end(), '\n'), 2);
    const TResult devices = RunCli(Disk() + " devices --json");
    EXPECT_NE(devices.Out.find("\"source\":\"" + s_Disk + "\""), std::string::npos) << devices.Out;

    // A Chinese label takes two columns a character: the columns after it still line up.
    test::TTempDir dir;
    const std::string floppy = dir.File("floppy.img");
    ASSERT_TRUE(test::MakeFloppyImage(floppy));
    std::fstream patch(floppy, std::ios::binary | std::ios::in | std::ios::out);
    // Offset 43 is the volume label field of a FAT12 or FAT16 boot sector; six bytes of label and
    // five spaces fill its 11 bytes.
    patch.seekp(43);
    patch << "\xB1\xA8\xB8\xE6\xC5\xCC     "; // 报告盘 in CP936
    patch.close();
    const TResult table = RunCli("--image " + test::Quote(floppy) + " drives");
    std::istringstream lines(table.Out);
    std::vector<size_t> fatColumn;
    // Each line's width up to "FAT" is counted in columns: UTF-8 continuation bytes add none, a
    // lead byte of 0xE0 or more adds two, any other byte one. The three lines must all put "FAT"
    // in the same column.
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("FAT");
        std::string before = line.substr(0, at);
        size_t width = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            const auto b = static_cast<unsigned char>(before[i]);
            width += (b & 0xC0) == 0x80 ? 0 : b >= 0xE0 ? 2 : 1; // CJK: three bytes, two columns
        }
        fatColumn.push_back(width);
    }
    ASSERT_EQ(fatColumn.size(), 3u) << table.Out;
    EXPECT_EQ(fatColumn[0], fatColumn[1]) << table.Out;
    EXPECT_EQ(fatColumn[0], fatColumn[2]) << table.Out;
    EXPECT_EQ(table.Out.back(), '\n');
}

// A destination that does not exist is created with every missing parent, and a symbolic link to a
// folder is saved through into that folder.
TEST_F(Cli, SaveMakesAMissingDestinationWithItsParentsAndFollowsALinkToAFolder) {
    test::TTempDir out;
    const std::string nested = out.File("a/b/c");
    EXPECT_EQ(RunCli(Disk() + " save 0 'Root\\KEEP.TXT' --to " + test::Quote(nested)).Status, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/KEEP.TXT"));
    std::filesystem::create_directory(out.File("real"));
    std::filesystem::create_directory_symlink(out.File("real"), out.File("link"));
    EXPECT_EQ(
        RunCli(Disk() + " save 0 'Root\\KEEP.TXT' --to " + test::Quote(out.File("link"))).Status,
        0);
    EXPECT_TRUE(std::filesystem::is_regular_file(out.File("real/KEEP.TXT")));
}

// Each drive gets a folder named by its index, holding Deleted, Root and Lost. The Lost folder of
// drive 1 must be made even where it may hold nothing.
TEST_F(Cli, RecoverSavesDeletedLostAndLiveFilesOfEveryDriveIntoFoldersOfTheirOwn) {
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    test::TTempDir out;
    const TResult r = RunCli(Disk() + " recover --live --to " + test::Quote(out.File("all")));
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(read(out.File("all/0/Deleted/DOCS/Annual report.txt")), Lines(400, 1));
    EXPECT_EQ(read(out.File("all/0/Deleted/_EADME.TXT")), Lines(900, 4));
    EXPECT_EQ(read(out.File("all/0/Root/KEEP.TXT")), Lines(20, 3));
    EXPECT_EQ(read(out.File("all/1/Root/DATA.BIN")), Lines(50, 5));
    EXPECT_TRUE(std::filesystem::is_directory(out.File("all/1/Lost")));
    EXPECT_NE(r.Out.find("drive 0 (LIVE16        on fixed disk #1): 3 deleted"), std::string::npos)
        << r.Out;
    // Standard error is no terminal here, so no carriage-return progress line may appear.
    EXPECT_EQ(r.Err.find('\r'), std::string::npos) << "no progress line off a terminal";

    // The partition table wiped: the lost-drive search finds the volumes again.
    const std::string wiped = out.File("wiped.img");
    std::filesystem::copy_file(s_Disk, wiped);
    ASSERT_TRUE(test::Run("dd if=/dev/zero of=" + test::Quote(wiped) +
                          " bs=512 count=1 conv=notrunc status=none"));
    // With the table wiped, --lost-drives finds the volumes again and recover all saves from them.
    const TResult lost = RunCli("--image " + test::Quote(wiped) +
                                " recover all --lost-drives --to " + test::Quote(out.File("lost")));
    EXPECT_EQ(lost.Status, 0) << lost.Err;
    EXPECT_EQ(read(out.File("lost/0/Deleted/DOCS/Annual report.txt")), Lines(400, 1)) << lost.Out;
    // Recover without --to is a usage error.
    EXPECT_EQ(RunCli(Disk() + " recover 0").Status, 2) << "recover needs --to";
}

// The partitions lie at 2048 for 40960 sectors, 43008 for 32768 and 75776; mkfs.fat takes sizes in
// KiB, so 20480 and 16384 match them. The three cases run in order on the same image, so the
// damage adds up: the header in sector 1, then the whole first MiB with the MBR in it.
TEST_F(Cli, FatVolumesOfAGuidPartitionTableAreListedFromItsPrimaryOrItsBackup) {
    // sgdisk: a basic-data partition (FAT16, with a file), an EFI system one (FAT12) and a
    // Linux one (ext2, not a drive). Then the primary header zeroed, and the whole first MiB.
    const std::string disk = m_Work.File("gpt.img");
    const std::string at = test::Quote(disk);
    ASSERT_TRUE(
        test::Run("truncate -s 64M " + at) &&
        test::Run("sgdisk -o -n 1:2048:+20M -t 1:0700 -c 1:Camera -n 2:0:+16M -t 2:ef00 -c "
                  "2:'EFI system' -n 3:0:+8M -t 3:8300 " +
                  at + " >/dev/null 2>&1") &&
        test::Run("mkfs.fat -F 16 -n PHOTOS --offset 2048 " + at + " 20480 >/dev/null 2>&1") &&
        test::Run("mkfs.fat -F 12 -n BOOTFS --offset 43008 " + at + " 16384 >/dev/null 2>&1") &&
        test::Run("mkfs.ext2 -q -E offset=" + std::to_string(75776 * 512) + " " + at +
                  " 8192 >/dev/null 2>&1"));
    std::ofstream(m_Work.File("hello.txt")) << Lines(30, 9);
    // The @@ suffix gives mtools the volume's offset in bytes, here sector 2048.
    ASSERT_TRUE(test::Run("MTOOLS_SKIP_CHECK=1 mcopy -i " + at + "@@" + std::to_string(2048 * 512) +
                          " " + test::Quote(m_Work.File("hello.txt")) + " ::HELLO.TXT"));
    struct TCase {
        const char* What;
        const char* Wipe;
        const char* Said;
    };
    for (const TCase& c :
         {TCase{"intact", "", ""},
          TCase{"primary header zeroed", "bs=512 seek=1 count=1", " (backup partition table)"},
          TCase{"first MiB zeroed", "bs=1M count=1", " (backup partition table)"}}) {
        SCOPED_TRACE(c.What);
        if (*c.Wipe != 0) {
            ASSERT_TRUE(
                test::Run("dd if=/dev/zero of=" + at + " " + c.Wipe + " conv=notrunc status=none"));
        }
        const TResult drives = RunCli("--image " + at + " drives --json");
        ASSERT_EQ(drives.Status, 0) << drives.Err;
        EXPECT_NE(drives.Out.find(std::string("PHOTOS      (Camera)") + c.Said), std::string::npos)
            << drives.Out;
        EXPECT_NE(drives.Out.find("\"start\":2048,\"sectors\":40960,\"lost\":false,"
                                  "\"scheme\":\"gpt\",\"partition_name\":\"Camera\","
                                  "\"sector_size\":512"),
                  std::string::npos)
            << drives.Out;
        EXPECT_NE(drives.Out.find("\"start\":43008,\"sectors\":32768"), std::string::npos)
            << drives.Out;
        // The Linux partition holds ext2, which must not be listed as a drive.
        EXPECT_EQ(drives.Out.find("\"start\":75776"), std::string::npos) << "ext2 is no drive";
        const TResult file = RunCli("--image " + at + " cat 0 'Root\\HELLO.TXT'");
        EXPECT_EQ(file.Out, Lines(30, 9));
    }
    // Without its first MiB, the lost-drive search finds both volumes at their starts too.
    const TResult lost = RunCli("--image " + at + " lost-drives 0");
    EXPECT_NE(lost.Out.find("PHOTOS"), std::string::npos) << lost.Out;
    EXPECT_NE(lost.Out.find("43008"), std::string::npos) << lost.Out;

    // An empty MBR written over it (a disk initialised anew): the backup table still names
    // the partitions, in the drive list and for the lost-drive search.
    ASSERT_TRUE(
        test::Run("printf '\\125\\252' | dd of=" + at + " bs=1 seek=510 conv=notrunc status=none"));
    const TResult listed = RunCli("--image " + at + " drives");
    EXPECT_NE(listed.Out.find("PHOTOS      (Camera) (backup partition table)"), std::string::npos)
        << listed.Out;
    // An MBR that names one of the volumes: the drive list holds that one, and the lost-drive
    // search rebuilds the others from the backup table, names and all.
    ASSERT_TRUE(test::Run("printf 'label: dos\\nstart=43008, size=32768, type=1\\n' | "
                          "sfdisk --wipe never -q " +
                          at + " >/dev/null 2>&1"));
    const TResult one = RunCli("--image " + at + " drives");
    EXPECT_EQ(one.Out.find("PHOTOS"), std::string::npos) << one.Out;
    const TResult rebuilt = RunCli("--image " + at + " lost-drives 0");
    EXPECT_NE(rebuilt.Out.find("PHOTOS      (lost) (Camera) (backup partition table)"),
              std::string::npos)
        << rebuilt.Out;
}

TEST_F(Cli, AVolumeThatCrossesTwoTebibytesIsListedSavedAndSearchedByteExact) {
    // An MBR entry may start a volume just below 2 TiB and end it above: sector numbers past
    // 2^32 then name its FATs' end and all its data. A sparse image of 2 TiB and a bit,
    // written by mkfs.fat and mtools at the volume's offset. sfdisk refuses a DOS table on
    // a disk this large, so the entry is written by hand.
    constexpr uint64_t Start = 0xFFFFFFFFull - 2047; // 1 MiB below 2 TiB
    constexpr uint64_t Sectors = 262144;             // 128 MiB
    const std::string disk = m_Work.File("far.img");
    const std::string at = test::Quote(disk) + "@@" + std::to_string(Start * 512);
    const std::string mtools = "MTOOLS_SKIP_CHECK=1 ";
    auto source = [&](const std::string& name, const std::string& text) {
        std::ofstream(m_Work.File(name), std::ios::binary) << text;
        return test::Quote(m_Work.File(name));
    };
    // mkfs.fat takes the offset in sectors and the size in KiB: 262144 sectors are 131072 KiB,
    // that is 128 MiB.
    const std::string format = "mkfs.fat -F 32 -s 1 -n FAREND --offset " + std::to_string(Start) +
                               " " + test::Quote(disk) + " " + std::to_string(Sectors / 2) +
                               " >/dev/null 2>&1";
    // truncate makes the image sparse, so its 2 TiB take little space; every mtools command
    // reaches the volume through the byte offset in at.
    ASSERT_TRUE(
        test::Run("truncate -s " + std::to_string((Start + Sectors) * 512) + " " +
                  test::Quote(disk)) &&
        test::Run(format) && test::Run(mtools + "mmd -i " + at + " ::DOCS") &&
        test::Run(mtools + "mcopy -i " + at + " " + source("n", Lines(3000, 6)) +
                  " ::DOCS/NUMBERS.TXT") &&
        test::Run(mtools + "mcopy -i " + at + " " + source("k", Lines(500, 7)) + " ::KEEP.TXT") &&
        test::Run(mtools + "mcopy -i " + at + " " + source("g", Lines(800, 8)) + " ::GONE.TXT") &&
        test::Run(mtools + "mdel -i " + at + " ::GONE.TXT"));
    {
        std::fstream mbr(disk, std::ios::in | std::ios::out | std::ios::binary);
        // The entry is written at offset 446, the first of the MBR's four partition entries. Bytes
        // 8 to 11 take the start and 12 to 15 the sector count, little-endian; both fit in 32
        // bits.
        std::array<unsigned char, 16> entry{0, 0xFE, 0xFF, 0xFF, 0x0C, 0xFE, 0xFF, 0xFF};
        for (int i = 0; i < 4; ++i) {
            entry[8 + i] = static_cast<unsigned char>(Start >> (8 * i));
            entry[12 + i] = static_cast<unsigned char>(Sectors >> (8 * i));
        }
        mbr.seekp(446);
        mbr.write(reinterpret_cast<const char*>(entry.data()), entry.size());
        mbr.seekp(510);
        // The boot signature that marks the sector as an MBR.
        mbr.write("\x55\xAA", 2);
    }
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string image = "--image " + test::Quote(disk);
    const TResult drives = RunCli(image + " drives --json");
    EXPECT_NE(drives.Out.find("\"start\":4294965248,\"sectors\":262144"), std::string::npos)
        << drives.Out << drives.Err;
    const TResult saved = RunCli(image + " recover 0 --live --to " + test::Quote(m_Work.File("o")));
    ASSERT_EQ(saved.Status, 0) << saved.Err;
    EXPECT_EQ(read(m_Work.File("o/0/Root/DOCS/NUMBERS.TXT")), Lines(3000, 6));
    EXPECT_EQ(read(m_Work.File("o/0/Root/KEEP.TXT")), Lines(500, 7));
    EXPECT_EQ(read(m_Work.File("o/0/Deleted/_ONE.TXT")), Lines(800, 8));

    // Quick-formatted: the lost-data search finds the folder past 2 TiB, with its file.
    ASSERT_TRUE(test::Run(format));
    const TResult lost = RunCli(image + " recover 0 --to " + test::Quote(m_Work.File("q")));
    ASSERT_EQ(lost.Status, 0) << lost.Err;
    bool found = false;
    for (const auto& item :
         std::filesystem::recursive_directory_iterator(m_Work.File("q/0/Lost"))) {
        found = found || (item.path().filename() == "NUMBERS.TXT" &&
                          read(item.path().string()) == Lines(3000, 6));
    }
    EXPECT_TRUE(found) << lost.Out;

    // The table wiped: a lost-drive search over sectors on both sides of 2^32 finds it.
    ASSERT_TRUE(test::Run("dd if=/dev/zero of=" + test::Quote(disk) +
                          " bs=512 count=1 conv=notrunc status=none"));
    // The range runs from below the volume's start of 4294965248 to above 2^32, that is
    // 4294967296, so the search must read sectors on both sides.
    const TResult search = RunCli(image + " lost-drives 0 --start 4294965000 --end 4294967400");
    EXPECT_NE(search.Out.find("4294965248"), std::string::npos) << search.Out << search.Err;
}

// The volume is copied to sector 2048 and its boot sector, the partition's first sector, is then
// zeroed. recover with --lost-drives and --live must save NOTES.TXT from the volume rebuilt from
// what is left.
TEST_F(Cli, RecoverOfAPartitionWhoseBootSectorIsGoneSavesFromTheVolumeRebuiltInItsPlace) {
    // Its FATs (a file long enough to chain 30 clusters), the root folder behind them and
    // two subfolders' dot entries give the layout.
    const std::string mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
    const std::string volume = m_Work.File("f16.img");
    const std::string disk = m_Work.File("disk.img");
    const std::string i = " -i " + test::Quote(volume) + " ";
    std::ofstream(m_Work.File("notes"), std::ios::binary) << Lines(4000, 7);
    // Clusters of 4 sectors hold 2048 bytes; Lines(4000, 7) has 66890 bytes, so the file takes 33
    // clusters.
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 -s 4 " + test::Quote(volume) + " 16384 >/dev/null"));
    ASSERT_TRUE(test::Run(mtools + "mcopy" + i + test::Quote(m_Work.File("notes")) +
                          " ::NOTES.TXT && " + mtools + "mmd" + i + "::SUB1 ::SUB2"));
    ASSERT_TRUE(test::MakePartitionedImage(disk, 48, "start=2048, size=32768, type=6\n"));
    ASSERT_TRUE(test::Run(
        "dd if=" + test::Quote(volume) + " of=" + test::Quote(disk) +
        " bs=512 seek=2048 conv=notrunc status=none && dd if=/dev/zero of=" + test::Quote(disk) +
        " bs=512 count=1 seek=2048 conv=notrunc status=none"));
    const TResult r =
        RunCli("--image " + test::Quote(disk) + " recover 0 --lost-drives --live --to " +
               test::Quote(m_Work.File("out")));
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::ifstream saved(m_Work.File("out/0/Root/NOTES.TXT"), std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(saved),
                            std::istreambuf_iterator<char>()) == Lines(4000, 7))
        << r.Out;
}

// The CSV header names 12 columns. Splitting on commas with getline drops a trailing empty field,
// so 11 fields mean the last column is empty and no value holds a comma. The first field must be a
// path the test can open, and the file there must match the row's size and SHA-256.
TEST_F(Cli, TheReportListsEverySavedFileWithItsHashAndIsValidDfxml) {
    test::TTempDir out;
    const TResult r =
        RunCli(Disk() + " save 0 Deleted --to " + test::Quote(out.Path()) + " --report both");
    ASSERT_EQ(r.Status, 0) << r.Err;
    std::ifstream csv(out.File("report.csv"));
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    EXPECT_EQ(line, "path,original_path,size,claimed_size,status,condition,grade,first_cluster,"
                    "runs,sha256,modified,filled");
    size_t rows = 0;
    while (std::getline(csv, line)) {
        ++rows;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ',');) {
            fields.push_back(field);
        }
        ASSERT_EQ(fields.size(), 11u) << line;
        const std::vector<std::byte> bytes = test::ReadWholeFile(fields[0]);
        diskio::TSha256 hash;
        hash.Add(bytes);
        EXPECT_EQ(fields[9], hash.HexDigest()) << fields[0];
        EXPECT_EQ(fields[2], std::to_string(bytes.size())) << fields[0];
        EXPECT_EQ(fields[4], "deleted") << fields[0];
        EXPECT_EQ(fields[6], "verified") << fields[0] << ": text to its end";
        EXPECT_EQ(fields[1].rfind("Deleted\\", 0), 0u) << fields[1];
    }
    // One row for each of the three deleted files.
    EXPECT_EQ(rows, 3u);
    const char* source = std::getenv("TW_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // xmllint validates the DFXML report against the DTD kept in the source tree and exits nonzero
    // when it does not conform.
    EXPECT_TRUE(test::Run("xmllint --noout --dtdvalid " +
                          test::Quote(std::string(source) + "/tests/cli/dfxml.dtd") + " " +
                          test::Quote(out.File("report.xml"))));
    std::ifstream xml(out.File("report.xml"));
    const std::string text((std::istreambuf_iterator<char>(xml)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<filename>DOCS/Annual report.txt</filename>"), std::string::npos) << text;
    // Without --report, save must write no report; an unknown report kind is a usage error.
    EXPECT_FALSE(std::filesystem::exists(out.File("none/report.csv")));
    EXPECT_EQ(RunCli(Disk() + " save 0 Deleted --to " + test::Quote(out.File("none"))).Status, 0);
    EXPECT_FALSE(std::filesystem::exists(out.File("none/report.csv")))
        << "save writes none unasked";
    EXPECT_EQ(RunCli(Disk() + " save 0 Deleted --to x --report pdf").Status, 2);
}

TEST_F(Cli, CtrlCEndsALostDataSearchWithStatus130AndKeepsWhatItFound) {
    test::TTempDir dir;
    const std::string big = dir.File("big.img"); // 1 GiB, sparse: seconds to search
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 32 " + test::Quote(big) + " 1048576 >/dev/null"));
    // timeout sends SIGINT after half a second, and --preserve-status passes on the program's own
    // status. The search must then end with 130, which is 128 plus the signal's number 2, and
    // report that it was cancelled.
    const TResult r = RunCli("--image " + test::Quote(big) + " lost-data 0",
                             "timeout --preserve-status -s INT 0.5");
    EXPECT_EQ(r.Status, 130) << r.Err;
    EXPECT_NE(r.Err.find("the search was cancelled"), std::string::npos) << r.Err;
}

// 2881 sectors are two floppies of 2880 sectors and one sector more, every one the same boot
// sector. The search must run to its end without cancelling and report exactly two drives, and
// REPEATED must appear twice in the output.
TEST_F(Cli, ALostDriveSearchThatRanToItsEndSucceedsWhereEverySectorIsABootSector) {
    // Two floppies' worth and one sector, each sector the boot sector of a 1.44 MB floppy:
    // a volume at 0 and one at the last sector, whose FAT would lie past the disk's end.
    test::TFatLayout floppy;
    floppy.Label = "REPEATED   ";
    const std::vector<std::byte> boot = test::TFatImageBuilder::BootSector(floppy);
    const std::string disk = m_Work.File("repeated.img");
    {
        std::ofstream out(disk, std::ios::binary);
        for (int s = 0; s < 2881; ++s) {
            out.write(reinterpret_cast<const char*>(boot.data()),
                      static_cast<std::streamsize>(boot.size()));
        }
    }
    const TResult r = RunCli("--disk " + test::Quote(disk) + " lost-drives 0");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err.find("cancelled"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("lost drives found: 2"), std::string::npos) << r.Err;
    size_t drives = 0;
    for (size_t at = r.Out.find("REPEATED"); at != std::string::npos;
         at = r.Out.find("REPEATED", at + 1)) {
        ++drives;
    }
    EXPECT_EQ(drives, 2u) << r.Out;
}

// Usage errors and a source that cannot be opened give status 2; a drive or a path that does not
// exist gives status 1.
TEST_F(Cli, BadUsageAndMissingThingsHaveTheirExitStatus) {
    EXPECT_EQ(RunCli("").Status, 2);
    EXPECT_EQ(RunCli(Disk() + " frobnicate").Status, 2);
    EXPECT_EQ(RunCli("--image /nonexistent.img devices").Status, 2);
    EXPECT_EQ(RunCli(Disk() + " ls 7").Status, 1);
    EXPECT_EQ(RunCli(Disk() + " ls 0 'Root\\NOPE'").Status, 1);
    EXPECT_EQ(RunCli(Disk() + " cat 0 'Root\\DOCS'").Status, 1) << "a folder is no file";
    EXPECT_EQ(RunCli(Disk() + " save 0 'Root\\KEEP.TXT'").Status, 2) << "save needs --to";
    // Numbers are read strictly: a bad one is a usage error that names it.
    struct TBadNumber {
        std::string Arguments;
        std::string Named;
    };
    // Each bad number is passed in place of one argument. The run must fail with status 2 and
    // quote the text exactly as given, so leading spaces, signs and exponents are refused and not
    // trimmed or converted.
    for (const TBadNumber& c :
         {TBadNumber{"--fat-in-use abc ls 0", "abc"}, TBadNumber{"--fat-in-use 1x ls 0", "1x"},
          TBadNumber{"ls x1", "x1"}, TBadNumber{"ls ' 0'", " 0"},
          TBadNumber{"cat 0 'Root\\KEEP.TXT' --fat -1", "-1"},
          TBadNumber{"cat 0 'Root\\KEEP.TXT' --fat 9", "9"},
          TBadNumber{"lost-data 0 --start +5", "+5"},
          TBadNumber{"lost-drives 0 --end 12e3", "12e3"}, TBadNumber{"driveinfo one", "one"}}) {
        const TResult r = RunCli(Disk() + " " + c.Arguments);
        EXPECT_EQ(r.Status, 2) << c.Arguments;
        EXPECT_NE(r.Err.find("'" + c.Named + "'"), std::string::npos)
            << c.Arguments << ": " << r.Err;
    }
    // A disk image's geometry is reported as one head and one sector per track, so its 98304
    // sectors, 48 MiB of 512 bytes, are also its cylinders.
    EXPECT_EQ(RunCli(Disk() + " driveinfo 0").Out,
              "Drive: fixed disk #1   (48.00 MB)\nPhysical cylinders: 98304\nPhysical heads: 1\n"
              "Physical sectors per track: 1\nPhysical sectors: 98304\nBytes in a sector: 512\n");
}

} // namespace
} // namespace tw
