/*
 * Runs the CLI against exFAT card images that a shell script builds once per suite, and checks
 * what it lists, reads and recovers against the source files the script kept. Most tests copy the
 * shared card into their own scratch directory and damage the copy, by rewriting bytes at offsets
 * read from its boot sector or entry sets or by running outside tools over it, and then expect
 * byte-exact files back. The ExFatCard fixture shares one TSharedImages across its tests through a
 * static pointer set in SetUpTestSuite, while each test gets its own TTempDir for outputs. A
 * separate test builds its own pair of images to cover a file larger than 4 GiB.
 */
#include "format/exfat_format.h"
#include "run_cli.h"
#include "support/image_tools.h"
#include "support/shared_images.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <span>
#include <sys/stat.h>

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using test::TResult;

// Reads in binary mode so bytes reach the comparisons unchanged; a file that cannot be opened
// yields an empty string, so a comparison fails rather than throwing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A camera card written through the exFAT driver: photos in DCIM, a deleted folder of
/// photos, a file in two runs, long and Chinese names; some deleted (see the script).
class ExFatCard : public ::testing::Test {
protected:
    // The images are built once for the whole suite and every test reads the same card and source
    // tree, so a test that alters the card first copies it into m_Work.
    static void SetUpTestSuite() {
        s_Images = new test::TSharedImages("exfat_card", [](const std::string& dir) {
            return test::Run(
                "sh " +
                test::Quote(std::string(TW_TEST_SOURCE_DIR) + "/tests/data/make_exfat_card.sh") +
                " " + test::Quote(dir));
        });
        // A failed script leaves Made false and stops the suite's setup here.
        ASSERT_TRUE(s_Images->Made());
    }
    // Quoted because the shared directory's path may hold spaces or shell characters.
    static std::string Card() { return "--image " + test::Quote(s_Images->File("card.img")); }
    // Path of an original file as the script wrote it, the reference for every byte comparison.
    static fs::path Source(const std::string& name) { return s_Images->File("src/" + name); }

    // Static so every test sees the one set built in SetUpTestSuite.
    static test::TSharedImages* s_Images;
    // Per-test scratch directory for damaged copies and recovery output.
    test::TTempDir m_Work;
};
test::TSharedImages* ExFatCard::s_Images = nullptr;

// Used both as the saved name under Deleted and as the source name, so it must equal the name the
// script gave the file.
const char* const LongName =
    "a long name that goes on past the eight and three of old FAT names and keeps on going "
    "until it is well over one hundred and sixty characters long.txt";

TEST_F(ExFatCard, OpensWithItsLabelAndListsItsFilesWithTheirWholeNames) {
    const TResult drives = RunCli(Card() + " drives --json");
    ASSERT_EQ(drives.Status, 0) << drives.Err;
    // The JSON listing must name the file system and the volume's label.
    EXPECT_NE(drives.Out.find("\"exFAT\""), std::string::npos) << drives.Out;
    EXPECT_NE(drives.Out.find("CARD"), std::string::npos) << drives.Out;

    // DCIM files are expected in this listing, so -r reaches into subfolders.
    const TResult root = RunCli(Card() + " ls 0 Root -r");
    ASSERT_EQ(root.Status, 0) << root.Err;
    for (const char* name :
         {"IMG_0001.JPG", "IMG_0006.JPG", "between.bin", "假期照片 summer holiday notes.txt"}) {
        EXPECT_NE(root.Out.find(name), std::string::npos) << name << "\n" << root.Out;
    }
    // IMG_0002.JPG is deleted on the card, so a listing of Root must leave it out.
    EXPECT_EQ(root.Out.find("IMG_0002.JPG"), std::string::npos) << "deleted files stay out";

    // Backslash paths are single-quoted so the shell passes them to the CLI unchanged.
    const TResult photo = RunCli(Card() + " cat 0 'Root\\DCIM\\100CANON\\IMG_0003.JPG'");
    EXPECT_EQ(photo.Out, ReadFile(Source("DCIM/100CANON/IMG_0003.JPG")));
}

