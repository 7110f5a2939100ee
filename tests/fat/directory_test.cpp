// Directories no formatter makes: cycles, folders naming their ancestors, full fixed roots,
// long-name runs, escaped and hostile names, and the condition of deleted items.
#include "fat/entry_plausibility.h"
#include "fat/volume_fixture.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "platform/text_codec.h"
#include "support/fat_image_builder.h"

#include <gtest/gtest.h>
#include <map>

namespace tw {
namespace {

using test::TFatImageBuilder;
using test::TFatLayout;
using test::TSeenItem;

// FAT attribute byte for an ordinary file (the archive bit); the tests pass it where a short entry
// should read as a file.
constexpr uint8_t File = 0x20;
// FAT attribute byte that marks a short entry as a directory.
constexpr uint8_t Folder = 0x10;

// Keeps the walk's order, so comparing against a literal vector checks both which items are listed
// and their sequence.
std::vector<std::string> Paths(const std::vector<TSeenItem>& items) {
    std::vector<std::string> paths;
    for (const TSeenItem& item : items) {
        paths.push_back(item.Path);
    }
    return paths;
}

/// Name and flags of every child a folder loads.
std::vector<std::string> ChildNames(fat::TFATDirectory& folder, bool deletedMode) {
    // Drops any children loaded earlier, so each call reports a fresh load under the requested
    // mode even if the same folder was listed before in the other mode.
    folder.UnloadChildren();
    // The same flag goes to both of LoadChildren's switches, so the live view passes false twice
    // and the deleted view passes true twice.
    folder.LoadChildren(deletedMode, deletedMode);
    std::vector<std::string> names;
    for (const auto& child : *folder.Children) {
        // Display name as the tests expect it: a deleted short name whose first character is lost
        // shows "_" there, as "_OLD" and "_EADME.TXT" below show.
        names.push_back(devices::ReplaceDeletedChar(*child));
    }
    return names;
}

// A chain that loops back on itself must still end; the walk has to stop instead of listing the
// two clusters forever.
TEST(Directory, ACyclicClusterChainEnds) {
    // SUB at cluster 10 runs 10 -> 11 -> 10; both clusters are full, so no 0 entry ends it.
    TFatImageBuilder image{TFatLayout{}};
    image.WriteEntry(image.RootSlot(0), TFatImageBuilder::ShortEntry("SUB", Folder, 10, 0));
    // Slots 0 and 1 of cluster 10 hold "." and ".." (parent 0, the root), so the files begin at
    // slot 2.
    image.WriteDotEntries(10, 0);
    // Slots 2..15 give 14 files and fill the 16-slot cluster, so no zero entry ends the folder
    // inside cluster 10.
    for (uint32_t i = 2; i < 16; ++i) {
        image.WriteEntry(image.ClusterSlot(10, i),
                         TFatImageBuilder::ShortEntry("TEN" + std::to_string(i), File, 0, 0));
    }
    // All 16 slots of cluster 11 are used as well, leaving the folder no end marker anywhere in
    // its chain.
    for (uint32_t i = 0; i < 16; ++i) {
        image.WriteEntry(image.ClusterSlot(11, i),
                         TFatImageBuilder::ShortEntry("ELEVEN" + std::to_string(i), File, 0, 0));
    }
    // 10 -> 11 and then 11 -> 10 closes the loop instead of ending the chain.
    image.SetFat(10, 11);
    image.SetFat(11, 10);
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    // The volume is treated as one whose FAT is in use, so the folder is read by following the FAT
    // chain; the loop is therefore really taken.
    ASSERT_EQ(volume.Drive.FATInUse, 1);

    EXPECT_TRUE(volume.Root().HasSubdirEntries(false));
    const std::vector<TSeenItem> seen = test::Walk(volume.Root(), false, 1);
    // 1 for SUB, 14 for TEN2..TEN15 and 16 for ELEVEN0..ELEVEN15 make 31 items at least. Index 0
    // is SUB, indexes 1..14 are the TEN files and index 15 is ELEVEN0.
    ASSERT_GE(seen.size(), 1u + 14 + 16);
    EXPECT_EQ(seen[0].Path, "SUB");
    EXPECT_EQ(seen[1].Path, "SUB\\TEN2");
    EXPECT_EQ(seen[15].Path, "SUB\\ELEVEN0");
    // The ceiling is 16 entries per cluster for each cluster number up to LastCluster, so repeated
    // passes over the loop are allowed but the walk cannot grow without limit.
    EXPECT_LE(seen.size(), 16 * (volume.Drive.LastCluster() + 1)) << "bounded by the cluster count";
}

TEST(Directory, LeavesOutFoldersThatNameThemselvesOrAnAncestor) {
    TFatImageBuilder image{TFatLayout{}};
    // SUB is a real folder at cluster 10, and both cycle traps below point back at it.
    image.WriteEntry(image.RootSlot(0), TFatImageBuilder::ShortEntry("SUB", Folder, 10, 0));
    image.WriteDotEntries(10, 0);
    // SELF is a folder entry inside cluster 10 that names cluster 10, its own folder.
    image.WriteEntry(image.ClusterSlot(10, 2), TFatImageBuilder::ShortEntry("SELF", Folder, 10, 0));
    image.WriteEntry(image.ClusterSlot(10, 3),
                     TFatImageBuilder::ShortEntry("CHILD", Folder, 11, 0));
    image.WriteDotEntries(11, 10);
    // UP sits in CHILD (cluster 11) but names cluster 10, its parent SUB, so following it would
    // lead back up the tree.
    image.WriteEntry(image.ClusterSlot(11, 2), TFatImageBuilder::ShortEntry("UP", Folder, 10, 0));
    image.WriteEntry(image.ClusterSlot(11, 3),
                     TFatImageBuilder::ShortEntry("LEAF    TXT", File, 0, 0));
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    // Only the genuine tree shows: SELF and UP are left out, while LEAF.TXT is still listed under
    // CHILD.
    EXPECT_EQ(Paths(test::Walk(volume.Root(), false, 1)),
              (std::vector<std::string>{"SUB", "SUB\\CHILD", "SUB\\CHILD\\LEAF.TXT"}));
    // The deleted view walks the same folders but lists only SUB and SUB\CHILD here. SELF and UP
    // are missing from it too.
    EXPECT_EQ(Paths(test::Walk(volume.Deleted(), true, 0)),
              (std::vector<std::string>{"SUB", "SUB\\CHILD"}));
    EXPECT_EQ(volume.Root().Children, nullptr) << "ForEach unloads what it loaded";
}

TEST(Directory, ADeletedFolderIsListedOnlyWhereDotEntriesNamingItsClusterStartIt) {
    // OLD's cluster 10 went to the live folder NEW, whose dot entries name it: OLD is listed
    // as ever. IMG's cluster 12 holds the folder of a volume image, whose "." names that
    // volume's cluster 2; NOTE's cluster 14 holds text in lines shaped like dot entries.
    TFatImageBuilder image{TFatLayout{}};
    // NEW and the deleted OLD both start at cluster 10; IMG and NOTE start at clusters 12 and 14,
    // which no live entry names.
    image.WriteEntries(image.RootSlot(0), std::vector<TFatImageBuilder::TEntry>{
                                              TFatImageBuilder::ShortEntry("NEW", Folder, 10, 0),
                                              TFatImageBuilder::ShortEntry("\xE5"
                                                                           "OLD",
                                                                           Folder, 10, 0),
                                              TFatImageBuilder::ShortEntry("\xE5"
                                                                           "IMG",
                                                                           Folder, 12, 0),
                                              TFatImageBuilder::ShortEntry("\xE5"
                                                                           "NOTE",
                                                                           Folder, 14, 0)});
    // Cluster 10 is marked in use as a one-cluster chain, so it belongs to NEW while OLD's entry
    // still points at it.
    image.Chain({10});
    image.WriteDotEntries(10, 0);
    image.WriteEntry(image.ClusterSlot(10, 2),
                     TFatImageBuilder::ShortEntry("A       TXT", File, 0, 0));
    // The "." here names cluster 2 rather than 12, the cluster it sits in, so these entries do not
    // start IMG's folder.
    image.WriteEntry(image.ClusterSlot(12, 0), TFatImageBuilder::ShortEntry(".", Folder, 2, 0));
    image.WriteEntry(image.ClusterSlot(12, 1), TFatImageBuilder::ShortEntry("..", Folder, 0, 0));
    image.WriteEntry(image.ClusterSlot(12, 2),
                     TFatImageBuilder::ShortEntry("B       TXT", File, 3, 9));
    // Each line starts with one or two dots, like the first bytes of dot entries, but the bytes
    // are text and are not 32-byte entries.
    const std::string text = ".          0 is how lists start\n"
                             "..         0 and how they go on\n"
                             "Item 10: call the plumber today\n";
    // The text is written raw over the start of cluster 14, the cluster NOTE's entry names.
    image.WriteBytes(image.ClusterOffset(14), std::as_bytes(std::span(text.data(), text.size())));
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    ASSERT_EQ(volume.Drive.FATInUse, 1);
    // OLD is listed because cluster 10 begins with dot entries naming cluster 10; IMG (whose "."
    // names cluster 2) and NOTE (text) are left out.
    EXPECT_EQ(ChildNames(volume.Deleted(), true), (std::vector<std::string>{"NEW", "_OLD"}));
}

TEST(Directory, AFolderEntryWithClusterZeroDoesNotListTheBootSector) {
    // Only "." and ".." may name cluster 0 (the root); any other folder entry with it is
    // damage, and reading it by sector from sector 0 would list the boot sector and the FAT.
    TFatImageBuilder image{TFatLayout{}};
    // A folder entry, other than "." or "..", whose start cluster is 0.
    image.WriteEntry(image.RootSlot(0), TFatImageBuilder::ShortEntry("ZERO", Folder, 0, 0));
    // One live allocation elsewhere, so the FAT has something in use.
    image.Chain({20});
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    // Every item the walk lists must be ZERO itself: nothing may appear beneath it, since entries
    // found there would come from the volume's first sectors.
    for (const TSeenItem& item : test::Walk(volume.Root(), false, 1)) {
        EXPECT_TRUE(item.Path == "ZERO") << "listed from the boot sector: " << item.Path;
    }
}

TEST(Directory, AFullFixedRootEndsBeforeClusterTwo) {
    TFatLayout layout;
    // Sixteen 32-byte entries fill one 512-byte sector, so the fixed root ends exactly at the
    // start of the data area.
    layout.RootEntries = 16; // one sector
    TFatImageBuilder image(layout);
    // Every root slot is used, so no zero entry ends the root before its last slot.
    for (uint32_t i = 0; i < 16; ++i) {
        image.WriteEntry(image.RootSlot(i),
                         TFatImageBuilder::ShortEntry("ROOT" + std::to_string(i), File, 0, 0));
    }
    // Cluster 2 is the first cluster of the data area and lies right after the root sector; INDATA
    // must not be read as a 17th root entry.
    image.WriteEntry(image.ClusterSlot(2, 0),
                     TFatImageBuilder::ShortEntry("INDATA  TXT", File, 0, 0));
    // Cluster 2 is marked in use, so its contents are live data rather than leftover free space.
    image.Chain({2});
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    const std::vector<std::string> names = ChildNames(volume.Root(), false);
    // Exactly the 16 root slots are listed, ending at ROOT15.
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(names.back(), "ROOT15");
}

TEST(Directory, ReadsLongNamesWholeAndEndsARunWhereItsChecksumChanges) {
    TFatImageBuilder image{TFatLayout{}};
    // 26 units: two long-name entries without a terminating 0 unit, deleted.
    const auto deleted = TFatImageBuilder::ShortEntry("\xE5UARTE~1DOC", File, 30, 100);
    std::vector<TFatImageBuilder::TEntry> run =
        TFatImageBuilder::LongNameEntries(u"Quarterly report 2004.docx", deleted, true);
    run.push_back(deleted);
    // A live name whose second long-name entry carries another checksum.
    const auto broken = TFatImageBuilder::ShortEntry("LONGNA~1TXT", File, 0, 0);
    std::vector<TFatImageBuilder::TEntry> second =
        TFatImageBuilder::LongNameEntries(u"Long name across three entries.txt", broken, false);
    // Byte 13 of a long-name entry holds the short-name checksum; XOR-ing it in the second entry
    // on disk makes that entry disagree with the first.
    second[1][13] ^= std::byte{0x5A};
    run.insert(run.end(), second.begin(), second.end());
    run.push_back(broken);
    // Slot order: two deleted long-name entries, the deleted short entry, then three long-name
    // entries (one altered) and LONGNA~1.TXT, starting at root slot 0.
    image.WriteEntries(image.RootSlot(0), run);
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);

