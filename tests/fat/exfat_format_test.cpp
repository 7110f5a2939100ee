// exFAT boot sectors, boot region checksums and file entry sets, held against the bytes of a
// real volume as its formatter and its driver wrote them.
#include "format/exfat_format.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace tw {
namespace {

using namespace fat::exfat;
using TBytes = std::vector<std::byte>;

// Turns lowercase hex digit pairs into bytes and skips every other character, so spaces can group
// digits freely; uppercase 'A' to 'F' are skipped too, and a trailing odd digit is dropped because
// it stays pending in high. Example: "0a 1" gives the single byte 0x0A.
TBytes Hex(std::string_view text) {
    TBytes bytes;
    int high = -1;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) {
            continue;
        }
        // The first digit of a pair waits in high; the second joins it, so 'e' then 'b' gives 0xE
        // << 4 | 0xB = 0xEB, and high goes back to -1.
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::byte>(high << 4 | digit));
            high = -1;
        }
    }
    return bytes;
}

// Writes value little-endian into width bytes starting at at, dropping any bits above 8 * width. b
// must already hold at + width bytes because nothing is resized. Example: Put(b, 0, 0x1234, 2)
// sets b[0] = 0x34 and b[1] = 0x12.
void Put(TBytes& b, size_t at, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        b[at + i] = static_cast<std::byte>(value >> (8 * i));
    }
}

// Reads the little-endian 16-bit value stored at at and at + 1, the inverse of Put with width 2.
uint16_t Get16(const TBytes& b, size_t at) {
    return static_cast<uint16_t>(std::to_integer<unsigned>(b[at]) |
                                 std::to_integer<unsigned>(b[at + 1]) << 8);
}

// ---------------------------------------------------------------------------------------------
// Boot sector and boot region

/// The boot sector of a 64 MiB volume: 512-byte sectors, 4 KiB clusters, one FAT at sector
/// 2048 of 128 sectors, 15872 clusters from sector 4096 filling the volume to its last sector,
/// the root folder at cluster 5. Bytes 112 to 509 are zero.
TBytes RealBootSector() {
    // The hex covers only the start of the sector; the resize zero-fills the rest before the two
    // signature bytes are set.
    TBytes sector = Hex("eb76904558464154202020000000000000000000000000000000000000000000"
                        "0000000000000000000000000000000000000000000000000000000000000000"
                        "00000000000000000000020000000000000800008000000000100000003e0000"
                        "05000000c6f19eff0001000009030180");
    sector.resize(512);
    // The 0x55, 0xAA signature at 510 and 511 is required: the recognition test below refuses the
    // sector when either byte changes.
    sector[510] = std::byte{0x55};
    sector[511] = std::byte{0xAA};
    return sector;
}

/// The real volume's main boot region: its boot sector, eight empty extended boot sectors
/// with their signatures, the OEM parameters sector all 0xFF, a zero sector, and the checksum
/// sector mkfs.exfat wrote.
TBytes RealBootRegion() {
    // Twelve 512-byte sectors: 0 is the boot sector, 1 to 8 are the extended boot sectors, 9 holds
    // the OEM parameters, 10 is zero and 11 holds the checksum.
    TBytes region = RealBootSector();
    region.resize(12 * 512);
    for (size_t s = 1; s <= 8; ++s) {
        // Written little-endian, 0xAA550000 puts 0x55 and 0xAA in the last two bytes of each
        // extended boot sector.
        Put(region, s * 512 + 508, 0xAA550000, 4);
    }
    std::fill(region.begin() + 9 * 512, region.begin() + 10 * 512, std::byte{0xFF});
    // The checksum sector holds one 32-bit value repeated 128 times, each copy little-endian.
    for (size_t at = 11 * 512; at < 12 * 512; at += 4) {
        Put(region, at, 0x02256C37, 4);
    }
    return region;
}

