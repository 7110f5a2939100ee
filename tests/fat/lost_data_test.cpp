/*
 * Exercises the search for lost folders and files on FAT volumes, the search by name, volume
 * images found inside a volume, and the cluster bitmap the search keeps. Each test builds an
 * image, either with mkfs.fat and the mtools commands or byte by byte with TFatImageBuilder. It
 * then opens the image as a drive, runs the search over the whole cluster range and checks the
 * children of the drive's Lost, Deleted and Searched folders. Images found inside the volume
 * become drives of their own through AddVolumeImages and are walked like any other drive. The
 * LostData fixture runs once for FAT16 and once for FAT32.
 */
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/listing_checks.h"
#include "fat/lost_data_search.h"
#include "fat/name_search.h"
#include "fat/session.h"
#include "fat/volume_fixture.h"
#include "models/operation.h"
#include "models/options.h"
#include "models/status_dialog.h"
#include "output/saving.h"
#include "support/core_requests.h"
#include "support/fat_image_builder.h"
#include "support/image_tools.h"
#include "support/scripted_prompter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace tw {
namespace {

namespace fs = std::filesystem;

// Answers the find dialog without a user. Execute turns the given text into a pattern and reports
// the search as started. AddHit records each name and sets Stopped once the count of hits reaches
// stopAfterHits; a negative limit never stops.
class TScriptedFind final : public fat::TFindDialog {
public:
    explicit TScriptedFind(std::string text, int stopAfterHits = -1)
        : m_Text(std::move(text)), m_StopAfter(stopAfterHits) {}
    bool Execute() override {
        Pattern = fat::BuildFindPattern(m_Text);
        Started = true;
        return true;
    }
    void SetScanning(const std::string&) override {}
    void AddHit(const std::string& name) override {
        Hits.push_back(name);
        if (m_StopAfter >= 0 && static_cast<int>(Hits.size()) >= m_StopAfter) {
            Stopped = true;
        }
    }
    // Names in the order the search reported them.
    std::vector<std::string> Hits;

private:
    std::string m_Text;
    int m_StopAfter;
};

std::string Lines(int count, int seed) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "lost " + std::to_string(seed) + " line " + std::to_string(i) + "\n";
    }
    return text;
}

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A populated volume, quick-formatted by running mkfs.fat over it again.
class LostData : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        m_Image = m_Dir.File("vol.img");
        const int fatBits = GetParam();
        // mkfs.fat takes the size in kilobyte blocks: 64 MiB for FAT32 and 32 MiB for FAT16.
        const std::string size = fatBits == 32 ? "65536" : "32768";
        const std::string mkfs = "mkfs.fat -F " + std::to_string(fatBits) + " -n QUICK ";
        ASSERT_TRUE(test::Run(mkfs + "-C " + test::Quote(m_Image) + " " + size + " >/dev/null"));
        // MTOOLS_SKIP_CHECK skips mtools' checks of the image, and LC_ALL fixes the character set
        // mtools uses for long names such as "Project plan.txt".
        const std::string mt = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
        const std::string i = " -i " + test::Quote(m_Image) + " ";
        auto put = [&](const std::string& name, const std::string& text, const std::string& to) {
            std::ofstream(m_Dir.File(name), std::ios::binary) << text;
            ASSERT_TRUE(test::Run(mt + "mcopy" + i + test::Quote(m_Dir.File(name)) + " " +
                                  test::Quote(to)));
        };
        ASSERT_TRUE(test::Run(mt + "mmd" + i + "::PROJECTS ::PROJECTS/SITE"));
        put("plan", Lines(3000, 1), "::PROJECTS/Project plan.txt");
        put("page", Lines(800, 2), "::PROJECTS/SITE/INDEX.HTM");
        // Starts with the JPEG start-of-image bytes, so a search by content takes the file for a
        // picture, while the rest of it is text.
        put("photo", std::string("\xFF\xD8\xFF\xE0", 4) + Lines(2000, 3), "::PHOTO.JPG");
        // Running mkfs.fat again without -C rewrites the boot sector, the FATs and the root of the
        // same file but leaves the data clusters. The three files stay on the volume with nothing
        // naming them.
        ASSERT_TRUE(test::Run(mkfs + test::Quote(m_Image) + " >/dev/null"));

        m_Scope.AttachFile(m_Image);
        models::TStatusDialog dialog;
        ASSERT_TRUE(m_Session.DetectAll(dialog));
        m_Drive = static_cast<fat::TFATdrive*>(m_Session.DriveList.Items(0));
        ASSERT_EQ(m_Drive->FATInUse, 0) << "a quick format leaves an empty first FAT";
    }

    test::TTempDir m_Dir;
    test::TSessionScope m_Scope;
    fat::TRecoverySession& m_Session = m_Scope.Session;
    fat::TFATdrive* m_Drive = nullptr;
    std::string m_Image;
};

INSTANTIATE_TEST_SUITE_P(Fat16And32, LostData, ::testing::Values(16, 32),
                         [](const auto& info) { return "FAT" + std::to_string(info.param); });