    EXPECT_EQ(ChildNames(volume.Deleted(), true),
              (std::vector<std::string>{"Quarterly report 2004.docx"}));
    const auto& file = *volume.Deleted().Children->at(0);
    // The whole long name is kept, so the deleted file is not marked as having lost its first
    // character.
    EXPECT_FALSE(file.FirstCharLost);
    EXPECT_TRUE(file.IsDeleted());

    // The broken run: the first entry's 13 characters, with the next long-name entry in
    // hand, which the folder passes over; the file keeps its short name.
    fat::TDirPosition position = fat::TDirPosition::Start(0, volume.Drive.RootDirSector);
    // Slots 0..2 hold the deleted run and its short entry, so index 3 is the first long-name entry
    // of the broken run.
    position.Index = 3;
    fat::TEntryName name;
    fat::TEntryBytes entry{};
    // Read one entry from the broken run. The first entry on disk carries the name's last 8 units,
    // and the read stops at the entry whose checksum differs.
    ASSERT_TRUE(volume.Drive.NextFatEntry(position, false, name, entry));
    // Units 26..33 of "Long name across three entries.txt" spell "ries.txt", 8 of the 34 units.
    EXPECT_EQ(name.Text, "ries.txt") << "the last part, which the first entry on disk holds";
    // The entry handed back is the next long-name entry, the one whose checksum differs, not the
    // short entry.
    EXPECT_TRUE(fat::IsLongNameEntry(entry));
    // The live view drops the broken long name and shows the short name; the deleted run does not
    // appear among live files.
    EXPECT_EQ(ChildNames(volume.Root(), false), (std::vector<std::string>{"LONGNA~1.TXT"}));
}

TEST(Directory, ReadsNamesOfTheFull255CharactersAndKeepsTheShortNameForAnEmptyLongName) {
    TFatImageBuilder image{TFatLayout{}};
    std::vector<TFatImageBuilder::TEntry> run;
    const auto add = [&](const std::u16string& longName, const TFatImageBuilder::TEntry& entry,
                         bool deleted) {
        const auto lfn = TFatImageBuilder::LongNameEntries(longName, entry, deleted);
        run.insert(run.end(), lfn.begin(), lfn.end());
        run.push_back(entry);
    };
    // 255 and 235 characters: 20 and 19 entries, each run crossing a sector end.
    const std::u16string longest = std::u16string(251, u'n') + u".txt";
    add(longest, TFatImageBuilder::ShortEntry("NNNNNN~1TXT", File, 0, 0), false);
    // 235 units need 19 entries (18 x 13 = 234, plus 1), built as a deleted run ahead of a deleted
    // short entry.
    add(std::u16string(235, u'd'),
        TFatImageBuilder::ShortEntry("\xE5"
                                     "DDDDD~1   ",
                                     File, 0, 0),
        true);
    // A long name whose first unit ends it.
    const auto empty = TFatImageBuilder::ShortEntry("EMPTY   TXT", File, 0, 0);
    // "x" fits in one long-name entry, so front() is both the first entry on disk and the only
    // one.
    auto lfn = TFatImageBuilder::LongNameEntries(u"x", empty, false);
    // Byte 1 is the low byte of the first name unit; with the high byte already 0 for "x", the
    // first unit becomes 0 and the long name is empty.
    lfn.front()[1] = std::byte{0};
    run.insert(run.end(), lfn.begin(), lfn.end());
    run.push_back(empty);
    // The runs hold 21 + 20 + 2 entries, far past the 16 slots of one sector, so each long run
    // crosses a sector end.
    image.WriteEntries(image.RootSlot(0), run);
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);