TEST_F(ExFatCard, GivesItsSerialAndFindsNamesWhateverTheirCaseAsItsUpCaseTableSays) {
    const TResult drives = RunCli(Card() + " drives --json");
    ASSERT_EQ(drives.Status, 0) << drives.Err;
    const size_t serial = drives.Out.find("\"serial\":\"");
    ASSERT_NE(serial, std::string::npos) << drives.Out;
    // The value starts 10 characters past the match, so index 14 is its fifth character; a dash
    // there fits a serial written as four characters, a dash, then the rest.
    EXPECT_EQ(drives.Out[serial + 14], '-') << drives.Out;
    // "É" and "é" are one letter to the volume, beyond the ASCII letters.
    const TResult found = RunCli(Card() + " find 0 'été*'");
    ASSERT_EQ(found.Status, 0) << found.Err;
    EXPECT_NE(found.Out.find("Été à Paris.txt"), std::string::npos) << found.Out;
}

TEST_F(ExFatCard, DeletedFilesAndFoldersComeBackByteExactUnderTheirWholeNames) {
    const std::string out = m_Work.File("out");
    const fs::path saved = fs::path(out) / "0";
    // With --live, live files are saved under Root beside the deleted ones under Deleted, all
    // inside a folder named for drive 0.
    const TResult r = RunCli(Card() + " recover 0 --live --to " + test::Quote(out));
    ASSERT_EQ(r.Status, 0) << r.Err << r.Out;
    struct TCase {
        const char* Saved;
        const char* Source;
    };
    for (const TCase& c : {
             TCase{"Root/DCIM/100CANON/IMG_0004.JPG", "DCIM/100CANON/IMG_0004.JPG"},
             TCase{"Root/假期照片 summer holiday notes.txt", "假期照片 summer holiday notes.txt"},
             TCase{"Deleted/DCIM/100CANON/IMG_0002.JPG", "DCIM/100CANON/IMG_0002.JPG"},
             TCase{"Deleted/DCIM/100CANON/IMG_0005.JPG", "DCIM/100CANON/IMG_0005.JPG"},
             // Its second run lies past the file written after its first.
             TCase{"Deleted/fragmented log.txt", "fragmented log.txt"},
             TCase{"Deleted/Trip/beach.jpg", "Trip/beach.jpg"},
             TCase{"Deleted/Trip/harbour at dusk.jpg", "Trip/harbour at dusk.jpg"},
         }) {
        SCOPED_TRACE(c.Saved);
        ASSERT_TRUE(fs::exists(saved / c.Saved)) << r.Out;
        // EXPECT_TRUE over == rather than EXPECT_EQ, so a mismatch does not print whole photos.
        EXPECT_TRUE(ReadFile(saved / c.Saved) == ReadFile(Source(c.Source)));
    }
    EXPECT_EQ(ReadFile(saved / "Deleted" / LongName), ReadFile(Source(LongName)));
}

TEST_F(ExFatCard, SavedFilesKeepTheirTimesInTheZoneTheirEntriesGiveWhateverTheLocalZone) {
    // The driver writes its times in UTC and says so: a user far from UTC gets the same
    // moments back, with the odd second the hundredths add.
    const std::string out = m_Work.File("out");
    // The second argument sets the CLI's environment, here a zone eight hours ahead of UTC, so
    // times shifted by the local zone would miss their stamps.
    const TResult r =
        RunCli(Card() + " recover 0 --live --to " + test::Quote(out), "TZ=Asia/Shanghai");
    ASSERT_EQ(r.Status, 0) << r.Err;
    // The script writes one line per file: a stamp in seconds since the epoch, then a path
    // starting with "./".
    std::ifstream times(s_Images->File("mtimes.txt"));
    int64_t stamp = 0;
    std::string name;
    int compared = 0;
    // The stamp is read first, then leading blanks are skipped and the rest of the line taken
    // whole, so names with spaces survive.
    while (times >> stamp && std::getline(times >> std::ws, name)) {
        const std::string path = name.substr(2); // "./DCIM/..."
        // A file may have been saved under either category; only copies that exist are compared,
        // and each one counts.
        for (const char* category : {"Root", "Deleted"}) {
            const fs::path saved = fs::path(out) / "0" / category / path;
            struct stat info {};
            if (::stat(saved.c_str(), &info) == 0) {
                EXPECT_EQ(info.st_mtime, stamp) << path;
                ++compared;
            }
        }
    }
    // Requiring ten matches keeps the loop from passing by finding nothing at all.
    EXPECT_GE(compared, 10);
}

