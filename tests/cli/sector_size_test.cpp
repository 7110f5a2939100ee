/*
 * Checks that the command-line program reads FAT volumes and a GPT disk whose sectors are 4096
 * bytes. Each test builds its image with the real tools (mkfs.fat, mtools, sgdisk, loop devices
 * and the exFAT FUSE driver), then runs tarnwell-cli through RunCli and compares its JSON listing
 * and the bytes cat prints with what went in. Before each test the fixture writes one text of 4000
 * lines to a temporary folder, and each copied file is made from it, so each cat must print
 * exactly Text(4000).
 */
#include "run_cli.h"
#include "support/image_tools.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace tw {
namespace {

using test::RunCli;
using test::TResult;

std::string Text(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "line " + std::to_string(i) + " of a text kept on a disk of large sectors\n";
    }
    return text;
}

class LargeSectors : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(m_Work.File("t.txt"), std::ios::binary) << Text(4000); }
    std::string Source() const { return test::Quote(m_Work.File("t.txt")); }
    test::TTempDir m_Work;
};

TEST_F(LargeSectors, FatVolumesOf4096ByteSectorsAreListedSavedAndUndeleted) {
    const std::string mtools = "MTOOLS_SKIP_CHECK=1 ";
    struct TCase {
        int Bits;
        const char* KiB;
        const char* Type;
    };
    // mkfs.fat is given the FAT width with -F, so each size only has to be one it accepts for that
    // width; SCOPED_TRACE names the type of a failing case.
    for (const TCase& c :
         {TCase{12, "8000", "FAT12"}, TCase{16, "40000", "FAT16"}, TCase{32, "300000", "FAT32"}}) {
        SCOPED_TRACE(c.Type);
        const std::string image = test::Quote(m_Work.File("v" + std::to_string(c.Bits) + ".img"));
        ASSERT_TRUE(test::Run("mkfs.fat -C -F " + std::to_string(c.Bits) + " -S 4096 -s 1 -n BIG " +
                              image + " " + c.KiB + " >/dev/null") &&
                    test::Run(mtools + "mmd -i " + image + " ::DOCS") &&
                    test::Run(mtools + "mcopy -i " + image + " " + Source() + " ::DOCS/T.TXT") &&
                    test::Run(mtools + "mcopy -i " + image + " " + Source() + " ::GONE.TXT") &&
                    test::Run(mtools + "mdel -i " + image + " ::GONE.TXT"));
        const TResult drives = RunCli("--image " + image + " drives --json");
        EXPECT_NE(drives.Out.find(std::string("\"fat\":\"") + c.Type + "\""), std::string::npos)
            << drives.Out;
        EXPECT_NE(drives.Out.find("\"sector_size\":4096"), std::string::npos) << drives.Out;
        EXPECT_EQ(RunCli("--image " + image + " cat 0 'Root\\DOCS\\T.TXT'").Out, Text(4000));
        // A deleted entry loses the first character of its name, so GONE.TXT is asked for as
        // _ONE.TXT, and all of its bytes must still come back.
        EXPECT_EQ(RunCli("--image " + image + " cat 0 'Deleted\\_ONE.TXT'").Out, Text(4000));
    }
}