    // Each UTF-16 unit is ASCII, so copying unit by unit gives the UTF-8 text.
    const std::string longestUtf8(longest.begin(), longest.end()); // ASCII only
    // The long name comes back whole at all 255 characters, and the empty long name leaves the
    // file under its short name EMPTY.TXT.
    EXPECT_EQ(ChildNames(volume.Root(), false),
              (std::vector<std::string>{longestUtf8, "EMPTY.TXT"}));
    // Only the deleted run shows in the deleted view, with its full 235 characters and no "_".
    EXPECT_EQ(ChildNames(volume.Deleted(), true),
              (std::vector<std::string>{std::string(235, 'd')}));
}

TEST(Directory, ShowsAnEscapedLeadByteAsE5AndADeletedOneAsTheDeletedCharacter) {
    struct TCodePage437 {
        // The expected names depend on the OEM code page, so it is set for this test and reset to
        // 0 when the scope ends, keeping later tests unaffected.
        TCodePage437() { platform::SetOemCodePage(437); } // 0xE5 is U+03C3 there
        ~TCodePage437() { platform::SetOemCodePage(0); }
    } codePage;
    TFatImageBuilder image{TFatLayout{}};
    // A first byte of 0x05 stands for a real 0xE5 character in that position, since 0xE5 itself
    // marks a deleted entry.
    image.WriteEntry(image.RootSlot(0), TFatImageBuilder::ShortEntry("\x05"
                                                                     "ABC    TXT",
                                                                     File, 0, 0));
    image.WriteEntry(image.RootSlot(1), TFatImageBuilder::ShortEntry("\xE5"
                                                                     "EADME  TXT",
                                                                     File, 0, 0));
    // The first 0xE5 marks the entry deleted; the second 0xE5 is a real character of the name.
    image.WriteEntry(image.RootSlot(2), TFatImageBuilder::ShortEntry("\xE5"
                                                                     "\xE5"
                                                                     "X     TXT",
                                                                     File, 0, 0));
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    // The escaped byte is shown as the code page's 0xE5 character, not as "_" and not as the
    // control byte 0x05.
    EXPECT_EQ(ChildNames(volume.Root(), false), (std::vector<std::string>{"\u03C3ABC.TXT"}));
    EXPECT_EQ(ChildNames(volume.Deleted(), true),
              (std::vector<std::string>{"_EADME.TXT", "_\u03C3X.TXT"}))
        << "only the lost first character is replaced";
}

