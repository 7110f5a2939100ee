// Folders that grew in rounds into clusters between their files' data, as cameras and copy
// scripts leave them: their deleted and lost clusters are put back together.
#include "fat/directory_clusters.h"
#include "fat/folder_chains.h"
#include "fat/listing_checks.h"
#include "fat/lost_data_search.h"
#include "fat/session.h"
#include "fat/volume_fixture.h"
#include "models/status_dialog.h"
#include "output/saving.h"
#include "support/core_requests.h"
#include "support/fake_target_folder.h"
#include "support/fat_image_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace tw {
namespace {

namespace fs = std::filesystem;

/// One file written before the format, as the image script lists it.
struct TWrittenFile {
    // Set when the status column of files.txt reads "deleted"; any other status is taken as a file
    // still live before the format.
    bool Deleted = false;
    std::string Path; ///< "DCIM\100CANON\Holiday photo 0001.jpg"
    // The FNV-1a 64 hash written by the image script as 16 lowercase hex digits, compared with
    // what StandardFnv1a makes of the bytes read back.
    std::string Hash;
};

/// The images of tests/data/make_grown_folders.py for one FAT type: made once by the test
/// run's fixture (TW_GROWN_IMAGES), or here when the test runs on its own.
std::string GrownImages(int bits) {
    // The images of each FAT type sit in their own subfolder, e.g. "fat16" for 16.
    const std::string name = "fat" + std::to_string(bits);
    // A shared folder is used only when its files.txt exists; otherwise the images are made here.
    if (const char* shared = std::getenv("TW_GROWN_IMAGES")) {
        if (fs::exists(fs::path(shared) / name / "files.txt")) {
            return (fs::path(shared) / name).string();
        }
    }
    // Static, so within one test process the images of each type are made at most once and stay
    // until the process ends.
    static test::TTempDir own;
    const std::string dir = own.File(name);
    // files.txt stands as the sign that the images were made; an existing one skips the script.
    if (!fs::exists(dir + "/files.txt")) {
        // TW_SOURCE_DIR, when set, takes the place of the source folder compiled in as
        // TW_TEST_SOURCE_DIR.
        const char* source = std::getenv("TW_SOURCE_DIR");
        const std::string script =
            std::string(source ? source : TW_TEST_SOURCE_DIR) + "/tests/data/make_grown_folders.py";
        // A failed script is only recorded; the folder is still returned, and the tests that read
        // it then fail on their own checks.
        EXPECT_TRUE(test::Run("python3 " + test::Quote(script) + " " + test::Quote(dir) + " " +
                              std::to_string(bits) + " >/dev/null"));
    }
    return dir;
}

// Reads files.txt, one file per line with tab-separated status, path, size and hash; the size is
// read but not kept.
std::vector<TWrittenFile> WrittenFiles(const std::string& dir) {
    std::vector<TWrittenFile> files;
    std::ifstream in(dir + "/files.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string status, path, size, hash;
        std::getline(fields, status, '\t');
        std::getline(fields, path, '\t');
        std::getline(fields, size, '\t');
        std::getline(fields, hash, '\t');
        // The listed paths use backslashes, so the script's slashes are turned to match them.
        std::replace(path.begin(), path.end(), '/', '\\');
        // The first character is dropped so the path begins with its top folder, as the listed
        // paths do (e.g. "Photos\..." below).
        files.push_back({status == "deleted", path.substr(1), hash});
    }
    return files;
}

/// FNV-1a 64 as the image script computes it (the standard offset basis).
std::string StandardFnv1a(const std::vector<std::byte>& bytes) {
    // The standard 64-bit FNV-1a offset basis; each byte is XORed in, then multiplied by the
    // standard FNV prime.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::byte b : bytes) {
        hash = (hash ^ std::to_integer<uint64_t>(b)) * 0x100000001b3ull;
    }
    // 16 hex digits and the terminating zero fit in 20 characters.
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string NameOf(const std::string& path) {
    // With no backslash, rfind gives npos and npos + 1 wraps to 0, so the whole string is
    // returned.
    return path.substr(path.rfind('\\') + 1);
}

/// The folder and the name: "100CANON\Holiday photo 0001.jpg"; just the name for a file of a
/// top folder, whose own name stood in the root that the format wiped.
std::string FolderAndName(const std::string& path) {
    // E.g. "DCIM\100CANON\x.jpg": the last separator is at 13, the one before at 4, giving
    // "100CANON\x.jpg"; for "TOP\x.jpg" there is none before, giving "x.jpg".
    const size_t last = path.rfind('\\');
    const size_t before = path.rfind('\\', last - 1);
    return before == std::string::npos ? path.substr(last + 1) : path.substr(before + 1);
}

using test::TFatImageBuilder;

/// One 512-byte cluster of records: the given ones, then zeros.
std::vector<std::byte> Cluster(const std::vector<TFatImageBuilder::TEntry>& records) {
    // 512 bytes hold 16 records of 32 bytes; records past the 16th are dropped, and the zeros
    // after the last one stand as the end marker.
    std::vector<std::byte> bytes(512);
    for (size_t i = 0; i < records.size() && i < 16; ++i) {
        std::copy(records[i].begin(), records[i].end(), bytes.begin() + static_cast<long>(i * 32));
    }
    return bytes;
}

// Under these bounds the clusters 2 to 40 used in the cases lie within the volume, and 5000 lies
// past it.
constexpr fat::TVolumeBounds Bounds{1000, 512, 1000};

// Every case is read as cluster 7; only bytes that are well-formed records up to their end marker
// count as the later cluster of a folder.
TEST(DirectoryClusters, OnlyEntriesThroughTheEndMarkerMakeALaterClusterOfAFolder) {
    const auto file = [](const char* name, uint32_t cluster) {
        // Attribute 0x20 makes an ordinary file of 700 bytes.
        return TFatImageBuilder::ShortEntry(name, 0x20, cluster, 700);
    };
    auto longName =
        TFatImageBuilder::LongNameEntries(u"Holiday photo.jpg", file("HOLIDA~1JPG", 40), false);
    longName.push_back(file("HOLIDA~1JPG", 40));
    std::vector<std::byte> text(512);
    const std::string line = "The quarterly report, as agreed at the meeting. ";
    // The sentence repeats until the cluster is full, so it holds no zero byte and nothing shaped
    // like records.
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<std::byte>(line[i % line.size()]);
    }
    std::vector<std::byte> noise(512);
    // A fixed seed and a linear congruential step give the same noise on every run.
    uint32_t x = 12345;
    for (std::byte& b : noise) {
        x = x * 1103515245 + 12345;
        b = static_cast<std::byte>(x >> 16);
    }
    std::vector<std::byte> tailGarbage =
        Cluster({file("A       TXT", 10), file("B       TXT", 12)});
    // Byte 300 lies in the tenth record, behind the zeroed third record that ends the listing, so
    // the cluster has bytes after its end marker.
    tailGarbage[300] = std::byte{0x41};
    const struct {
        const char* What;
        std::vector<std::byte> Bytes;
        fat::TDirClusterKind Kind;
    } cases[] = {
        {"two entries", Cluster({file("A       TXT", 10), file("B       TXT", 12)}),
         fat::TDirClusterKind::Continuation},
        {"a long name and its entry", Cluster(longName), fat::TDirClusterKind::Continuation},
        {"a single entry", Cluster({file("A       TXT", 10)}), fat::TDirClusterKind::None},
        {"zeros", std::vector<std::byte>(512), fat::TDirClusterKind::None},
        {"text", text, fat::TDirClusterKind::None},
        {"random bytes", noise, fat::TDirClusterKind::None},
        {"bytes after the end marker", tailGarbage, fat::TDirClusterKind::None},
        {"a cluster past the volume", Cluster({file("A       TXT", 10), file("B       TXT", 5000)}),
         fat::TDirClusterKind::None},
    };
    // A single entry is expected to be too little to tell a folder's cluster; two are enough.
    for (const auto& c : cases) {
        EXPECT_EQ(fat::ReadDirCluster(7, c.Bytes, Bounds).Kind, c.Kind) << c.What;
    }
}