// The expected values follow from the layout: 131072 sectors of 512 bytes is 64 MiB; shifts of 9
// and 3 give 8 sectors and 4096 bytes per cluster; 4096 + 15872 × 8 = 131072, so the heap ends at
// the volume's last sector.
TEST(ExFatBootSector, ReadsTheLayoutOfARealVolume) {
    const TBytes sector = RealBootSector();
    EXPECT_TRUE(IsExFatBootSector(sector));
    const TExFatParse parse = ParseExFatBootSector(sector);
    ASSERT_TRUE(parse.Ok()) << parse.Error;
    const TExFatLayout& l = parse.Layout;
    EXPECT_EQ(l.VolumeLength, 131072u);
    EXPECT_EQ(l.FatOffset, 2048u);
    EXPECT_EQ(l.FatLength, 128u);
    EXPECT_EQ(l.ClusterHeapOffset, 4096u);
    EXPECT_EQ(l.ClusterCount, 15872u);
    EXPECT_EQ(l.RootCluster, 5u);
    EXPECT_EQ(l.SerialNumber, 0xFF9EF1C6u);
    EXPECT_EQ(l.VolumeFlags, 0u);
    EXPECT_EQ(l.NumberOfFats, 1u);
    EXPECT_EQ(l.BytesPerSector(), 512u);
    EXPECT_EQ(l.SectorsPerCluster(), 8u);
    EXPECT_EQ(l.BytesPerCluster(), 4096u);
}

// Each case changes one byte and says whether the sector is still recognised. Bytes 3 to 10 must
// keep the name, 11 through 63 must stay zero, and 510 and 511 must keep the signature, while byte
// 64, just past the zeros, may take any value.
TEST(ExFatBootSector, RecognisesOnlyTheNameSignatureAndZeroedBpb) {
    struct TCase {
        const char* What;
        size_t At;
        uint8_t Value;
        bool Recognised;
    };
    for (const TCase& c :
         {TCase{"another name", 3, 'F', false}, TCase{"the name's last space", 10, 0, false},
          TCase{"no signature", 510, 0, false}, TCase{"half a signature", 511, 0x55, false},
          TCase{"a FAT BPB's first byte", 11, 0x02, false},
          TCase{"the last zero byte", 63, 0x01, false},
          TCase{"a partition offset after the zeros", 64, 0x3F, true}}) {
        SCOPED_TRACE(c.What);
        // Each case starts from a fresh copy, so only one byte differs from the real sector.
        TBytes sector = RealBootSector();
        sector[c.At] = std::byte{c.Value};
        EXPECT_EQ(IsExFatBootSector(sector), c.Recognised);
    }
    const TBytes sector = RealBootSector();
    // A 511-byte span is one byte short of a sector; both the recogniser and the parser must
    // refuse it instead of reading byte 511.
    EXPECT_FALSE(IsExFatBootSector(std::span(sector).first(511)));
    EXPECT_FALSE(ParseExFatBootSector(std::span(sector).first(511)).Ok());
}

/// The fields of a layout, written over the real boot sector.
struct TFields {
    // The defaults are the real sector's own values, so SectorOf on default fields gives back the
    // real sector and each case changes only the fields it tests.
    uint64_t VolumeLength = 131072;
    uint32_t FatOffset = 2048;
    uint32_t FatLength = 128;
    uint32_t HeapOffset = 4096;
    uint32_t Clusters = 15872;
    uint32_t Root = 5;
    uint8_t SectorShift = 9;
    uint8_t ClusterShift = 3;
    uint8_t Fats = 1;
};

// Writes each field at its BootField offset over the real sector, so the name, the signature and
// the other bytes stay valid. The widths are 8 for the volume length, 4 for offsets, lengths and
// cluster numbers, and 1 for the shifts and the FAT count.
TBytes SectorOf(const TFields& f) {
    TBytes s = RealBootSector();
    Put(s, BootField::VolumeLength, f.VolumeLength, 8);
    Put(s, BootField::FatOffset, f.FatOffset, 4);
    Put(s, BootField::FatLength, f.FatLength, 4);
    Put(s, BootField::ClusterHeapOffset, f.HeapOffset, 4);
    Put(s, BootField::ClusterCount, f.Clusters, 4);
    Put(s, BootField::FirstClusterOfRoot, f.Root, 4);
    Put(s, BootField::BytesPerSectorShift, f.SectorShift, 1);
    Put(s, BootField::SectorsPerClusterShift, f.ClusterShift, 1);
    Put(s, BootField::NumberOfFats, f.Fats, 1);
    return s;
}