// Each deleted file is judged by whether its start cluster lies on the volume and is still free in
// the first FAT.
TEST(Directory, JudgesDeletedItemsByTheirFirstClusterInTheFirstFat) {
    TFatImageBuilder image{TFatLayout{}};
    struct TCase {
        const char* Name11;
        uint32_t Cluster;
        const char* Shown;
        uint8_t Condition;
    };
    const TCase cases[] = {
        {"\xE5REE    BIN", 50, "_REE.BIN", devices::ConditionGood},
        {"\xE5SED    BIN", 60, "_SED.BIN", devices::ConditionPoor},
        {"\xE5"
         "ERO    BIN",
         0, "_ERO.BIN", devices::ConditionPoor},
        {"\xE5NE     BIN", 1, "_NE.BIN", devices::ConditionPoor},
        {"\xE5"
         "EYOND  BIN",
         5000, "_EYOND.BIN", devices::ConditionPoor},
    };
    uint32_t slot = 0;
    for (const TCase& c : cases) {
        image.WriteEntry(image.RootSlot(slot++),
                         TFatImageBuilder::ShortEntry(c.Name11, File, c.Cluster, 10));
    }
    // The trailing argument selects the first FAT alone; the other FAT still shows cluster 60 as
    // free, and only the first is consulted.
    image.SetFat(60, 0xFFF, 0); // in use again in the first FAT only
    // A two-cluster live chain so the FAT counts as in use.
    image.Chain({2, 3});
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    // Without this, 5000 could be a real cluster and the "_EYOND.BIN" case would test nothing.
    ASSERT_LT(volume.Drive.LastCluster(), 5000u);
    const std::vector<TSeenItem> seen = test::Walk(volume.Deleted(), true, 0);
    // The walk yields exactly one item per case, in slot order, so index i matches cases[i].
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].Path, cases[i].Shown);
        EXPECT_EQ(seen[i].Condition, cases[i].Condition) << cases[i].Shown;
    }
}