TEST_P(LostData, FindsLostFoldersWithTheirNamesAndLostFilesByType) {
    models::TStatusDialog dialog;
    test::SearchWholeVolume(*m_Drive, dialog);
    // The default range covers every data cluster. Numbering starts at 2, so the last data cluster
    // is ClusterCount + 1.
    const fat::TClusterRangeDefaults offered = fat::ClusterRangeDefaults(*m_Drive);
    EXPECT_EQ(offered.StartCluster, 2u);
    EXPECT_EQ(offered.EndCluster, m_Drive->ClusterCount + 1);
    test::ExpectPlausibleListing(test::Walk(static_cast<fat::TFATDirectory&>(*m_Drive->LostDir),
                                            false, 0, test::TWalkContent::HashOnly),
                                 fs::file_size(m_Image), "Lost");
    const auto& lost = *m_Drive->LostDir->Children;
    std::vector<std::string> names;
    fat::TFATDirectory* projects = nullptr;
    // Each found folder has its children loaded, so the one holding "Project plan.txt" can be
    // picked out as PROJECTS.
    for (const auto& item : lost) {
        names.push_back(item->Name);
        auto* folder = dynamic_cast<fat::TFATDirectory*>(item.get());
        if (folder) {
            folder->LoadChildren(false, false);
            for (const auto& child : *folder->Children) {
                if (child->Name == "Project plan.txt") {
                    projects = folder;
                }
            }
        }
    }
    ASSERT_NE(projects, nullptr) << ::testing::PrintToString(names);
    // rfind from position 0 tests for a prefix: found folders are named after their first cluster.
    EXPECT_EQ(projects->Name.rfind("cluster ", 0), 0u);
    bool site = false;
    for (const auto& child : *projects->Children) {
        site = site || child->Name == "SITE";
    }
    EXPECT_TRUE(site) << "SITE is listed below its parent, not at the top of Lost";
    // No top-level name may carry SITE, because a folder found inside another found folder is
    // listed only below it.
    for (const std::string& name : names) {
        EXPECT_EQ(name.find("SITE"), std::string::npos);
    }
    const auto photo = std::find_if(lost.begin(), lost.end(), [](const auto& item) {
        return !item->IsDirectory() && item->Name.size() > 4 &&
               item->Name.substr(item->Name.size() - 4) == ".JPG";
    });
    ASSERT_NE(photo, lost.end()) << ::testing::PrintToString(names);
    // Not a real JPEG, so its structure gives no size: it gets the default size, cut where
    // the next thing known on the volume starts.
    const uint32_t photoSize = static_cast<fat::TFATFile&>(**photo).Size;
    EXPECT_GT(photoSize, 0u);
    EXPECT_LT(photoSize, m_Session.Options.LostDefaultSize);
    // The cut at the next known start falls on a cluster boundary, so the size is a whole number
    // of clusters.
    EXPECT_EQ(photoSize % m_Drive->BytesPerCluster, 0u);

    // The folder's files come back byte-exact as consecutive clusters.
    test::TTempDir out;
    models::TStatusDialog saveDialog;
    // Saves the found PROJECTS folder with FAT choice 0 into a fresh directory, under the folder's
    // own name.
    test::RunSave(*m_Drive, {.Items = {projects}, .FATChoice = 0, .Folder = out.Path()},
                  saveDialog);
    const std::string folder = out.File(projects->Name);
    EXPECT_EQ(ReadText(folder + "/Project plan.txt"), Lines(3000, 1));
    EXPECT_EQ(ReadText(folder + "/SITE/INDEX.HTM"), Lines(800, 2));
}

TEST_P(LostData, WithoutFileSearchOnlyFoldersAreFound) {
    models::TStatusDialog dialog;
    // Turned off for this one search and set back right after it, so only found folders should
    // remain.
    m_Session.Options.FindLostFiles = false;
    test::SearchWholeVolume(*m_Drive, dialog);
    m_Session.Options.FindLostFiles = true;
    const size_t found = m_Drive->LostDir->Children->size();
    ASSERT_GE(found, 1u);
    for (const auto& item : *m_Drive->LostDir->Children) {
        EXPECT_TRUE(item->IsDirectory()) << item->Name;
    }
}

TEST_P(LostData, RangesOutsideTheVolumeAreClampedAndTerminate) {
    struct TRangeCase {
        uint32_t Start, End;
    };
    // The three ranges are the whole 32-bit span, a span above the last cluster, and a start after
    // the end. Each search must end, and its total must not exceed the volume's cluster count.
    for (const TRangeCase& c :
         {TRangeCase{0, 0xFFFFFFFFu}, TRangeCase{0xFFFFFFF0u, 0xFFFFFFFFu}, TRangeCase{500, 100}}) {
        models::TStatusDialog dialog;
        models::TOperation operation(m_Drive->Context(), dialog);
        fat::FindLostData(*m_Drive, fat::TLostDataRequest{c.Start, c.End}, operation);
        EXPECT_LE(dialog.Total, uint64_t{m_Drive->ClusterCount}) << c.Start << ".." << c.End;
    }
}

TEST_P(LostData, NameSearchCopiesMatchesIntoSearched) {
    models::TStatusDialog dialog;
    test::SearchWholeVolume(*m_Drive, dialog);
    // "plan" has no dot, so the pattern is "*plan*". Of the three files, only "Project plan.txt"
    // matches it.
    TScriptedFind find("plan");
    ASSERT_TRUE(fat::FindByName(*m_Drive, find));
    EXPECT_EQ(find.Hits, std::vector<std::string>{"Project plan.txt"});
    ASSERT_EQ(m_Drive->SearchedDir->Children->size(), 1u);
    // The hit is copied into Searched, and the parent of the copy is Searched itself.
    EXPECT_EQ(m_Drive->SearchedDir->Children->front()->Parent, m_Drive->SearchedDir.get());

    // Empty text gives "***", which matches every name; this search is stopped after two hits.
    TScriptedFind everything("", 2);
    ASSERT_TRUE(fat::FindByName(*m_Drive, everything));
    EXPECT_EQ(everything.Hits.size(), 2u) << "Stop keeps the hits found so far";
    EXPECT_EQ(m_Drive->SearchedDir->Children->size(), 2u);
}

