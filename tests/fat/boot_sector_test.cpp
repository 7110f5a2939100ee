// Boot sector parsing, FAT type by cluster count, FAT entries and the empty-FAT test.
#include "fat/open_volume.h"
#include "fat/volume_fixture.h"
#include "support/fat_image_builder.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using test::TFatImageBuilder;
using test::TFatLayout;

// The exact box text that a refused boot sector must show.
constexpr const char* BadParameters =
    "Bad parameters for calculating logical drive information from Boot Sector";

/// The 1.44 MB floppy layout: FAT12, 224 root entries, data from sector 33.
TFatLayout Floppy() {
    // The default layout is the floppy described above.
    return TFatLayout{};
}

struct TRefusal {
    const char* What;
    uint16_t BytesPerSector;
    uint8_t SectorsPerCluster;
};

TEST(ParseBootSector, RefusesSectorSizesAndClusterSizesItCannotReadWithTheErrorBox) {
    for (const TRefusal& c :
         {TRefusal{"600-byte sectors", 600, 1}, TRefusal{"0-byte sectors", 0, 1},
          TRefusal{"no sectors per cluster", 512, 0}, TRefusal{"64 KiB clusters", 512, 128}}) {
        SCOPED_TRACE(c.What);
        TFatLayout layout = Floppy();
        layout.BytesPerSector = c.BytesPerSector;
        layout.SectorsPerCluster = c.SectorsPerCluster;
        {
            test::TScriptedPrompter prompter(platform::TPromptAnswer::paOK);
            // Opening a built volume goes through the error path with the prompter attached, so
            // the one box is seen there.
            test::TBuiltVolume volume(TFatImageBuilder(layout).Take(), false, &prompter);
            EXPECT_FALSE(volume.Opened);
            ASSERT_EQ(prompter.Shown().size(), 1u);
            EXPECT_EQ(prompter.Shown()[0].Caption, "Error");
            EXPECT_EQ(prompter.Shown()[0].Text, BadParameters);
            // The drive's folder categories are created even when parsing refuses the sector, so
            // code after a failed open can still reach RootDir.
            EXPECT_NE(volume.Drive.RootDir, nullptr) << "the categories exist after a refusal";
        }
        fat::TRecoverySession session;
        test::TScriptedPrompter prompter(session.Prompter, platform::TPromptAnswer::paOK);
        fat::TFATdrive drive(session.Context);
        // Called directly with true, a refusal returns false without any box.
        EXPECT_FALSE(drive.ParseBootSector(TFatImageBuilder::BootSector(layout), true));
        EXPECT_TRUE(prompter.Shown().empty()) << "quiet";
    }
}