TEST(Directory, ListsNamesAsTheyAreStoredEvenWhenNoFileSystemCouldHoldThem) {
    TFatImageBuilder image{TFatLayout{}};
    std::vector<TFatImageBuilder::TEntry> run;
    auto add = [&](std::u16string_view longName, const char* name11, uint8_t attributes,
                   uint32_t cluster) {
        const auto entry = TFatImageBuilder::ShortEntry(name11, attributes, cluster, 0);
        if (!longName.empty()) {
            const auto lfn = TFatImageBuilder::LongNameEntries(longName, entry, false);
            run.insert(run.end(), lfn.begin(), lfn.end());
        }
        run.push_back(entry);
    };
    // A slash cannot appear in a real long name, yet it is listed as stored.
    add(u"a/b.txt", "AB~1    TXT", File, 0);
    // A file whose long name is "..".
    add(u"..", "DOTDOT  TXT", File, 0);
    // No long name, and a short name of 11 spaces.
    add(u"", "           ", File, 0);
    // A folder whose long name is "..", with its short name DOTDIR at cluster 20.
    add(u"..", "DOTDIR     ", Folder, 20);
    image.WriteEntries(image.RootSlot(0), run);
    // Cluster 20 gets real dot entries, so DOTDIR is a well-formed folder.
    image.WriteDotEntries(20, 0);
    image.Chain({20});
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    // Both ".." names are listed, even the folder's, because its stored short name DOTDIR is not a
    // dot entry; the blank entry is listed as an empty name.
    EXPECT_EQ(ChildNames(volume.Root(), false),
              (std::vector<std::string>{"a/b.txt", "..", "", ".."}))
        << "the dot test belongs to the stored short name, not to a long name";
}

TEST(DriveTree, MarksTheDeletedNodeForADeletedFolderTheRootDoesNotShow) {
    TFatImageBuilder image{TFatLayout{}};
    // The only live item is a file.
    image.WriteEntry(image.RootSlot(0), TFatImageBuilder::ShortEntry("LIVE    TXT", File, 0, 0));
    // Deleted folder at cluster 20, which no chain marks in use.
    image.WriteEntry(image.RootSlot(1), TFatImageBuilder::ShortEntry("\xE5"
                                                                     "LD",
                                                                     Folder, 20, 0));
    // Cluster 20 starts with dot entries, so it reads as the deleted folder's own start.
    image.WriteDotEntries(20, 0);
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    devices::TTreeView tree;
    volume.Drive.FillTree(tree);
    ASSERT_NE(tree.RootNode, nullptr);
    // The root's single live item is a file, so the root node has nothing to expand.
    EXPECT_FALSE(tree.RootNode->HasChildren);
    // The deleted node offers children because the deleted folder exists.
    EXPECT_TRUE(tree.DeletedNode->HasChildren);
    // Expanding twice checks that nodes are not added again to a node that was already filled.
    volume.Deleted().ExpandNode(tree, *tree.DeletedNode, true);
    volume.Deleted().ExpandNode(tree, *tree.DeletedNode, true);
    ASSERT_EQ(tree.DeletedNode->Children.size(), 1u) << "a second expansion adds nothing";
    EXPECT_EQ(tree.DeletedNode->Children[0]->Text, "_LD");
    EXPECT_EQ(tree.DeletedNode->Children[0]->ImageIndex, devices::ImageIndex::DeletedFolder);
}

} // namespace
} // namespace tw

