// The rescue map: its blocks as a copy changes them, and its text as GNU ddrescue and
// ddrescuelog read and write it.
#include "imaging/rescue_map.h"
#include "imaging/rescue_map_file.h"
#include "support/image_tools.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tw::imaging {
namespace {

using enum TBlockStatus;

TEST(RescueMap, SplitsTheBlocksASetCutsAndMergesNeighboursOfOneStatus) {
    TRescueMap map(10 * 512);
    // Setting a range splits the block it falls in. The first set cuts the single non-tried block
    // into three.
    map.Set(2 * 512, 512, bsBadSector);
    map.Set(5 * 512, 2 * 512, bsNonScraped);
    EXPECT_EQ(map.Blocks(), (std::vector<TMapBlock>{{0, 1024, bsNonTried},
                                                    {1024, 512, bsBadSector},
                                                    {1536, 1024, bsNonTried},
                                                    {2560, 1024, bsNonScraped},
                                                    {3584, 1536, bsNonTried}}));
    // Non-tried blocks do not count as failed; the bad and non-scraped blocks are two separate
    // areas.
    EXPECT_EQ(map.FailedAreas(), 2u);
    // A failed area next to another is one area to the user, whatever its blocks say.
    map.Set(3 * 512, 2 * 512, bsNonTrimmed);
    EXPECT_EQ(map.FailedAreas(), 1u);
    EXPECT_EQ(map.FailedBytes(), 5u * 512);

    // Finishing across several blocks leaves one block; bytes past the end are left out.
    map.Set(0, 6 * 512, bsFinished);
    // The range asked for ends at sector 106 but is cut at the map's 10 sectors, so the map still
    // ends at 5120.
    map.Set(6 * 512, 100 * 512, bsFinished);
    EXPECT_EQ(map.Blocks(), (std::vector<TMapBlock>{{0, 5120, bsFinished}}));
    EXPECT_EQ(map.BytesWith(bsFinished), 5120u);
    // 5119 is the last byte of the map.
    EXPECT_EQ(map.StatusAt(5119), bsFinished);

    map.Set(4 * 512, 512, bsBadSector);
    map.Set(4 * 512, 512, bsFinished);
    EXPECT_EQ(map.Blocks().size(), 1u) << "a block set back merges with both neighbours";
    EXPECT_TRUE(map.AlignedTo(512));
    // A block starting at byte 100 puts boundaries at 100 and 101, neither of them a multiple of
    // 512.
    map.Set(100, 1, bsBadSector);
    EXPECT_FALSE(map.AlignedTo(512));
}

TEST(RescueMap, ABarColumnShowsItsWeightiestStatus) {
    // One status character a byte, as the mapfile writes them.
    const struct {
        const char* Bytes;
        size_t Columns;
        const char* Shown;
    } cases[] = {
        {"+++++?????"
         "?????*****"
         "////-/////"
         "++++++++++",
         4, "?*-+"},
        {"+-/?", 8, "++--//??"},
        {"+-/?", 3, "+-/"},
        {"", 5, ""},
    };
    // In these cases '?' outweighs '+', '*' outweighs '?', and '-' outweighs '/'. Fewer bytes than
    // columns repeat each byte, and an empty map gives no columns.
    for (const auto& c : cases) {
        const std::string bytes = c.Bytes;
        TRescueMap map(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) {
            // The enum's values are the status characters themselves, so each character of Bytes
            // casts straight to its status.
            map.Set(i, 1, static_cast<TBlockStatus>(bytes[i]));
        }
        std::string shown;
        for (const TBlockStatus status : MapColumns(map, c.Columns)) {
            shown += static_cast<char>(status);
        }
        EXPECT_EQ(shown, c.Shown) << c.Bytes;
    }

    // One bad sector in the middle of 16 TiB still takes a column of its own.
    constexpr uint64_t Disk = uint64_t{1} << 44;
    TRescueMap disk(Disk);
    disk.Set(0, Disk, bsFinished);
    // 2^44 bytes over 1000 columns gives about 1.76e10 bytes a column. Disk / 2 is exactly 500
    // column widths, so the bad sector just past it falls in column 500.
    disk.Set(Disk / 2 + 512, 512, bsBadSector);
    std::vector<TBlockStatus> expected(1000, bsFinished);
    expected[500] = bsBadSector;
    EXPECT_EQ(MapColumns(disk, 1000), expected);
}

TEST(RescueMapFile, ReadsBackWhatItWritesWithItsStatusLine) {
    // The size is 0x168000 bytes; everything past the non-trimmed block at 0x120000 stays
    // non-tried.
    TRescueMap map(0x48000 + 0x120000);
    map.Set(0, 0x117000, bsFinished);
    map.Set(0x117000, 0x200, bsBadSector);
    map.Set(0x117200, 0x1000, bsNonScraped);
    map.Set(0x118200, 0x7E00, bsNonTrimmed);
    // The position's fields are an offset, a status character and a pass number.
    map.Position = {0x120000, '?', 2};
    const std::string text = FormatRescueMap(map, {"Source: /dev/sdb"});
    // Each header line is written as a "# " comment.
    EXPECT_NE(text.find("# Source: /dev/sdb\n"), std::string::npos) << text;
    // Block lines give position and size as eight-digit hex, separated by two spaces and followed
    // by the status.
    EXPECT_NE(text.find("\n0x00117000  0x00000200  -\n"), std::string::npos) << text;
    std::string error;
    const std::optional<TRescueMap> back = ParseRescueMap(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Blocks(), map.Blocks());
    EXPECT_EQ(back->Position, map.Position);
    EXPECT_EQ(back->SizeBytes(), map.SizeBytes());
}

TEST(RescueMapFile, ReadsWhatPeopleWriteByHand) {
    // Comments at a line's start and after a blank, decimal and octal numbers, a status line
    // without its pass (written before ddrescue 1.21), and neighbours of one status.
    const char* text = "# edited\n"
                       "\n"
                       "  1024  -   # retrying\n"
                       "0 512 +\n"
                       "0x200 01000 +  # two blocks of one status\n"
                       "1024\t0X400 -\r\n";
    std::string error;
    // 01000 is octal for 512, so the two '+' lines cover 0 to 1024 and merge. The tab and the
    // trailing \r are accepted as separators.
    const std::optional<TRescueMap> map = ParseRescueMap(text, error);
    ASSERT_TRUE(map) << error;
    // The status line has no pass, so the pass is read as 1.
    EXPECT_EQ(map->Position, (TMapPosition{1024, '-', 1}));
    EXPECT_EQ(map->Blocks(),
              (std::vector<TMapBlock>{{0, 1024, bsFinished}, {1024, 1024, bsBadSector}}));
}

TEST(RescueMapFile, RefusesAMapThatDoesNotCoverItsSourceOnce) {
    const struct {
        const char* Text;
        const char* Error;
    } cases[] = {
        {"", "no status line"},
        {"0 ? 1\n", "no blocks"},
        {"0 x 1\n0 512 +\n", "line 1: '0 x 1' is not a status line"},
        {"0 ? 0\n0 512 +\n", "is not a status line"},
        {"0 ? 1\n512 512 +\n", "line 2: block at 0x00000200 leaves a gap before it"},
        {"0 ? 1\n0 1024 +\n512 512 -\n", "line 3: block at 0x00000200 overlaps the one before"},
        {"0 ? 1\n0 512 +\n512 1024 !\n", "line 3: '512 1024 !' is not a block"},
        {"0 ? 1\n0 0 +\n", "has no size"},
        {"0 ? 1\n0 0x1g +\n", "is not a block"},
        {"0 ? 1\n0 09 +\n", "is not a block"},
        {"0 ? 1\n0 0x10# +\n", "is not a block"},
        {"0 ? 1\n0 0x10000000000000000 +\n", "is not a block"},
        {"0 ? 1\n0 512 +\n512 0xFFFFFFFFFFFFFFFF -\n", "reaches past 2^64"},
    };
    // Each case must fail, and its message must contain the expected text. Line numbers count from
    // 1 and block positions appear as eight-digit hex.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseRescueMap(c.Text, error)) << c.Text;
        EXPECT_NE(error.find(c.Error), std::string::npos) << c.Text << "\n  " << error;
    }
}

