// tarnwell-cli image: the rescue copy of a source as a user runs it, and what it refuses to
// write.
#include "run_cli.h"
#include "support/fake_source.h"
#include "support/image_tools.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string_view>

namespace tw {
namespace {

using test::Quote;
using test::RunCli;
using test::TResult;

/// A source of 6000 sectors whose every byte tells its place.
std::string MakeSource(const test::TTempDir& dir) {
    // 6000 sectors of 512 bytes make 3072000 bytes.
    const std::string path = dir.File("card.img");
    test::WriteWholeFile(path, test::TFakeSource::Pattern(6000));
    return path;
}

TEST(CliImage, CopiesAFileOrADeviceWholeAndAgainOnlyWhatItsMapLeaves) {
    const test::TTempDir dir;
    const std::string source = MakeSource(dir);
    const std::string copy = dir.File("copy.img");
    const TResult r = RunCli("image " + Quote(source) + " " + Quote(copy));
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(test::HashFile(copy), test::HashFile(source));
    // 6000 × 512 = 3072000 bytes; with no --map the map is the copy's path with ".map" added.
    EXPECT_NE(r.Out.find("3072000 of 3072000 bytes of " + source + " rescued into " + copy +
                         "; the map is " + copy + ".map"),
              std::string::npos)
        << r.Out;
    // Runs only where ddrescuelog is installed; its -D check passes when the map shows every block
    // finished.
    if (test::Run("command -v ddrescuelog >/dev/null")) {
        EXPECT_TRUE(test::Run("ddrescuelog -D " + Quote(copy + ".map"))) << "a finished rescue";
    }

    // Device 0, as the other commands name it, with a map of its own name.
    const std::string device = dir.File("device.img");
    // The source is named by device number, as with --image the other commands do, and --map names
    // the map.
    const TResult byNumber = RunCli("--image " + Quote(source) + " image 0 " + Quote(device) +
                                    " --map " + Quote(dir.File("device.map")));
    ASSERT_EQ(byNumber.Status, 0) << byNumber.Err;
    EXPECT_EQ(test::HashFile(device), test::HashFile(source));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("device.map")));

    // A map that calls the first half finished: that half is not read again (the image's
    // stand-in bytes stay), the rest is copied.
    const std::string resumed = dir.File("resumed.img");
    // Half the source's size, filled with 0xEE so bytes left unread can be told from copied ones.
    test::WriteWholeFile(resumed, std::vector<std::byte>(1536000, std::byte{0xEE}));
    // Map lines in ddrescue form: a header of position, status and pass, then blocks of position,
    // size and status, "+" finished and "?" not yet tried; 1536000 is half of 3072000.
    std::ofstream(resumed + ".map") << "0x0 ? 1\n0x0 1536000 +\n1536000 1536000 ?\n";
    const TResult again = RunCli("image " + Quote(source) + " " + Quote(resumed));
    ASSERT_EQ(again.Status, 0) << again.Err;
    const std::vector<std::byte> bytes = test::ReadWholeFile(resumed);
    const std::vector<std::byte> original = test::ReadWholeFile(source);
    ASSERT_EQ(bytes.size(), original.size());
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 1536000,
                            [](std::byte b) { return b == std::byte{0xEE}; }));
    // The untried half is copied, growing the file to the source's full size.
    EXPECT_TRUE(std::equal(bytes.begin() + 1536000, bytes.end(), original.begin() + 1536000));
}

TEST(CliImage, CopiesOneDriveVolumeAlone) {
    const test::TTempDir dir;
    const std::string disk = dir.File("disk.img");
    const std::string volume = dir.File("volume.img");
    ASSERT_TRUE(test::MakePartitionedImage(disk, 8, "start=2048, size=8192, type=6\n"));
    // -C creates the file at 4096 KiB, that is 8192 sectors, the partition's size.
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 -s 1 -n CARD " + Quote(volume) + " 4096 >/dev/null"));
    ASSERT_TRUE(test::Run("dd if=" + Quote(volume) + " of=" + Quote(disk) +
                          " bs=512 seek=2048 conv=notrunc status=none"));
    const std::string copy = dir.File("copy.img");
    // --drive 0 copies only that volume's sectors, so the copy equals volume.img.
    const TResult r = RunCli("--image " + Quote(disk) + " image --drive 0 " + Quote(copy));
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(test::HashFile(copy), test::HashFile(volume));
}