namespace tw {
namespace {

using test::TFatImageBuilder;
using test::TFatLayout;

constexpr uint8_t AFile = 0x20;
constexpr uint8_t AFolder = 0x10;

/// Entries name0..nameN-1 (files of 100 bytes at cluster 40 + i) from slot `first` on.
void WriteFiles(TFatImageBuilder& image, uint32_t cluster, uint32_t first, uint32_t count,
                const std::string& prefix) {
    for (uint32_t i = 0; i < count; ++i) {
        image.WriteEntry(
            image.ClusterSlot(cluster, first + i),
            TFatImageBuilder::ShortEntry(prefix + std::to_string(i), AFile, 40 + i, 100));
    }
}

// With no FAT to follow, a folder may run into the next cluster, but only when that cluster reads
// as directory entries.
TEST(FolderWithoutChain, TakesTheNextClusterOnlyWhenItHoldsDirectoryEntries) {
    // A quick-formatted volume: every folder is read as consecutive clusters. SUB (cluster 3)
    // is followed by a text file's cluster; LONG (6, 7) fills two clusters and is followed by
    // the first cluster of OTHER (8), which starts with "." and "..".
    TFatImageBuilder image{TFatLayout{}};
    image.WriteEntries(image.RootSlot(0),
                       std::vector<TFatImageBuilder::TEntry>{
                           TFatImageBuilder::ShortEntry("SUB", AFolder, 3, 0),
                           TFatImageBuilder::ShortEntry("NOTES   TXT", AFile, 4, 512),
                           TFatImageBuilder::ShortEntry("LONG", AFolder, 6, 0),
                           TFatImageBuilder::ShortEntry("OTHER", AFolder, 8, 0)});
    // SUB holds dot entries and S0, S1 in slots 2 and 3; the zero slot after them ends the folder
    // within cluster 3.
    image.WriteDotEntries(3, 0);
    WriteFiles(image, 3, 2, 2, "S");
    std::string text;
    while (text.size() < 512) {
        text += "Minutes of the meeting, item 4: the budget. ";
    }
    // Cluster 4, right after SUB, is filled with 512 bytes of text that must not be read as
    // entries.
    image.WriteBytes(image.ClusterOffset(4), std::as_bytes(std::span(text.data(), 512)));
    image.WriteDotEntries(6, 0);
    // Slots 2..15 fill cluster 6, leaving no end marker there, so the reader must go on to cluster
    // 7.
    WriteFiles(image, 6, 2, 14, "L");
    // 23 units need two long-name entries, placed from slot 0 of cluster 7.
    const auto deletedPart =
        TFatImageBuilder::LongNameEntries(u"A deleted long name.txt",
                                          TFatImageBuilder::ShortEntry("\xE5"
                                                                       "DELET~1TXT",
                                                                       AFile, 60, 10),
                                          true);
    image.WriteEntries(image.ClusterSlot(7, 0), deletedPart);
    // The deleted short entry follows its long-name run at slot 2 of cluster 7.
    image.WriteEntry(image.ClusterSlot(7, static_cast<uint32_t>(deletedPart.size())),
                     TFatImageBuilder::ShortEntry("\xE5"
                                                  "DELET~1TXT",
                                                  AFile, 60, 10));
    // M0 and M1 fill slots 3 and 4; slot 5 is zero and ends LONG inside cluster 7, before it
    // reaches OTHER at cluster 8.
    WriteFiles(image, 7, static_cast<uint32_t>(deletedPart.size()) + 1, 2, "M");
    // OTHER's own cluster starts with "." and "..", the marks of a folder's first cluster.
    image.WriteDotEntries(8, 0);
    WriteFiles(image, 8, 2, 1, "O");
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    // No chain is written anywhere, so the FAT is not in use and folders are read as consecutive
    // clusters.
    ASSERT_EQ(volume.Drive.FATInUse, 0);

    std::vector<std::string> paths;
    for (const test::TSeenItem& item : test::Walk(volume.Root(), false, 0)) {
        paths.push_back(item.Path);
    }
    // NOTES.TXT's cluster adds nothing to SUB; LONG lists its 14 L files and M0, M1 across two
    // clusters; the deleted entry is not in the live walk.
    std::vector<std::string> expected = {"SUB", "SUB\\S0", "SUB\\S1", "NOTES.TXT", "LONG"};
    for (int i = 0; i < 14; ++i) {
        expected.push_back("LONG\\L" + std::to_string(i));
    }
    expected.insert(expected.end(), {"LONG\\M0", "LONG\\M1", "OTHER", "OTHER\\O0"});
    EXPECT_EQ(paths, expected);
}

TEST(FolderWithoutChain, TellsWhenAFolderCouldNotBeFollowedToItsEnd) {
    // DONE ends with an end marker; FULL fills its cluster and was deleted, so its chain is
    // free and nothing tells where its later entries lie.
    TFatImageBuilder image{TFatLayout{}};
    image.WriteEntries(image.RootSlot(0), std::vector<TFatImageBuilder::TEntry>{
                                              TFatImageBuilder::ShortEntry("DONE", AFolder, 3, 0),
                                              TFatImageBuilder::ShortEntry("\xE5"
                                                                           "ULL",
                                                                           AFolder, 6, 0)});
    image.Chain({3});
    // Cluster 10 belongs to no entry; marking it keeps the FAT in use, so folders are expected to
    // follow chains.
    image.Chain({10}); // a live file, so that the FAT is in use
    image.WriteDotEntries(3, 0);
    // Three files in slots 2..4, then zero slots, so DONE ends inside its one cluster.
    WriteFiles(image, 3, 2, 3, "D");
    image.WriteDotEntries(6, 0);
    // 2 dot entries plus 14 files fill all 16 slots of cluster 6, so the cluster ends without an
    // end marker.
    WriteFiles(image, 6, 2, 14, "F");
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    ASSERT_EQ(volume.Drive.FATInUse, 1);
    // Load the deleted view so both folders are available as children.
    volume.Deleted().LoadChildren(true, true);
    std::map<std::string, bool> stopped;
    for (const auto& child : *volume.Deleted().Children) {
        auto& folder = static_cast<fat::TFATDirectory&>(*child);
        // Load each folder on its own, then read whether it stopped before reaching its end.
        folder.LoadChildren(true, false);
        // Keyed by display name, so the deleted FULL appears as "_ULL".
        stopped[devices::ReplaceDeletedChar(folder)] = folder.StoppedEarly;
    }
    EXPECT_EQ(stopped, (std::map<std::string, bool>{{"DONE", false}, {"_ULL", true}}));
}

TEST(FolderWithoutChain, JudgesRecordsByEveryEntryUpToTheEndMarker) {
    struct TCase {
        const char* What;
        std::vector<std::byte> Records;
        fat::TDirEvidence Expected;
    };
    // Entries are packed 32 bytes apart from offset 0; the rest of the 512 bytes stay zero, so an
    // end marker follows the last one.
    auto records = [](std::initializer_list<TFatImageBuilder::TEntry> entries) {
        std::vector<std::byte> bytes(512);
        size_t at = 0;
        for (const auto& e : entries) {
            std::copy(e.begin(), e.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
            at += 32;
        }
        return bytes;
    };
    std::vector<std::byte> text(512);
    for (size_t i = 0; i < text.size(); ++i) {
        // The 25-byte sentence is repeated over all 512 bytes.
        text[i] = static_cast<std::byte>("Plain words of a letter. "[i % 25]);
    }
    const auto file = TFatImageBuilder::ShortEntry("REPORT  DOC", AFile, 12, 5000, 0x6000, 0x5A21);
    auto badDate = file;
    // Bytes 24..25 hold the little-endian last-write date; 0x01FF gives the day in bits 0..4 (31)
    // and the month in bits 5..8 (15).
    badDate[24] = std::byte{0xFF}; // day 31 of month 15
    badDate[25] = std::byte{0x01};
    const std::vector<TCase> cases = {
        {"entries then the end marker", records({file, file}), fat::TDirEvidence::Entries},
        {"an empty file without a cluster",
         records({TFatImageBuilder::ShortEntry("EMPTY   TXT", AFile, 0, 0)}),
         fat::TDirEvidence::Entries},
        {"zeros", std::vector<std::byte>(512), fat::TDirEvidence::EndMarker},
        {"text", text, fat::TDirEvidence::NotEntries},
        {"pseudo-random bytes", test::PatternBytes(512, 7), fat::TDirEvidence::NotEntries},
        {"a bad date after a good entry", records({file, badDate}), fat::TDirEvidence::NotEntries},
        {"a folder's \".\" entry", records({TFatImageBuilder::ShortEntry(".", AFolder, 5, 0)}),
         fat::TDirEvidence::NotEntries},
        {"a cluster past the volume",
         records({TFatImageBuilder::ShortEntry("FAR     BIN", AFile, 99999, 10)}),
         fat::TDirEvidence::NotEntries},
    };
    for (const TCase& c : cases) {
        // Every case is judged against the same byte count and limit, so only the records differ.
        EXPECT_EQ(fat::JudgeDirectoryRecords(c.Records, 1440 * 1024, 2847), c.Expected) << c.What;
    }
}

TEST(DamagedEntry, ClaimingMoreThanTheVolumeOrStartingOutsideItIsPoorAndBounded) {
    TFatImageBuilder image{TFatLayout{}};
    // HUGE claims 0xFFFFFFFF bytes, FAR starts past the volume, NOWHERE has size but cluster 0,
    // SOUND is allocated, and EMPTY has neither size nor cluster.
    image.WriteEntries(image.RootSlot(0),
                       std::vector<TFatImageBuilder::TEntry>{
                           TFatImageBuilder::ShortEntry("HUGE    BIN", AFile, 20, 0xFFFFFFFF),
                           TFatImageBuilder::ShortEntry("FAR     BIN", AFile, 60000, 100),
                           TFatImageBuilder::ShortEntry("NOWHERE BIN", AFile, 0, 100),
                           TFatImageBuilder::ShortEntry("SOUND   BIN", AFile, 21, 100),
                           TFatImageBuilder::ShortEntry("EMPTY   BIN", AFile, 0, 0)});
    image.Chain({20});
    image.Chain({21});
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    // Bytes in the data area: every cluster times bytes per cluster, computed in 64 bits.
    const uint64_t dataArea = uint64_t{volume.Drive.ClusterCount} * volume.Drive.BytesPerCluster;
    devices::TListView list;
    volume.Root().FillList(list, false);
    std::map<std::string, std::string> condition;
    for (const devices::TListItem& row : list.Items) {
        // Column 3 of each row holds the condition text; an empty string means nothing was judged
        // wrong.
        condition[row.Caption] = row.SubItems[3];
        // Even HUGE's 0xFFFFFFFF must be cut to what the data area can hold.
        EXPECT_LE(static_cast<fat::TFATFile&>(*row.Data).Size, dataArea) << row.Caption;
    }
    EXPECT_EQ(condition, (std::map<std::string, std::string>{{"HUGE.BIN", "poor"},
                                                             {"FAR.BIN", "poor"},
                                                             {"NOWHERE.BIN", "poor"},
                                                             {"SOUND.BIN", ""},
                                                             {"EMPTY.BIN", ""}}));
}

TEST(ShortName, HonoursTheLowerCaseFlagsOfEntriesWithoutALongName) {
    struct TCase {
        std::string Name11;
        uint8_t Flags;
        const char* Shown;
    };
    for (const TCase& c :
         {TCase{"NOTE0001TXT", 0x00, "NOTE0001.TXT"}, TCase{"NOTE0001TXT", 0x08, "note0001.TXT"},
          TCase{"NOTE0001TXT", 0x10, "NOTE0001.txt"}, TCase{"LOGO    PNG", 0x18, "logo.png"},
          TCase{"\xE5OTE0001TXT", 0x18, "_ote0001.txt"},
          TCase{"\x81"
                "AB     TXT",
                0x08,
                "\xE4\xB8\x84"
                "b.TXT"}}) {
        auto entry = TFatImageBuilder::ShortEntry(c.Name11, AFile, 0, 0);
        // Bit 0x08 lowers the base name and bit 0x10 lowers the extension, as the cases show: 0x18
        // lowers both.
        entry[fat::Entry::CaseFlags] = std::byte{c.Flags};
        const fat::TEntryName name = fat::DecodeShortName(entry);
        // A deleted name keeps its flags: "\xE5OTE0001TXT" with 0x18 shows "_ote0001.txt".
        EXPECT_EQ(devices::ReplaceDeletedChar(name.Text, name.FirstCharLost, models::TOptions{}),
                  c.Shown)
            << c.Name11 << " flags " << int{c.Flags};
    }
}

} // namespace
} // namespace tw

namespace tw {
namespace {

using test::TFatImageBuilder;
using test::TFatLayout;

/// 128 MiB of 512-byte clusters, nearly all free, and a deleted folder whose first cluster
/// (10) is full and whose second lies at cluster next.
std::vector<std::byte> DeletedFolderGoingOnAt(uint32_t next) {
    TFatLayout layout;
    // FAT32 with no fixed root: the root is a cluster chain.
    layout.FatBits = 32;
    layout.ReservedSectors = 32;
    layout.RootEntries = 0;
    // 128 x 2048 sectors of 512 bytes is 128 MiB.
    layout.TotalSectors = 128 * 2048;
    // A FAT32 sector holds 128 four-byte entries, so TotalSectors/128 = 2048 sectors give an entry
    // for each one-sector cluster, plus one more sector.
    layout.SectorsPerFat = layout.TotalSectors / 128 + 1;
    TFatImageBuilder image(layout);
    // Cluster 2 is marked in use; the root's entries are written there below.
    image.Chain({2});
    // LIVE.TXT's cluster, so the FAT is in use.
    image.Chain({5});
    image.WriteEntry(image.ClusterSlot(2, 0),
                     TFatImageBuilder::ShortEntry("LIVE    TXT", 0x20, 5, 100));
    // Deleted folder at cluster 10, which no chain marks in use.
    image.WriteEntry(image.ClusterSlot(2, 1), TFatImageBuilder::ShortEntry("\xE5"
                                                                           "OLDER     ",
                                                                           0x10, 10, 0));
    image.WriteDotEntries(10, 0);
    // Slots 2..15 fill cluster 10 with no end marker, so its entries go on in a further cluster.
    for (uint32_t i = 2; i < 16; ++i) {
        // Each name is 11 bytes: 0xE5, "IRST", a two-digit number from 12 to 25, and " TXT".
        image.WriteEntry(
            image.ClusterSlot(10, i),
            TFatImageBuilder::ShortEntry("\xE5IRST" + std::to_string(10 + i) + " TXT", 0x20, 0, 0));
    }
    // The next cluster holds four deleted entries; the first, ECON0, is the one ListsSecondCluster
    // looks for.
    for (uint32_t i = 0; i < 4; ++i) {
        image.WriteEntry(image.ClusterSlot(next, i),
                         TFatImageBuilder::ShortEntry("\xE5" +
                                                          std::string(i == 0 ? "ECON" : "THER") +
                                                          std::to_string(i) + "  TXT",
                                                      0x20, 0, 0));
    }
    return image.Take();
}

// True only when the deleted walk found the first entry of the folder's second cluster.
bool ListsSecondCluster(test::TBuiltVolume& volume) {
    bool second = false;
    for (const test::TSeenItem& item : test::Walk(volume.Deleted(), true, 0)) {
        second = second || item.Path == "_OLDER\\_ECON0.TXT";
    }
    return second;
}

// Sums the bytes of every transfer recorded since the last ClearTransfers.
uint64_t BytesRead(const test::TBuiltVolume& volume) {
    uint64_t read = 0;
    for (const test::TFakeSource::TTransfer& transfer : volume.Source->Transfers()) {
        read += transfer.Bytes;
    }
    return read;
}

TEST(DeletedFolders, AFolderFollowedPastItsFirstClusterReadsOnlyTheClustersAroundIt) {
    test::TBuiltVolume volume(DeletedFolderGoingOnAt(11));
    ASSERT_TRUE(volume.Opened);
    ASSERT_EQ(volume.Drive.FATInUse, 1);
    // Only the listing's reads are counted, not the ones made while opening.
    volume.Source->ClearTransfers();
    EXPECT_TRUE(ListsSecondCluster(volume))
        << "the folder goes on at the free directory cluster after its own";
    // 24u << 20 is 24 MiB, well below the 127 MiB of free space.
    EXPECT_LT(BytesRead(volume), 24u << 20) << "of a volume with 127 MiB free";

    // Preparing "Deleted" finds nothing left to follow: the free space is not read.
    models::TStatusDialog dialog;
    models::TOperation operation(volume.Drive.Context(), dialog);
    volume.Source->ClearTransfers();
    // Nothing was left stopped, so preparing must finish without reading the free space.
    EXPECT_EQ(volume.Drive.PrepareDeletedFolders(operation), models::TOperationEnd::Completed);
    EXPECT_LT(BytesRead(volume), 24u << 20);
}

TEST(DeletedFolders, AFolderThatGoesOnFarAwayIsFollowedOnceEveryFreeClusterIsRead) {
    // 50 MiB after the folder: beyond the clusters a listing reads around it.
    test::TBuiltVolume volume(DeletedFolderGoingOnAt(100000));
    ASSERT_TRUE(volume.Opened);
    // An ordinary listing does not reach that far.
    EXPECT_FALSE(ListsSecondCluster(volume));
    models::TStatusDialog dialog;
    models::TOperation operation(volume.Drive.Context(), dialog);
    EXPECT_EQ(volume.Drive.PrepareDeletedFolders(operation), models::TOperationEnd::Completed);
    // After preparing, the walk finds the entry in the distant cluster.
    EXPECT_TRUE(ListsSecondCluster(volume)) << "the stopped folder loads again";
    // The folder is no longer marked as stopped early.
    EXPECT_FALSE(volume.Deleted().StoppedEarly);
}

} // namespace
} // namespace tw
