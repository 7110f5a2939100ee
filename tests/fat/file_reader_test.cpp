// The file reader and its stream: consecutive clusters or a FAT chain, the ends of files,
// chains and volumes, cached first sectors and failed reads.
#include "fat/volume_fixture.h"
#include "support/fat_image_builder.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using test::TFatImageBuilder;
using test::TFatLayout;

/// A floppy layout with 2048-byte clusters (711 of them, data from sector 33).
TFatLayout WideClusters() {
    // With 512-byte sectors, 4 sectors per cluster gives 2048-byte clusters.
    TFatLayout layout;
    layout.SectorsPerCluster = 4;
    return layout;
}

/// Cluster bytes written with a pattern that differs per cluster.
std::vector<std::byte> PutClusters(TFatImageBuilder& image, uint32_t first, uint32_t count) {
    // The pattern is seeded with the cluster number cut to 8 bits, so neighbouring clusters
    // differ. The bytes are returned in cluster order so reads can be compared against them.
    std::vector<std::byte> all;
    for (uint32_t c = first; c < first + count; ++c) {
        const std::vector<std::byte> body =
            test::PatternBytes(image.ClusterBytes(), static_cast<uint8_t>(c));
        image.WriteBytes(image.ClusterOffset(c), body);
        all.insert(all.end(), body.begin(), body.end());
    }
    return all;
}