TEST(DirectoryClusters, AFolderStartsOnlyWhereItsDotEntriesNameThatVeryCluster) {
    // Judged at cluster 7; each case holds one file after its two first records.
    const auto file = TFatImageBuilder::ShortEntry("A       TXT", 0x20, 10, 700);
    const auto dot = [](const char* name, uint32_t cluster) {
        // Attribute 0x10 marks both dot records as folders of size 0.
        return TFatImageBuilder::ShortEntry(name, 0x10, cluster, 0);
    };
    auto sized = dot(".", 7);
    // Offset 28 holds a short entry's file size, so this "." claims 10 bytes.
    sized[28] = std::byte{0x0A};
    auto label = dot("..", 0);
    // Offset 11 holds the attribute; 0x18 adds the volume label bit to the folder bit.
    label[11] = std::byte{0x18};
    // The lines start with "." and ".." padded like short names, to test that shape alone is not
    // taken for dot entries.
    std::string lines = ".          0 is how lists start\n"
                        "..         0 and how they go on\n";
    // Lines are added until there are at least 512 characters; only the first 512 become the
    // cluster.
    while (lines.size() < 512) {
        lines += "Item 10: call the plumber today\n";
    }
    std::vector<std::byte> text(512);
    std::transform(lines.begin(), lines.begin() + 512, text.begin(),
                   [](char c) { return static_cast<std::byte>(c); });
    const struct {
        const char* What;
        std::vector<std::byte> Bytes;
        fat::TDirClusterKind Kind;
    } cases[] = {
        {"\".\" naming the cluster, \"..\" the root", Cluster({dot(".", 7), dot("..", 0), file}),
         fat::TDirClusterKind::FolderStart},
        {"\"..\" naming the root cluster, as some FAT32 tools write it",
         Cluster({dot(".", 7), dot("..", 2), file}), fat::TDirClusterKind::FolderStart},
        {"\".\" naming another cluster: the folder of an image kept as a file",
         Cluster({dot(".", 2), dot("..", 0), file}), fat::TDirClusterKind::None},
        {"\"..\" naming a cluster past the volume", Cluster({dot(".", 7), dot("..", 5000), file}),
         fat::TDirClusterKind::None},
        {"a \".\" with a size", Cluster({sized, dot("..", 0), file}), fat::TDirClusterKind::None},
        {"a \"..\" with the label bit", Cluster({dot(".", 7), label, file}),
         fat::TDirClusterKind::None},
        {"text in lines shaped like dot entries", text, fat::TDirClusterKind::None},
    };
    // Only the first case and the one whose ".." names cluster 2 are a folder's start; the others
    // name another cluster, one past the volume, carry a size or label bit, or are text.
    for (const auto& c : cases) {
        EXPECT_EQ(fat::ReadDirCluster(7, c.Bytes, Bounds).Kind, c.Kind) << c.What;
    }
}