TEST(FindPattern, TextWithoutADotMatchesAnywhere) {
    // Text without a dot is wrapped in stars; text with a dot is used as it is.
    EXPECT_EQ(fat::BuildFindPattern(""), "***");
    EXPECT_EQ(fat::BuildFindPattern("report"), "*report*");
    EXPECT_EQ(fat::BuildFindPattern("*.txt"), "*.txt");
}

/// Text whose lines of 32 characters read like directory entries: the first two like "." and
/// ".." with the directory bit ('0' is 0x30), the others like files named from the text.
std::string DotShapedLines() {
    // Each line is 32 bytes, the size of one directory entry: "." and ten spaces fill the 11-byte
    // name, and the '0' lands in the attribute byte.
    std::string text = ".          0 is how lists start\n"
                       "..         0 and how they go on\n";
    // Two-digit numbers keep every line at exactly 32 bytes.
    for (int i = 10; i < 70; ++i) {
        text += "Item " + std::to_string(i) + ": call the plumber today\n";
    }
    return text;
}

TEST(LostDataInText, LinesShapedLikeDotEntriesStartNoFolder) {
    // A deleted note whose second cluster starts with such lines.
    test::TTempDir dir;
    const std::string image = dir.File("notes.img");
    ASSERT_TRUE(test::MakeFloppyImage(image, "NOTES"));
    // The first 512 bytes fill the floppy's first cluster, so the dot-shaped lines begin the
    // note's second cluster.
    const std::string note = Lines(40, 7).substr(0, 512) + DotShapedLines();
    std::ofstream(dir.File("note"), std::ios::binary) << note;
    std::ofstream(dir.File("keep"), std::ios::binary) << Lines(3, 8);
    const std::string mt = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
    const std::string i = " -i " + test::Quote(image) + " ";
    ASSERT_TRUE(test::Run(mt + "mcopy" + i + test::Quote(dir.File("keep")) + " ::KEEP.TXT"));
    ASSERT_TRUE(test::Run(mt + "mcopy" + i + test::Quote(dir.File("note")) + " ::NOTE.TXT"));
    // Deleting the note leaves its text in clusters the FAT no longer names, while KEEP.TXT keeps
    // the FAT in use.
    ASSERT_TRUE(test::Run(mt + "mdel" + i + "::NOTE.TXT"));

    test::TImageVolumes volumes(image);
    fat::TFATdrive& drive = volumes.Drive(0);
    ASSERT_GT(drive.FATInUse, 0);
    models::TStatusDialog dialog;
    test::SearchWholeVolume(drive, dialog);
    const auto lost = test::Walk(static_cast<fat::TFATDirectory&>(*drive.LostDir), false, 0,
                                 test::TWalkContent::HashOnly);
    test::ExpectPlausibleListing(lost, fs::file_size(image), "Lost");
    // No found folder may be made out of the note's text.
    for (const test::TSeenItem& item : lost) {
        EXPECT_FALSE(item.Folder) << "a folder made of text: " << item.Path;
    }
    const auto deleted = test::Walk(static_cast<fat::TFATDirectory&>(*drive.DeletedDir), true, 0);
    // The deleted entry's first character is shown as '_'.
    const test::TSeenItem* found = test::Find(deleted, "_OTE.TXT");
    ASSERT_NE(found, nullptr);
    // The deleted note must come back whole, both of its clusters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(found->Bytes.data()), found->Bytes.size()),
              note);
}