TEST(CliImage, RefusesToWriteOntoItsSourceOrOverAFileNoMapAccountsFor) {
    const test::TTempDir dir;
    const std::string source = MakeSource(dir);
    const uint64_t before = test::HashFile(source);
    const std::string link = dir.File("link.img");
    // A hard link is the same file under another name, so a check on path text alone would not
    // catch it.
    std::filesystem::create_hard_link(source, link);
    const std::string copy = dir.File("copy.img");
    const struct {
        std::string Args;
        const char* Error;
    } refused[] = {
        {Quote(source) + " " + Quote(source),
         "cannot write {source}: it lies on the disk being copied ({source}, the source itself)"},
        {Quote(source) + " " + Quote(link), ", the source itself)"},
        {Quote(source) + " " + Quote(copy) + " --map " + Quote(source), ", the source itself)"},
    };
    for (const auto& c : refused) {
        const TResult r = RunCli("image " + c.Args);
        std::string error = c.Error;
        // "{source}" is 8 characters; each one is replaced by the real path before matching.
        for (size_t at; (at = error.find("{source}")) != std::string::npos;) {
            error.replace(at, 8, source);
        }
        // Refusals exit 1, while the malformed command lines below exit 2.
        EXPECT_EQ(r.Status, 1) << c.Args;
        EXPECT_NE(r.Err.find(error), std::string::npos) << c.Args << "\n" << r.Err;
    }
    // Nothing was written: the source is unchanged and neither a map nor a copy was made.
    EXPECT_EQ(test::HashFile(source), before);
    EXPECT_FALSE(std::filesystem::exists(source + ".map"));
    EXPECT_FALSE(std::filesystem::exists(copy));

    // A file already there, with no map to say what it holds, is left alone.
    test::WriteWholeFile(copy, std::vector<std::byte>(100, std::byte{1}));
    const TResult existing = RunCli("image " + Quote(source) + " " + Quote(copy));
    EXPECT_EQ(existing.Status, 1);
    EXPECT_NE(existing.Err.find("exists, and no map"), std::string::npos) << existing.Err;
    EXPECT_EQ(std::filesystem::file_size(copy), 100u);
    // A map of another source is not taken up.
    std::ofstream(copy + ".map") << "0 ? 1\n0 512 +\n";
    const TResult other = RunCli("image " + Quote(source) + " " + Quote(copy));
    EXPECT_EQ(other.Status, 1);
    EXPECT_NE(other.Err.find("is the map of 512 bytes"), std::string::npos) << other.Err;

    for (const std::string& usage :
         {"image " + Quote(source), "image " + Quote(source) + " a.img --retries x",
          "image --drive 0 " + Quote(source) + " a.img",
          "image " + Quote(source) + " a.img --map ./a.img",
          "image " + Quote(dir.File("none")) + " a.img"}) {
        // Missing destination, a non-number for --retries, --drive with a file source, a map at
        // the copy's own path, and a source that does not exist: each must exit 2.
        EXPECT_EQ(RunCli(usage).Status, 2) << usage;
    }
}

TEST(CliImage, WhatItsMapCallsUnreadMakesTheFilesOverItPartialInTheReport) {
    // A volume whose copy could not read one sector of a file: the image holds that file's
    // bytes but for the sector, and the map says which.
    const test::TTempDir dir;
    const std::string volume = dir.File("volume.img");
    const std::string lost = dir.File("lost.txt");
    const std::string kept = dir.File("kept.txt");
    std::string text;
    for (int line = 0; line < 200; ++line) {
        text += "line " + std::to_string(line) + " of the file that lost a sector\n";
    }
    std::ofstream(lost) << "LOST-SECTOR-MARK\n" << text;
    std::ofstream(kept) << "a file the copy read whole\n";
    // One sector per cluster, so the file's first byte begins a sector.
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 -s 1 -n CARD " + Quote(volume) + " 8192 >/dev/null"));
    ASSERT_TRUE(test::Run("MTOOLS_SKIP_CHECK=1 mcopy -i " + Quote(volume) + " " + Quote(lost) +
                          " " + Quote(kept) + " ::/"));
    const std::vector<std::byte> bytes = test::ReadWholeFile(volume);
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const size_t mark = all.find("LOST-SECTOR-MARK");
    ASSERT_NE(mark, std::string_view::npos);
    // Rounds down to the sector's start: a mark at byte 20700 gives 20480.
    const uint64_t bad = mark / 512 * 512;
    const std::string map = dir.File("volume.map");
    // Finished up to that sector, 512 bytes marked "-" as unreadable, then finished to the end of
    // the volume.
    std::ofstream(map) << "0 + 1\n0 " << bad << " +\n"
                       << bad << " 512 -\n"
                       << bad + 512 << " " << bytes.size() - bad - 512 << " +\n";

    const std::string out = dir.File("out");
    const TResult saved = RunCli("--image " + Quote(volume) + " --map " + Quote(map) +
                                 " save 0 Root --to " + Quote(out) + " --report csv");
    ASSERT_EQ(saved.Status, 0) << saved.Err;
    // The CLI warns on stderr of the area its map calls unread.
    EXPECT_NE(saved.Err.find("512 bytes in 1 areas"), std::string::npos) << saved.Err;
    std::ifstream report(out + "/report.csv");
    std::string row;
    int rows = 0;
    while (std::getline(report, row)) {
        if (row.find("Root\\lost.txt") != std::string::npos) {
            EXPECT_NE(row.find(",partial,"), std::string::npos) << row;
            // The file's first sector, and only it, is named as not read.
            EXPECT_TRUE(row.ends_with(",0-511")) << row;
            ++rows;
        } else if (row.find("Root\\kept.txt") != std::string::npos) {
            EXPECT_EQ(row.find(",partial,"), std::string::npos) << row;
            ++rows;
        }
    }
    // Both rows must be present, so a report missing either file fails.
    EXPECT_EQ(rows, 2);

    // A map of another disk is refused, not taken for this one.
    std::ofstream(map) << "0 + 1\n0 512 +\n";
    const TResult other = RunCli("--image " + Quote(volume) + " --map " + Quote(map) + " drives");
    EXPECT_EQ(other.Status, 1);
    EXPECT_NE(other.Err.find("is the map of 512 bytes"), std::string::npos) << other.Err;
}

} // namespace
} // namespace tw