TEST(FolderChains, ACutLongNameTiesTwoClustersOverTheNearerOne) {
    // Cluster 10 ends inside a long name that goes on in cluster 30; cluster 20 lies nearer
    // in allocation order but starts with an entry of its own.
    const auto file = [](const char* name, uint32_t cluster) {
        return TFatImageBuilder::ShortEntry(name, 0x20, cluster, 100);
    };
    // Sixteen records leave no end marker, so cluster 10 must go on in another cluster.
    std::vector<TFatImageBuilder::TEntry> start(16, file("FILLER  TXT", 11));
    // The dot records make cluster 10 a folder's start whose "." names itself.
    start[0] = TFatImageBuilder::ShortEntry(".          ", 0x10, 10, 0);
    start[1] = TFatImageBuilder::ShortEntry("..         ", 0x10, 0, 0);
    const auto cut = TFatImageBuilder::LongNameEntries(u"A rather long name.txt",
                                                       file("ARATHE~1TXT", 31), false);
    // The first long-name record takes the last slot, so the name is cut by the cluster's end.
    start[15] = cut[0];
    // The rest of the name and its short entry open cluster 30, which then starts in the middle of
    // a name.
    std::vector<TFatImageBuilder::TEntry> rest(cut.begin() + 1, cut.end());
    rest.push_back(file("ARATHE~1TXT", 31));
    std::vector<fat::TDirCluster> clusters = {
        fat::ReadDirCluster(10, Cluster(start), Bounds),
        fat::ReadDirCluster(20, Cluster({file("OTHER   TXT", 21), file("MORE    TXT", 22)}),
                            Bounds),
        fat::ReadDirCluster(30, Cluster(rest), Bounds),
    };
    ASSERT_EQ(clusters[0].Kind, fat::TDirClusterKind::FolderStart);
    ASSERT_TRUE(clusters[2].StartsMidName);
    const fat::TFolderChains chains(clusters);
    // 30 is chosen though 20 lies nearer, since only 30 finishes the cut name.
    EXPECT_EQ(chains.Next(10), 30u);
    EXPECT_EQ(chains.Next(30), 0u) << "30 holds the end marker";
    // Cluster 20, tied to nothing before it, is left as the start of a chain of its own.
    EXPECT_EQ(chains.OrphanStarts(), std::vector<uint32_t>{20});
}