TEST(VolumeImage, ADeletedImageFileOpensAsADriveAndLendsNoFoldersToTheVolumeItLiesOn) {
    // A FAT16 volume of 16 MiB with 30 files in DOCS, kept as a file on a FAT32 volume and
    // deleted there; its folders name its own clusters, 2048 bytes each where the outer
    // volume's hold 512.
    test::TTempDir dir;
    const std::string inner = dir.File("inner.img");
    const std::string outer = dir.File("outer.img");
    const std::string mt = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
    ASSERT_TRUE(
        test::Run("mkfs.fat -F 16 -n INNER -C " + test::Quote(inner) + " 16384 >/dev/null"));
    ASSERT_TRUE(test::Run(mt + "mmd -i " + test::Quote(inner) + " ::DOCS"));
    std::map<std::string, std::vector<std::byte>> docs;
    std::string sources;
    fs::create_directory(dir.File("docs"));
    for (int n = 1; n <= 30; ++n) {
        const std::string name = "Report " + std::to_string(n) + ".dat";
        // Each file has its own size, 700 + 911·n bytes, and a byte pattern seeded by n, so no two
        // files are alike.
        docs[name] =
            test::PatternBytes(700 + 911 * static_cast<size_t>(n), static_cast<uint8_t>(n));
        test::WriteWholeFile(dir.File("docs/" + name), docs[name]);
        sources += " " + test::Quote(dir.File("docs/" + name));
    }
    ASSERT_TRUE(test::Run(mt + "mcopy -i " + test::Quote(inner) + sources + " ::DOCS/"));
    ASSERT_TRUE(
        test::Run("mkfs.fat -F 32 -n OUTER -C " + test::Quote(outer) + " 65536 >/dev/null"));
    // The outer volume's own deleted folder must still be told by its dot entries.
    std::ofstream(dir.File("kept"), std::ios::binary) << Lines(5, 9);
    const std::string o = " -i " + test::Quote(outer) + " ";
    ASSERT_TRUE(test::Run(mt + "mmd" + o + "::OLD"));
    ASSERT_TRUE(test::Run(mt + "mcopy" + o + test::Quote(dir.File("kept")) + " ::OLD/KEPT.TXT"));
    ASSERT_TRUE(test::Run(mt + "mcopy" + o + test::Quote(inner) + " ::INNER.IMG"));
    // mdeltree deletes OLD together with KEPT.TXT, leaving a deleted folder on the outer volume;
    // then the image file is deleted as well.
    ASSERT_TRUE(test::Run(mt + "mdeltree" + o + "::OLD"));
    ASSERT_TRUE(test::Run(mt + "mdel" + o + "::INNER.IMG"));

    test::TImageVolumes volumes(outer);
    fat::TFATdrive& drive = volumes.Drive(0);
    ASSERT_EQ(drive.FATType, fat::Fat32);
    models::TStatusDialog dialog;
    test::SearchWholeVolume(drive, dialog);
    // No file of the image may show up in Lost as if it belonged to the outer volume.
    for (const test::TSeenItem& item : test::Walk(static_cast<fat::TFATDirectory&>(*drive.LostDir),
                                                  false, 0, test::TWalkContent::HashOnly)) {
        EXPECT_EQ(item.Path.find("Report"), std::string::npos)
            << "the image's file listed as the outer volume's: " << item.Path;
    }
    const auto deleted = test::Walk(static_cast<fat::TFATDirectory&>(*drive.DeletedDir), true, 0);
    // The deleted folder and its file both have their first characters shown as '_'.
    const test::TSeenItem* kept = test::Find(deleted, "_LD\\_EPT.TXT");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept->Bytes.data()), kept->Bytes.size()),
              Lines(5, 9));

    // One deleted image gives one added drive; the second call finds that image already added.
    ASSERT_EQ(fat::AddVolumeImages(drive, volumes.Drives), 1u);
    EXPECT_EQ(fat::AddVolumeImages(drive, volumes.Drives), 0u) << "one drive for one image";
    fat::TFATdrive& image = volumes.Drive(volumes.Drives.Count() - 1);
    ASSERT_NE(image.RootDir, nullptr);
    EXPECT_EQ(image.FATType, fat::Fat16);
    // The new drive's name tells which deleted entry it was read from.
    EXPECT_NE(image.Name.find("(inside Deleted\\_NNER.IMG)"), std::string::npos) << image.Name;
    const auto files = test::Walk(image.Root(), false, 1);
    // Every report must come back byte-exact from the image drive.
    for (const auto& [name, bytes] : docs) {
        const test::TSeenItem* file = test::Find(files, "DOCS\\" + name);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_TRUE(file->Bytes == bytes) << name;
    }
}

using test::TFatImageBuilder;

// 700 bytes: more than one cluster, so A.TXT takes clusters 3 and 4.
std::vector<std::byte> InnerFile() {
    return test::PatternBytes(700, 9);
}

/// The image of a FAT12 volume of 64 sectors: DOCS (cluster 2) holds A.TXT (clusters 3 and
/// 4). Its root holds the label and DOCS: two records, which read like a later cluster of
/// some folder.
std::vector<std::byte> InnerVolume() {
    // 64 sectors of 512 bytes make the 32768 bytes that the outer cases give as the image's size.
    test::TFatLayout layout;
    layout.RootEntries = 16;
    layout.TotalSectors = 64;
    layout.SectorsPerFat = 1;
    layout.Label = "INNER      ";
    TFatImageBuilder inner(layout);
    // The label (attribute 0x08) and DOCS (attribute 0x10, cluster 2) fill the first two root
    // slots.
    inner.WriteEntries(inner.RootSlot(0),
                       std::vector<TFatImageBuilder::TEntry>{
                           TFatImageBuilder::ShortEntry("INNER      ", 0x08, 0, 0),
                           TFatImageBuilder::ShortEntry("DOCS       ", 0x10, 2, 0)});
    inner.Chain({2});
    // DOCS's "." and ".." entries; a parent cluster of 0 stands for the root.
    inner.WriteDotEntries(2, 0);
    // Slot 2 is the first one after the two dot entries.
    inner.WriteEntry(inner.ClusterSlot(2, 2),
                     TFatImageBuilder::ShortEntry("A       TXT", 0x20, 3, 700));
    inner.Chain({3, 4});
    inner.WriteBytes(inner.ClusterOffset(3), InnerFile());
    return inner.Take();
}

// Gives the clusters from first to last, both included; the result is empty when first is past
// last.
std::vector<uint32_t> ClusterRun(uint32_t first, uint32_t last) {
    std::vector<uint32_t> run;
    for (uint32_t c = first; c <= last; ++c) {
        run.push_back(c);
    }
    return run;
}