TEST(ExFatBootSector, HoldsTheLayoutToEachLimitOfTheFormat) {
    struct TCase {
        const char* What;
        void (*Change)(TFields&);
        /// A word of the refusal; nullptr when the layout is sound.
        const char* Refusal;
    };
    // Worked limits: sectors of 512 to 4096 bytes and clusters up to 2^25 bytes are accepted
    // (shifts 9 + 17 and 12 + 14 both give 64 MiB and are refused); the FAT may start at sector
    // 24, just after sectors 0 to 23; 125 FAT sectors hold 16000 entries, enough for 15872
    // clusters plus 2, while 124 hold only 15872; roots 2 and 15873 are the first and last cluster
    // numbers; 15873 clusters end at sector 4096 + 15873 × 8 = 131080, past 131072.
    const TCase cases[] = {
        {"512 KiB volume", // under the format's 1 MiB minimum, as small images are
         [](TFields& f) { f = {1024, 24, 8, 32, 992, 2, 9, 0, 1}; }, nullptr},
        {"4096-byte sectors, 32 MiB clusters",
         [](TFields& f) { f.SectorShift = 12, f.ClusterShift = 13, f.Clusters = 15; }, nullptr},
        {"two FATs ending where the heap starts",
         [](TFields& f) { f.Fats = 2, f.FatLength = 1024; }, nullptr},
        {"FAT right after the backup boot region", [](TFields& f) { f.FatOffset = 24; }, nullptr},
        {"FAT just long enough", [](TFields& f) { f.FatLength = 125; }, nullptr},
        {"root in the first cluster", [](TFields& f) { f.Root = 2; }, nullptr},
        {"root in the last cluster", [](TFields& f) { f.Root = 15873; }, nullptr},
        {"most clusters, 32 MiB each, to the volume's end",
         [](TFields& f) {
             // 0xFFFFFFF5 clusters of 2^16 sectors end exactly at the volume's end. The FAT of
             // 0x2000000 sectors holds 2^32 entries and ends at sector 0x2000800, before the heap
             // at 0x2001000.
             f = {0x2001000 + (uint64_t{0xFFFFFFF5} << 16),
                  2048,
                  0x2000000,
                  0x2001000,
                  0xFFFFFFF5,
                  2,
                  9,
                  16,
                  1};
         },
         nullptr},
        {"256-byte sectors", [](TFields& f) { f.SectorShift = 8; }, "sector size"},
        {"8 KiB sectors", [](TFields& f) { f.SectorShift = 13; }, "sector size"},
        {"64 MiB clusters of 512-byte sectors", [](TFields& f) { f.ClusterShift = 17; }, "32 MiB"},
        {"64 MiB clusters of 4096-byte sectors",
         [](TFields& f) { f.SectorShift = 12, f.ClusterShift = 14, f.Clusters = 1; }, "32 MiB"},
        {"no FAT", [](TFields& f) { f.Fats = 0; }, "0 FATs"},
        {"three FATs", [](TFields& f) { f.Fats = 3; }, "3 FATs"},
        {"FAT inside the backup boot region", [](TFields& f) { f.FatOffset = 23; }, "boot regions"},
        {"FAT of no sectors", [](TFields& f) { f.FatLength = 0; }, "no sectors"},
        {"heap over the FAT's last sector", [](TFields& f) { f.HeapOffset = 2048 + 127; },
         "inside the FATs"},
        {"heap over the second FAT", [](TFields& f) { f.Fats = 2, f.HeapOffset = 2048 + 255; },
         "inside the FATs"},
        {"no clusters", [](TFields& f) { f.Clusters = 0; }, "no clusters"},
        {"one cluster past the end", [](TFields& f) { f.Clusters = 15873; },
         "past the volume's end"},
        {"volume one sector short", [](TFields& f) { f.VolumeLength = 131071; },
         "past the volume's end"},
        {"heap end beyond 32 bits, one sector short",
         [](TFields& f) {
             // The volume end is near 2^48 sectors, so the heap-end check must be done in 64 bits;
             // in 32 bits the sum would wrap and the one missing sector would go unseen.
             f = {0x2001000 + (uint64_t{0xFFFFFFF5} << 16) - 1,
                  2048,
                  0x2000000,
                  0x2001000,
                  0xFFFFFFF5,
                  2,
                  9,
                  16,
                  1};
         },
         "past the volume's end"},
        {"cluster numbers reaching the FAT's end marks",
         [](TFields& f) {
             // The volume length is all ones, so the heap end cannot be what is refused. With
             // 0xFFFFFFF6 clusters the last cluster number, count + 1, becomes 0xFFFFFFF7, one
             // more than the largest case that is accepted.
             f = {~uint64_t{0}, 2048, 0x2000000, 0x2001000, 0xFFFFFFF6, 2, 9, 16, 1};
         },
         "more clusters"},
        {"FAT a sector short", [](TFields& f) { f.FatLength = 124; }, "too short"},
        {"root cluster 0", [](TFields& f) { f.Root = 0; }, "outside the cluster heap"},
        {"root cluster 1", [](TFields& f) { f.Root = 1; }, "outside the cluster heap"},
        {"root past the last cluster", [](TFields& f) { f.Root = 15874; },
         "outside the cluster heap"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case starts from the real sector's fields and changes only what its lambda sets.
        TFields fields;
        c.Change(fields);
        const TExFatParse parse = ParseExFatBootSector(SectorOf(fields));
        if (c.Refusal == nullptr) {
            EXPECT_TRUE(parse.Ok()) << parse.Error;
        } else {
            // The refusal word is matched as a substring of Error, so the rest of the message can
            // change; an empty Error fails the match just as a wrong word does.
            EXPECT_NE(parse.Error.find(c.Refusal), std::string::npos) << parse.Error;
        }
    }
}

TEST(BootRegionChecksum, MatchesTheChecksumSectorOfARealVolume) {
    const TBytes region = RealBootRegion();
    // The second argument is the sector size. Sectors 0 to 10 must sum to the value RealBootRegion
    // repeated through sector 11.
    EXPECT_EQ(BootRegionChecksum(region, 512), 0x02256C37u);
    EXPECT_TRUE(BootRegionChecksumHolds(region, 512));
}

TEST(BootRegionChecksum, LeavesOutVolumeFlagsAndPercentInUseAlone) {
    struct TCase {
        size_t At;
        bool Holds;
    };
    // Offsets 106 and 107 (VolumeFlags) and 112 (PercentInUse) are left out of the sum. Their
    // neighbours 105, 108, 111 and 113, and the last byte of sector 10, are counted; 11 × 512 and
    // 12 × 512 − 1 lie in the checksum sector itself, so a change there no longer matches the
    // computed sum.
    for (const TCase& c :
         {TCase{106, true}, TCase{107, true}, TCase{112, true}, TCase{105, false},
          TCase{108, false}, TCase{111, false}, TCase{113, false}, TCase{11 * 512 - 1, false},
          TCase{11 * 512, false}, TCase{12 * 512 - 1, false}}) {
        SCOPED_TRACE(c.At);
        TBytes region = RealBootRegion();
        // XOR with 0x01 changes exactly one bit whatever the byte held, so each case differs in
        // one byte only.
        region[c.At] ^= std::byte{0x01};
        EXPECT_EQ(BootRegionChecksumHolds(region, 512), c.Holds);
    }
}

TEST(BootRegionChecksum, ReadsSectorsOfTheGivenSize) {
    // The region is 12 sectors of 1024 bytes. The boot sector still states 512-byte sectors, which
    // shows the checksum follows the size it is given and not the sector's field.
    TBytes region = RealBootSector();
    region.resize(12 * 1024);
    region[11 * 1024 - 1] = std::byte{0x42}; // the last byte of sector 10
    const uint32_t checksum = BootRegionChecksum(region, 1024);
    for (size_t at = 11 * 1024; at < 12 * 1024; at += 4) {
        Put(region, at, checksum, 4);
    }
    EXPECT_TRUE(BootRegionChecksumHolds(region, 1024));
    // Read as 512-byte sectors, the checksum sector starts at 11 × 512, where this region holds
    // zeros, so the stored value does not match.
    EXPECT_FALSE(BootRegionChecksumHolds(region, 512));
    // One byte short of 12 full sectors is refused.
    EXPECT_FALSE(BootRegionChecksumHolds(std::span(region).first(12 * 1024 - 1), 1024));
    // The last byte of sector 10 is counted, so changing it after the checksum was stored breaks
    // the match.
    region[11 * 1024 - 1] = std::byte{0x43};
    EXPECT_FALSE(BootRegionChecksumHolds(region, 1024));
}

// ---------------------------------------------------------------------------------------------
// Entry sets

/// A set of the real volume's root folder as it stands on disk.
struct TRealSet {
    // Three records as hex, each RecordBytes long; Checksum is the value stored in bytes 2 and 3
    // of the first record.
    const char* Records;
    uint16_t Checksum;
    const char* Name;
    bool Deleted;
    uint32_t FirstCluster;
    uint64_t Length;
};

// The first set is deleted and the second live, so both states are decoded from bytes a real
// driver wrote.
const TRealSet RealSets[] = {
    {"050297852000000071898d5d71898d5d71898d5d000080808000000000000000"
     "40030005b2ac0000803801000000000000000000060000008038010000000000"
     "410061002e00620069006e000000000000000000000000000000000000000000",
     0x8597, "a.bin", true, 6, 80000},
    {"85025e002000000071898d5d71898d5d71898d5d000080808000000000000000"
     "c003000532ad00007011010000000000000000001a0000007011010000000000"
     "c10062002e00620069006e000000000000000000000000000000000000000000",
     0x005E, "b.bin", false, 26, 70000},
};

TEST(EntrySet, DecodesTheSetsOfARealVolume) {
    for (const TRealSet& real : RealSets) {
        SCOPED_TRACE(real.Name);
        const TBytes records = Hex(real.Records);
        ASSERT_EQ(records.size(), 3 * RecordBytes);
        EXPECT_EQ(EntrySetRecords(records), 3u);
        // The checksum stored on disk and the computed one must both equal the known value, for
        // the deleted set as well as the live one.
        EXPECT_EQ(Get16(records, 2), real.Checksum);
        EXPECT_EQ(EntrySetChecksum(records), real.Checksum);
        const auto set = DecodeEntrySet(records);
        ASSERT_TRUE(set.has_value());
        EXPECT_EQ(set->Name, real.Name);
        EXPECT_EQ(set->Deleted, real.Deleted);
        EXPECT_EQ(set->FirstCluster, real.FirstCluster);
        EXPECT_EQ(set->DataLength, real.Length);
        // Both sets have as much valid data as data.
        EXPECT_EQ(set->ValidDataLength, real.Length);
        EXPECT_TRUE(set->Contiguous);
        EXPECT_EQ(set->Attributes, 0x20u);
        EXPECT_EQ(set->Modified, 0x5D8D8971u);
        EXPECT_EQ(set->ModifiedUtcOffset, 0x80u);
    }
}

// EntrySetRecords reads only the first record's type and secondary count. A file type, live 0x85
// or deleted 0x05, with a count from 2 to 18 gives count + 1 records; 18 is one stream and 17 name
// records, 17 × 15 = 255 units. Counts of 1 or 19 and every other type give 0.
TEST(EntrySetRecords, CountsFileEntriesWithRoomForAStreamAndAName) {
    struct TCase {
        uint8_t Type;
        uint8_t SecondaryCount;
        size_t Records;
    };
    for (const TCase& c :
         {TCase{0x85, 2, 3}, TCase{0x05, 2, 3}, TCase{0x85, 18, 19}, TCase{0x05, 18, 19},
          TCase{0x85, 1, 0}, TCase{0x85, 19, 0}, TCase{0xC0, 2, 0}, TCase{0x81, 2, 0},
          TCase{0x83, 2, 0}, TCase{0x00, 2, 0}, TCase{0x04, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << std::hex << +c.Type << " " << +c.SecondaryCount);
        // Only one record is passed, yet a count of 3 is expected, so the result depends on the
        // first record alone and not on how many records follow it.
        TBytes record(RecordBytes);
        record[0] = std::byte{c.Type};
        record[1] = std::byte{c.SecondaryCount};
        EXPECT_EQ(EntrySetRecords(record), c.Records);
    }
}

/// A file's set as a live volume writes it; deleting clears the in-use bits afterwards and
/// keeps the checksum.
struct TSetFields {
    // A Flags value of 0x01 decodes as not contiguous and 0x03 as contiguous (see the tests
    // below), so the 0x02 bit is what sets Contiguous.
    std::u16string Name = u"report.txt";
    uint8_t Flags = 0x01;
    uint32_t FirstCluster = 40;
    uint64_t DataLength = 5000;
    uint64_t ValidDataLength = 5000;
    bool Deleted = false;
};

// Stores the set's checksum in bytes 2 and 3 of the file record. Every change needs it afterwards,
// or DecodeEntrySet refuses the set, as the cases changed after the checksum show.
void Seal(TBytes& set) {
    Put(set, 2, EntrySetChecksum(set), 2);
}

TBytes BuildSet(const TSetFields& s) {
    // Rounds up to whole name records of 15 units: 10 units need 1 record, 16 need 2, 255 need 17.
    const size_t names = (s.Name.size() + 14) / 15;
    TBytes set((2 + names) * RecordBytes);
    Put(set, 0, EntryType::File, 1);
    // The secondary count is the stream record plus the name records.
    Put(set, 1, 1 + names, 1);
    // Read back as Attributes in the field test below.
    Put(set, 4, 0x0021, 2);
    Put(set, 8, 0x5D8D8971, 4);  // created
    Put(set, 12, 0x5D8E9A02, 4); // modified
    Put(set, 16, 0x5D8F0000, 4); // accessed
    // Of bytes 20 to 24, only 21 (Modified10ms) and 23 (ModifiedUtcOffset) are read back in these
    // tests.
    Put(set, 20, 0x07, 1);
    Put(set, 21, 0x63, 1);
    Put(set, 22, 0x81, 1);
    Put(set, 23, 0x9C, 1);
    Put(set, 24, 0x85, 1);
    Put(set, 32, EntryType::StreamExtension, 1);
    Put(set, 33, s.Flags, 1);
    // The name length counts UTF-16 units, not characters, so a surrogate pair counts as 2.
    Put(set, 35, s.Name.size(), 1);
    Put(set, 36, 0xBEEF, 2); // the name hash is not checked
    Put(set, 40, s.ValidDataLength, 8);
    Put(set, 52, s.FirstCluster, 4);
    Put(set, 56, s.DataLength, 8);
    for (size_t r = 0; r < names; ++r) {
        Put(set, (2 + r) * RecordBytes, EntryType::FileName, 1);
    }
    for (size_t u = 0; u < s.Name.size(); ++u) {
        // Unit u goes to name record 2 + u / 15, after that record's 2-byte header. Example: unit
        // 15 is written at byte 2 of record 3, the first unit of the second name record.
        Put(set, (2 + u / 15) * RecordBytes + 2 + 2 * (u % 15), s.Name[u], 2);
    }
    // The checksum is computed while every type byte still has its in-use bit set.
    Seal(set);
    if (s.Deleted) {
        for (size_t at = 0; at < set.size(); at += RecordBytes) {
            // The same bit is cleared in every record, file, stream and name records alike.
            set[at] &= ~std::byte{EntryType::InUse};
        }
    }
    return set;
}

TEST(EntrySet, DecodesNamesOfEveryLength) {
    struct TCase {
        const char* What;
        std::u16string Name;
        std::string Expected;
        size_t Records;
        bool Deleted;
    };
    // Records: 1 or 15 units fit one name record (3 records); 16 units need a second (4); 255 need
    // 17 (19). The emoji is units 14 and 15, so its pair is split across two name records, and the
    // decoder must join them before the name is turned into UTF-8.
    const TCase cases[] = {
        {"one character", u"x", "x", 3, false},
        {"one full name entry", std::u16string(15, u'f'), std::string(15, 'f'), 3, false},
        {"one unit into a second entry", std::u16string(16, u's'), std::string(16, 's'), 4, true},
        {"255 characters", std::u16string(255, u'n'), std::string(255, 'n'), 19, true},
        {"Chinese", u"照片备份.jpg", "照片备份.jpg", 3, false},
        {"a surrogate pair split between two name entries",
         std::u16string(14, u'e') + u"\U0001F600", std::string(14, 'e') + "\U0001F600", 4, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TSetFields fields;
        fields.Name = c.Name;
        fields.Deleted = c.Deleted;
        const TBytes records = BuildSet(fields);
        ASSERT_EQ(EntrySetRecords(records), c.Records);
        const auto set = DecodeEntrySet(records);
        ASSERT_TRUE(set.has_value());
        EXPECT_EQ(set->Name, c.Expected);
        EXPECT_EQ(set->Deleted, c.Deleted);
    }
}

TEST(EntrySet, ReadsEachFieldFromItsOwnOffset) {
    TSetFields fields;
    // Each field gets a distinct value so a field read from the wrong offset shows up. The two
    // lengths need their high 32 bits, which catches a length read as 32 bits.
    fields.Flags = 0x03;
    fields.FirstCluster = 0x01020304;
    fields.DataLength = 0x0000000500000000;
    fields.ValidDataLength = 0x0000000400000001;
    const auto set = DecodeEntrySet(BuildSet(fields));
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->Attributes, 0x0021u);
    EXPECT_EQ(set->Created, 0x5D8D8971u);
    EXPECT_EQ(set->Modified, 0x5D8E9A02u);
    EXPECT_EQ(set->Accessed, 0x5D8F0000u);
    EXPECT_EQ(set->Modified10ms, 0x63u);
    EXPECT_EQ(set->ModifiedUtcOffset, 0x9Cu);
    EXPECT_TRUE(set->Contiguous);
    EXPECT_EQ(set->FirstCluster, 0x01020304u);
    EXPECT_EQ(set->DataLength, 0x0000000500000000u);
    EXPECT_EQ(set->ValidDataLength, 0x0000000400000001u);
    EXPECT_FALSE(set->Deleted);
}

/// Appends one secondary entry of type to a built set and counts it in the file entry.
void Append(TBytes& set, uint8_t type) {
    // The new record is zero except for its type. The caller must Seal afterwards, since the
    // checksum is not updated here.
    set.resize(set.size() + RecordBytes);
    Put(set, set.size() - RecordBytes, type, 1);
    // Raises the secondary count so it still matches the records present; otherwise the set would
    // be refused for a count mismatch.
    set[1] = static_cast<std::byte>(std::to_integer<uint8_t>(set[1]) + 1);
}

TEST(EntrySet, AcceptsWhatTheFormatAllows) {
    struct TCase {
        const char* What;
        bool Deleted;
        void (*Change)(TBytes&);
    };
    // Each change is resealed and must still decode. A vendor entry is accepted only in the same
    // live or deleted state as the set; an extra name record is accepted though the name fits in
    // one; an empty file clears the flags (33), the valid length (40), the first cluster (52) and
    // the length (56) all together.
    const TCase cases[] = {
        {"a vendor entry after the name", false, [](TBytes& s) { Append(s, 0xE0); }},
        {"a deleted vendor entry after a deleted name", true, [](TBytes& s) { Append(s, 0x60); }},
        {"an extra name entry", false, [](TBytes& s) { Append(s, EntryType::FileName); }},
        {"an empty file with nothing allocated", false,
         [](TBytes& s) {
             Put(s, 33, 0, 1);
             Put(s, 40, 0, 8);
             Put(s, 52, 0, 4);
             Put(s, 56, 0, 8);
         }},
        {"less valid data than data", false, [](TBytes& s) { Put(s, 40, 4999, 8); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TSetFields fields;
        fields.Deleted = c.Deleted;
        TBytes records = BuildSet(fields);
        c.Change(records);
        Seal(records);
        const auto set = DecodeEntrySet(records);
        ASSERT_TRUE(set.has_value());
        EXPECT_EQ(set->Deleted, c.Deleted);
        // The default Flags of 0x01 and the cleared flags both leave the 0x02 bit unset, so no
        // case is contiguous.
        EXPECT_FALSE(set->Contiguous);
        EXPECT_FALSE(set->Name.empty());
    }
}

TEST(EntrySet, RefusesRecordsThatAreNoSoundSet) {
    struct TCase {
        const char* What;
        bool Deleted;
        void (*Change)(TBytes&);
        /// The checksum is computed again after the change.
        bool Reseal;
    };
    // Byte 66 is the first name unit (record 2 at 64, after its 2-byte header). A name length of
    // 16 needs two name records where the set has one. When Reseal is false the old checksum
    // stays, so the checksum or the record count is what must refuse the set. A secondary count of
    // 1 leaves no room for a name, and replacing the file type leaves no file entry.
    const TCase cases[] = {
        {"a name changed after the checksum", false, [](TBytes& s) { Put(s, 66, 'R', 1); }, false},
        {"a deleted name changed after the checksum", true, [](TBytes& s) { Put(s, 66, 'R', 1); },
         false},
        {"a deleted stream in a live set", false, [](TBytes& s) { Put(s, 32, 0x40, 1); }, true},
        {"a live stream in a deleted set", true, [](TBytes& s) { Put(s, 32, 0xC0, 1); }, true},
        {"a live name in a deleted set", true, [](TBytes& s) { Put(s, 64, 0xC1, 1); }, true},
        {"a deleted vendor entry in a live set", false, [](TBytes& s) { Append(s, 0x60); }, true},
        {"a name entry where the stream belongs", false, [](TBytes& s) { Put(s, 32, 0xC1, 1); },
         true},
        {"a vendor entry where the name belongs", false, [](TBytes& s) { Put(s, 64, 0xE0, 1); },
         true},
        {"a primary entry among the secondaries", false,
         [](TBytes& s) { Append(s, EntryType::VolumeLabel); }, true},
        {"no name length", false, [](TBytes& s) { Put(s, 35, 0, 1); }, true},
        {"16 name units in a set cut to one name entry", false,
         [](TBytes& s) { Put(s, 35, 16, 1); }, true},
        {"a name starting with NUL", false, [](TBytes& s) { Put(s, 66, 0, 2); }, true},
        {"more valid data than data", false, [](TBytes& s) { Put(s, 40, 5001, 8); }, true},
        {"a first cluster though nothing is allocated", false,
         [](TBytes& s) {
             // Flags and both lengths say nothing is allocated, but cluster 40 stays.
             Put(s, 33, 0, 1);
             Put(s, 40, 0, 8);
             Put(s, 56, 0, 8);
         },
         true},
        {"a length though nothing is allocated", false,
         [](TBytes& s) {
             // Flags and first cluster say nothing is allocated, but both 5000-byte lengths stay.
             Put(s, 33, 0, 1);
             Put(s, 52, 0, 4);
         },
         true},
        {"one record fewer than the count", false, [](TBytes& s) { s.resize(s.size() - 32); },
         false},
        {"one record more than the count", false, [](TBytes& s) { s.resize(s.size() + 32); },
         false},
        {"a secondary count of 1", false, [](TBytes& s) { Put(s, 1, 1, 1); }, true},
        {"no file entry", false, [](TBytes& s) { Put(s, 0, EntryType::VolumeGuid, 1); }, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TSetFields fields;
        fields.Deleted = c.Deleted;
        TBytes records = BuildSet(fields);
        // Every case starts from a set that decodes, so a refusal comes from the change alone.
        ASSERT_TRUE(DecodeEntrySet(records).has_value());
        c.Change(records);
        if (c.Reseal) {
            Seal(records);
        }
        EXPECT_FALSE(DecodeEntrySet(records).has_value());
    }
}

TEST(UpCaseTable, ExpandsRunsOfUnchangedUnitsAndMapsTheRest) {
    // As formatters store it: 'a' .. 'c' become capitals, the 97 units before them and
    // the 0x80 after them stay, then 'é' (U+00E9) becomes 'É'; the rest is not stored.
    TBytes table;
    const auto unit = [&](uint16_t value) {
        table.push_back(static_cast<std::byte>(value & 0xFF));
        table.push_back(static_cast<std::byte>(value >> 8));
    };
    // A 0xFFFF unit followed by a count stands for that many units that map to themselves; any
    // other unit maps the next index. Trace: 97 units cover 0 to 0x60, 'A' to 'C' map 0x61 to
    // 0x63, the next run of 0xE9 − 0x64 units covers 0x64 to 0xE8, and 0xC9 maps 0xE9.
    unit(0xFFFF);
    unit(0x61);
    unit('A');
    unit('B');
    unit('C');
    unit(0xFFFF);
    unit(0xE9 - 0x64);
    unit(0xC9);
    const std::vector<char16_t> upper = DecodeUpCaseTable(table);
    ASSERT_EQ(upper.size(), 65536u);
    EXPECT_EQ(upper['a'], u'A');
    EXPECT_EQ(upper['c'], u'C');
    EXPECT_EQ(upper['d'], u'd');
    EXPECT_EQ(upper['A'], u'A');
    EXPECT_EQ(upper[0xE9], u'\u00C9');
    // Units past the stored table map to themselves.
    EXPECT_EQ(upper[0x4E2D], u'\u4E2D');
    // A table that names more units than UTF-16 has describes no volume.
    // Three runs of 32,767 units each.
    EXPECT_TRUE(DecodeUpCaseTable(Hex("ffff ff7f ffff ff7f ffff ff7f")).empty());
}

// Each step rotates the sum right by one bit and adds the next byte. One more byte, 0x03, would
// give 0x40000001 + 3 = 0x40000004.
TEST(UpCaseTable, ChecksumRotatesEachByteIn) {
    EXPECT_EQ(UpCaseTableChecksum(Hex("")), 0u);
    EXPECT_EQ(UpCaseTableChecksum(Hex("01")), 1u);
    // 1, rotated right to 0x80000000, plus 2.
    EXPECT_EQ(UpCaseTableChecksum(Hex("0102")), 0x80000002u);
}

} // namespace
} // namespace tw