TEST_F(LargeSectors, AGptDiskOf4096ByteSectorsIsReadFromEitherTableAndSearchedForItsVolumes) {
    // The disk as a 4096-byte-sector loop device partitions it: sgdisk on the whole disk, the
    // file systems through loop devices over each partition (of the same sectors), exFAT's
    // files through its driver.
    const std::string disk = m_Work.File("disk.img");
    const std::string at = test::Quote(disk);
    const std::string mount = m_Work.File("mnt");
    std::filesystem::create_directory(mount);
    // The numbers follow from 4096-byte sectors: partition 1 starts at sector 256, which is byte
    // 256 × 4096 = 1048576, and its 40 MiB is 10240 sectors, or 41943040 bytes; partition 2 starts
    // at sector 10496, which is byte 42991616. set -e stops at the first failing step, and the
    // trap still unmounts the exFAT folder and frees its loop device.
    const std::string script =
        "set -e; truncate -s 96M " + at + "; L=$(losetup -b 4096 -f --show " + at +
        "); sgdisk -o -n 1:256:+40M -t 1:0700 -c 1:Photos -n 2:10496:+40M -t 2:0700 -c 2:Card "
        "$L >/dev/null; losetup -d $L; "
        "P1=$(losetup -b 4096 -o 1048576 --sizelimit 41943040 -f --show " +
        at +
        "); mkfs.fat -F 16 -s 1 -n PHOTOS $P1 >/dev/null; losetup -d $P1; "
        "MTOOLS_SKIP_CHECK=1 mcopy -i " +
        at + "@@1048576 " + Source() +
        " ::T.TXT; "
        "P2=$(losetup -b 4096 -o 42991616 --sizelimit 41943040 -f --show " +
        at + "); trap 'umount " + test::Quote(mount) +
        " 2>/dev/null || true; losetup -d $P2' EXIT; mkfs.exfat -L CARD $P2 >/dev/null; "
        "mount.exfat-fuse $P2 " +
        test::Quote(mount) + " >/dev/null 2>&1; cp " + Source() + " " + test::Quote(mount) +
        "/kept.txt; cp " + Source() + " " + test::Quote(mount) + "/gone.txt; sync; rm " +
        test::Quote(mount) + "/gone.txt; umount " + test::Quote(mount);
    std::ofstream(m_Work.File("make.sh")) << script;
    ASSERT_TRUE(test::Run("sh " + test::Quote(m_Work.File("make.sh"))));
    // said is the text expected right after the first partition's label and GPT name, empty when
    // the primary table is read.
    const auto check = [&](const std::string& options, const char* said) {
        const TResult drives = RunCli(options + " drives --json");
        EXPECT_NE(drives.Out.find(std::string("PHOTOS      (Photos)") + said), std::string::npos)
            << drives.Out;
        EXPECT_NE(drives.Out.find("\"start\":256,\"sectors\":10240"), std::string::npos)
            << drives.Out;
        EXPECT_NE(drives.Out.find("\"fat\":\"exFAT\",\"start\":10496,\"sectors\":10240"),
                  std::string::npos)
            << drives.Out;
        EXPECT_EQ(RunCli(options + " cat 0 'Root\\T.TXT'").Out, Text(4000));
        EXPECT_EQ(RunCli(options + " cat 1 'Root\\kept.txt'").Out, Text(4000));
        EXPECT_EQ(RunCli(options + " cat 1 'Deleted\\gone.txt'").Out, Text(4000));
    };
    check("--image " + at, "");
    // Without the disk's first MiB, the backup header at its last sector still tells both
    // the sector size and the partitions.
    ASSERT_TRUE(test::Run("dd if=/dev/zero of=" + at + " bs=1M count=1 conv=notrunc status=none"));
    // The first MiB holds the protective MBR and the primary GPT header and entries; partition 1
    // starts at exactly 1 MiB, so its volume stays whole.
    check("--image " + at, " (backup partition table)");
    // Without either table, the lost-drive search finds both volumes at their starts.
    ASSERT_TRUE(test::Run("dd if=/dev/zero of=" + at +
                          " bs=4096 seek=24575 count=1 conv=notrunc status=none"));
    const TResult lost = RunCli("--sector-size 4096 --image " + at + " lost-drives 0");
    EXPECT_NE(lost.Out.find("FAT16           256        10240"), std::string::npos) << lost.Out;
    EXPECT_NE(lost.Out.find("exFAT         10496        10240"), std::string::npos) << lost.Out;
    // A sector size of 1000 is refused, with an error that names the option.
    EXPECT_NE(RunCli("--sector-size 1000 --image " + at + " drives").Err.find("--sector-size"),
              std::string::npos);
}

} // namespace
} // namespace tw