TEST(VolumeImage, IsReadAsADriveOnlyWhereTheFileHoldsTheWholeVolumeInOneRun) {
    // The 64 sectors of the image lie at clusters 100 to 163 of a 1.44 MB volume whose FAT is
    // in use (KEEP.TXT at cluster 20); the image's entry in the root is live or deleted.
    struct TCase {
        const char* What;
        bool Deleted;
        uint32_t Size;
        /// The chain the FAT gives the live image.
        std::vector<uint32_t> Chain;
        /// Another live file's cluster.
        uint32_t Taken;
        /// Where the image is listed when it is read as a volume.
        const char* Listed;
    };
    // 64 clusters, as many as the image needs, but in two runs, 100-131 and 200-231, so the chain
    // does not follow the bytes laid at 100 to 163.
    std::vector<uint32_t> pieces = ClusterRun(100, 131);
    for (const uint32_t c : ClusterRun(200, 231)) {
        pieces.push_back(c);
    }
    // Only the first two cases are read as volumes. The others have a live file inside the run, a
    // chain in two pieces, or a size of 16384, half of the 32768 the inner volume needs.
    const std::vector<TCase> cases = {
        {"deleted, its clusters free", true, 32768, {}, 0, "Deleted\\_NNER.IMG"},
        {"live, in one chain", false, 32768, ClusterRun(100, 163), 0, "Root\\INNER.IMG"},
        {"deleted, a live file in its run", true, 32768, {}, 130, nullptr},
        {"live, in two pieces", false, 32768, pieces, 0, nullptr},
        {"cut short of its volume", true, 16384, {}, 0, nullptr},
    };
    for (const TCase& c : cases) {
        TFatImageBuilder outer{test::TFatLayout{}};
        // The inner volume is laid at cluster 100 in every case; only the entry and the FAT
        // differ.
        outer.WriteBytes(outer.ClusterOffset(100), InnerVolume());
        // 0xE5 as the first name byte marks an entry as deleted. Either way the entry gives first
        // cluster 100 and the case's size.
        outer.WriteEntries(outer.RootSlot(0),
                           std::vector<TFatImageBuilder::TEntry>{
                               TFatImageBuilder::ShortEntry("KEEP    TXT", 0x20, 20, 10),
                               TFatImageBuilder::ShortEntry(c.Deleted ? "\xE5"
                                                                        "NNER   IMG"
                                                                      : "INNER   IMG",
                                                            0x20, 100, c.Size)});
        outer.Chain({20});
        // Makes cluster 130 a one-cluster chain, so a live file takes a cluster inside the run.
        if (c.Taken != 0) {
            outer.Chain({c.Taken});
        }
        for (size_t k = 0; k < c.Chain.size(); ++k) {
            // Links each cluster to the next and ends the last one with 0xFFF, the FAT12 end of
            // chain: 100 → 101, …, 163 → 0xFFF.
            outer.SetFat(c.Chain[k], k + 1 < c.Chain.size() ? c.Chain[k + 1] : 0xFFF);
        }
        test::TBuiltVolume volume(outer.Take());
        ASSERT_TRUE(volume.Opened) << c.What;
        models::TStatusDialog dialog;
        test::SearchWholeVolume(volume.Drive, dialog);
        std::vector<std::string> listed;
        for (const fat::TVolumeImage& image : volume.Drive.VolumeImages) {
            listed.push_back(image.Path);
        }
        EXPECT_EQ(listed,
                  c.Listed ? std::vector<std::string>{c.Listed} : std::vector<std::string>{})
            << c.What;
        // A list of its own for the added drives, each one made with the session's context.
        devices::TDriveList drives(
            [&] { return std::make_unique<fat::TFATdrive>(volume.Scope.Session.Context); });
        ASSERT_EQ(fat::AddVolumeImages(volume.Drive, drives), listed.size()) << c.What;
        if (listed.empty()) {
            continue;
        }
        // Nothing inside the image is listed as the outer volume's: neither its folders, whose
        // records name its own clusters, nor its files found by their bytes.
        for (const auto& item : *volume.Drive.LostDir->Children) {
            // A found item's first cluster must lie outside 100 to 163, where the image lies.
            const uint32_t first = item->IsDirectory()
                                       ? static_cast<fat::TFATDirectory&>(*item).FirstCluster
                                       : static_cast<fat::TFATFile&>(*item).FirstCluster;
            EXPECT_FALSE(first >= 100 && first <= 163) << c.What << ": " << item->Name;
        }
        // The one drive that AddVolumeImages added.
        auto& image = static_cast<fat::TFATdrive&>(*drives.Items(0));
        ASSERT_NE(image.RootDir, nullptr) << c.What;
        const std::vector<test::TSeenItem> seen = test::Walk(image.Root(), false, 1);
        const test::TSeenItem* file = test::Find(seen, "DOCS\\A.TXT");
        ASSERT_NE(file, nullptr) << c.What;
        EXPECT_TRUE(file->Bytes == InnerFile()) << c.What;
    }
}