TEST(FolderChains, ADeletedNameCutByAClusterEndGoesOnOnlyWhereItsRestCanStart) {
    // Folder 10 was deleted while a long name ran over its first cluster's end. A deleted
    // name keeps its checksum but not its part numbers, and its short entry keeps not even
    // that; clusters 20 and 30 both start with records of deleted names of that checksum
    // (the same short name in another folder), and only one can hold the rest.
    const auto file = [](const char* name, uint32_t cluster) {
        return TFatImageBuilder::ShortEntry(name, 0x20, cluster, 100);
    };
    const auto deleted = [](TFatImageBuilder::TEntry entry) {
        // 0xE5 in the first byte is FAT's mark of a deleted entry.
        entry[0] = std::byte{0xE5};
        return entry;
    };
    const auto shortEntry = file("HOLIDA~1JPG", 12);
    // "Holiday photo 1.jpg" has 19 characters and needs two long-name records of 13; the 30
    // characters of the other name need three; both share one short entry and so one checksum.
    const auto twoParts =
        TFatImageBuilder::LongNameEntries(u"Holiday photo 1.jpg", shortEntry, true);
    const auto threeParts =
        TFatImageBuilder::LongNameEntries(u"Holiday photo on the beach.jpg", shortEntry, true);
    // Records from index from of the name on, then the name's short entry and another file, both
    // deleted.
    const auto tail = [&](size_t from, const std::vector<TFatImageBuilder::TEntry>& name) {
        std::vector<TFatImageBuilder::TEntry> records(name.begin() + static_cast<long>(from),
                                                      name.end());
        records.push_back(deleted(shortEntry));
        records.push_back(deleted(file("OTHER   TXT", 13)));
        return records;
    };
    // Dot records, deleted fillers, then the cut records at the very end, always 16 records in
    // all, so the cluster has no end marker.
    const auto startEndingWith = [&](std::span<const TFatImageBuilder::TEntry> cut) {
        std::vector<TFatImageBuilder::TEntry> records(16 - cut.size(),
                                                      deleted(file("FILLER  TXT", 11)));
        records[0] = TFatImageBuilder::ShortEntry(".          ", 0x10, 10, 0);
        records[1] = TFatImageBuilder::ShortEntry("..         ", 0x10, 0, 0);
        records.insert(records.end(), cut.begin(), cut.end());
        return records;
    };
    const struct {
        const char* What;
        std::vector<TFatImageBuilder::TEntry> Start, At20, At30;
        uint32_t Next;
    } cases[] = {
        {"the rest is the short entry alone; 30 goes on with the middle of another name",
         startEndingWith(twoParts), tail(2, twoParts), tail(1, threeParts), 20},
        {"the rest starts with a middle part; 20 starts a name of its own",
         startEndingWith(std::span(threeParts).first(1)), tail(0, threeParts), tail(1, threeParts),
         30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const fat::TFolderChains chains({fat::ReadDirCluster(10, Cluster(c.Start), Bounds),
                                         fat::ReadDirCluster(20, Cluster(c.At20), Bounds),
                                         fat::ReadDirCluster(30, Cluster(c.At30), Bounds)});
        // The two unchosen clusters are still kept by the chains.
        ASSERT_EQ(chains.Clusters().size(), 3u);
        EXPECT_EQ(chains.Next(10), c.Next);
        // The chosen cluster ends the chain, as it holds the end marker.
        EXPECT_EQ(chains.Next(c.Next), 0u);
    }
}

TEST(FolderChains, LaterClustersWhoseStartIsGoneGrowAsAFolderDoes) {
    // Clusters of 16 file entries and no end marker go on somewhere; one that holds the end
    // marker ends its folder.
    const auto file = [](uint32_t n) {
        // E.g. n = 160 gives "F0000160TXT": the digits are zero-padded to eight characters with
        // the extension.
        const std::string digits = std::to_string(n);
        return TFatImageBuilder::ShortEntry(
            "F" + std::string(7 - digits.size(), '0') + digits + "TXT", 0x20, 2, 100);
    };
    // 16 records and no end marker: a cluster that must go on.
    const auto full = [&](uint32_t cluster) {
        std::vector<TFatImageBuilder::TEntry> records;
        for (uint32_t i = 0; i < 16; ++i) {
            records.push_back(file(cluster * 16 + i));
        }
        return Cluster(records);
    };
    // Two records, then zeros: a cluster that ends its folder.
    const auto ending = [&](uint32_t cluster) {
        return Cluster({file(cluster * 16), file(cluster * 16 + 1)});
    };
    using TLinks = std::vector<std::pair<uint32_t, uint32_t>>;
    const struct {
        const char* What;
        std::vector<std::pair<uint32_t, std::vector<std::byte>>> Clusters;
        // Clusters that nothing links to; with no dot records, every chain begins at one of these.
        std::vector<uint32_t> Orphans;
        TLinks Links;
    } cases[] = {
        {"a run whose last cluster ends",
         {{10, full(10)}, {11, full(11)}, {12, ending(12)}},
         {10},
         {{10, 11}, {11, 12}}},
        {"a run past a gap", {{10, full(10)}, {14, ending(14)}}, {10}, {{10, 14}}},
        {"clusters that each end", {{10, ending(10)}, {11, ending(11)}}, {10, 11}, {}},
        {"a run that ends, then one that goes on",
         {{10, ending(10)}, {11, full(11)}, {12, full(12)}},
         {10, 11},
         {{11, 12}}},
    };
    for (const auto& c : cases) {
        std::vector<fat::TDirCluster> clusters;
        for (const auto& [cluster, bytes] : c.Clusters) {
            clusters.push_back(fat::ReadDirCluster(cluster, bytes, Bounds));
            // With no dot records, every cluster of these cases reads as a later cluster of some
            // folder.
            ASSERT_EQ(clusters.back().Kind, fat::TDirClusterKind::Continuation) << c.What;
        }
        const fat::TFolderChains chains(clusters);
        EXPECT_EQ(chains.OrphanStarts(), c.Orphans) << c.What;
        TLinks links;
        for (const fat::TFolderLink& link : chains.Links()) {
            links.emplace_back(link.From, link.To);
            // Next must give for each link the same cluster that Links holds.
            EXPECT_EQ(chains.Next(link.From), link.To) << c.What;
        }
        EXPECT_EQ(links, c.Links) << c.What;
    }
}

TEST(FragmentedDeletedFile, ComesBackWholeAroundTheClustersOfALiveFile) {
    // mtools fills a freed gap first: the deleted file took a deleted spacer's clusters, then
    // went on behind a live file.
    test::TTempDir dir;
    const std::string image = dir.File("fragmented.img");
    const std::string mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
    // A FAT16 volume of 8192 KiB with one 512-byte sector per cluster.
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 -s 1 " + test::Quote(image) + " 8192 >/dev/null"));
    const auto put = [&](const std::string& name, size_t size, uint8_t seed) {
        const std::vector<std::byte> bytes = test::PatternBytes(size, seed);
        test::WriteWholeFile(dir.File(name), bytes);
        EXPECT_TRUE(test::Run(mtools + "mcopy -i " + test::Quote(image) + " " +
                              test::Quote(dir.File(name)) + " " + test::Quote("::/" + name)));
        return bytes;
    };
    const auto del = [&](const std::string& name) {
        EXPECT_TRUE(
            test::Run(mtools + "mdel -i " + test::Quote(image) + " " + test::Quote("::/" + name)));
    };
    put("Keeper one.txt", 2000, 1);
    // 3000 bytes take 6 clusters, the gap the deleted file later fills first.
    put("Spacer.txt", 3000, 2);
    const auto kept = put("Keeper two.txt", 2000, 3);
    del("Spacer.txt");
    // Its 10000 bytes take 20 clusters: the 6 freed ones, then 14 behind "Keeper two.txt".
    const auto fragmented = put("Fragmented file.bin", 10000, 4);
    del("Fragmented file.bin");

    test::TImageVolumes volumes(image);
    fat::TFATdrive& drive = volumes.Drive(0);
    ASSERT_GT(drive.FATInUse, 0);
    // The deleted file has no FAT chain left, so reading it whole shows its clusters were found
    // around the live file's.
    const auto items = test::Walk(static_cast<fat::TFATDirectory&>(*drive.DeletedDir), true, 0);
    const test::TSeenItem* file = test::Find(items, "Fragmented file.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Bytes == fragmented) << "read around the live file's clusters";
    // The live file must still read as it was written.
    const auto root = test::Walk(drive.Root(), false, 1);
    const test::TSeenItem* live = test::Find(root, "Keeper two.txt");
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->Bytes == kept);
}

TEST(FragmentedDeletedFile, ComesBackWholeAroundAnotherDeletedFileWhenItsStructureSaysSo) {
    // As above, but the file in the gap was deleted too: its entry still tells which clusters
    // were its own, and the picture's chunks hang together only when read around them.
    test::TTempDir dir;
    const std::string image = dir.File("fragmented.img");
    const std::string mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 -s 1 " + test::Quote(image) + " 8192 >/dev/null"));
    ASSERT_TRUE(test::Run("convert -size 160x120 plasma:fractal " +
                          test::Quote(dir.File("picture.png")) + " >/dev/null 2>&1"));
    const std::vector<std::byte> picture = test::ReadWholeFile(dir.File("picture.png"));
    ASSERT_GT(picture.size(), 8000u);
    const auto copy = [&](const std::string& local, const std::string& name) {
        EXPECT_TRUE(test::Run(mtools + "mcopy -i " + test::Quote(image) + " " + test::Quote(local) +
                              " " + test::Quote("::/" + name)));
    };
    const auto del = [&](const std::string& name) {
        EXPECT_TRUE(
            test::Run(mtools + "mdel -i " + test::Quote(image) + " " + test::Quote("::/" + name)));
    };
    test::WriteWholeFile(dir.File("keeper"), test::PatternBytes(2000, 1));
    test::WriteWholeFile(dir.File("spacer"), test::PatternBytes(3000, 2));
    test::WriteWholeFile(dir.File("between"), test::PatternBytes(2000, 3));
    copy(dir.File("keeper"), "Keeper.txt");
    copy(dir.File("spacer"), "Spacer.txt");
    copy(dir.File("between"), "Between.txt");
    // The spacer goes first, so the picture fills its gap and goes on behind Between.txt.
    del("Spacer.txt");
    copy(dir.File("picture.png"), "Holiday picture.png");
    del("Holiday picture.png");
    // Between.txt is deleted after the picture, so the clusters between the picture's parts are
    // free yet still named by Between's entry.
    del("Between.txt");

    test::TImageVolumes volumes(image);
    fat::TFATdrive& drive = volumes.Drive(0);
    const auto items = test::Walk(static_cast<fat::TFATDirectory&>(*drive.DeletedDir), true, 0);
    const test::TSeenItem* file = test::Find(items, "Holiday picture.png");
    ASSERT_NE(file, nullptr);
    // Read straight on, the picture would take Between's clusters and its chunks would not hang
    // together.
    EXPECT_TRUE(file->Bytes == picture) << "read around the other deleted file's clusters";
    const test::TSeenItem* between = test::Find(items, "Between.txt");
    ASSERT_NE(between, nullptr);
    // The file in the gap must still read as its own 2000 bytes.
    EXPECT_TRUE(between->Bytes == test::PatternBytes(2000, 3));
}

TEST(FragmentedDeletedFile, AFat32EntryThatLostItsHighWordIsReadFromTheBlockItsBytesFit) {
    // Windows clears the high word of a deleted FAT32 entry's first cluster; the picture lies
    // past cluster 65535, behind a live filler.
    test::TTempDir dir;
    const std::string image = dir.File("fat32.img");
    const std::string mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
    // A FAT32 volume of 40960 KiB with one sector per cluster.
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 32 -s 1 " + test::Quote(image) + " 40960 >/dev/null"));
    // 34 MiB of filler is 69632 clusters of 512 bytes, pushing the picture past cluster 65535.
    ASSERT_TRUE(test::Run("truncate -s 34M " + test::Quote(dir.File("filler")) +
                          " && convert -size 160x120 plasma:fractal " +
                          test::Quote(dir.File("picture.png")) + " >/dev/null 2>&1"));
    ASSERT_TRUE(test::Run(mtools + "mcopy -i " + test::Quote(image) + " " +
                          test::Quote(dir.File("filler")) + " " +
                          test::Quote(dir.File("picture.png")) + " ::/ && " + mtools + "mdel -i " +
                          test::Quote(image) + " ::/picture.png"));
    // The root folder lies behind the two FATs, within the first MiB.
    std::fstream disk(image, std::ios::in | std::ios::out | std::ios::binary);
    std::string head(1 << 20, '\0');
    disk.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Deletion put 0xE5 in place of the first letter of "PICTURE PNG".
    const size_t entry = head.find("\xE5ICTURE PNG");
    ASSERT_NE(entry, std::string::npos);
    // Offset 20 of a short entry holds the high word of a FAT32 first cluster; a nonzero byte
    // shows the picture lies past cluster 65535.
    ASSERT_NE(head[entry + 20], '\0') << "the picture lies past cluster 65535";
    disk.seekp(static_cast<std::streamoff>(entry + 20));
    // Clears that high word, leaving only the low 16 bits of the first cluster.
    disk.write("\0\0", 2);
    disk.close();

    test::TImageVolumes volumes(image);
    fat::TFATdrive& drive = volumes.Drive(0);
    const auto items = test::Walk(static_cast<fat::TFATDirectory&>(*drive.DeletedDir), true, 0);
    // The first letter is lost with deletion and is listed as an underscore.
    const test::TSeenItem* file = test::Find(items, "_icture.png");
    ASSERT_NE(file, nullptr);
    // The listed first cluster keeps the entry's low word, while the bytes come from the block
    // past 65535.
    EXPECT_LT(file->FirstCluster, 65536u) << "as the entry says";
    EXPECT_TRUE(file->Bytes == test::ReadWholeFile(dir.File("picture.png")))
        << "read from the block whose cluster is free and whose bytes hang together";
}

class GrownFolders : public ::testing::TestWithParam<int> {};

// Runs each test for FAT12, FAT16 and FAT32, named after the type.
INSTANTIATE_TEST_SUITE_P(Fat12To32, GrownFolders, ::testing::Values(12, 16, 32),
                         [](const auto& info) { return "FAT" + std::to_string(info.param); });

TEST_P(GrownFolders, DeletedListsEveryDeletedFileUnderItsFolderByteExact) {
    const std::string dir = GrownImages(GetParam());
    test::TImageVolumes volumes(dir + "/deleted.img");
    ASSERT_EQ(volumes.Drives.Count(), 1);
    fat::TFATdrive& drive = volumes.Drive(0);
    std::map<std::string, std::string> listed;
    for (const test::TSeenItem& item :
         test::Walk(static_cast<fat::TFATDirectory&>(*drive.DeletedDir), true, 0)) {
        // Each listed file keeps only the hash of its bytes, under its path.
        listed[item.Path] = StandardFnv1a(item.Bytes);
    }
    int deleted = 0;
    for (const TWrittenFile& file : WrittenFiles(dir)) {
        if (file.Deleted) {
            ++deleted;
            // operator[] gives an empty string for a path not listed, so a missing file fails here
            // as a wrong hash.
            EXPECT_EQ(listed[file.Path], file.Hash) << file.Path;
        }
    }
    // Guards against images that came out with few or no deleted files.
    EXPECT_GT(deleted, 200);
}

TEST_P(GrownFolders, AQuickFormatLeavesEveryFileUnderLostWithItsNameFolderAndBytes) {
    const std::string dir = GrownImages(GetParam());
    test::TImageVolumes volumes(dir + "/formatted.img");
    ASSERT_EQ(volumes.Drives.Count(), 1);
    fat::TFATdrive& drive = volumes.Drive(0);
    models::TStatusDialog dialog;
    // The lost data search must run before LostDir holds anything to walk.
    test::SearchWholeVolume(drive, dialog);
    const auto items = test::Walk(static_cast<fat::TFATDirectory&>(*drive.LostDir), false, 0);
    test::ExpectPlausibleListing(items, fs::file_size(dir + "/formatted.img"), "Lost");
    // A file whose bytes match another's keeps the last path listed with them.
    std::map<std::string, std::string> byHash; // hash → the path it is listed at
    for (const test::TSeenItem& item : items) {
        if (!item.Folder) {
            byHash[StandardFnv1a(item.Bytes)] = item.Path;
        }
    }
    for (const TWrittenFile& file : WrittenFiles(dir)) {
        const auto found = byHash.find(file.Hash);
        ASSERT_NE(found, byHash.end()) << file.Path;
        const std::string& path = found->second;
        // Each file must come back under its own name, not only its bytes.
        EXPECT_EQ(NameOf(path), NameOf(file.Path));
        const std::string tail = FolderAndName(file.Path);
        // The listed path must end in the file's folder and name; std::min keeps substr in range
        // when the path is shorter than that tail.
        EXPECT_EQ(path.substr(path.size() - std::min(path.size(), tail.size())), tail)
            << file.Path << " is listed at " << path;
    }
    // The deleted files of a lost folder are listed as deleted items.
    const auto deletedItem = std::find_if(items.begin(), items.end(),
                                          [](const test::TSeenItem& item) { return item.Deleted; });
    // At least one item found under Lost must be marked deleted.
    EXPECT_NE(deletedItem, items.end());
}

TEST(DeletedFolderOfManyFiles, ListsAndSavesEveryFileUnderItByteExact) {
    // mtools writes the files in batches: each time the folder grows, its next cluster lies
    // behind the data of the files written before, and many of its long names are cut by a
    // cluster's end. Then mdeltree deletes the files and the folder. With nothing else on
    // the volume its FAT is left empty, and the volume reads as one without a FAT.
    const struct {
        const char* What;
        bool LiveFile;
    } cases[] = {{"alone on the volume", false}, {"beside a live file", true}};
    // 300 files in batches of 40: eight mcopy runs, the last one of 20 files.
    constexpr int Count = 300;
    constexpr int Batch = 40;
    const std::string mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        test::TTempDir dir;
        const std::string image = dir.File("photos.img");
        const std::string i = " -i " + test::Quote(image) + " ";
        // A FAT16 volume of 16384 KiB with one sector per cluster.
        ASSERT_TRUE(
            test::Run("mkfs.fat -C -F 16 -s 1 " + test::Quote(image) + " 16384 >/dev/null"));
        if (c.LiveFile) {
            test::WriteWholeFile(dir.File("KEEP.TXT"), test::PatternBytes(700, 0));
            ASSERT_TRUE(
                test::Run(mtools + "mcopy" + i + test::Quote(dir.File("KEEP.TXT")) + " ::/"));
        }
        ASSERT_TRUE(test::Run(mtools + "mmd" + i + "::/Photos"));
        std::map<std::string, std::vector<std::byte>> written;
        for (int first = 1; first <= Count; first += Batch) {
            std::string locals;
            for (int n = first; n < first + Batch && n <= Count; ++n) {
                char name[32];
                // E.g. 1 gives "P0001 Holiday photo.txt".
                std::snprintf(name, sizeof name, "P%04d Holiday photo.txt", n);
                // One cluster each, every one of its own size.
                written[name] = test::PatternBytes(100 + n, static_cast<uint8_t>(n));
                test::WriteWholeFile(dir.File(name), written[name]);
                locals += test::Quote(dir.File(name)) + " ";
            }
            ASSERT_TRUE(test::Run(mtools + "mcopy" + i + locals + "::/Photos/"));
        }
        ASSERT_TRUE(test::Run(mtools + "mdeltree" + i + "::/Photos"));

        test::TImageVolumes volumes(image);
        ASSERT_EQ(volumes.Drives.Count(), 1);
        fat::TFATdrive& drive = volumes.Drive(0);
        std::map<std::string, std::vector<std::byte>> listed;
        for (test::TSeenItem& item :
             test::Walk(static_cast<fat::TFATDirectory&>(*drive.DeletedDir), true, 0)) {
            // Only files under the deleted folder count; on the second case the live file is left
            // out.
            if (!item.Folder && item.Path.starts_with("Photos\\")) {
                listed[NameOf(item.Path)] = std::move(item.Bytes);
            }
        }
        EXPECT_EQ(listed.size(), written.size());
        // Compares names and bytes of all 300 at once; the size check above shows a missing or
        // extra file plainly.
        EXPECT_TRUE(listed == written);

        bool deletedMode = false;
        // FindItemByPath sets deletedMode, which the save request is then made with.
        devices::TCustomItem* folder = fat::FindItemByPath(drive, "Deleted\\Photos", deletedMode);
        ASSERT_NE(folder, nullptr);
        models::TStatusDialog dialog;
        test::TFakeTargetFolder target("/out");
        output::TSaveRequest request = test::SaveRequestFor(drive, {folder}, deletedMode, "/out");
        // The saved files land in the fake target's Files, keyed by their full paths under "/out".
        request.Target = &target;
        const output::TSaveReport report = test::RunSave(drive, request, dialog);
        EXPECT_EQ(report.FilesSaved, uint64_t{Count});
        for (const auto& [name, bytes] : written) {
            const auto saved = target.Files.find("/out/Photos/" + name);
            ASSERT_NE(saved, target.Files.end()) << name;
            EXPECT_TRUE(saved->second == bytes) << name;
        }

        // The search for lost data finds the folder's clusters taken by it: none is lost.
        models::TStatusDialog search;
        // The search runs after the save, so both the Lost and the Deleted checks see its effect.
        test::SearchWholeVolume(drive, search);
        for (const test::TSeenItem& item :
             test::Walk(static_cast<fat::TFATDirectory&>(*drive.LostDir), false, 0,
                        test::TWalkContent::HashOnly)) {
            // Every cluster of the folder was already taken by it, so no lost item may carry a
            // photo's name.
            EXPECT_EQ(item.Path.find("Holiday photo"), std::string::npos) << item.Path;
        }
        // And "Deleted" still follows the folder as it did before the search.
        size_t after = 0;
        for (const test::TSeenItem& item :
             test::Walk(static_cast<fat::TFATDirectory&>(*drive.DeletedDir), true, 0,
                        test::TWalkContent::HashOnly)) {
            // The files under "Photos" are counted again; the search must not take any of them
            // away from the folder.
            after += !item.Folder && item.Path.starts_with("Photos\\") ? 1 : 0;
        }
        EXPECT_EQ(after, written.size());
    }
}

} // namespace
} // namespace tw