// There is no bounds check: from + count must not pass the end of bytes.
std::vector<std::byte> Slice(const std::vector<std::byte>& bytes, size_t from, size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

TEST(ReadFile, ADeletedFileOnConsecutiveClustersReadsItsClustersInOrder) {
    TFatImageBuilder image(WideClusters());
    const std::vector<std::byte> data = PutClusters(image, 10, 3);
    const std::vector<std::byte> elsewhere = PutClusters(image, 40, 2);
    // With FAT choice 0 the reader goes straight on through consecutive clusters; with choice 1 it
    // follows this chain.
    image.Chain({10, 40, 41}); // the FAT tells another story
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    // A fresh builder with the same layout only computes the offset, since image has been taken.
    const uint64_t first = TFatImageBuilder(WideClusters()).ClusterOffset(10);

    volume.Source->ClearTransfers();
    // 5000 = 2048 + 2048 + 904.
    EXPECT_TRUE(test::ReadThroughStream(volume.Drive, 10, 5000, 0) == Slice(data, 0, 5000))
        << "clusters 10, 11 and 12; the last 904 bytes from cluster 12";
    // Every transfer stays inside clusters 10 to 12, so the FAT's chain to 40 was never followed.
    for (const auto& t : volume.Source->Transfers()) {
        EXPECT_GE(t.Offset, first);
        EXPECT_LE(t.Offset + t.Bytes, first + 3 * 2048);
    }

    std::vector<std::byte> chained = Slice(data, 0, 2048);
    // 2048 bytes from cluster 10, then 5000 − 2048 = 2952 from clusters 40 and 41.
    chained.insert(chained.end(), elsewhere.begin(), elsewhere.begin() + (5000 - 2048));
    EXPECT_TRUE(test::ReadThroughStream(volume.Drive, 10, 5000, 1) == chained)
        << "with the first FAT: clusters 10, 40, 41";
}

TEST(ReadFile, DeliversZerosPastTheEndOfAChainOrOfTheVolumeWhereTheChainAloneTells) {
    TFatImageBuilder image(WideClusters());
    const std::vector<std::byte> head = PutClusters(image, 10, 1);
    PutClusters(image, 11, 2); // what a repeat or a run-on would show
    image.Chain({10});
    // 711 clusters numbered from 2 make 712 the last.
    const uint32_t last = 711 + 1;
    const std::vector<std::byte> tail = PutClusters(image, last, 1);
    image.Chain({2, 3});
    image.Chain({20, 22, 21});
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    ASSERT_EQ(volume.Drive.LastCluster(), last);

    std::vector<std::byte> expected = head;
    expected.resize(5000);
    EXPECT_TRUE(test::ReadThroughStream(volume.Drive, 10, 5000, 1) == expected)
        << "the chain ends after one cluster";

    expected = tail;
    expected.resize(3000);
    EXPECT_TRUE(test::ReadThroughStream(volume.Drive, last, 3000, 0) == expected)
        << "the volume ends after its last cluster";

    // Where the zeros start is what saving writes: told without reading a byte of data.
    struct TCase {
        const char* What;
        uint32_t First;
        uint32_t Size;
        uint8_t FatChoice;
        uint64_t Held;
    };
    // Cluster 20's chain is 20, 22, 21, three clusters or 6144 bytes, which covers 6000 and
    // exactly 3 × 2048. Cluster 10 chained alone holds one cluster, 2048 bytes. Read with choice
    // 0, the last cluster holds 2048 bytes before the volume ends. A first cluster past 712, or a
    // size of 0, holds nothing.
    const TCase cases[] = {
        {"a chain that ends after one cluster", 10, 5000, 1, 2048},
        {"the volume's last cluster", last, 3000, 0, 2048},
        {"a chain as long as its file", 20, 6000, 1, 6000},
        {"a chain that ends exactly at its file's end", 20, 3 * 2048, 1, 3 * 2048},
        {"consecutive clusters well inside the volume", 10, 5000, 0, 5000},
        {"a first cluster outside the volume", last + 1, 100, 0, 0},
        {"an empty file", 10, 0, 1, 0},
    };
    for (const TCase& c : cases) {
        fat::TFATFileReader reader;
        ASSERT_TRUE(volume.Drive.InitReader(reader, c.First, c.Size));
        volume.Source->ClearTransfers();
        const uint64_t held = volume.Drive.HeldBytes(reader, c.FatChoice);
        EXPECT_EQ(held, c.Held) << c.What;
        for (const auto& t : volume.Source->Transfers()) {
            // The data area starts at sector 33, so any transfer below it is metadata such as the
            // FAT.
            EXPECT_LT(t.Offset, 33u * 512) << c.What << ": only the FAT is read";
        }
        // And a whole read turns to zeros right there.
        std::vector<std::byte> buffer(c.Size);
        uint32_t got = 0;
        if (c.Size > 0 && volume.Drive.ReadFile(reader, c.Size, got, c.FatChoice, buffer.data())) {
            // When the read ran past the end, zeros start at ZerosFrom; otherwise the whole Size
            // was held. Either way that must equal what HeldBytes gave.
            EXPECT_EQ(reader.PastEnd ? reader.ZerosFrom : reader.Size, c.Held) << c.What;
        }
    }
}

TEST(ReadFile, ASizeBeyondTheDataAreaIsReadAsTheDataArea) {
    TFatImageBuilder image(WideClusters());
    PutClusters(image, 10, 1);
    image.Chain({10});
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    // 711 clusters × 2048 = 1456128 bytes, the largest size a file can be read as.
    const uint32_t dataArea = 711 * 2048;
    for (const uint32_t claimed : {0xFFFFFFFFu, dataArea + 1}) {
        EXPECT_EQ(fat::TFATStream(volume.Drive, 10, claimed, 1).Size(), dataArea);
        fat::TFATFileReader reader;
        ASSERT_TRUE(volume.Drive.InitReader(reader, 10, claimed));
        EXPECT_EQ(reader.Size, dataArea);
    }
    // A size equal to the data area is left as it is.
    EXPECT_EQ(fat::TFATStream(volume.Drive, 10, dataArea, 1).Size(), dataArea);
    EXPECT_EQ(test::ReadThroughStream(volume.Drive, 10, 0xFFFFFFFFu, 1).size(), dataArea);
}

TEST(ReadFile, AnswersAtTheEndOfTheFileAndRefusesPositionsBeyondIt) {
    TFatImageBuilder image(WideClusters());
    PutClusters(image, 10, 1);
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    fat::TFATFileReader reader;
    ASSERT_TRUE(volume.Drive.InitReader(reader, 10, 100));
    std::vector<std::byte> buffer(200);
    // got is set to 7 first, so the refusal below is seen to reset it to 0.
    uint32_t got = 7;
    reader.Position = 100;
    // A position equal to the size succeeds and reads nothing; one byte past it fails.
    EXPECT_TRUE(volume.Drive.ReadFile(reader, 50, got, 0, buffer.data()));
    EXPECT_EQ(got, 0u);
    reader.Position = 101;
    EXPECT_FALSE(volume.Drive.ReadFile(reader, 50, got, 0, buffer.data()));
    EXPECT_EQ(got, 0u);
    reader.Position = 60;
    // From position 60 of a 100-byte file, 200 bytes requested give 40.
    EXPECT_TRUE(volume.Drive.ReadFile(reader, 200, got, 0, buffer.data()));
    EXPECT_EQ(got, 40u) << "only up to the size";
}

TEST(FATStream, DeliversTheFullCountAfterACachedSectorAndKeepsItsPlaceOnAFailedSeek) {
    TFatImageBuilder image(WideClusters());
    const std::vector<std::byte> data = PutClusters(image, 10, 3);
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    fat::TFATStream stream(volume.Drive, 10, 6000, 0);
    std::vector<std::byte> buffer(2048);
    // FAT choice 0 reads clusters 10 to 12 in order; whence 0 is from the start, 1 from the
    // current place and 2 from the end.
    EXPECT_EQ(stream.Seek(100, 0), 100);
    ASSERT_EQ(stream.Read(buffer.data(), 100), 100u);
    EXPECT_TRUE(Slice(buffer, 0, 100) == Slice(data, 100, 100));
    // The next read starts in the sector the last one left in the cache.
    ASSERT_EQ(stream.Read(buffer.data(), 2048), 2048u);
    EXPECT_TRUE(buffer == Slice(data, 200, 2048));

    EXPECT_EQ(stream.Seek(0, 2), 6000) << "the end of the file cannot be sought";
    // Seeks to 6000 and 6004 report those positions, but the next read still comes from 100 + 100
    // + 2048 = 2248, where the reads had left off.
    EXPECT_EQ(stream.Seek(4, 1), 6004);
    ASSERT_EQ(stream.Read(buffer.data(), 10), 10u);
    EXPECT_TRUE(Slice(buffer, 0, 10) == Slice(data, 2248, 10)) << "the reader stayed where it was";
    // 4100 lies inside the file, 4 bytes into cluster 12, so this seek moves the reader.
    EXPECT_EQ(stream.Seek(4100, 0), 4100);
    ASSERT_EQ(stream.Read(buffer.data(), 10), 10u);
    EXPECT_TRUE(Slice(buffer, 0, 10) == Slice(data, 4100, 10));
}

TEST(ReadFile, FailsOnAbortAndReadsZerosOnIgnoreForAnUnreadableSector) {
    for (const auto answer :
         {platform::TPromptAnswer::paAbort, platform::TPromptAnswer::paIgnore}) {
        const bool abort = answer == platform::TPromptAnswer::paAbort;
        SCOPED_TRACE(abort ? "Abort" : "Ignore");
        TFatImageBuilder image(WideClusters());
        const std::vector<std::byte> data = PutClusters(image, 10, 3);
        // The second sector of cluster 11 holds file bytes 2560 to 3071.
        const uint64_t badSector = image.ClusterOffset(11) / 512 + 1;
        test::TBuiltVolume volume(image.Take());
        ASSERT_TRUE(volume.Opened);
        volume.Source->FailSector(badSector);
        test::TScriptedPrompter prompter(volume.Scope.Session.Prompter, answer);
        fat::TFATFileReader reader;
        ASSERT_TRUE(volume.Drive.InitReader(reader, 10, 6000));
        std::vector<fat::TFileRange> filled;
        reader.Filled = &filled;
        std::vector<std::byte> buffer(6000);
        uint32_t got = 0;
        const bool ok = volume.Drive.ReadFile(reader, 6000, got, 0, buffer.data());
        EXPECT_FALSE(prompter.Shown().empty());
        if (abort) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        ASSERT_EQ(got, 6000u);
        // Three clusters give 6144 pattern bytes; the file keeps the first 6000, and the failed
        // sector's 512 bytes are zero.
        std::vector<std::byte> expected = data;
        expected.resize(6000);
        std::fill_n(expected.begin() + 2048 + 512, 512, std::byte{0});
        size_t lost = 0;
        for (size_t i = 0; i < buffer.size(); ++i) {
            lost += buffer[i] != expected[i] ? 1 : 0;
        }
        EXPECT_EQ(lost, 0u) << "the ignored sector reads as zeros, the rest as stored";
        // Filled lists the ranges the reader supplied itself, here offset 2560 with length 512.
        EXPECT_EQ(filled, (std::vector<fat::TFileRange>{{2048 + 512, 512}}))
            << "the reader names the bytes that are not the disk's";
    }
}

TEST(ReadFile, AFatEntryThatCouldNotBeReadIsUnknownAndNeverFree) {
    for (const auto answer :
         {platform::TPromptAnswer::paAbort, platform::TPromptAnswer::paIgnore}) {
        SCOPED_TRACE(answer == platform::TPromptAnswer::paAbort ? "Abort" : "Ignore");
        TFatImageBuilder image{TFatLayout{}};
        image.Chain({30});
        test::TBuiltVolume volume(image.Take());
        ASSERT_TRUE(volume.Opened);
        // The second copy's sector takes the FAT cache, so the first copy's is read again.
        EXPECT_EQ(volume.Drive.GetFAT(100, 1), 0u);
        // Sector 1 is the one read for entry 100 of the first FAT in this layout.
        volume.Source->FailSector(1);
        test::TScriptedPrompter prompter(volume.Scope.Session.Prompter, answer);
        const uint32_t value = volume.Drive.GetFAT(100, 0);
        // Both Abort and Ignore give the FatUnreadable value, which classifies as unknown and not
        // as the end of a chain, so a chain walk neither stops there as at an end nor treats the
        // cluster as free.
        EXPECT_EQ(value, fat::FatUnreadable);
        EXPECT_EQ(fat::TFATdrive::ClassifyFATValue(volume.Drive.FATType, value), fat::FatUnknown);
        EXPECT_FALSE(volume.Drive.IsEndOfChain(value));
        // Entry 101 is in the same failed sector and is unreadable too.
        EXPECT_EQ(volume.Drive.GetFAT(101, 0), fat::FatUnreadable);
        if (answer == platform::TPromptAnswer::paIgnore) {
            EXPECT_EQ(prompter.Shown().size(), 1u)
                << "the zeros of an ignored sector are remembered as unread for the sector";
        }
    }
}

} // namespace
} // namespace tw