TEST(LostDataRepeats, WhatDeletedGivesBackWholeIsNotFoundAgainInLost) {
    // Deleted notes of many clusters, a photo and a note saved under a picture's name, a
    // deleted folder, and a file that stays: the search has nothing left to find, and the
    // deleted files keep their grades.
    test::TTempDir dir;
    const std::string image = dir.File("vol.img");
    const std::string mt = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
    const std::string i = " -i " + test::Quote(image) + " ";
    ASSERT_TRUE(
        test::Run("mkfs.fat -F 16 -n REPEATS -C " + test::Quote(image) + " 16384 >/dev/null"));
    // ImageMagick's convert makes a real JPEG, unlike the text that is saved under the name Family
    // picnic.jpg.
    ASSERT_TRUE(test::Run("convert -size 300x200 plasma:fractal -quality 85 " +
                          test::Quote(dir.File("photo.jpg"))));
    std::ofstream(dir.File("notes"), std::ios::binary) << Lines(4000, 1);
    std::ofstream(dir.File("picnic"), std::ios::binary) << Lines(6000, 2);
    std::ofstream(dir.File("old"), std::ios::binary) << Lines(900, 3);
    std::ofstream(dir.File("keep"), std::ios::binary) << Lines(2500, 4);
    ASSERT_TRUE(test::Run(mt + "mmd" + i + "::PHOTOS ::OLD"));
    ASSERT_TRUE(test::Run(mt + "mcopy" + i + test::Quote(dir.File("notes")) + " ::NOTES.TXT"));
    ASSERT_TRUE(
        test::Run(mt + "mcopy" + i + test::Quote(dir.File("photo.jpg")) + " ::PHOTOS/BEACH.JPG"));
    ASSERT_TRUE(test::Run(mt + "mcopy" + i + test::Quote(dir.File("picnic")) +
                          " '::PHOTOS/Family picnic.jpg'"));
    ASSERT_TRUE(test::Run(mt + "mcopy" + i + test::Quote(dir.File("old")) + " ::OLD/LETTER.TXT"));
    ASSERT_TRUE(test::Run(mt + "mcopy" + i + test::Quote(dir.File("keep")) + " ::KEEP.TXT"));
    // Deleting these three files and OLD's tree leaves four deleted files: NOTES.TXT, BEACH.JPG,
    // Family picnic.jpg and LETTER.TXT. KEEP.TXT stays live.
    ASSERT_TRUE(
        test::Run(mt + "mdel" + i + "::NOTES.TXT ::PHOTOS/BEACH.JPG '::PHOTOS/Family picnic.jpg'"));
    ASSERT_TRUE(test::Run(mt + "mdeltree" + i + "::OLD"));

    test::TImageVolumes volumes(image);
    fat::TFATdrive& drive = volumes.Drive(0);
    auto& deletedDir = static_cast<fat::TFATDirectory&>(*drive.DeletedDir);
    std::map<std::string, fat::TGrade> before;
    deletedDir.ForEach(
        [&](devices::TCustomItem& item) {
            if (!item.IsDirectory()) {
                // Keyed by the name with its deleted character shown, as Deleted lists it.
                before[devices::ReplaceDeletedChar(item)] =
                    drive.GradeOf(static_cast<fat::TFATFile&>(item), 0);
            }
            return true;
        },
        true, true, true);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before["_OTES.TXT"], fat::TGrade::Verified);
    EXPECT_EQ(before["_EACH.JPG"], fat::TGrade::Verified);

    models::TStatusDialog dialog;
    test::SearchWholeVolume(drive, dialog);
    std::vector<std::string> lost;
    for (const auto& item : *drive.LostDir->Children) {
        lost.push_back(item->Name);
    }
    // Everything deleted comes back whole from Deleted, so nothing is left for Lost to find.
    EXPECT_TRUE(lost.empty()) << "found again: " << ::testing::PrintToString(lost);
    // The search must not change the grade any deleted file had before it ran.
    deletedDir.ForEach(
        [&](devices::TCustomItem& item) {
            if (!item.IsDirectory()) {
                const std::string name = devices::ReplaceDeletedChar(item);
                EXPECT_EQ(drive.GradeOf(static_cast<fat::TFATFile&>(item), 0), before[name])
                    << name;
            }
            return true;
        },
        true, true, true);
}

TEST(LostDataRepeats, AFoundFileWithTheBytesOfAListedFileIsNotListed) {
    // The same note at clusters 10 (a live file's) and 40 (no entry names it), and another
    // note at 70: only the second is lost.
    using test::TFatImageBuilder;
    TFatImageBuilder image{test::TFatLayout{}};
    const std::string note = Lines(60, 5);
    const std::string other = Lines(60, 6);
    const auto bytes = [](const std::string& text) {
        return std::as_bytes(std::span(text.data(), text.size()));
    };
    image.WriteBytes(image.ClusterOffset(10), bytes(note));
    // The same bytes again at cluster 40, which no entry names.
    image.WriteBytes(image.ClusterOffset(40), bytes(note));
    image.WriteBytes(image.ClusterOffset(70), bytes(other));
    // (size + 511) / 512 rounds up, so the note takes exactly two clusters, 10 and 11.
    ASSERT_EQ((note.size() + 511) / 512, 2u);
    image.Chain({10, 11});
    image.WriteEntries(image.RootSlot(0),
                       std::vector<TFatImageBuilder::TEntry>{TFatImageBuilder::ShortEntry(
                           "NOTE    TXT", 0x20, 10, static_cast<uint32_t>(note.size()))});
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    models::TStatusDialog dialog;
    test::SearchWholeVolume(volume.Drive, dialog);
    std::vector<std::string> lost;
    for (const auto& item : *volume.Drive.LostDir->Children) {
        lost.push_back(item->Name);
    }
    // The copy at 40 matches NOTE.TXT's bytes and is dropped. Only 70 is listed, named after its
    // cluster and its type.
    EXPECT_EQ(lost, std::vector<std::string>{"cluster 70.TXT"});
}