TEST_F(ExFatCard, AVolumeWhoseBootSectorIsZeroedOpensFromTheBackupRegion) {
    const std::string copy = m_Work.File("wiped.img");
    fs::copy_file(s_Images->File("card.img"), copy);
    // Zeros only the first sector; conv=notrunc keeps the rest of the copy, backup region
    // included.
    ASSERT_TRUE(test::Run("dd if=/dev/zero of=" + test::Quote(copy) +
                          " bs=512 count=1 conv=notrunc status=none"));
    const std::string volume = "--volume " + test::Quote(copy);
    const TResult drives = RunCli(volume + " drives");
    // The label must still be read, and marked as coming from the backup.
    EXPECT_NE(drives.Out.find("CARD (backup boot sector)"), std::string::npos) << drives.Out;
    const TResult photo = RunCli(volume + " cat 0 'Root\\DCIM\\100CANON\\IMG_0006.JPG'");
    EXPECT_TRUE(photo.Out == ReadFile(Source("DCIM/100CANON/IMG_0006.JPG")));
}

TEST_F(ExFatCard, AWipedRootLeavesTheFoldersBelowAndTheirDeletedPhotosToTheLostDataSearch) {
    // The root names the allocation bitmap: with it gone, the FAT's chains tell what is taken,
    // and a deleted photo's clusters are free to be read again.
    const std::string copy = m_Work.File("wiped-root.img");
    fs::copy_file(s_Images->File("card.img"), copy);
    {
        std::fstream card(copy, std::ios::in | std::ios::out | std::ios::binary);
        std::array<unsigned char, 512> boot{};
        card.read(reinterpret_cast<char*>(boot.data()), boot.size());
        // Little-endian 32-bit read from the copy of the boot sector.
        const auto le32 = [&](size_t at) {
            return uint32_t{boot[at]} | uint32_t{boot[at + 1]} << 8 | uint32_t{boot[at + 2]} << 16 |
                   uint32_t{boot[at + 3]} << 24;
        };
        // The two bytes are added as shifts: 9 and 3, for example, give 1 << 12 = 4096-byte
        // clusters.
        const uint64_t clusterBytes = uint64_t{1} << (boot[108] + boot[109]);
        // le32(88) is shifted by byte 108 to turn a sector count into bytes; le32(96) is the
        // root's cluster number, counted from 2 as the subtraction shows, so cluster 5 with
        // 4096-byte clusters lies 12288 bytes into the heap.
        const uint64_t root =
            (uint64_t{le32(88)} << boot[108]) + (le32(96) - uint64_t{2}) * clusterBytes;
        card.seekp(static_cast<std::streamoff>(root));
        // Only the root's first cluster is zeroed; a root spanning more clusters keeps the rest.
        const std::string zeros(clusterBytes, '\0');
        card.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    const std::string out = m_Work.File("out");
    // --report csv writes report.csv into the output folder, read below.
    const TResult r = RunCli("--image " + test::Quote(copy) + " recover 0 --to " +
                             test::Quote(out) + " --report csv");
    ASSERT_EQ(r.Status, 0) << r.Err << r.Out;
    int found = 0;
    // Where lost files land is not fixed, so the whole tree is searched by file name and each hit
    // compared with its source.
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        for (const char* name : {"IMG_0002.JPG", "IMG_0005.JPG", "beach.jpg"}) {
            if (entry.path().filename() == name) {
                SCOPED_TRACE(entry.path().string());
                EXPECT_TRUE(ReadFile(entry.path()) ==
                            ReadFile(Source(std::string(name).starts_with("IMG")
                                                ? "DCIM/100CANON/" + std::string(name)
                                                : "Trip/" + std::string(name))));
                ++found;
            }
        }
    }
    // Each hit raises the count, so three means each name was found exactly once.
    EXPECT_EQ(found, 3) << r.Out;
    // Graded by what the FAT leaves free, not called taken for want of a bitmap.
    const std::string report = ReadFile(fs::path(out) / "report.csv");
    // The row for IMG_0002.JPG must carry that figure right after the name, and no row may be
    // graded poor.
    EXPECT_NE(report.find("IMG_0002.JPG,78"), std::string::npos);
    EXPECT_EQ(report.find(",poor,"), std::string::npos) << report;
}