TEST(ParseBootSector, Accepts32KiBClustersWithoutABox) {
    TFatLayout layout = Floppy();
    layout.SectorsPerCluster = 64;
    fat::TRecoverySession session;
    test::TScriptedPrompter prompter(session.Prompter, platform::TPromptAnswer::paOK);
    fat::TFATdrive drive(session.Context);
    EXPECT_TRUE(drive.ParseBootSector(TFatImageBuilder::BootSector(layout), false));
    EXPECT_EQ(drive.BytesPerCluster, 32768);
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST(ParseBootSector, TakesTheFatTypeFromTheClusterCountAtTheThresholds) {
    struct TCase {
        uint32_t Clusters;
        uint8_t Type;
    };
    for (const TCase& c : {TCase{4084, fat::Fat12}, TCase{4085, fat::Fat16},
                           TCase{65524, fat::Fat16}, TCase{65525, fat::Fat32}}) {
        SCOPED_TRACE(c.Clusters);
        TFatLayout layout;
        // FatBits is 16 for both the FAT12 and the FAT16 rows, so a FAT12 result can only come
        // from the cluster count.
        layout.FatBits = c.Type == fat::Fat32 ? 32 : 16;
        layout.RootEntries = c.Type == fat::Fat32 ? 0 : 512;
        layout.SectorsPerFat = 600;
        layout.ReservedSectors = 4;
        // Data starts after 4 reserved sectors, then 2 FATs of 600 sectors, then for FAT12/16 the
        // root folder of 512 entries * 32 bytes / 512 = 32 sectors. For 4084 clusters that gives
        // 1236, for a total of 5320 sectors.
        const uint32_t firstData = 4 + 2 * 600 + (c.Type == fat::Fat32 ? 0 : 32);
        layout.TotalSectors = firstData + c.Clusters;
        fat::TRecoverySession session;
        fat::TFATdrive drive(session.Context);
        ASSERT_TRUE(drive.ParseBootSector(TFatImageBuilder::BootSector(layout), true));
        EXPECT_EQ(drive.FirstDataSector, firstData);
        EXPECT_EQ(drive.ClusterCount, c.Clusters);
        EXPECT_EQ(drive.FATType, c.Type);
        // Clusters are numbered from 2, so the last of N clusters is N + 1.
        EXPECT_EQ(drive.LastCluster(), c.Clusters + 1u);
    }
}

TEST(ParseBootSector, KeepsTheLabelUpToItsFirstZeroByteWithTrailingSpaces) {
    TFatLayout layout = Floppy();
    layout.Label = std::string("AB ") + '\0' + "JUNK";
    fat::TRecoverySession session;
    fat::TFATdrive drive(session.Context);
    ASSERT_TRUE(drive.ParseBootSector(TFatImageBuilder::BootSector(layout), true));
    // The label stops at the zero byte but keeps the space before it.
    EXPECT_EQ(drive.Name, "AB ");
    layout.FatBits = 32;
    layout.RootEntries = 0;
    layout.SectorsPerFat = 520;
    layout.TotalSectors = 1 + 2 * 520 + 66000;
    layout.Label = "DATA32     ";
    // The same drive parses again, so the FAT32 label must replace the earlier one.
    ASSERT_TRUE(drive.ParseBootSector(TFatImageBuilder::BootSector(layout), true));
    EXPECT_EQ(drive.Name, "DATA32     ") << "FAT32 keeps its label at offset 71";
}

TEST(GetFAT, ReadsAFat12EntryThatStraddlesTwoFatSectorsInEachCopy) {
    // Cluster 341's entry starts at byte 511 of the FAT: its second byte is in sector 2.
    TFatImageBuilder image(Floppy());
    // A FAT12 entry n starts at byte n * 3 / 2: 340 at 510, 341 at 511 and 342 at 513.
    image.SetFat(340, 0x123);
    // The two copies get different values for 341, so a cached sector of one copy cannot stand in
    // for the other.
    image.SetFat(341, 0xABC, 0);
    image.SetFat(341, 0x777, 1);
    image.SetFat(342, 0x456);
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    fat::TFATdrive& d = volume.Drive;
    EXPECT_EQ(d.GetFAT(340, 0), 0x123u);
    EXPECT_EQ(d.GetFAT(341, 0), 0xABCu);
    EXPECT_EQ(d.GetFAT(342, 0), 0x456u);
    EXPECT_EQ(d.GetFAT(341, 0), 0xABCu) << "again, with the following sector cached";
    EXPECT_EQ(d.GetFAT(341, 1), 0x777u);
    EXPECT_EQ(d.GetFAT(341, 0), 0xABCu);
}

TEST(GetFAT, ClearsTheTopBitsOfFat32EntriesAndRefusesClustersOutsideTheVolume) {
    TFatLayout layout;
    layout.FatBits = 32;
    layout.RootEntries = 0;
    layout.ReservedSectors = 4;
    layout.SectorsPerFat = 520;
    layout.TotalSectors = 4 + 2 * 520 + 66000;
    TFatImageBuilder image(layout);
    // These are the little-endian bytes of an entry with its top nibble set. After the top four
    // bits are cleared, 5 is expected.
    const std::byte raw[4] = {std::byte{5}, std::byte{0}, std::byte{0}, std::byte{0xF0}};
    // Entry 7 of the first FAT, which begins right after the 4 reserved sectors.
    image.WriteBytes(4 * 512 + 4 * 7, raw);
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    EXPECT_EQ(volume.Drive.FATType, fat::Fat32);
    EXPECT_EQ(volume.Drive.GetFAT(7, 0), 5u);
    // Clusters 1 and LastCluster() + 1 lie outside the data clusters and read as 0.
    EXPECT_EQ(volume.Drive.GetFAT(1, 0), 0u);
    EXPECT_EQ(volume.Drive.GetFAT(static_cast<uint32_t>(volume.Drive.LastCluster()) + 1, 0), 0u);
}

TEST(ParseBootSector, TakesAFatForWipedOnlyWhenItsFirstSectorIsFree) {
    // A populated volume may begin with one-cluster folders and files, whose entries are ends
    // of chains: any allocated entry in the first FAT sector means the FAT is in use.
    struct TCase {
        const char* What;
        uint32_t Cluster;
        uint32_t Value;
        bool Wiped;
    };
    for (const TCase& c :
         {TCase{"all free", 0, 0, true}, TCase{"one end-of-chain mark", 5, 0xFFF, false},
          TCase{"one bad mark", 6, 0xFF7, false}, TCase{"a link at cluster 16", 16, 17, false},
          TCase{"the last entry of the first sector", 340, 0xFFF, false},
          TCase{"only past the first sector", 341, 0xFFF, true}}) {
        SCOPED_TRACE(c.What);
        TFatImageBuilder image(Floppy());
        if (c.Cluster != 0) {
            image.SetFat(c.Cluster, c.Value);
        }
        test::TBuiltVolume volume(image.Take());
        ASSERT_TRUE(volume.Opened);
        // Flag bit 4 is set exactly when the FAT is taken for wiped, and FATInUse is then 0.
        EXPECT_EQ((volume.Drive.Flags & 4) != 0, c.Wiped);
        EXPECT_EQ(volume.Drive.FATInUse, c.Wiped ? 0 : 1);
    }
}

TEST(ParseBootSector, DoesNotCountTheFat32RootClustersOwnEntryAsUse) {
    TFatLayout layout;
    layout.FatBits = 32;
    layout.RootEntries = 0;
    layout.ReservedSectors = 4;
    layout.SectorsPerFat = 520;
    layout.TotalSectors = 4 + 2 * 520 + 66000;
    layout.RootCluster = 9;
    for (const bool fileAfterFormat : {false, true}) {
        SCOPED_TRACE(fileAfterFormat ? "a file written after the format" : "just formatted");
        TFatImageBuilder image(layout);
        // The root cluster's own end mark is left out of the count, so a fresh format still counts
        // as wiped, while one more allocated entry does not.
        image.SetFat(9, 0x0FFFFFFF); // the format allocates the root folder
        if (fileAfterFormat) {
            image.SetFat(10, 0x0FFFFFFF);
        }
        test::TBuiltVolume volume(image.Take());
        ASSERT_TRUE(volume.Opened);
        EXPECT_EQ(volume.Drive.FATInUse, fileAfterFormat ? 1 : 0);
        EXPECT_EQ((volume.Drive.Flags & 4) != 0, !fileAfterFormat);
    }
}

} // namespace
} // namespace tw

