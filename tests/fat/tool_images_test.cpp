// Volumes made by mkfs.fat, mtools and sfdisk, read the way the program reads them.
#include "fat/listing_checks.h"
#include "fat/volume_fixture.h"
#include "support/fat_image_builder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace tw {
namespace {

using test::Quote;

using test::TSeenItem;

// Prefix for every mtools command line. The variables apply to that one command only, and the
// trailing space lets the command follow directly. The UTF-8 locale lets non-ASCII names such as
// the Chinese one pass through.
const std::string Mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";

// Copies a host file onto the image. The "::" prefix addresses the volume given with -i. Output is
// discarded, so the only result is whether test::Run reports success.
bool CopyIn(const std::string& image, const std::string& local, const std::string& target) {
    return test::Run(Mtools + "mcopy -i " + Quote(image) + " " + Quote(local) + " " +
                     Quote("::" + target) + " >/dev/null 2>&1");
}

// Runs an mtools command that takes one path on the image (mmd, mdel, mdeltree), with the same
// quoting and silence as CopyIn.
bool Tool(const std::string& command, const std::string& image, const std::string& target) {
    return test::Run(Mtools + command + " -i " + Quote(image) + " " + Quote("::" + target) +
                     " >/dev/null 2>&1");
}

/// Files written onto a volume, by display path ("\" between folders).
struct TVolumeContent {
    // Files expected under Root. The key is the written path without its leading "/" and with "\"
    // separators.
    std::map<std::string, std::vector<std::byte>> Live;
    // Files expected in the Deleted view. The key is the name that view shows: the surviving long
    // name, or the short name with "_" for its lost first character.
    std::map<std::string, std::vector<std::byte>> Deleted;
};

/// The same content on every volume: long and short names, a Chinese long name, an empty
/// file, a file above 64 KiB, nested folders, a file written into the gap a deleted file
/// left (fragmented where the tools reuse clusters; the deleted entry lies in another folder,
/// whose slots the later files do not take), and files and a folder deleted last, so that
/// their clusters lie consecutive and stay free.
bool Populate(const test::TTempDir& dir, const std::string& image, TVolumeContent& content) {
    // Numbers both the byte pattern and the local temp file, so each file gets distinct content
    // and its own source file.
    int seed = 1;
    // Records the bytes under the display path before copying, e.g. "/SUB/HOLE.BIN" becomes
    // "SUB\HOLE.BIN". A failed copy makes Populate return false, so the recorded map is then never
    // checked.
    auto put = [&](const std::string& target, size_t size) {
        std::vector<std::byte> bytes = test::PatternBytes(size, static_cast<uint8_t>(seed));
        const std::string local = dir.File("in" + std::to_string(seed++));
        test::WriteWholeFile(local, bytes);
        std::string path = target.substr(1);
        std::replace(path.begin(), path.end(), '/', '\\');
        content.Live[path] = bytes;
        return CopyIn(image, local, target);
    };
    // Moves a file's expected bytes from Live to Deleted under its shown name, then deletes it on
    // the image. `at` throws if the path was never put. For a tree nothing is recorded, and
    // erasing the folder key, which put never added, changes nothing.
    auto drop = [&](const std::string& path, const std::string& shown, bool tree = false) {
        std::string key = path.substr(1);
        std::replace(key.begin(), key.end(), '/', '\\');
        if (!tree) {
            content.Deleted[shown] = content.Live.at(key);
        }
        content.Live.erase(key);
        return Tool(tree ? "mdeltree" : "mdel", image, path);
    };
    // The order makes the fragment. SPACER.BIN is written after HOLE.BIN and before HOLE.BIN is
    // dropped, so the freed 3000 bytes stay enclosed. FRAG.BIN needs 9000 bytes, so a first-fit
    // allocator fills the hole and continues past the spacer.
    bool ok = put("/A.BIN", 3000) && put("/Long file name.bin", 5000) && put("/EMPTY.TXT", 0) &&
              put("/BIG.DAT", 70000) && Tool("mmd", image, "/SUB") && put("/SUB/报告.txt", 777) &&
              Tool("mmd", image, "/SUB/Deeper Folder") &&
              put("/SUB/Deeper Folder/Notes.txt", 1025) && put("/SUB/HOLE.BIN", 3000) &&
              put("/SUB/SPACER.BIN", 1000) && drop("/SUB/HOLE.BIN", "SUB\\_OLE.BIN") &&
              put("/FRAG.BIN", 9000) && put("/note0001.txt", 300);
    // Written after everything else, so their clusters lie at the end of the used space. No later
    // write can take them, because they are deleted last.
    ok = ok && put("/GONE.TXT", 1234) && put("/Deleted long name.dat", 4000) &&
         Tool("mmd", image, "/OLDDIR") && put("/OLDDIR/inner file.bin", 1500);
    // mdeltree removes the folder and its file in one call, so the inner file is moved by hand,
    // under the deleted folder's shown name. This only runs when ok, because `at` would throw
    // after a failed put.
    if (ok) {
        content.Deleted["_LDDIR\\inner file.bin"] = content.Live.at("OLDDIR\\inner file.bin");
        content.Live.erase("OLDDIR\\inner file.bin");
    }
    // The short-named file shows with "_", the long-named one keeps its long name. The folder
    // passes tree=true, so no entry is recorded for it.
    return ok && drop("/GONE.TXT", "_ONE.TXT") &&
           drop("/Deleted long name.dat", "Deleted long name.dat") && drop("/OLDDIR", "", true);
}

/// What `mdir -/ -b` lists: paths with "\" between folders, folders marked by a final "\".
std::set<std::string> MtoolsListing(const test::TTempDir& dir, const std::string& image) {
    // mdir writes to a file in the temp folder, which is parsed afterwards.
    const std::string out = dir.File("listing.txt");
    std::set<std::string> paths;
    // A failed run returns the empty set, and the test then fails on ASSERT_FALSE(listed.empty()).
    if (!test::Run(Mtools + "mdir -/ -b -i " + Quote(image) + " :: > " + Quote(out) +
                   " 2>/dev/null")) {
        return paths;
    }
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
        // rfind at position 0 is a starts-with test: only lines beginning "::/" are paths, and all
        // other output lines are skipped.
        if (line.rfind("::/", 0) != 0) {
            continue;
        }
        // Brings each line into the walk's form, e.g. "::/SUB/Deeper Folder/" becomes "SUB\Deeper
        // Folder\".
        line = line.substr(3);
        std::replace(line.begin(), line.end(), '/', '\\');
        paths.insert(line);
    }
    return paths;
}