/// Searches the whole volume; how the search ended.
models::TOperationEnd SearchAll(fat::TFATdrive& drive) {
    models::TStatusDialog dialog;
    return test::SearchWholeVolume(drive, dialog);
}

std::vector<std::string> LostNames(const fat::TFATdrive& drive) {
    std::vector<std::string> names;
    for (const auto& item : *drive.LostDir->Children) {
        names.push_back(item->Name);
    }
    return names;
}

std::span<const std::byte> TextBytes(const std::string& text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

/// An 11-byte short name: the prefix and the number, then the extension.
std::string NumberedName(const std::string& prefix, uint32_t n, const std::string& extension) {
    const std::string digits = std::to_string(n);
    // Zeros fill the gap between prefix and number up to eight characters: ("LOOP", 7, "BIN")
    // gives "LOOP0007BIN".
    return prefix + std::string(8 - prefix.size() - digits.size(), '0') + digits + extension;
}

TEST(LostDataCost, EntriesThatAllNameOneCycleAreListedAndItsClustersAreNotFoundAgain) {
    // 200 entries name the cycle 10 -> 11 -> 10, and TAIL.BIN's chain 30 -> 31 runs into it.
    // Clusters 11 and 31 hold text, as does cluster 12, which no chain names: only that one
    // is lost.
    TFatImageBuilder image{test::TFatLayout{}};
    // In the FAT, 10 → 11 → 10 is a cycle with no end, and 30 → 31 joins it at 10.
    image.SetFat(10, 11);
    image.SetFat(11, 10);
    image.SetFat(30, 31);
    image.SetFat(31, 10);
    std::vector<TFatImageBuilder::TEntry> entries;
    for (uint32_t i = 0; i < 200; ++i) {
        // All 200 entries name cluster 10 with 1024 bytes, which is two clusters.
        entries.push_back(
            TFatImageBuilder::ShortEntry(NumberedName("LOOP", i, "BIN"), 0x20, 10, 1024));
    }
    entries.push_back(TFatImageBuilder::ShortEntry("TAIL    BIN", 0x20, 30, 2048));
    image.WriteEntries(image.RootSlot(0), entries);
    // The text in 11 and 31 lies inside named chains; 12 is named by no chain.
    for (const uint32_t cluster : {11u, 12u, 31u}) {
        image.WriteBytes(image.ClusterOffset(cluster), TextBytes(Lines(8, cluster)));
    }
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    ASSERT_GT(volume.Drive.FATInUse, 0);
    EXPECT_EQ(SearchAll(volume.Drive), models::TOperationEnd::Completed);
    EXPECT_EQ(LostNames(volume.Drive), std::vector<std::string>{"cluster 12.TXT"});
    const auto root = test::Walk(volume.Root(), false, volume.Drive.FATInUse);
    // The 200 LOOP files plus TAIL.BIN.
    ASSERT_EQ(root.size(), 201u);
    for (const test::TSeenItem& item : root) {
        const uint32_t size = item.Path == "TAIL.BIN" ? 2048 : 1024;
        EXPECT_EQ(item.Size, size) << item.Path;
        // Reading follows the cycle only up to the entry's size: TAIL.BIN's 2048 bytes take
        // clusters 30, 31, 10 and 11.
        EXPECT_EQ(item.BytesRead, size) << item.Path << " reads round its chain";
    }
}

TEST(LostDataCost, AFoundFileRunsPastTheNextFoundStartOnlyToItsStructuresEnd) {
    // GIFs start at clusters 20 to 29. The blocks of each run on through the next cluster's
    // header (256 bytes a block divide the cluster), and those of the last end in cluster 30
    // with the trailer: the first one's structure takes them all, as an archive takes the
    // pictures it holds. The GIF at 40 ends in its own cluster.
    TFatImageBuilder image{test::TFatLayout{}};
    // A 13-byte GIF89a header for a 16 by 16 picture; the flags byte is 0, so there is no global
    // colour table.
    const std::vector<uint8_t> header = {'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0, 0, 0};
    std::vector<std::byte> runOn(512);
    std::transform(header.begin(), header.end(), runOn.begin(),
                   [](uint8_t b) { return std::byte{b}; });
    runOn[13] = std::byte{0x21}; // a graphic control extension, then blocks of 255 bytes
    runOn[14] = std::byte{0xF9};
    // Block sizes sit at bytes 15 and 271. The first block's data ends at byte 270 and the
    // second's at byte 526, 15 bytes into the next cluster, where byte 15 starts the next block.
    // So each cluster's blocks swallow the next cluster's header.
    runOn[15] = runOn[271] = std::byte{255};
    for (uint32_t cluster = 20; cluster <= 29; ++cluster) {
        image.WriteBytes(image.ClusterOffset(cluster), runOn);
    }
    const std::vector<std::byte> end = {std::byte{0}, std::byte{0x3B}};
    // In cluster 30 the last block ends at byte 14, byte 15 ends the blocks and byte 16 is the
    // trailer, so the GIF at 20 is 10 × 512 + 17 bytes.
    image.WriteBytes(image.ClusterOffset(30) + 15, end);
    std::vector<std::byte> small(header.size() + 1);
    std::transform(header.begin(), header.end(), small.begin(),
                   [](uint8_t b) { return std::byte{b}; });
    // The header and then the trailer: 14 bytes in all.
    small.back() = std::byte{0x3B};
    image.WriteBytes(image.ClusterOffset(40), small);
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    EXPECT_EQ(SearchAll(volume.Drive), models::TOperationEnd::Completed);
    std::map<std::string, uint32_t> sizes;
    for (const auto& item : *volume.Drive.LostDir->Children) {
        sizes[item->Name] = static_cast<const fat::TFATFile&>(*item).Size;
    }
    const std::map<std::string, uint32_t> expected = {
        {"cluster 20.GIF", 10 * 512 + 17}, // through the trailer at byte 16 of cluster 30
        {"cluster 40.GIF", 14}};
    EXPECT_EQ(sizes, expected);
}

TEST(LostDataCost, AFoundFolderThatALaterOneNamesMovesIntoItAndTheOthersKeepTheirOrder) {
    // Lost folders start at clusters 20 to 23 ("." names each, ".." the root). 22 holds a
    // subfolder entry for 20, searched before it; 21 and 23 one for DOCS, the root's own
    // folder at cluster 10.
    TFatImageBuilder image{test::TFatLayout{}};
    const auto folder = [](const char* name, uint32_t cluster) {
        return TFatImageBuilder::ShortEntry(name, 0x10, cluster, 0);
    };
    image.WriteEntry(image.RootSlot(0), folder("DOCS       ", 10));
    image.Chain({10});
    image.WriteDotEntries(10, 0);
    for (uint32_t cluster = 20; cluster <= 23; ++cluster) {
        image.WriteDotEntries(cluster, 0);
    }
    image.WriteEntry(image.ClusterSlot(20, 2),
                     TFatImageBuilder::ShortEntry("NOTE    TXT", 0x20, 30, 10));
    // 21 and 23 name DOCS, the root's live folder at cluster 10, so both stay at the top of Lost.
    image.WriteEntry(image.ClusterSlot(21, 2), folder("DOCS       ", 10));
    // OLDER names cluster 20, so the folder found at 20 moves into the one at 22.
    image.WriteEntry(image.ClusterSlot(22, 2), folder("OLDER      ", 20));
    image.WriteEntry(image.ClusterSlot(23, 2), folder("DOCS       ", 10));
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    EXPECT_EQ(SearchAll(volume.Drive), models::TOperationEnd::Completed);
    // 20 is gone from the top, and 21, 22 and 23 keep the order of their clusters.
    EXPECT_EQ(LostNames(volume.Drive),
              (std::vector<std::string>{"cluster 21", "cluster 22", "cluster 23"}));
    const auto lost = test::Walk(static_cast<fat::TFATDirectory&>(*volume.Drive.LostDir), false, 0);
    EXPECT_NE(test::Find(lost, "cluster 22\\OLDER\\NOTE.TXT"), nullptr);
}

TEST(LostDataCost, LaterClustersOfAFolderWhoseStartIsGoneMakeOneLostFolder) {
    // Clusters 10 to 209 each hold 16 file entries and no end marker, as the later clusters
    // of a large folder do: one folder whose first cluster is gone, not 200.
    TFatImageBuilder image{test::TFatLayout{}};
    for (uint32_t cluster = 10; cluster <= 209; ++cluster) {
        std::vector<TFatImageBuilder::TEntry> entries;
        // 16 entries of 32 bytes fill a 512-byte cluster and leave no room for an end marker.
        for (uint32_t i = 0; i < 16; ++i) {
            entries.push_back(TFatImageBuilder::ShortEntry(
                NumberedName("F", cluster * 16 + i, "TXT"), 0x20, 2, 100));
        }
        image.WriteEntries(image.ClusterOffset(cluster), entries);
    }
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    // No chain is written, so the FAT is empty.
    ASSERT_EQ(volume.Drive.FATInUse, 0);
    // Only folders are searched, so all 3200 files counted below come from the one found folder.
    volume.Scope.Session.Options.FindLostFiles = false;
    EXPECT_EQ(SearchAll(volume.Drive), models::TOperationEnd::Completed);
    EXPECT_EQ(LostNames(volume.Drive), std::vector<std::string>{"cluster 10"});
    const auto lost = test::Walk(static_cast<fat::TFATDirectory&>(*volume.Drive.LostDir), false, 0,
                                 test::TWalkContent::HashOnly);
    EXPECT_EQ(std::count_if(lost.begin(), lost.end(),
                            [](const test::TSeenItem& item) { return !item.Folder; }),
              200 * 16);
}

TEST(VisitedClusters, OutsideTheRangeIsVisitedAndSetsNothing) {
    // Tracks clusters 2 through 100, both included.
    fat::TVisitedClusters visited(2, 100);
    EXPECT_FALSE(visited.Test(2));
    visited.Set(2);
    visited.Set(100);
    // Set outside the range changes nothing, and Test outside it answers true.
    visited.Set(0xFFFFFFFFull);
    EXPECT_TRUE(visited.Test(2));
    EXPECT_TRUE(visited.Test(100));
    EXPECT_FALSE(visited.Test(50));
    EXPECT_TRUE(visited.Test(1)) << "below the range";
    EXPECT_TRUE(visited.Test(101)) << "above the range";
}

} // namespace
} // namespace tw