bool HasDdrescuelog() {
    return test::Run("command -v ddrescuelog >/dev/null");
}

/// What a shell command printed.
std::string Output(const std::string& command) {
    const test::TTempDir dir;
    // On a failed command the text returned names it, so a mismatch shows which command failed
    // instead of an empty string.
    if (!test::Run(command + " >" + test::Quote(dir.File("out")))) {
        return "(failed: " + command + ")";
    }
    const std::vector<std::byte> bytes = test::ReadWholeFile(dir.File("out"));
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(RescueMapFile, DdrescuelogReadsOurMapsAndWeReadItsMaps) {
    if (!HasDdrescuelog()) {
        GTEST_SKIP() << "ddrescuelog (gddrescue) is not installed";
    }
    const test::TTempDir dir;
    const std::string path = dir.File("card.map");
    TRescueMap map(64 * 512);
    map.Set(0, 64 * 512, bsFinished);
    // Sectors 3 and 4 are bad inside an otherwise finished 64-sector map.
    map.Set(3 * 512, 2 * 512, bsBadSector);
    map.Set(40 * 512, 512, bsNonScraped);
    map.Position = {40 * 512, '/', 1};
    std::string error;
    ASSERT_TRUE(WriteRescueMapFile(path, map, {"Source: card"}, error)) << error;
    // Written over an old map, it leaves no temporary file behind.
    ASSERT_TRUE(WriteRescueMapFile(path, map, {"Source: card"}, error)) << error;
    // Only card.map remains in the directory after the second write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);

    EXPECT_EQ(Output("ddrescuelog -l- " + test::Quote(path)), "3\n4\n");
    EXPECT_EQ(Output("ddrescuelog -l/ " + test::Quote(path)), "40\n");
    // "ddrescuelog -D" exits with failure while any block is not finished, and the '-' and '/'
    // blocks remain.
    EXPECT_FALSE(test::Run("ddrescuelog -D " + test::Quote(path))) << "not finished";

    // A map ddrescuelog makes from a list of bad sectors.
    const std::string made = dir.File("made.map");
    // "-c-+" builds a 5120-byte map from the sector list on stdin, marking the listed sectors '-'
    // and the rest '+'.
    ASSERT_TRUE(test::Run("printf '2\\n7\\n8\\n' | ddrescuelog -s 5120 -c-+ " + test::Quote(made)));
    const std::optional<TRescueMap> read = ReadRescueMapFile(made, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->SizeBytes(), 5120u);
    EXPECT_EQ(read->BlocksWith({bsBadSector}),
              (std::vector<TMapBlock>{{1024, 512, bsBadSector}, {3584, 1024, bsBadSector}}));
    EXPECT_EQ(read->BytesWith(bsFinished), 5120u - 3 * 512);
}

} // namespace
} // namespace tw::imaging