TEST_F(ExFatCard, BytesPastAFilesValidDataLengthReadAsZeros) {
    // A file whose writing stopped after its first 4 KiB, as a system that sets its length
    // first leaves it: its valid data length says where, and what its clusters hold after
    // that was never written.
    const std::string copy = m_Work.File("valid-length.img");
    fs::copy_file(s_Images->File("card.img"), copy);
    std::string image = ReadFile(copy);
    // Names are searched as raw UTF-16 bytes in the image, the way the entry set stores them.
    std::u16string name = u"between.bin";
    const std::string utf16(reinterpret_cast<const char*>(name.data()), name.size() * 2);
    const size_t at = image.find(utf16);
    ASSERT_NE(at, std::string::npos);
    // The name's characters begin two bytes into the name record, and the stream and file records
    // come before it: with 32-byte records and the name at byte 1000, the set starts at 1000 - 2 -
    // 64 = 934.
    const size_t set = at - 2 - 2 * fat::exfat::RecordBytes; // file, stream, then name entry
    // A wrong match fails here, before any byte of the image is changed.
    ASSERT_EQ(static_cast<unsigned char>(image[set]), 0x85);
    ASSERT_EQ(static_cast<unsigned char>(image[set + 32]), 0xC0);
    for (int i = 0; i < 8; ++i) {
        // Writes the 8-byte little-endian field at offset 8 of the stream record; only byte 1
        // holds 0x10, giving 0x1000.
        image[set + 32 + 8 + i] = static_cast<char>(i == 1 ? 0x10 : 0); // 4096
    }
    const auto records = std::as_bytes(std::span(image).subspan(set));
    // The count is taken from the first record, so the checksum covers the file, stream and every
    // name record of the set.
    const size_t count = fat::exfat::EntrySetRecords(records.first(fat::exfat::RecordBytes));
    const uint16_t checksum =
        fat::exfat::EntrySetChecksum(records.first(count * fat::exfat::RecordBytes));
    // The checksum is stored little-endian in bytes 2 and 3 of the first record; it is recomputed
    // after the length edit so the changed set still matches it.
    image[set + 2] = static_cast<char>(checksum & 0xFF);
    image[set + 3] = static_cast<char>(checksum >> 8);
    // Writes the whole edited image back over the copy.
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << image;

    const TResult r = RunCli("--image " + test::Quote(copy) + " cat 0 'Root\\between.bin'");
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string source = ReadFile(Source("between.bin"));
    // The size still comes from the file's full length; only the bytes past 4096 are replaced, and
    // the next check demands they all be zero.
    ASSERT_EQ(r.Out.size(), source.size()) << "the file keeps its length";
    EXPECT_EQ(r.Out.substr(0, 4096), source.substr(0, 4096));
    EXPECT_EQ(r.Out.find_first_not_of('\0', 4096), std::string::npos);
}