namespace tw {
namespace {

/// A deleted entry's short name: its first byte is the deletion mark.
test::TFatImageBuilder::TEntry DeletedEntry(std::string name11, uint32_t cluster, uint32_t size,
                                            uint16_t date) {
    // 0xE5 in the first byte marks the entry deleted; this is why listed names start with '_'
    // after ReplaceDeletedChar.
    name11[0] = '\xE5';
    return test::TFatImageBuilder::ShortEntry(name11, 0x20, cluster, size, 0, date);
}

/// A BMP file of size bytes whose header says so.
std::vector<std::byte> Bitmap(uint32_t size) {
    std::vector<std::byte> bmp = test::PatternBytes(size, 21);
    // 'BM', the file size at bytes 2 to 5 and a data offset of 54 at bytes 10 to 13, all
    // little-endian, form the header a bitmap check can test against the entry's size.
    bmp[0] = std::byte{'B'};
    bmp[1] = std::byte{'M'};
    for (int i = 0; i < 4; ++i) {
        bmp[2 + static_cast<size_t>(i)] = static_cast<std::byte>(size >> (8 * i));
        bmp[10 + static_cast<size_t>(i)] = static_cast<std::byte>(i == 0 ? 54 : 0);
    }
    return bmp;
}

TEST(FileGrade, EachDeletedFileIsGradedFromTheEvidenceOnTheVolume) {
    TFatImageBuilder image{TFatLayout{}};
    // FAT dates hold the year minus 1980 in bits 9 and up, the month in bits 5 to 8 and the day in
    // bits 0 to 4.
    constexpr uint16_t Older = (20 << 9) | (1 << 5) | 1; // 2000-01-01
    constexpr uint16_t Later = (24 << 9) | (1 << 5) | 1; // 2004-01-01
    image.WriteBytes(image.ClusterOffset(40), Bitmap(1024));
    image.WriteBytes(image.ClusterOffset(50), test::PatternBytes(1024, 5));
    const std::string text(512, 'a');
    image.WriteBytes(image.ClusterOffset(60), std::as_bytes(std::span(text.data(), text.size())));
    image.Chain({30});
    image.Chain({60});
    image.Chain({71});
    const TFatImageBuilder::TEntry entries[] = {
        DeletedEntry("OLDER   DAT", 10, 6 * 512, Older), // clusters 10 to 15
        DeletedEntry("NEWER   DAT", 13, 3 * 512, Later), // wrote over 13 to 15
        DeletedEntry("SAMEDAY DAT", 20, 2 * 512, Older), // inside SPAN's run, same day
        DeletedEntry("SPAN    DAT", 18, 6 * 512, Older), //
        TFatImageBuilder::ShortEntry("LIVE    DAT", 0x20, 30, 512),
        DeletedEntry("GONE    DAT", 30, 1024, Older), // its first cluster is LIVE's now
        DeletedEntry("PHOTO   BMP", 40, 1024, Older), // a whole bitmap
        DeletedEntry("BROKEN  BMP", 50, 1024, Older), // no bitmap at all
        DeletedEntry("EMPTY   TXT", 0, 0, Older),
        TFatImageBuilder::ShortEntry("NOTES   TXT", 0x20, 60, 512),
        DeletedEntry("DRAFT   TXT", 60, 512, Older), // text, but NOTES.TXT's now
        TFatImageBuilder::ShortEntry("HOLDER  DAT", 0x20, 71, 512),
        DeletedEntry("SPLIT   DAT", 70, 3 * 512, Older), // read around HOLDER.DAT
    };
    image.WriteEntries(image.RootSlot(0), entries);
    test::TBuiltVolume volume(image.Take());
    ASSERT_TRUE(volume.Opened);
    ASSERT_GT(volume.Drive.FATInUse, 0);

    // NEWER later wrote over 13 to 15, so OLDER is Partial and NEWER Likely. LIVE owns 30, making
    // GONE Overwritten, and NOTES owns 60, making DRAFT Overwritten. PHOTO's header matches its
    // size, so it is Verified, while BROKEN's bytes hold no bitmap. SPLIT reads past HOLDER's 71.
    const std::pair<const char*, fat::TGrade> expected[] = {
        {"_LDER.DAT", fat::TGrade::Partial},     {"_EWER.DAT", fat::TGrade::Likely},
        {"_AMEDAY.DAT", fat::TGrade::Likely},    {"_PAN.DAT", fat::TGrade::Likely},
        {"_ONE.DAT", fat::TGrade::Overwritten},  {"_HOTO.BMP", fat::TGrade::Verified},
        {"_ROKEN.BMP", fat::TGrade::Partial},    {"_MPTY.TXT", fat::TGrade::Likely},
        {"_RAFT.TXT", fat::TGrade::Overwritten}, {"_PLIT.DAT", fat::TGrade::Likely},
    };
    // The picture of the clusters each is read from and passes over.
    using enum fat::TClusterUse;
    // One cell for each cluster passed over: SPLIT reads 70, skips 71 as Taken and reads 72 and 73
    // for its three clusters; GONE's first cluster is Contested with LIVE's; EMPTY has no
    // clusters.
    const std::pair<const char*, std::vector<fat::TClusterUse>> maps[] = {
        {"_LDER.DAT", {Read, Read, Read, Contested, Contested, Contested}},
        {"_ONE.DAT", {Contested, Read}},
        {"_PLIT.DAT", {Read, Taken, Read, Read}},
        {"_MPTY.TXT", {}},
    };
    int graded = 0;
    volume.Deleted().ForEach(
        [&](devices::TCustomItem& item) {
            const auto* file = dynamic_cast<const fat::TFATFile*>(&item);
            const std::string shown = devices::ReplaceDeletedChar(item);
            for (const auto& [name, grade] : expected) {
                // Items that are not TFATFile, or whose names are not in the table, are skipped
                // without failing.
                if (file && shown == name) {
                    EXPECT_EQ(volume.Drive.GradeOf(*file, 0), grade) << name;
                    ++graded;
                }
            }
            for (const auto& [name, cells] : maps) {
                if (file && shown == name) {
                    EXPECT_EQ(volume.Drive.ClusterMapOf(*file, 0).Cells, cells) << name;
                }
            }
            return true;
        },
        true, false, true);
    // Each of the 10 expected names must be matched once while walking the Deleted list.
    EXPECT_EQ(graded, 10) << "every deleted entry is listed under Deleted";
}

} // namespace
} // namespace tw