namespace tw {
namespace {

TEST(OpenVolume, ReadsAVolumeFromBytesAtItsStartSector) {
    test::TFatImageBuilder image{test::TFatLayout{}};
    image.WriteEntry(image.RootSlot(0),
                     test::TFatImageBuilder::ShortEntry("HELLO   TXT", 0x20, 5, 6));
    const std::byte hello[6] = {std::byte{'h'}, std::byte{'e'}, std::byte{'l'},
                                std::byte{'l'}, std::byte{'o'}, std::byte{'\n'}};
    image.WriteBytes(image.ClusterOffset(5), hello);
    image.Chain({5});
    // The volume is placed after start * 512 zero bytes, and start is passed so that the boot
    // sector is looked for at that sector.
    for (const uint64_t start : {uint64_t{0}, uint64_t{63}}) {
        SCOPED_TRACE(start);
        std::vector<std::byte> disk(start * 512);
        const std::vector<std::byte> volumeBytes = image.Bytes();
        disk.insert(disk.end(), volumeBytes.begin(), volumeBytes.end());
        fat::TRecoverySession session;
        fat::TOpenedVolume volume =
            fat::OpenVolume(session.Devices,
                            std::make_unique<platform::TByteSectorSource>(
                                std::make_shared<platform::TMemorySource>(std::move(disk))),
                            start);
        ASSERT_TRUE(volume.Opened);
        const auto seen = test::Walk(volume.Drive->Root(), false, 1);
        ASSERT_EQ(seen.size(), 1u);
        // The 8.3 entry "HELLO   TXT" is listed with its padding removed and a dot inserted.
        EXPECT_EQ(seen[0].Path, "HELLO.TXT");
        EXPECT_TRUE(std::equal(seen[0].Bytes.begin(), seen[0].Bytes.end(), std::begin(hello)));
    }
    fat::TRecoverySession session;
    // 4096 zero bytes hold no boot sector, so the volume does not open.
    EXPECT_FALSE(fat::OpenVolume(session.Devices, std::vector<std::byte>(4096)).Opened)
        << "no boot sector";
}

} // namespace
} // namespace tw