TEST_F(ExFatCard, AfterAQuickFormatTheOldFoldersComeBackFromLostWithTheirNames) {
    const std::string copy = m_Work.File("formatted.img");
    fs::copy_file(s_Images->File("card.img"), copy);
    // A quick format writes a new, empty file system labelled NEW over the copy, while the old
    // folders' clusters remain.
    ASSERT_TRUE(test::Run("mkfs.exfat -L NEW " + test::Quote(copy) + " >/dev/null"));
    const std::string out = m_Work.File("out");
    const TResult r =
        RunCli("--image " + test::Quote(copy) + " recover 0 --to " + test::Quote(out));
    ASSERT_EQ(r.Status, 0) << r.Err << r.Out;
    // The new root wrote over the old one: the folders below it are found by their entry
    // sets, and keep their names, their files' names and their deleted files.
    std::map<std::string, fs::path> saved;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        // Every path is taken relative to out/0/Lost, where found folders are saved.
        const fs::path relative = fs::relative(entry.path(), fs::path(out) / "0" / "Lost");
        auto part = relative.begin();
        // Keeps regular files at least two levels down and drops the first level, whatever the
        // search named that folder: X/100CANON/IMG_0001.JPG becomes 100CANON/IMG_0001.JPG.
        if (entry.is_regular_file() && part != relative.end() && ++part != relative.end()) {
            fs::path below;
            for (; part != relative.end(); ++part) {
                below /= *part;
            }
            // Keyed by the slash form so the keys match the names in the list below.
            saved[below.generic_string()] = entry.path();
        }
    }
    for (const char* name : {"100CANON/IMG_0001.JPG", "100CANON/IMG_0002.JPG",
                             "100CANON/IMG_0006.JPG", "harbour at dusk.jpg"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(saved.contains(name)) << r.Out;
        // Maps each key back to where the script keeps that file's source.
        const std::string source = std::string(name).starts_with("100CANON")
                                       ? "DCIM/" + std::string(name)
                                       : "Trip/" + std::string(name);
        EXPECT_TRUE(ReadFile(saved[name]) == ReadFile(Source(source)));
    }
}

TEST_F(ExFatCard, ARootWhoseChainRunsInACircleIsListedAndEnds) {
    const std::string copy = m_Work.File("hostile.img");
    fs::copy_file(s_Images->File("card.img"), copy);
    {
        std::fstream image(copy, std::ios::in | std::ios::out | std::ios::binary);
        std::array<char, 512> boot{};
        image.read(boot.data(), boot.size());
        // Same little-endian read as above, going through uint8_t so bytes over 0x7F do not
        // sign-extend.
        auto field = [&](size_t at) {
            uint32_t v = 0;
            for (size_t i = 0; i < 4; ++i) {
                v |= uint32_t{static_cast<uint8_t>(boot[at + i])} << (8 * i);
            }
            return v;
        };
        // Taken as the FAT's place in 512-byte sectors; entries are 4 bytes, so root cluster 5 has
        // its entry at fatOffset * 512 + 20.
        const uint32_t fatOffset = field(80);
        const uint32_t root = field(96);
        // The root's FAT entry names the root itself.
        image.seekp(std::streamoff{fatOffset} * 512 + std::streamoff{root} * 4);
        // The root's chain now leads back to its own first cluster, so a chain walk that does not
        // stop on repeats never ends.
        image.write(reinterpret_cast<const char*>(&root), 4);
    }
    const TResult r = RunCli("--image " + test::Quote(copy) + " ls 0 Root -r");
    EXPECT_EQ(r.Status, 0) << r.Err;
    // The listing must end with status 0 and still reach IMG_0004.JPG in DCIM.
    EXPECT_NE(r.Out.find("IMG_0004.JPG"), std::string::npos) << r.Out;
}