struct TToolCase {
    const char* Name;
    std::string Mkfs; ///< mkfs.fat arguments before the image path and size
    // Image size given to mkfs.fat -C, also used as the volume size for the plausibility checks.
    unsigned KiB;
    uint8_t FATType;
    /// The tools put the fragmented file into the deleted file's clusters (first fit); on
    /// FAT32 they go on from the last allocation instead.
    bool HoleReused;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const TToolCase& c, std::ostream* out) {
    *out << c.Name;
}

class ToolVolume : public ::testing::TestWithParam<TToolCase> {};

// The lambda names each instance after TToolCase::Name, so the cases appear as ToolVolume tests
// suffixed with that name.
INSTANTIATE_TEST_SUITE_P(
    FatTypes, ToolVolume,
    ::testing::Values(TToolCase{"Fat12Floppy", "-n FLOPPY", 1440, fat::Fat12, true},
                      TToolCase{"Fat16", "-F 16 -n VOLUME16", 32768, fat::Fat16, true},
                      TToolCase{"Fat32", "-F 32 -s 1 -n VOLUME32", 40960, fat::Fat32, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Formats, fills and lists with the external tools, then opens the image the way the program does
// and compares. The image hash taken beforehand shows that nothing was written.
TEST_P(ToolVolume, ListsAndReadsLiveAndDeletedFilesByteExact) {
    const TToolCase& c = GetParam();
    test::TTempDir dir;
    const std::string image = dir.File("volume.img");
    // -C creates the image file at the given size in KiB.
    ASSERT_TRUE(test::Run("mkfs.fat -C " + c.Mkfs + " " + Quote(image) + " " +
                          std::to_string(c.KiB) + " >/dev/null 2>&1"));
    TVolumeContent content;
    ASSERT_TRUE(Populate(dir, image, content));
    const std::set<std::string> listed = MtoolsListing(dir, image);
    ASSERT_FALSE(listed.empty());
    const uint64_t hashBefore = test::HashFile(image);

    {
        // Opened inside a block so the volumes are released before the final hash.
        test::TImageVolumes volumes(image);
        // A bare filesystem image without a partition table must yield exactly one drive.
        ASSERT_EQ(volumes.Drives.Count(), 1);
        fat::TFATdrive& drive = volumes.Drive(0);
        EXPECT_EQ(drive.FATType, c.FATType);
        EXPECT_EQ(drive.FATInUse, 1);
        EXPECT_EQ(drive.Flags & 4, 0) << "a used FAT is not taken for wiped";

        // Root: exactly what mtools lists, each file read through the first FAT.
        const std::vector<TSeenItem> live = test::Walk(drive.Root(), false, 1);
        // Folders get a trailing "\" to match mdir's form, so the two sets compare directly.
        std::set<std::string> ours;
        for (const TSeenItem& item : live) {
            EXPECT_FALSE(item.Deleted) << item.Path;
            EXPECT_EQ(item.Condition, devices::ConditionNotJudged) << item.Path;
            ours.insert(item.Folder ? item.Path + "\\" : item.Path);
        }
        // A set comparison: order is ignored, and the same names must appear on both sides.
        EXPECT_EQ(ours, listed);
        // Checks size and content for every written file, including the zero-byte EMPTY.TXT.
        for (const auto& [path, bytes] : content.Live) {
            const TSeenItem* item = test::Find(live, path);
            ASSERT_NE(item, nullptr) << path;
            EXPECT_EQ(item->Size, bytes.size()) << path;
            EXPECT_TRUE(item->Bytes == bytes) << path << " reads back different bytes";
        }

        // Deleted: the deleted files with their long names or "_" for the lost character,
        // read as consecutive clusters.
        const std::vector<TSeenItem> deleted =
            test::Walk(static_cast<fat::TFATDirectory&>(*drive.DeletedDir), true, 0);
        // The Deleted view may list folders, live ones included, but no live file.
        for (const TSeenItem& item : deleted) {
            EXPECT_TRUE(item.Folder || item.Deleted) << item.Path << ": a live file";
        }
        const TSeenItem* folder = test::Find(deleted, "_LDDIR");
        ASSERT_NE(folder, nullptr) << "the deleted folder still starts with . and ..";
        EXPECT_TRUE(folder->Deleted);
        EXPECT_EQ(folder->Condition, devices::ConditionGood);
        for (const auto& [path, bytes] : content.Deleted) {
            const TSeenItem* item = test::Find(deleted, path);
            ASSERT_NE(item, nullptr) << path;
            EXPECT_EQ(item->Size, bytes.size()) << path;
            // On FAT12/16 FRAG.BIN now occupies HOLE.BIN's clusters, so that file must be graded
            // Poor and its bytes are not compared. On FAT32 the hole stays untouched and reads
            // back whole.
            const bool reused = path == "SUB\\_OLE.BIN" && c.HoleReused;
            EXPECT_EQ(item->Condition, reused ? devices::ConditionPoor : devices::ConditionGood)
                << path;
            if (!reused) {
                EXPECT_TRUE(item->Bytes == bytes) << path << " reads back different bytes";
            }
        }
        EXPECT_NE(test::Find(deleted, "SUB\\Deeper Folder"), nullptr)
            << "live folders stay in the Deleted view";
        // For example, 1440 KiB gives 1474560 bytes.
        const uint64_t volumeBytes = uint64_t{c.KiB} * 1024;
        test::ExpectPlausibleListing(live, volumeBytes, "Root");
        test::ExpectPlausibleListing(deleted, volumeBytes, "Deleted");
    }
    EXPECT_EQ(test::HashFile(image), hashBefore) << "listing and reading changed the image";
}

TEST(ToolVolumes, APopulatedVolumeOfOneClusterFilesFollowsItsFatAndAQuickFormatDoesNot) {
    // Folders and files of one cluster each: the first FAT sector holds ends of chains and
    // no link. Read as consecutive clusters, every folder would run on into the files that
    // follow it and list their bytes as entries.
    test::TTempDir dir;
    const std::string image = dir.File("small-files.img");
    // With -s 4 a cluster holds 2048 bytes of 512-byte sectors, so each 1500-byte file and each
    // new folder take one cluster.
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 -s 4 -n SMALL " + Quote(image) + " 16384 >/dev/null"));
    std::map<std::string, std::vector<std::byte>> files;
    int seed = 1;
    // Six folders of four files each, 24 files in all, each folder followed directly by its files.
    for (int folder = 1; folder <= 6; ++folder) {
        const std::string name = "FOLDER" + std::to_string(folder);
        ASSERT_TRUE(Tool("mmd", image, "/" + name));
        for (int file = 1; file <= 4; ++file) {
            const std::string fileName = "PART" + std::to_string(file) + ".BIN";
            auto bytes = test::PatternBytes(1500, static_cast<uint8_t>(seed++));
            // One local file is reused. Each copy happens before the next overwrite, and the map
            // keeps its own copy of the bytes.
            test::WriteWholeFile(dir.File("in"), bytes);
            ASSERT_TRUE(CopyIn(image, dir.File("in"), "/" + name + "/" + fileName));
            files[name + "\\" + fileName] = std::move(bytes);
        }
    }
    const uint64_t volumeBytes = 16384ull * 1024;
    {
        test::TImageVolumes volumes(image);
        ASSERT_EQ(volumes.Drives.Count(), 1);
        EXPECT_EQ(volumes.Drive(0).FATInUse, 1);
        const std::vector<TSeenItem> live = test::Walk(volumes.Drive(0).Root(), false, 1);
        size_t seenFiles = 0;
        for (const TSeenItem& item : live) {
            if (!item.Folder) {
                // Every listed file must be one that was written. The count below catches files
                // that are not seen.
                ASSERT_EQ(files.count(item.Path), 1u) << "not on the volume: " << item.Path;
                EXPECT_TRUE(item.Bytes == files.at(item.Path)) << item.Path;
                ++seenFiles;
            }
        }
        EXPECT_EQ(seenFiles, files.size());
        test::ExpectPlausibleListing(live, volumeBytes, "Root");
    }
    // Without -C, mkfs.fat formats the existing file in place. The old folders and files remain in
    // the data area, but the first FAT no longer holds their chains.
    ASSERT_TRUE(test::Run("mkfs.fat -F 16 -s 4 -n SMALL " + Quote(image) + " >/dev/null"));
    test::TImageVolumes formatted(image);
    ASSERT_EQ(formatted.Drives.Count(), 1);
    EXPECT_EQ(formatted.Drive(0).FATInUse, 0) << "a quick format leaves the first FAT empty";
}

TEST(ToolVolumes, AFileWrittenIntoTheGapsOfDeletedFilesIsReadAroundTheDeletedFilesThatKeptTheirs) {
    // Spacers and one-cluster keepers written in turn, the spacers deleted, a photo written
    // into their gaps, then the photo and the keepers deleted. The spacers' entries still
    // claim the photo's clusters; only the keepers' clusters hold their own bytes.
    test::TTempDir dir;
    const std::string image = dir.File("gaps.img");
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 -s 1 -n GAPS " + Quote(image) + " 16384 >/dev/null"));
    const std::string photo = dir.File("photo.jpg");
    // The photo's size depends on the generated image, so the spacer size below is derived from
    // it.
    ASSERT_TRUE(test::Run("convert -size 300x200 plasma:fractal -quality 85 " + Quote(photo)));
    const std::vector<std::byte> photoBytes = test::ReadWholeFile(photo);
    // Two gaps take the photo, each a few clusters short of all of it.
    const size_t spacerBytes = (photoBytes.size() / 2 / 512 + 3) * 512;
    const std::string live = dir.File("live");
    // Written first, so it stays live in front of all the gaps.
    std::ofstream(live) << "a file that stays\n";
    ASSERT_TRUE(CopyIn(image, live, "/LIVE.TXT"));
    // Spacer and keeper alternate, so every gap a spacer leaves ends at a keeper's cluster.
    for (int n = 1; n <= 3; ++n) {
        const std::string spacer = dir.File("spacer" + std::to_string(n));
        test::WriteWholeFile(spacer, test::PatternBytes(spacerBytes, static_cast<uint8_t>(n)));
        ASSERT_TRUE(CopyIn(image, spacer, "/SPACER" + std::to_string(n) + ".BIN"));
        const std::string keeper = dir.File("keeper" + std::to_string(n));
        std::ofstream(keeper) << "keeper " << n << " holds a line of its own\n";
        ASSERT_TRUE(CopyIn(image, keeper, "/KEEPER" + std::to_string(n) + ".TXT"));
    }
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(Tool("mdel", image, "/SPACER" + std::to_string(n) + ".BIN"));
    }
    // The photo goes into the freed gaps and is then deleted itself. Its entry keeps only the
    // first cluster and size, so consecutive reading would run into a keeper.
    ASSERT_TRUE(CopyIn(image, photo, "/PHOTO.JPG"));
    ASSERT_TRUE(Tool("mdel", image, "/PHOTO.JPG"));
    // The keepers go last, so their clusters still hold their own lines.
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(Tool("mdel", image, "/KEEPER" + std::to_string(n) + ".TXT"));
    }

    test::TImageVolumes volumes(image);
    ASSERT_EQ(volumes.Drives.Count(), 1);
    fat::TFATdrive& drive = volumes.Drive(0);
    const std::vector<TSeenItem> deleted =
        test::Walk(static_cast<fat::TFATDirectory&>(*drive.DeletedDir), true, 0);
    const TSeenItem* seen = test::Find(deleted, "_HOTO.JPG");
    ASSERT_NE(seen, nullptr);
    // Equal bytes mean the reader skipped the keepers' clusters and used the photo's own, not the
    // spacers' claims.
    EXPECT_TRUE(seen->Bytes == photoBytes) << "read around the keepers, not the spacers";
    ASSERT_GT(drive.FATInUse, 0);
    // Visits the Deleted view once more, returning true for every item, to ask the drive's grade
    // of the photo's entry.
    static_cast<fat::TFATDirectory&>(*drive.DeletedDir)
        .ForEach(
            [&](devices::TCustomItem& item) {
                if (devices::ReplaceDeletedChar(item) == "_HOTO.JPG") {
                    EXPECT_EQ(drive.GradeOf(static_cast<fat::TFATFile&>(item), 0),
                              fat::TGrade::Verified);
                }
                return true;
            },
            true, true, false);
}

TEST(ToolPartitions, ListsPrimaryEntriesFirstThenTheExtendedChainAndReadsALogicalVolume) {
    test::TTempDir dir;
    const std::string image = dir.File("disk.img");
    // Table order: primary, extended, primary; the logical volumes lie inside the extended
    // partition in the order 5, 6.
    ASSERT_TRUE(test::MakePartitionedImage(image, 64,
                                           "start=2048, size=16384, type=6\n"
                                           "start=18432, size=65536, type=5\n"
                                           "start=88064, size=16384, type=e\n"
                                           "start=20480, size=16384, type=1\n"
                                           "start=38912, size=16384, type=6\n"));
    struct TPart {
        uint32_t Start;
        std::string Mkfs;
    };
    // --offset is in sectors and 8192 is in KiB, so each filesystem spans 16384 sectors, matching
    // its partition's size in the table.
    for (const TPart& p :
         {TPart{2048, "-F 16 -s 1 -n PRIMARY1"}, TPart{88064, "-F 16 -s 1 -n PRIMARY3"},
          TPart{20480, "-F 12 -s 8 -n LOGICAL5"}, TPart{38912, "-F 16 -s 1 -n LOGICAL6"}}) {
        ASSERT_TRUE(test::Run("mkfs.fat " + p.Mkfs + " --offset " + std::to_string(p.Start) + " " +
                              Quote(image) + " 8192 >/dev/null 2>&1"));
    }
    const std::vector<std::byte> body = test::PatternBytes(20000, 9);
    test::WriteWholeFile(dir.File("body"), body);
    // mtools' "@@" suffix gives a byte offset into the image: 38912 × 512 = 19922944, the start of
    // logical volume 6.
    ASSERT_TRUE(test::Run(Mtools + "mcopy -i " + Quote(image + "@@" + std::to_string(38912 * 512)) +
                          " " + Quote(dir.File("body")) +
                          " '::In logical six.bin' >/dev/null 2>&1"));

    test::TImageVolumes volumes(image);
    // The extended partition is a container, not a drive, so four drives come from five table
    // lines.
    ASSERT_EQ(volumes.Devices.Count(), 1);
    ASSERT_EQ(volumes.Drives.Count(), 4);
    // Labels are padded to FAT's 11-character field. The expected order is the table's primaries
    // in slot order (1, then 3), then the logical volumes in chain order.
    const std::vector<std::pair<std::string, uint32_t>> expected = {{"PRIMARY1   ", 2048},
                                                                    {"PRIMARY3   ", 88064},
                                                                    {"LOGICAL5   ", 20480},
                                                                    {"LOGICAL6   ", 38912}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(volumes.Drive(i).Name, expected[static_cast<size_t>(i)].first) << i;
        EXPECT_EQ(volumes.Drive(i).VolumeStart, expected[static_cast<size_t>(i)].second) << i;
    }
    // Index 2 is LOGICAL5, the only one formatted with -F 12.
    EXPECT_EQ(volumes.Drive(2).FATType, fat::Fat12);
    // LOGICAL6 holds just the one copied file.
    const std::vector<TSeenItem> live = test::Walk(volumes.Drive(3).Root(), false, 1);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].Path, "In logical six.bin");
    EXPECT_TRUE(live[0].Bytes == body);
}

} // namespace
} // namespace tw