TEST_F(ExFatCard, TheLostDriveSearchFindsTheCardWithoutItsTableOrItsBootSector) {
    // The card as the first partition of a disk (MBR type 7, which NTFS shares), then the
    // table and the card's own boot sector wiped: the backup region still tells it.
    const std::string disk = m_Work.File("disk.img");
    const std::string at = test::Quote(disk);
    // An 80 MiB disk with one partition at sector 2048 of 131072 sectors (64 MiB); the card is
    // written at that sector.
    ASSERT_TRUE(test::Run("truncate -s 80M " + at) &&
                test::Run("printf 'label: dos\\nstart=2048, size=131072, type=7\\n' | "
                          "sfdisk -q " +
                          at) &&
                test::Run("dd if=" + test::Quote(s_Images->File("card.img")) + " of=" + at +
                          " bs=512 seek=2048 conv=notrunc status=none"));
    const TResult listed = RunCli("--image " + at + " drives");
    // One row of the aligned drives table: file system, start sector and sector count must match
    // the partition.
    EXPECT_NE(listed.Out.find("exFAT          2048       131072"), std::string::npos) << listed.Out;
    ASSERT_TRUE(
        test::Run("dd if=/dev/zero of=" + at + " bs=512 count=1 conv=notrunc status=none") &&
        test::Run("dd if=/dev/zero of=" + at +
                  " bs=512 seek=2048 count=1 conv=notrunc status=none"));
    const std::string out = m_Work.File("out");
    const TResult r =
        RunCli("--image " + at + " recover all --lost-drives --to " + test::Quote(out));
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("CARD (lost) (backup boot sector)"), std::string::npos) << r.Out;
    // The card found by the search is saved as drive 0, its deleted files under Deleted.
    EXPECT_TRUE(ReadFile(fs::path(out) / "0/Deleted/Trip/beach.jpg") ==
                ReadFile(Source("Trip/beach.jpg")));
}

/// One file past 4 GiB, as a camera's long video leaves it, live and then deleted.
TEST(ExFatBigFile, AFilePast4GiBIsListedAndSavedWholeLiveAndDeleted) {
    // Images of its own, built by a second script, not the fixture's card.
    test::TSharedImages images("exfat_big_file", [](const std::string& dir) {
        return test::Run(
            "sh " +
            test::Quote(std::string(TW_TEST_SOURCE_DIR) + "/tests/data/make_exfat_big_file.sh") +
            " " + test::Quote(dir));
    });
    ASSERT_TRUE(images.Made());
    const uint64_t size = fs::file_size(images.File("big.mov"));
    // Guards the test's premise: the size must not fit in 32 bits.
    ASSERT_GT(size, uint64_t{1} << 32);
    test::TTempDir work;
    struct TCase {
        const char* Image;
        const char* Category;
    };
    // card.img holds the file live and deleted.img holds it deleted; each is listed and saved
    // under its own category.
    for (const TCase& c : {TCase{"card.img", "Root"}, TCase{"deleted.img", "Deleted"}}) {
        SCOPED_TRACE(c.Image);
        const std::string image = "--image " + test::Quote(images.File(c.Image));
        const TResult listed = RunCli(image + " ls 0 " + c.Category + " --json");
        ASSERT_EQ(listed.Status, 0) << listed.Err;
        // The exact size must appear, so a size cut to 32 bits fails here.
        EXPECT_NE(listed.Out.find("\"size\":" + std::to_string(size)), std::string::npos)
            << listed.Out;
        const std::string out = work.File(c.Category);
        const TResult saved =
            RunCli(image + " save 0 '" + c.Category + "\\big.mov' --to " + test::Quote(out));
        ASSERT_EQ(saved.Status, 0) << saved.Err << saved.Out;
        const fs::path file = fs::path(out) / "big.mov";
        EXPECT_EQ(fs::file_size(file), size);
        // cmp compares the two files, so neither copy of over 4 GiB is read into memory here.
        EXPECT_TRUE(test::Run("cmp -s " + test::Quote(file.string()) + " " +
                              test::Quote(images.File("big.mov"))))
            << "the saved bytes differ from those written";
        // Removed at once so the two saved copies are never on disk together.
        fs::remove(file);
    }
}

} // namespace
} // namespace tw
