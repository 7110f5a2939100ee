/*
 * Tests the FAT lost-drive search from its single-sector tests up to whole-disk runs. Helpers at
 * the top build raw FAT sectors, directory entries and dot sectors in memory. Those sectors go
 * either straight to the static tests of TFATAnalyser or, through the Analyser fixture, to an
 * analyser that learns a volume's layout from sectors fed in disk order and rebuilds a drive from
 * it. The LostDrives fixture makes disk images once per suite with mkfs.fat, mtools and dd,
 * damages copies of them, and runs FindLostDrives over them. Later tests check range clamping,
 * cancelling, repeated boot sectors and read errors through the status dialog, the prompter and
 * the operation end.
 */
#include "devices/device.h"
#include "devices/drive_list.h"
#include "fat/fat_analyser.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/session.h"
#include "models/log.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "support/fake_source.h"
#include "support/fat_image_builder.h"
#include "support/image_tools.h"
#include "support/scripted_prompter.h"
#include "support/shared_images.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tw {
namespace {

using fat::TFATAnalyser;
using TSector = std::vector<std::byte>;
using TEntry = test::TFatImageBuilder::TEntry;

// Name given to a drive rebuilt without a boot sector; the analyser and search tests compare drive
// names with it.
constexpr const char* RebuiltName = "DRIVE (without BootSec)";

// Stores the low 16 bits of v little-endian at byte offset `at`; any higher bits are dropped.
void Put16(TSector& s, size_t at, uint32_t v) {
    s[at] = static_cast<std::byte>(v & 0xFF);
    s[at + 1] = static_cast<std::byte>((v >> 8) & 0xFF);
}
void Put32(TSector& s, size_t at, uint32_t v) {
    // Low half first, so the 32-bit value lands little-endian.
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}
// Writes FAT12 entry `index`, which begins at byte index × 1.5, and leaves the neighbouring
// entry's nibble that shares a byte with it.
void Put12(TSector& s, uint32_t index, uint32_t v) {
    // Index 2 starts at byte 3 and index 3 at byte 4, so byte 4 holds the top nibble of entry 2
    // and the low nibble of entry 3.
    const size_t at = index + index / 2;
    uint32_t word = fat::LoadLE16(s, at);
    // Odd entries own the upper 12 bits of the 16-bit word and even entries the lower 12. The
    // nibble that belongs to the other entry is kept from the word that was read.
    word = (index & 1) != 0 ? (word & 0x000F) | (v << 4) : (word & 0xF000) | (v & 0xFFF);
    Put16(s, at, word);
}

/// A FAT sector whose entries from `from` on hold first, first + 1, ... (count links), the
/// rest free; with start, the two reserved entries carry media byte 0xF8.
TSector FatSector(int bits, bool start, uint32_t first, uint32_t count) {
    TSector s(512);
    // The two reserved entries of a FAT start take slots 0 and 1, so the links begin at entry 2.
    const uint32_t from = start ? 2 : 0;
    // Writes entry j in the width `bits` selects. Any value other than 32 or 16 is treated as
    // FAT12.
    auto put = [&](uint32_t j, uint32_t v) {
        if (bits == 32) {
            Put32(s, 4 * j, v);
        } else if (bits == 16) {
            Put16(s, 2 * j, v);
        } else {
            Put12(s, j, v);
        }
    };
    if (start) {
        // For FAT12 the entries 0xFF8 and 0xFFF pack into bytes F8 FF FF, as
        // Fat12EntriesUnpackFromOneAndAHalfBytes checks.
        put(0, bits == 32 ? 0x0FFFFFF8 : bits == 16 ? 0xFFF8 : 0xFF8);
        put(1, bits == 32 ? 0x0FFFFFFF : bits == 16 ? 0xFFFF : 0xFFF);
    }
    // Entry from + i holds first + i. For example, FatSector(16, false, 10, 18) fills entries
    // 0..17 with 10..27, and everything past them stays 0 (free).
    for (uint32_t i = 0; i < count; ++i) {
        put(from + i, first + i);
    }
    return s;
}

// FAT's packed time: hours from bit 11, minutes from bit 5, and seconds halved in bits 0-4, so the
// 5 stands for 10 seconds.
constexpr uint16_t NoonTime = (12 << 11) | (30 << 5) | 5;
// FAT's packed date: years since 1980 from bit 9, month from bit 5, day in bits 0-4.
constexpr uint16_t SomeDate = ((2020 - 1980) << 9) | (5 << 5) | 17;

TEntry FileEntry(int k) {
    // Eight name characters plus a three-character extension, for example "FILE15  TXT" for k = 5.
    const std::string name = "FILE" + std::to_string(10 + k) + "  TXT";
    // Archive attribute 0x20, first cluster 3 + k and size 1000 bytes, with valid write time and
    // date.
    return test::TFatImageBuilder::ShortEntry(name, 0x20, 3 + k, 1000, NoonTime, SomeDate);
}
TEntry LabelEntry() {
    // Attribute 0x08 marks a volume label; it has no cluster and no size.
    return test::TFatImageBuilder::ShortEntry("VOLUME     ", 0x08, 0, 0, NoonTime, SomeDate);
}

TSector FromEntries(const std::vector<TEntry>& entries) {
    TSector s(512);
    // Stops at 16 entries, which is what fits in 512 bytes; further entries are ignored. The slots
    // left unfilled stay zero.
    for (size_t i = 0; i < entries.size() && i < 16; ++i) {
        std::copy(entries[i].begin(), entries[i].end(), s.begin() + static_cast<long>(32 * i));
    }
    return s;
}

/// 16 plausible entries; with label, the first is a volume label.
std::vector<TEntry> DirEntries(bool label) {
    std::vector<TEntry> entries;
    for (int k = 0; k < 16; ++k) {
        // Names and clusters differ per k, so no two entries are the same.
        entries.push_back(k == 0 && label ? LabelEntry() : FileEntry(k));
    }
    return entries;
}

/// A sub-directory's first sector: "." naming cluster, "..", nothing else.
TSector DotSector(uint32_t cluster) {
    // The "." entry carries the directory's own cluster with attribute 0x10. The ".." entry
    // carries cluster 0, and all later entries are zero.
    return FromEntries({test::TFatImageBuilder::ShortEntry(".          ", 0x10, cluster, 0),
                        test::TFatImageBuilder::ShortEntry("..         ", 0x10, 0, 0)});
}

// Only the jump byte, the sector size at offset 11 and the signature at 510 are set; the rest of
// the sector stays zero.
TEST(IsBootSector, NeedsTheSignatureAShortJumpAndAPowerOfTwoSectorSize) {
    struct TCase {
        uint8_t Jump;
        uint16_t BytesPerSector;
        bool Signature;
        bool Expected;
    };
    // Sizes 512 and 8192 pass. 256, 1536 and 16384 fail, and so do jump 0xE9 and a sector without
    // its signature.
    const TCase cases[] = {
        {0xEB, 512, true, true},   {0xEB, 8192, true, true},   {0xEB, 1536, true, false},
        {0xEB, 256, true, false},  {0xEB, 16384, true, false}, {0xE9, 512, true, false},
        {0xEB, 512, false, false},
    };
    for (const TCase& c : cases) {
        TSector s(512);
        s[0] = static_cast<std::byte>(c.Jump);
        Put16(s, 11, c.BytesPerSector);
        if (c.Signature) {
            Put16(s, 510, 0xAA55);
        }
        // On failure the message shows the jump byte in hex and the sector size in decimal.
        EXPECT_EQ(TFATAnalyser::IsBootSector(s), c.Expected)
            << std::hex << int{c.Jump} << " " << std::dec << c.BytesPerSector;
    }
    // A sector shorter than 512 bytes is never a boot sector.
    EXPECT_FALSE(TFATAnalyser::IsBootSector(TSector(256)));
}

TEST(FatFileSystemName, NamesOnlyBootSectorsWhoseParametersDescribeAVolume) {
    // What the device table asks of an image's first sector: the boot-sector test, and
    // parameters a volume can have. A sector the lost-drive search would still list may
    // not make an image a volume.
    const auto fat16 = [] {
        // A minimal valid FAT16 boot-sector header; each case below changes one field of a fresh
        // copy of it.
        TSector s(512);
        s[0] = std::byte{0xEB};
        Put16(s, 11, 512);    // bytes per sector
        s[13] = std::byte{4}; // sectors per cluster
        Put16(s, 14, 1);      // reserved sectors
        s[16] = std::byte{2}; // FATs
        Put16(s, 17, 512);    // root entries
        Put16(s, 22, 32);     // sectors per FAT
        Put16(s, 510, 0xAA55);
        return s;
    };
    struct TCase {
        const char* What;
        size_t At;
        int Width; // 0: unchanged, 1: a byte, 2: a 16-bit field
        uint32_t Value;
        std::string Expected;
    };
    // 8192 bytes per sector fails here although IsBootSector accepts it. Sectors per cluster must
    // be a power of two and not 0. The FAT count must not be 0 or 5, and there must be at least
    // one reserved sector.
    const TCase cases[] = {
        {"a FAT16 boot sector", 0, 0, 0, "FAT"},
        {"no signature", 510, 2, 0, ""},
        {"a near jump", 0, 1, 0xE9, ""},
        {"8192 bytes per sector", 11, 2, 8192, ""},
        {"no sectors per cluster", 13, 1, 0, ""},
        {"3 sectors per cluster", 13, 1, 3, ""},
        {"no FAT", 16, 1, 0, ""},
        {"5 FATs", 16, 1, 5, ""},
        {"no reserved sector", 14, 2, 0, ""},
    };
    for (const TCase& c : cases) {
        // Every case starts from an unchanged sector, so only one field differs from the valid
        // header.
        TSector s = fat16();
        if (c.Width == 1) {
            s[c.At] = static_cast<std::byte>(c.Value);
        } else if (c.Width == 2) {
            Put16(s, c.At, c.Value);
        }
        EXPECT_EQ(fat::FatFileSystemName(s), c.Expected) << c.What;
    }
    // With the root entry count and the 16-bit FAT size both zero, the same header names FAT32.
    TSector fat32 = fat16();
    Put16(fat32, 17, 0);
    Put16(fat32, 22, 0);
    EXPECT_EQ(fat::FatFileSystemName(fat32), "FAT32") << "no fixed root, no 16-bit FAT size";
    EXPECT_EQ(fat::FatFileSystemName(TSector(256)), "");
}

TEST(DetectFATSector, TellsTypeAndStartFromRunsOfConsecutiveLinks) {
    struct TCase {
        const char* What;
        TSector Data;
        bool Found;
        uint8_t Type;
        bool Start;
    };
    // Entries 0..39 hold 10..49. Both variants then write 500 into entries from 100 on: six of
    // them in sixTimes and five in fiveTimes.
    TSector sixTimes = FatSector(16, false, 10, 40);
    TSector fiveTimes = sixTimes;
    // Six equal links give each of them five other entries with the same value, one more than the
    // rule allows.
    for (uint32_t j = 100; j < 106; ++j) {
        Put16(sixTimes, 2 * j, 500);
    }
    // Five equal links give each of them four others, which is still within the limit.
    for (uint32_t j = 100; j < 105; ++j) {
        Put16(fiveTimes, 2 * j, 500);
    }
    // A FAT32 start whose entries 60..99 all hold the end-of-chain mark; repetition is counted
    // only for links, so these don't fail the sector.
    TSector endMarks = FatSector(32, true, 4, 30);
    for (uint32_t j = 60; j < 100; ++j) {
        Put32(endMarks, 4 * j, 0x0FFFFFFF);
    }
    // Changing entry 0 to 0xFFFF takes away the FAT start. The links still make the sector a FAT16
    // sector, but with start false.
    TSector mediaFF = FatSector(16, true, 4, 30);
    Put16(mediaFF, 0, 0xFFFF);
    // The case "18 entries give 17 continued links" works like this: the first link, 10, does not
    // follow prev = 0, and each of the 17 after it does. More than 16 are needed, so 17 entries
    // give only 16 and fail.
    const TCase cases[] = {
        {"FAT16 links 10, 11, ...", FatSector(16, false, 10, 40), true, fat::Fat16, false},
        {"FAT16 start", FatSector(16, true, 3, 40), true, fat::Fat16, true},
        {"FAT32 start", FatSector(32, true, 3, 40), true, fat::Fat32, true},
        {"FAT12 start F8 FF FF", FatSector(12, true, 3, 40), true, fat::Fat12, true},
        {"18 entries give 17 continued links", FatSector(16, false, 10, 18), true, fat::Fat16,
         false},
        {"17 entries give only 16", FatSector(16, false, 10, 17), false, 0, false},
        {"a link held by 5 other entries", std::move(sixTimes), false, 0, false},
        {"a link held by 4 other entries", std::move(fiveTimes), true, fat::Fat16, false},
        {"end-of-chain marks may repeat", std::move(endMarks), true, fat::Fat32, true},
        {"media byte 0xFF starts no FAT", std::move(mediaFF), true, fat::Fat16, false},
        {"zeros", TSector(512), false, 0, false},
        {"text", TSector(512, std::byte{'a'}), false, 0, false},
    };
    for (const TCase& c : cases) {
        // The outputs are compared only when a FAT sector is found; otherwise their values are not
        // checked.
        uint8_t type = 0;
        bool start = false;
        ASSERT_EQ(TFATAnalyser::DetectFATSector(c.Data, type, start), c.Found) << c.What;
        if (c.Found) {
            EXPECT_EQ(type, c.Type) << c.What;
            EXPECT_EQ(start, c.Start) << c.What;
        }
    }
}

/// The FAT sector test as first stated: every link is compared with every entry of the
/// examined range. The analyser answers the same without the quadratic work.
bool ReferenceDetect(const TSector& s, uint8_t& type, bool& start) {
    // The types are tried in the order FAT32, FAT16, FAT12, and the first type that passes decides
    // both type and start.
    for (const uint8_t t : {fat::Fat32, fat::Fat16, fat::Fat12}) {
        const bool isStart = TFATAnalyser::IsFATStart(s, t);
        // Entries per 512-byte sector: 128 of 4 bytes, 256 of 2, and 341 of 12 bits (511.5 bytes).
        const uint32_t n = t == fat::Fat32 ? 128 : t == fat::Fat16 ? 256 : 341;
        // When the sector is a FAT start, its two reserved entries take no part in the rule.
        const uint32_t from = isStart ? 2 : 0;
        uint32_t prev = 0;
        uint32_t count = 0;
        bool failed = false;
        for (uint32_t j = from; j < n && !failed; ++j) {
            const uint32_t v = TFATAnalyser::GetFATEntry(s, j, t);
            const uint8_t c = fat::TFATdrive::ClassifyFATValue(t, v);
            // An end of chain resets the run, so the next link continues it only if that link is
            // cluster 1. Free and bad entries leave prev as it is.
            if (c == fat::FatEndOfChain) {
                prev = 0;
            } else if (c == fat::FatLink) {
                // Compares v with the raw value of every other entry in the range, whatever kind
                // that entry is. Finding more than four equal entries fails the whole type.
                int others = 0;
                for (uint32_t k = from; k < n; ++k) {
                    others += k != j && TFATAnalyser::GetFATEntry(s, k, t) == v ? 1 : 0;
                }
                failed = others > 4;
                // A link continues the run when it is exactly one more than the previous link.
                count += v == prev + 1 ? 1 : 0;
                prev = v;
            }
        }
        // Needs no over-repeated link and more than 16 continued links, the same threshold as the
        // hand-made cases.
        if (!failed && count > 16) {
            type = t;
            start = isStart;
            return true;
        }
    }
    return false;
}

TEST(DetectFATSector, AnswersLikeTheQuadraticRuleOnMixedSectors) {
    // Runs of links with gaps of free, bad and end-of-chain entries, repeated values, cluster
    // 1, FAT starts, and raw bytes, in all three encodings; about half of them pass.
    std::mt19937 random(7);
    // Returns a value in [0, below).
    auto pick = [&](uint32_t below) { return static_cast<uint32_t>(random() % below); };
    int passed = 0;
    for (int round = 0; round < 1500; ++round) {
        const int bits = std::array{12, 16, 32}[pick(3)];
        // Values above `last` are written as bad entries (last + 1 .. last + 7) or as end-of-chain
        // marks (last + 8 .. last + 15).
        const uint32_t last = bits == 12 ? 0xFF0 : bits == 16 ? 0xFFF0 : 0x0FFFFFF0;
        const uint32_t n = bits == 32 ? 128 : bits == 16 ? 256 : 341;
        // One round in ten starts from pattern bytes. The others start from a zero sector, which
        // is a FAT start half the time and then has only its reserved entries.
        TSector s = pick(10) == 0 ? test::PatternBytes(512, static_cast<uint8_t>(round))
                                  : FatSector(bits, pick(2) == 0, 0, 0);
        // The run starts at a random link value below last - 300.
        uint32_t next = 1 + pick(last - 300);
        // Half the sectors hold about as many links as the test needs, where each gap and
        // each cluster 1 decides.
        const uint32_t length = pick(2) == 0 ? 16 + pick(12) : pick(n + 1);
        // Roughly one entry in repeatEvery becomes 77. That value can repeat often enough to break
        // the limit of four other entries.
        const uint32_t repeatEvery = 4 + pick(60);
        // Out of mixEvery outcomes, three give a free entry, one a bad one, two an end of chain
        // and one cluster 1; the rest continue the run. A larger mixEvery therefore gives longer
        // unbroken runs.
        const uint32_t mixEvery = 8 + pick(60);
        // Starts at entry 2 when the first byte is 0xF8, so a FAT start keeps its reserved
        // entries.
        for (uint32_t j = s[0] == std::byte{0xF8} ? 2 : 0; j < length; ++j) {
            uint32_t v = 0;
            switch (pick(mixEvery)) {
            case 0:
            case 1:
            case 2:
                v = 0; // free: the run goes on after it
                break;
            case 3:
                v = last + 1 + pick(7); // bad: likewise
                break;
            case 4:
            case 5:
                v = last + 8 + pick(8); // a chain ends, another run starts
                next = 1 + pick(last - 300);
                break;
            case 6:
                v = 1;
                // After cluster 1 the run goes on at 2, so cluster 1 counts as part of the run
                // when the previous link was 0.
                next = 2;
                break;
            default:
                v = next++;
                break;
            }
            if (pick(repeatEvery) == 0) {
                v = 77;
            }
            if (bits == 32) {
                Put32(s, 4 * j, v);
            } else if (bits == 16) {
                Put16(s, 2 * j, v);
            } else {
                // Keeps the value within 12 bits before packing.
                Put12(s, j, v & 0xFFF);
            }
        }
        uint8_t type = 0;
        uint8_t expectedType = 0;
        bool start = false;
        bool expectedStart = false;
        const bool found = TFATAnalyser::DetectFATSector(s, type, start);
        // The analyser must agree with the reference on whether a FAT sector is found and, when it
        // is, on both type and start.
        ASSERT_EQ(found, ReferenceDetect(s, expectedType, expectedStart)) << round;
        if (found) {
            ++passed;
            ASSERT_EQ(type, expectedType) << round;
            ASSERT_EQ(start, expectedStart) << round;
        }
    }
    // The bounds show that a large share of the rounds lands on each side of the rule.
    EXPECT_GT(passed, 300);
    EXPECT_LT(passed, 1200);
}

TEST(DetectFATSector, Fat12EntriesUnpackFromOneAndAHalfBytes) {
    const TSector s = FatSector(12, true, 3, 40);
    // Entry 0 is 0xFF8 and entry 1 is 0xFFF, and they pack into bytes F8 FF FF. Entries 2 and 3
    // hold the first links, 3 and 4.
    EXPECT_EQ(TFATAnalyser::GetFATEntry(s, 0, fat::Fat12), 0xFF8u);
    EXPECT_EQ(TFATAnalyser::GetFATEntry(s, 1, fat::Fat12), 0xFFFu);
    EXPECT_EQ(TFATAnalyser::GetFATEntry(s, 2, fat::Fat12), 3u);
    EXPECT_EQ(TFATAnalyser::GetFATEntry(s, 3, fat::Fat12), 4u);
    EXPECT_EQ(std::to_integer<int>(s[0]), 0xF8);
    EXPECT_EQ(std::to_integer<int>(s[1]), 0xFF);
    EXPECT_EQ(std::to_integer<int>(s[2]), 0xFF);
}

TEST(LooksLikeDirEntries, SixteenPlausibleEntriesPassAndEachFlawFails) {
    struct TCase {
        const char* What;
        int Index;
        TEntry Entry;
        bool Expected;
    };
    // Builds FileEntry(k) and applies one change to it.
    auto with = [](int k, auto change) {
        TEntry e = FileEntry(k);
        change(e);
        return e;
    };
    // set8 and set16 return modifiers that write a byte or a little-endian word at a
    // directory-entry offset. Offset 0 starts the name, 11 is the attribute, 14/16 are creation
    // time and date, 18 is the access date, and 22/24 are the write time and date.
    auto set8 = [](size_t at, uint8_t v) { return [=](TEntry& e) { e[at] = std::byte{v}; }; };
    auto set16 = [](size_t at, uint16_t v) {
        return [=](TEntry& e) {
            e[at] = static_cast<std::byte>(v & 0xFF);
            e[at + 1] = static_cast<std::byte>(v >> 8);
        };
    };
    using test::TFatImageBuilder;
    // The calls below pass 50 and 1000. From the cases, 1000 lets cluster 1001 pass but not 1002,
    // and 50 lets a size of 50 × 512 + 511 bytes pass but not 51 × 512. A zero first byte fails
    // even in entry 9, because all 16 entries must look used. First bytes 0x05 and 0xE5 pass.
    const TCase cases[] = {
        {"good", 5, FileEntry(5), true},
        {"\".\" name", 5, TFatImageBuilder::ShortEntry(".          ", 0x10, 7, 0), false},
        {"\"?\" in the name", 5, with(5, set8(3, '?')), false},
        {"0 first byte in entry 0", 0, with(0, set8(0, 0)), false},
        {"0 first byte later", 9, with(9, set8(0, 0)), false},
        {"0x05 first byte", 9, with(9, set8(0, 0x05)), true},
        {"deleted entry", 9, with(9, set8(0, 0xE5)), true},
        {"control byte in the extension", 9, with(9, set8(9, 0x05)), false},
        {"cluster 0 on a file", 5, TFatImageBuilder::ShortEntry("EMPTY   TXT", 0x20, 0, 0), false},
        {"cluster 1 on a file", 5, TFatImageBuilder::ShortEntry("ONE     TXT", 0x20, 1, 5), false},
        {"cluster N + 1", 5, TFatImageBuilder::ShortEntry("LAST    TXT", 0x20, 1001, 5), true},
        {"cluster N + 2", 5, TFatImageBuilder::ShortEntry("PAST    TXT", 0x20, 1002, 5), false},
        {"label with cluster 0", 5, LabelEntry(), true},
        {"label with a cluster", 5, TFatImageBuilder::ShortEntry("VOLUME     ", 0x08, 9, 0), false},
        {"attribute bit 0x40", 5, with(5, set8(11, 0x60)), false},
        {"attribute bit 0x80", 5, with(5, set8(11, 0xA0)), false},
        {"size of D sectors", 5,
         TFatImageBuilder::ShortEntry("FITS    BIN", 0x20, 9, 50 * 512 + 511), true},
        {"size past D sectors", 5, TFatImageBuilder::ShortEntry("HUGE    BIN", 0x20, 9, 51 * 512),
         false},
        {"seconds 60", 5, with(5, set16(22, (12 << 11) | 30)), false},
        {"minute 60", 5, with(5, set16(22, (12 << 11) | (60 << 5))), false},
        {"hour 24", 5, with(5, set16(22, 24 << 11)), false},
        {"creation time hour 24", 5, with(5, set16(14, 24 << 11)), false},
        {"day 0", 5, with(5, set16(24, (40 << 9) | (5 << 5))), false},
        {"month 13", 5, with(5, set16(24, (40 << 9) | (13 << 5) | 1)), false},
        {"creation month 0", 5, with(5, set16(16, (40 << 9) | 1)), false},
        {"access day 0", 5, with(5, set16(18, (40 << 9) | (1 << 5))), false},
        {"times and dates all 0", 5, TFatImageBuilder::ShortEntry("ZERO    TXT", 0x20, 9, 5), true},
    };
    for (const TCase& c : cases) {
        // Each case swaps one entry among 16 good ones, so that single entry decides the result.
        std::vector<TEntry> entries = DirEntries(false);
        entries[static_cast<size_t>(c.Index)] = c.Entry;
        EXPECT_EQ(TFATAnalyser::LooksLikeDirEntries(FromEntries(entries), 50, 1000), c.Expected)
            << c.What;
    }
    // 511 bytes cannot hold 16 whole entries.
    EXPECT_FALSE(TFATAnalyser::LooksLikeDirEntries(TSector(511, std::byte{'A'}), 50, 1000))
        << "fewer than 16 entries";
}

TEST(LooksLikeDirEntries, LongNameRunsOpenWithTheLastPartBit) {
    const TEntry file = FileEntry(3);
    // 27 characters at 13 per long-name entry need three entries. longName[0] carries the
    // last-part bit that opens the run.
    const std::vector<TEntry> longName =
        test::TFatImageBuilder::LongNameEntries(u"A rather long file name.txt", file, false);
    ASSERT_EQ(longName.size(), 3u);
    auto sectorWith = [&](const std::vector<TEntry>& run) {
        std::vector<TEntry> entries = DirEntries(false);
        // The run overwrites entries 4 onward. The file entry after it is FileEntry(4 + run size),
        // not `file`.
        std::copy(run.begin(), run.end(), entries.begin() + 4);
        return FromEntries(entries);
    };
    EXPECT_TRUE(TFATAnalyser::LooksLikeDirEntries(sectorWith(longName), 50, 1000));
    // The third argument of LongNameEntries marks the run as deleted.
    EXPECT_TRUE(TFATAnalyser::LooksLikeDirEntries(
        sectorWith(test::TFatImageBuilder::LongNameEntries(u"gone name.txt", file, true)), 50,
        1000))
        << "a deleted run opens with 0xE5, which has bit 0x40";
    EXPECT_FALSE(
        TFATAnalyser::LooksLikeDirEntries(sectorWith({longName[1], longName[2]}), 50, 1000))
        << "a run without its first entry";
    std::vector<TEntry> clustered = longName;
    // Byte 26 of a long-name entry is its cluster field; a non-zero value there fails the sector.
    clustered[1][26] = std::byte{1};
    EXPECT_FALSE(TFATAnalyser::LooksLikeDirEntries(sectorWith(clustered), 50, 1000));
    // The short entry ends the run, so longName[1] then opens a new run without the last-part bit.
    std::vector<TEntry> interrupted = {longName[0], file, longName[1]};
    EXPECT_FALSE(TFATAnalyser::LooksLikeDirEntries(sectorWith(interrupted), 50, 1000))
        << "a short entry closes the run";
}

TEST(DirectorySectorTests, DotEntriesAndASingleLetterLabel) {
    uint32_t cluster = 0;
    // 0x12345 needs more than 16 bits, so the cluster read back must combine the entry's high and
    // low cluster words.
    EXPECT_TRUE(TFATAnalyser::IsDotDirectorySector(DotSector(0x12345), cluster));
    EXPECT_EQ(cluster, 0x12345u);
    TSector noDirBit = DotSector(7);
    // Gives ".." the archive attribute instead of 0x10, which fails the test.
    noDirBit[32 + 11] = std::byte{0x20};
    EXPECT_FALSE(TFATAnalyser::IsDotDirectorySector(noDirBit, cluster));
    // A sector of plain file entries has no dot entries.
    EXPECT_FALSE(TFATAnalyser::IsDotDirectorySector(FromEntries(DirEntries(false)), cluster));

    struct TCase {
        const char* What;
        std::vector<TEntry> Entries;
        bool Expected;
    };
    using test::TFatImageBuilder;
    // Exactly one label passes. Two labels fail, and so do a label starting with a digit, a label
    // with a cluster and an entry with attribute 0x0F.
    const TCase cases[] = {
        {"one label", DirEntries(true), true},
        {"none", DirEntries(false), false},
        {"two labels", {LabelEntry(), FileEntry(1), LabelEntry()}, false},
        {"label starting with a digit",
         {TFatImageBuilder::ShortEntry("2024       ", 0x08, 0, 0)},
         false},
        {"label with a cluster", {TFatImageBuilder::ShortEntry("VOLUME     ", 0x08, 3, 0)}, false},
        {"long-name entry", {TFatImageBuilder::ShortEntry("VOLUME     ", 0x0F, 0, 0)}, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TFATAnalyser::HasSingleVolumeLabel(FromEntries(c.Entries)), c.Expected) << c.What;
    }
}

/// A device of zeros behind the analyser, and the drive list a rebuild goes to.
class Analyser : public ::testing::Test {
protected:
    // The disk holds 2048 sectors of zeros, so any sector the analyser reads back from the device
    // is empty.
    void SetUp() override {
        m_Scope.AttachSource(std::make_shared<platform::TMemorySource>(TSector(2048 * 512)),
                             platform::TAttachAs::aaDisk);
        m_Device.DriveNumber = 128;
        m_Device.BytesPerSector = 512;
        m_Device.TotalSectors = 2048;
        // SetUp attaches the analyser; tests that loop over cases attach it again to start each
        // case fresh.
        m_Analyser.Attach(m_Device);
    }
    void TearDown() override { m_Analyser.Detach(); }

    // Returns true when the fed sector completes a volume and a drive is added to m_Drives, as the
    // root-candidate cases show.
    bool Feed(uint32_t sector, const TSector& data) {
        return m_Analyser.AnalyseSector(m_Drives, sector, data);
    }

    // Declared first, so the session exists before m_Device and m_Drives, which refer to it, are
    // initialised.
    test::TSessionScope m_Scope;
    devices::TDevice m_Device{m_Scope.Session.Devices};
    devices::TDriveList& m_Drives = m_Scope.Session.DriveList;
    TFATAnalyser m_Analyser;
};

TEST_F(Analyser, TwoDotSectorsGiveClusterSizeAndDataStart) {
    // "." of clusters 5 and 9 at sectors 1000 and 1032; the sectors between name the same or
    // a lower cluster and are passed over.
    const std::vector<std::vector<std::pair<uint32_t, uint32_t>>> between = {
        {}, {{1010, 5}}, {{1008, 3}, {1020, 5}}};
    // The data-start arithmetic works like this. Clusters 5 and 9, 32 sectors apart, give 32 / 4 =
    // 8 sectors per cluster. The data area then starts at 1000 - (5 - 2) × 8 = 976, the FAT ends
    // at 975, and it spans 975 - 100 + 1 = 876 sectors.
    for (const auto& dots : between) {
        // Attaching again clears everything learnt in the previous round.
        m_Analyser.Attach(m_Device);
        EXPECT_FALSE(Feed(100, FatSector(16, true, 3, 40)));
        EXPECT_FALSE(Feed(1000, DotSector(5)));
        EXPECT_TRUE(m_Analyser.DataStartFound);
        for (const auto& [sector, cluster] : dots) {
            EXPECT_FALSE(Feed(sector, DotSector(cluster)));
            // A sector between the two that names the same cluster or a lower one yields no
            // cluster size.
            EXPECT_EQ(m_Analyser.SectorsPerCluster, 0u);
        }
        EXPECT_FALSE(Feed(1032, DotSector(9)));
        EXPECT_EQ(m_Analyser.SectorsPerCluster, 8u) << dots.size();
        EXPECT_EQ(m_Analyser.DataStart, 976u) << dots.size();
        EXPECT_EQ(m_Analyser.FATEnd, 975u) << "one FAT counted spans up to the data";
        EXPECT_EQ(m_Analyser.SectorsPerFAT, 876u);
    }
    // A FAT16 rebuild needs its root directory, and no root sector was fed in this test.
    EXPECT_EQ(m_Drives.Count(), 0) << "no root directory was seen";
}

TEST_F(Analyser, NothingIsLearntBeforeTheFirstFatSector) {
    // A root candidate and a dot sector that come before any FAT sector are ignored.
    EXPECT_FALSE(Feed(50, FromEntries(DirEntries(true))));
    EXPECT_FALSE(Feed(1000, DotSector(5)));
    EXPECT_FALSE(m_Analyser.DataStartFound);
    EXPECT_FALSE(m_Analyser.RootFound);
    EXPECT_EQ(m_Analyser.ClusterLimit, 0u);
    // A FAT start sets FATStart. It also raises ClusterLimit from 0 to 0xFFFFFFFE.
    EXPECT_FALSE(Feed(1100, FatSector(16, true, 3, 40)));
    EXPECT_EQ(m_Analyser.FATStart, 1100u);
    EXPECT_EQ(m_Analyser.ClusterLimit, 0xFFFFFFFEu);
}

TEST_F(Analyser, AFatCopyCountsOnlyWhenItsStartMatchesTheFirst) {
    struct TCase {
        int DifferentBytes;
        uint8_t Copies;
        uint32_t FATEnd;
        uint32_t SectorsPerFAT;
    };
    // A copy with up to 15 differing bytes counts. The first FAT then ends at 149, just before the
    // copy at 150, so it spans 50 sectors. With 16 differing bytes the single FAT reaches the
    // data, as in the previous test.
    const TCase cases[] = {{0, 2, 149, 50}, {15, 2, 149, 50}, {16, 1, 975, 876}};
    for (const TCase& c : cases) {
        m_Analyser.Attach(m_Device);
        // FAT32, whose rebuild waits for its root cluster: a FAT16 volume would be rebuilt
        // (with its fixed root) as soon as the dot sectors give its data start.
        const TSector first = FatSector(32, true, 3, 40);
        TSector copy = first;
        // End-of-chain marks in the free tail: still a FAT start, now differing.
        std::fill_n(copy.begin() + 400, c.DifferentBytes, std::byte{0xFF});
        // The return values are not checked; only the analyser's state is.
        Feed(100, first);
        Feed(150, copy);
        EXPECT_EQ(m_Analyser.FATCopies, c.Copies) << c.DifferentBytes;
        Feed(1000, DotSector(5));
        Feed(1032, DotSector(9));
        EXPECT_EQ(m_Analyser.FATEnd, c.FATEnd) << c.DifferentBytes;
        EXPECT_EQ(m_Analyser.SectorsPerFAT, c.SectorsPerFAT) << c.DifferentBytes;
    }
}

TEST_F(Analyser, RootCandidateMayNotLieDeeperInItsClusterThanItsRunOfDirectorySectors) {
    // Clusters of 8 sectors from 976: sector 978 is the third sector of cluster 2.
    struct TCase {
        uint32_t RootSector;
        bool DirectorySectorBefore;
        bool Kept;
    };
    // From the cases: a candidate at offset k within its 8-sector cluster is kept when k is at
    // most one more than the number of directory sectors right before it. 978 (offset 2) needs one
    // such sector. 987 (offset 3 in cluster 3) fails with one.
    const TCase cases[] = {
        {976, false, true}, {977, false, true}, {978, false, false},
        {978, true, true},  {985, false, true}, {987, true, false},
    };
    for (const TCase& c : cases) {
        // Clearing the list makes Count() and Items(0) refer to this case's drive only.
        m_Drives.Clear();
        m_Analyser.Attach(m_Device);
        Feed(100, FatSector(32, true, 3, 40));
        if (c.DirectorySectorBefore) {
            Feed(c.RootSector - 1, FromEntries(DirEntries(false)));
        }
        // The root candidate is fed before the dot sectors; the drive appears only when the second
        // dot sector supplies the cluster size.
        Feed(c.RootSector, FromEntries(DirEntries(true)));
        Feed(1000, DotSector(5));
        ASSERT_EQ(Feed(1032, DotSector(9)), c.Kept)
            << c.RootSector << " " << c.DirectorySectorBefore;
        if (!c.Kept) {
            EXPECT_FALSE(m_Analyser.RootFound);
            continue;
        }
        ASSERT_EQ(m_Drives.Count(), 1);
        auto& drive = static_cast<fat::TFATdrive&>(*m_Drives.Items(0));
        EXPECT_EQ(drive.Name, RebuiltName);
        EXPECT_EQ(drive.Flags & 3, 3) << "lost, rebuilt (a FAT of zeros adds bit 2)";
        EXPECT_EQ(drive.Device, &m_Device);
        // One sector before the FAT at 100, which matches the single reserved sector of the
        // rebuilt record.
        EXPECT_EQ(drive.BootSector, 99u);
        EXPECT_EQ(drive.VolumeStart, 99u);
        EXPECT_EQ(drive.FATType, fat::Fat32);
        EXPECT_EQ(drive.SectorsPerCluster(), 8);
        EXPECT_EQ(drive.VolumeStart + drive.FirstDataSector, 976u);
        // For example, 985 lies (985 - 976) / 8 = 1 cluster into the data area, which is cluster
        // 3.
        const uint32_t cluster = (c.RootSector - 976) / 8 + 2;
        EXPECT_EQ(drive.RootCluster, cluster);
        EXPECT_EQ(drive.VolumeStart + drive.RootDirSector, 976 + (cluster - 2) * 8);
        EXPECT_EQ(drive.VolumeSectors, drive.TotalSectors);
        ASSERT_NE(drive.RootDir, nullptr);
        // After a rebuild the analyser starts looking for the next volume. FATType is kept.
        EXPECT_FALSE(m_Analyser.FATFound) << "reset for the next volume";
        EXPECT_EQ(m_Analyser.FATType, fat::Fat32) << "the FAT type outlives the reset";
    }
}

TEST_F(Analyser, RebuiltRecordHoldsWhatWasLearnt) {
    struct TCase {
        uint8_t FATType;
        bool Removable;
        uint32_t ClusterLimit;
        uint32_t SectorsPerFAT;
        uint16_t Total16;
        uint32_t Total32;
        uint16_t Fat16Field;
        uint32_t Fat32Field;
        uint32_t RootCluster;
    };
    // 80001 equals the one reserved sector plus two FATs of 40000 sectors. The FAT16 size field
    // holds the low 16 bits of SectorsPerFAT.
    const TCase cases[] = {
        // No cluster limit: the record gives no size, and the drive reaches the device's end.
        {fat::Fat32, false, 0xFFFFFFFE, 200, 0, 0, 0, 200, 7},
        {fat::Fat16, true, 0xFFFFFFFE, 200, 0, 0, 200, 0, 0},
        {fat::Fat16, false, 0, 40000, 0, 80001, 40000 & 0xFFFF, 0, 0},
    };
    for (const TCase& c : cases) {
        // Bit 0 of MediaFlags marks removable media, which turns the media byte from 0xF8 into
        // 0xF0.
        m_Device.MediaFlags = c.Removable ? 1 : 0;
        // The fields are set by hand because the fixture analyser is not re-attached between
        // cases; every field the checks depend on is set in each round.
        m_Analyser.FATType = c.FATType;
        m_Analyser.SectorsPerCluster = 8;
        m_Analyser.FATCopies = 2;
        m_Analyser.ClusterLimit = c.ClusterLimit;
        m_Analyser.SectorsPerFAT = c.SectorsPerFAT;
        m_Analyser.RootCluster = 7;
        // Filled with 0x77 so the checks also show which bytes BuildBootSector writes. Bytes 0 and
        // 89 come back zero.
        TSector r(fat::Boot::RecordBytes, std::byte{0x77});
        m_Analyser.BuildBootSector(r);
        EXPECT_EQ(fat::LoadLE16(r, 11), 512);
        EXPECT_EQ(std::to_integer<int>(r[13]), 8);
        EXPECT_EQ(fat::LoadLE16(r, 14), 1);
        EXPECT_EQ(std::to_integer<int>(r[16]), 2);
        EXPECT_EQ(fat::LoadLE16(r, 17), 0);
        // FAT32 puts the FAT size at 36 and the root cluster at 44. FAT16 uses offset 22 and
        // leaves the root cluster field at 0, although RootCluster is 7.
        EXPECT_EQ(std::to_integer<int>(r[21]), c.Removable ? 0xF0 : 0xF8);
        EXPECT_EQ(fat::LoadLE16(r, 19), c.Total16);
        EXPECT_EQ(fat::LoadLE32(r, 32), c.Total32);
        EXPECT_EQ(fat::LoadLE16(r, 22), c.Fat16Field);
        EXPECT_EQ(fat::LoadLE32(r, 36), c.Fat32Field);
        EXPECT_EQ(fat::LoadLE32(r, 44), c.RootCluster);
        EXPECT_EQ(std::to_integer<int>(r[0]), 0);
        EXPECT_EQ(std::to_integer<int>(r[89]), 0);
    }
}

/// Log lines at every level, of a session's log for the recorder's life.
class TRecordingLog final : public models::TLogSink {
public:
    // The recorder installs itself as the log's sink on construction and removes itself on
    // destruction. Copying is disabled because two objects would then share one sink slot.
    explicit TRecordingLog(models::TLog& log) : m_Log(log) { m_Log.SetSink(this); }
    ~TRecordingLog() override { m_Log.SetSink(nullptr); }
    TRecordingLog(const TRecordingLog&) = delete;
    TRecordingLog& operator=(const TRecordingLog&) = delete;
    void Add(const std::string& line) override { Lines.push_back(line); }
    // Matches whole lines exactly, including any trailing "\r".
    [[nodiscard]] bool Has(const std::string& line) const {
        return std::find(Lines.begin(), Lines.end(), line) != Lines.end();
    }
    std::vector<std::string> Lines;

private:
    models::TLog& m_Log;
};

/// Cancels the search the first time the front end is pumped.
class TCancelOnPump final : public models::TStatusView {
public:
    // Dialog must be set before the search first pumps, or this dereferences null.
    void Pump() override { Dialog->Cancelled = true; }
    models::TStatusDialog* Dialog = nullptr;
};

/// Disks made by sfdisk, mkfs.fat and mtools: a FAT16 partition at 2048 and a FAT32 one at
/// 20480 (boot sector backup at 20486). "intact" keeps everything; "no-mbr" lost its
/// partition table; "no-boot" also lost both FAT32 boot sectors; "no-primary" and
/// "no-mbr-no-primary" lost the FAT32 boot sector but kept its backup.
class LostDrives : public ::testing::Test {
protected:
    static constexpr uint32_t Fat16Start = 2048;
    static constexpr uint32_t Fat32Start = 20480;
    static constexpr uint32_t DiskSectors = 98304;

    // The images are made once for the whole suite. The ASSERT stops every test of the suite if
    // making them failed.
    static void SetUpTestSuite() {
        s_Images = new test::TSharedImages("lost_drives", MakeDisks);
        ASSERT_TRUE(s_Images->Made());
    }
    static bool MakeDisks(const std::string& dir) {
        // The chained `ok &&` skips every step after the first failure.
        bool ok = true;
        const auto in = [&](const std::string& name) { return dir + "/" + name; };
        const auto image = [&](const std::string& name) { return in(name + ".img"); };
        const std::string p16 = in("p16.img");
        const std::string p32 = in("p32.img");
        const std::string mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
        // Writes `bytes` pattern bytes seeded with the low byte of their count, and returns the
        // quoted path for the shell. The tests later compare file contents with the same seed.
        auto source = [&](const std::string& name, size_t bytes) {
            std::ofstream(in(name), std::ios::binary)
                << std::string(reinterpret_cast<const char*>(
                                   test::PatternBytes(bytes, static_cast<uint8_t>(bytes)).data()),
                               bytes);
            return test::Quote(in(name));
        };
        // mkfs.fat counts in 1 KiB blocks, so 8192 gives the 16384 sectors the search tests
        // expect.
        ok = ok && (test::Run("mkfs.fat -C -F 16 -s 2 -n LOST16 " + test::Quote(p16) +
                              " 8192 >/dev/null"));
        ok = ok && (test::Run(mtools + "mcopy -i " + test::Quote(p16) + " " + source("hello", 300) +
                              " ::HELLO.TXT"));
        ok = ok && (test::Run(mtools + "mcopy -i " + test::Quote(p16) + " " + source("note", 700) +
                              " ::NOTE.TXT"));
        // One cluster a sector; the root directory (cluster 2) fills exactly one cluster:
        // the label and 15 entries. BIG.BIN takes clusters 3..22, whose links make the first
        // FAT sector recognisable; SUB1 and SUB2 at 23 and 24 give the cluster size.
        ok = ok && (test::Run("mkfs.fat -C -F 32 -s 1 -n LOST32 " + test::Quote(p32) +
                              " 36864 >/dev/null"));
        const std::string i32 = " -i " + test::Quote(p32) + " ";
        ok = ok && (test::Run(mtools + "mcopy" + i32 + source("big", 10000) + " ::BIG.BIN"));
        ok = ok && (test::Run(mtools + "mmd" + i32 + "::SUB1 ::SUB2"));
        for (int k = 10; k < 22; ++k) {
            ok = ok && (test::Run(mtools + "mcopy" + i32 + source("small", 40) + " ::FILE" +
                                  std::to_string(k) + ".TXT"));
        }
        // Writes a partition image into the disk at sector `at`. notrunc keeps the rest of the
        // disk, and sparse skips zero blocks.
        auto place = [&](const std::string& disk, const std::string& part, uint32_t at) {
            return test::Run("dd if=" + test::Quote(part) + " of=" + test::Quote(disk) +
                             " bs=512 seek=" + std::to_string(at) +
                             " conv=notrunc,sparse status=none");
        };
        // Overwrites one sector with zeros.
        auto zero = [&](const std::string& disk, uint32_t at) {
            return test::Run("dd if=/dev/zero of=" + test::Quote(disk) + " bs=512 count=1 seek=" +
                             std::to_string(at) + " conv=notrunc status=none");
        };
        const std::string intact = image("intact");
        // Type 6 (FAT16) at Fat16Start and type 0x0C (FAT32 LBA) at Fat32Start, with the sizes of
        // the two volumes.
        ok = ok &&
             (test::MakePartitionedImage(
                 intact, 48, "start=2048, size=16384, type=6\nstart=20480, size=73728, type=c\n"));
        ok = ok && (place(intact, p16, Fat16Start));
        ok = ok && (place(intact, p32, Fat32Start));
        // Each damaged disk is a copy of an earlier one with more sectors zeroed: sector 0 holds
        // the partition table, Fat32Start the boot sector and Fat32Start + 6 its backup.
        ok = ok && (test::Run("cp " + test::Quote(intact) + " " + test::Quote(image("no-mbr"))));
        ok = ok && (zero(image("no-mbr"), 0));
        ok =
            ok &&
            (test::Run("cp " + test::Quote(image("no-mbr")) + " " + test::Quote(image("no-boot"))));
        ok = ok && (zero(image("no-boot"), Fat32Start));
        ok = ok && (zero(image("no-boot"), Fat32Start + 6));
        for (const char* name : {"no-primary", "no-mbr-no-primary"}) {
            const std::string from = name == std::string("no-primary") ? intact : image("no-mbr");
            ok = ok && (test::Run("cp " + test::Quote(from) + " " + test::Quote(image(name))));
            ok = ok && (zero(image(name), Fat32Start));
        }
        return ok;
    }
    static void TearDownTestSuite() {
        delete s_Images;
        s_Images = nullptr;
    }
    /// A disk of the suite's, or else one of this test's own (made under that name).
    std::string Disk(const std::string& name) const {
        // A name the suite did not make resolves to this test's own work directory, where the test
        // can create it.
        const std::string shared = s_Images->File(name + ".img");
        return std::filesystem::exists(shared) ? shared : m_Work.File(name + ".img");
    }

    // The session cache is on. FindsEachVolumeOnceWithItsSize checks that the device's cache is
    // off after the search.
    void SetUp() override { m_Session.Cache.Enabled = true; }

    /// Attaches the disks in order and detects devices and drives.
    void Open(std::initializer_list<const char*> disks) {
        for (const char* name : disks) {
            m_Scope.AttachFile(Disk(name));
        }
        models::TStatusDialog dialog;
        // Detection must succeed and yield one device per attached disk. The ASSERTs return from
        // Open on failure.
        ASSERT_TRUE(m_Session.DetectAll(dialog));
        ASSERT_EQ(m_Session.DeviceList.Count(), static_cast<int>(disks.size()));
    }
    devices::TDevice& Device(int index) { return *m_Session.DeviceList.Items(index); }
    // By default the whole device is searched; the ranges test shows how larger or reversed bounds
    // are clamped.
    uint32_t Search(int device, uint32_t first = 0, uint32_t last = 0xFFFFFFFF) {
        return fat::FindLostDrives(Device(device), first, last, m_Session.DriveList, m_Dialog);
    }

    /// The drives of a device as "start name flags" (lost and rebuilt bits), in list order.
    std::vector<std::string> DrivesOf(int device) {
        std::vector<std::string> out;
        for (int i = 0; i < m_Session.DriveList.Count(); ++i) {
            const devices::TCustomDrive& d = *m_Session.DriveList.Items(i);
            if (d.Device == &Device(device)) {
                // Flags & 3 keeps the lost and rebuilt bits. Names start with the 11-character
                // volume label, so padding spaces come before any " (lost)".
                out.push_back(std::to_string(d.VolumeStart) + " " + d.Name + " " +
                              std::to_string(d.Flags & 3));
            }
        }
        return out;
    }
    fat::TFATdrive* DriveAt(int device, uint32_t start) {
        for (int i = 0; i < m_Session.DriveList.Count(); ++i) {
            // Every drive in the list is taken to be a TFATdrive. nullptr means no drive of that
            // device starts at `start`.
            auto* d = static_cast<fat::TFATdrive*>(m_Session.DriveList.Items(i));
            if (d->Device == &Device(device) && d->VolumeStart == start) {
                return d;
            }
        }
        return nullptr;
    }
    static std::vector<std::string> RootNames(fat::TFATdrive& drive) {
        fat::TFATDirectory& root = drive.Root();
        // Children may stay null, and the result is then empty.
        root.LoadChildren(false, false);
        std::vector<std::string> names;
        if (root.Children) {
            for (const auto& item : *root.Children) {
                names.push_back(item->Name);
            }
        }
        return names;
    }
    static std::vector<std::string> Fat32Names() {
        // Same order as the files were copied in: BIG.BIN, the two folders, then
        // FILE10..FILE21.TXT.
        std::vector<std::string> names = {"BIG.BIN", "SUB1", "SUB2"};
        for (int k = 10; k < 22; ++k) {
            names.push_back("FILE" + std::to_string(k) + ".TXT");
        }
        return names;
    }

    static test::TSharedImages* s_Images;
    /// Files a test makes for itself.
    test::TTempDir m_Work;
    // Must precede m_Session, which is a reference into it.
    test::TSessionScope m_Scope;
    fat::TRecoverySession& m_Session = m_Scope.Session;
    models::TStatusDialog m_Dialog;
};

// Owned by the suite: set in SetUpTestSuite and deleted in TearDownTestSuite.
test::TSharedImages* LostDrives::s_Images = nullptr;

// The rebuilt FAT32 volume starts where it did: its FSInfo sector tells its 32 reserved
// sectors.
constexpr uint32_t RebuiltStart = 20480;

TEST_F(LostDrives, FindsEachVolumeOnceWithItsSize) {
    // The partition table is zeroed, so detection lists no drives and both volumes must come from
    // the search.
    Open({"no-mbr"});
    ASSERT_EQ(m_Session.DriveList.Count(), 0) << "no partition table";
    // The FAT32 boot sector's copy is no drive of its own, nor are the FATs inside a volume
    // found already.
    EXPECT_EQ(Search(0), 2u);
    // Flag value 1 means lost but not rebuilt, since both boot sectors are still on the disk.
    EXPECT_EQ(DrivesOf(0), (std::vector<std::string>{
                               "2048 LOST16      (lost) 1",
                               "20480 LOST32      (lost) 1",
                           }));
    // The sizes are the mkfs.fat sizes: 8192 KiB is 16384 sectors and 36864 KiB is 73728 sectors.
    EXPECT_EQ(DriveAt(0, Fat16Start)->VolumeSectors, 16384u);
    EXPECT_EQ(DriveAt(0, Fat32Start)->VolumeSectors, 73728u);
    EXPECT_EQ(RootNames(*DriveAt(0, Fat16Start)),
              (std::vector<std::string>{"HELLO.TXT", "NOTE.TXT"}));
    EXPECT_EQ(RootNames(*DriveAt(0, Fat32Start)), Fat32Names());
    EXPECT_EQ(m_Dialog.Title(), "Find logical drives - Please wait...");
    EXPECT_EQ(m_Dialog.Line(1).rfind("Physical sector ", 0), 0u) << m_Dialog.Line(1);
    EXPECT_FALSE(m_Dialog.Visible());
    // Every one of the disk's 98304 sectors is counted as done.
    EXPECT_EQ(m_Dialog.Done(), DiskSectors);
    EXPECT_FALSE(Device(0).CacheEnabled);
}

TEST_F(LostDrives, AFat32VolumeWithoutBootSectorsIsReadThroughTheRebuiltRecord) {
    Open({"no-boot"});
    TRecordingLog log(m_Session.Log);
    // The FAT16 volume keeps its boot sector. The FAT32 volume has lost its boot sector and its
    // backup, so it comes back rebuilt (flags 3).
    EXPECT_EQ(Search(0), 2u);
    EXPECT_EQ(DrivesOf(0), (std::vector<std::string>{
                               "2048 LOST16      (lost) 1",
                               std::to_string(RebuiltStart) + " " + RebuiltName + " 3",
                           }));
    fat::TFATdrive& drive = *DriveAt(0, RebuiltStart);
    EXPECT_EQ(drive.BootSector, RebuiltStart);
    EXPECT_EQ(drive.NumberOfFATs(), 2);
    // The rebuilt record's FAT size was learnt from the FAT's extent on the disk.
    EXPECT_EQ(drive.SectorsPerFAT, 567u);
    // As far as its FAT has entries: the 73,728 sectors mkfs.fat gave it and the few
    // clusters its last FAT sector has room for beyond them.
    EXPECT_EQ(drive.VolumeSectors, 32u + 2 * 567 + (567 * 128 - 2));
    ASSERT_EQ(RootNames(drive), Fat32Names());

    // The data comes back byte for byte through the FAT of the rebuilt volume.
    const auto* big = static_cast<const fat::TFATFile*>(drive.Root().Children->front().get());
    fat::TFATFileReader reader;
    ASSERT_TRUE(drive.InitReader(reader, big->FirstCluster, big->Size));
    std::vector<std::byte> bytes(big->Size);
    uint32_t got = 0;
    ASSERT_TRUE(drive.ReadFile(reader, big->Size, got, 1, bytes.data()));
    EXPECT_EQ(got, 10000u);
    // The content is compared with the bytes source("big", 10000) wrote.
    EXPECT_EQ(bytes, test::PatternBytes(10000, static_cast<uint8_t>(10000)));

    // With 32 reserved sectors the FAT starts at 20512 and the first FAT ends at 21078. Data
    // starts after both FATs, at 21646.
    const uint32_t fatStart = Fat32Start + 32;
    EXPECT_TRUE(log.Has("FAT startsec: " + std::to_string(fatStart) +
                        ", endsec: " + std::to_string(fatStart + 567 - 1)));
    EXPECT_TRUE(log.Has("data startsec: " + std::to_string(fatStart + 2 * 567)));
    EXPECT_TRUE(log.Has("root clus: 2\r"));
}

TEST_F(LostDrives, ABootSectorIsAddedOncePerDeviceAndStart) {
    Open({"intact", "no-mbr"});
    // Flags 0: the partition table lists both volumes, which are neither lost nor rebuilt.
    ASSERT_EQ(DrivesOf(0), (std::vector<std::string>{"2048 LOST16      0", "20480 LOST32      0"}));
    // The partition at 2048 of the first disk does not hide the lost volume of the second.
    EXPECT_EQ(Search(1, 0, 30000), 2u);
    EXPECT_NE(DriveAt(1, Fat16Start), nullptr);
    // On the partitioned disk every volume is listed already.
    EXPECT_EQ(Search(0, 0, 30000), 0u);
    EXPECT_EQ(Search(0, 0, 30000), 0u);
    EXPECT_EQ(DrivesOf(0), (std::vector<std::string>{"2048 LOST16      0", "20480 LOST32      0"}));
}

TEST_F(LostDrives, AVolumeWhoseBootSectorIsGoneOpensFromItsBackup) {
    // Through the partition table, and through the search when the table is gone too.
    Open({"no-primary", "no-mbr-no-primary"});
    fat::TFATdrive* partition = DriveAt(0, Fat32Start);
    ASSERT_NE(partition, nullptr);
    // With the primary boot sector zeroed, the partition opens from the backup six sectors in.
    EXPECT_EQ(partition->BootSector, Fat32Start + 6);
    EXPECT_EQ(partition->Name, "LOST32      (backup boot sector)");
    EXPECT_EQ(RootNames(*partition), Fat32Names());

    // The search also finds the FAT32 volume through its backup, tagged "(backup boot sector)", at
    // the volume's real start and size.
    EXPECT_EQ(Search(1), 2u);
    EXPECT_EQ(DrivesOf(1), (std::vector<std::string>{
                               "2048 LOST16      (lost) 1",
                               "20480 LOST32      (lost) (backup boot sector) 1",
                           }));
    fat::TFATdrive& found = *DriveAt(1, Fat32Start);
    EXPECT_EQ(found.BootSector, Fat32Start + 6);
    EXPECT_EQ(found.VolumeSectors, 73728u);
    EXPECT_EQ(RootNames(found), Fat32Names());
}

TEST_F(LostDrives, AFat16VolumeWithoutBootSectorIsRebuiltWithItsFixedRoot) {
    // FAT16 keeps no copy of its boot sector: its FATs, the root folder behind them and two
    // subfolders' dot entries give the layout, and every file reads byte-exact.
    const std::string mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
    const std::string volume = m_Work.File("f16.img");
    // 16384 KiB is 32768 sectors, with 4 sectors per cluster.
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 16 -s 4 -n REBUILT " + test::Quote(volume) +
                          " 16384 >/dev/null"));
    const std::vector<std::byte> big = test::PatternBytes(100000, 9);
    test::WriteWholeFile(m_Work.File("big16"), big);
    const std::string i = " -i " + test::Quote(volume) + " ";
    ASSERT_TRUE(test::Run(mtools + "mcopy" + i + test::Quote(m_Work.File("big16")) + " ::BIG.BIN"));
    ASSERT_TRUE(test::Run(mtools + "mmd" + i + "::SUB1 ::SUB2"));
    // With its partition table the volume fills its partition; without it, it starts where
    // formatters put it (on a 1 MiB boundary) and ends at the extended boot record in front
    // of the logical FAT12 volume behind it, where its FATs would reach further.
    const std::string disk = Disk("no-boot16");
    const std::string withTable = Disk("no-boot16-table");
    const std::string logical = m_Work.File("f12.img");
    // 4096 KiB is 8192 sectors, the size of the logical partition.
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 12 " + test::Quote(logical) + " 4096 >/dev/null"));
    // The FAT16 primary partition covers 2048..34815. The extended partition begins at 34816, and
    // a FAT12 logical partition (type 1) sits at 36864.
    ASSERT_TRUE(test::MakePartitionedImage(
        withTable, 48,
        "start=2048, size=32768, type=6\nstart=34816, type=5\nstart=36864, size=8192, type=1\n"));
    for (const auto& [part, at] : {std::pair{volume, 2048}, std::pair{logical, 36864}}) {
        ASSERT_TRUE(test::Run("dd if=" + test::Quote(part) + " of=" + test::Quote(withTable) +
                              " bs=512 seek=" + std::to_string(at) + " conv=notrunc status=none"));
    }
    // Zeros the FAT16 boot sector on the partitioned disk.
    ASSERT_TRUE(test::Run("dd if=/dev/zero of=" + test::Quote(withTable) +
                          " bs=512 count=1 seek=2048 conv=notrunc status=none"));
    // The unpartitioned disk is the same disk with sector 0 zeroed as well.
    ASSERT_TRUE(test::Run("cp " + test::Quote(withTable) + " " + test::Quote(disk)));
    ASSERT_TRUE(test::Run("dd if=/dev/zero of=" + test::Quote(disk) +
                          " bs=512 count=1 conv=notrunc status=none"));
    Open({"no-boot16", "no-boot16-table"});
    for (int device = 0; device < 2; ++device) {
        SCOPED_TRACE(device == 0 ? "without the partition table" : "with the partition table");
        // Without the table the search adds the rebuilt FAT16 volume and the FAT12 volume. With
        // the table the FAT12 volume is listed already.
        EXPECT_EQ(Search(device), device == 0 ? 2u : 1u) << "and the FAT12 volume without it";
        fat::TFATdrive* drive = DriveAt(device, 2048);
        ASSERT_NE(drive, nullptr) << "the rebuilt volume starts where the volume did";
        EXPECT_EQ(drive->FATType, fat::Fat16);
        // 32768 sectors both ways. Without the table the volume ends at the extended boot record
        // at 34816 = 2048 + 32768.
        EXPECT_EQ(drive->VolumeSectors, 32768u);
        EXPECT_EQ(RootNames(*drive), (std::vector<std::string>{"BIG.BIN", "SUB1", "SUB2"}));
        const auto* file = static_cast<const fat::TFATFile*>(drive->Root().Children->front().get());
        fat::TFATFileReader reader;
        ASSERT_TRUE(drive->InitReader(reader, file->FirstCluster, file->Size));
        std::vector<std::byte> bytes(file->Size);
        uint32_t got = 0;
        ASSERT_TRUE(drive->ReadFile(reader, file->Size, got, 1, bytes.data()));
        EXPECT_EQ(bytes, big);
    }
}

TEST_F(LostDrives, AFat32VolumeWithAFewRootEntriesAndNoBootSectorsIsRebuiltAtItsStart) {
    // The root folder's first sector holds the label and three entries, then zeros.
    const std::string mtools = "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 ";
    const std::string volume = m_Work.File("f32short.img");
    ASSERT_TRUE(test::Run("mkfs.fat -C -F 32 -s 1 -n SHORTROOT " + test::Quote(volume) +
                          " 36864 >/dev/null"));
    const std::vector<std::byte> big = test::PatternBytes(100000, 11);
    test::WriteWholeFile(m_Work.File("big32"), big);
    const std::string i = " -i " + test::Quote(volume) + " ";
    ASSERT_TRUE(test::Run(mtools + "mcopy" + i + test::Quote(m_Work.File("big32")) + " ::BIG.BIN"));
    ASSERT_TRUE(test::Run(mtools + "mmd" + i + "::SUB1 ::SUB2"));
    const std::string disk = Disk("short-root");
    // A single FAT32 partition at Fat32Start, the same size as the volume.
    ASSERT_TRUE(test::MakePartitionedImage(disk, 48, "start=20480, size=73728, type=c\n"));
    ASSERT_TRUE(test::Run("dd if=" + test::Quote(volume) + " of=" + test::Quote(disk) +
                          " bs=512 seek=20480 conv=notrunc status=none"));
    // Zeros the partition table, the boot sector and its backup.
    for (const uint32_t sector : {0u, Fat32Start, Fat32Start + 6}) {
        ASSERT_TRUE(test::Run("dd if=/dev/zero of=" + test::Quote(disk) + " bs=512 count=1 seek=" +
                              std::to_string(sector) + " conv=notrunc status=none"));
    }
    Open({"short-root"});
    // The root folder's first sector is only partly filled, yet the volume is found and rebuilt at
    // the partition's start.
    EXPECT_EQ(Search(0), 1u);
    fat::TFATdrive* drive = DriveAt(0, Fat32Start);
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->FATType, fat::Fat32);
    EXPECT_EQ(RootNames(*drive), (std::vector<std::string>{"BIG.BIN", "SUB1", "SUB2"}));
}

TEST_F(LostDrives, RangesAreClampedToTheDeviceAndAlwaysReadOnce) {
    Open({"no-mbr"});
    struct TCase {
        uint32_t First;
        uint32_t Last;
        uint64_t Sectors;
        const char* Line1;
    };
    // A first sector past the end is clamped to the last sector, 98303. When First > Last, only
    // First is read. A range reaching past the end stops at the last sector. Only the
    // single-sector range at 2048 holds a boot sector, so it alone finds a volume.
    const TCase cases[] = {
        {DiskSectors + 5, DiskSectors + 100, 1, "Physical sector 98303 of 98303"},
        {DiskSectors, DiskSectors, 1, "Physical sector 98303 of 98303"},
        {5000, 10, 1, "Physical sector 5000 of 5000"},
        {DiskSectors - 10, 0xFFFFFFFF, 10, nullptr},
        {0xFFFFFFFF, 0xFFFFFFFF, 1, "Physical sector 98303 of 98303"},
        {Fat16Start, Fat16Start, 1, "Physical sector 2048 of 2048"},
    };
    for (const TCase& c : cases) {
        const uint32_t found = Search(0, c.First, c.Last);
        // Done and Total both equal the number of sectors read, never zero.
        EXPECT_EQ(m_Dialog.Done(), c.Sectors) << c.First << ".." << c.Last;
        EXPECT_EQ(m_Dialog.Total, c.Sectors) << c.First << ".." << c.Last;
        if (c.Line1 != nullptr) {
            EXPECT_EQ(m_Dialog.Line(1), c.Line1);
        }
        EXPECT_EQ(m_Dialog.Line(3), "Lost drives found: 0");
        EXPECT_EQ(found, c.First == Fat16Start ? 1u : 0u);
    }
}

TEST_F(LostDrives, CancelStopsAfterTheCurrentSectorAndKeepsItsFind) {
    Open({"no-mbr"});
    // The pump sets Cancelled on the dialog that the search itself uses.
    TCancelOnPump view;
    models::TStatusDialog cancelling(&view);
    view.Dialog = &cancelling;
    // The range starts at the FAT16 boot sector. That first sector is analysed and its volume kept
    // before the cancel ends the search.
    EXPECT_EQ(fat::FindLostDrives(Device(0), Fat16Start, DiskSectors - 1, m_Session.DriveList,
                                  cancelling),
              1u);
    EXPECT_EQ(cancelling.Done(), 0u) << "stopped before the first step";
    EXPECT_EQ(DrivesOf(0), (std::vector<std::string>{"2048 LOST16      (lost) 1"}));
}

TEST(LostDriveRepeats, ABootSectorInsideAVolumeWithItsLayoutAddsNothing) {
    // Every sector holds the boot sector of a 1.44 MB floppy (2880 sectors): each 2880th
    // starts a volume of its own, the others repeat the volume they lie in. A boot sector
    // that says the volume starts elsewhere on its disk (hidden sectors) is one more volume.
    // A volume may start at the device's last sector, its FAT past the end: nothing reads
    // there, and the search still ends as having run to its end.
    struct TCase {
        const char* What;
        uint32_t Sectors;
        uint32_t Elsewhere;
        std::vector<uint32_t> Starts;
    };
    const TCase cases[] = {
        {"three volumes and the start of a fourth", 3 * 2880 + 100, 0, {0, 2880, 5760, 8640}},
        {"one that says it starts at sector 100", 2 * 2880, 100, {0, 100, 2880}},
        {"a volume at the last sector", 2881, 0, {0, 2880}},
    };
    // A floppy boot sector built from the default layout, copied into every sector of the disk.
    const std::vector<std::byte> boot = test::TFatImageBuilder::BootSector(test::TFatLayout{});
    for (const TCase& c : cases) {
        test::TSessionScope scope;
        // The byte count is worked out in 64 bits.
        std::vector<std::byte> disk(uint64_t{c.Sectors} * 512);
        for (uint64_t s = 0; s < c.Sectors; ++s) {
            std::copy(boot.begin(), boot.end(),
                      disk.begin() + static_cast<std::ptrdiff_t>(s * 512));
        }
        if (c.Elsewhere != 0) {
            // Byte 28 starts the boot sector's hidden-sectors field. The cast keeps only the low
            // byte, so Elsewhere must stay below 256.
            disk[uint64_t{c.Elsewhere} * 512 + 28] = static_cast<std::byte>(c.Elsewhere);
        }
        scope.AttachSource(std::make_shared<test::TFakeSource>(std::move(disk)),
                           platform::TAttachAs::aaDisk);
        devices::TDevice device(scope.Session.Devices);
        device.DriveNumber = 128;
        device.BytesPerSector = 512;
        device.TotalSectors = c.Sectors;
        test::TScriptedPrompter prompter(scope.Session.Prompter);
        models::TStatusDialog dialog;
        // Starts as Cancelled, so the Completed check shows the search wrote the value.
        models::TOperationEnd end = models::TOperationEnd::Cancelled;
        EXPECT_EQ(
            fat::FindLostDrives(device, 0, c.Sectors - 1, scope.Session.DriveList, dialog, &end),
            c.Starts.size())
            << c.What;
        EXPECT_EQ(end, models::TOperationEnd::Completed) << c.What;
        // Repeated boot sectors never lead to a prompt.
        EXPECT_TRUE(prompter.Shown().empty()) << c.What << ": nothing asked";
        // Every sector is counted, including a last one whose FAT lies past the device's end.
        EXPECT_EQ(dialog.Done(), c.Sectors) << c.What;
        std::vector<uint32_t> starts;
        for (int i = 0; i < scope.Session.DriveList.Count(); ++i) {
            starts.push_back(scope.Session.DriveList.Items(i)->VolumeStart);
        }
        EXPECT_EQ(starts, c.Starts) << c.What;
    }
}

TEST(LostDriveReadErrors, AbortEndsTheSearchAndIgnoreReadsZeros) {
    struct TCase {
        platform::TPromptAnswer Answer;
        uint64_t Sectors;
    };
    const TCase cases[] = {{platform::TPromptAnswer::paAbort, 5},
                           {platform::TPromptAnswer::paIgnore, 100}};
    for (const TCase& c : cases) {
        test::TSessionScope scope;
        // A disk of 100 sectors where reading sector 5 fails.
        auto source = std::make_shared<test::TFakeSource>(test::TFakeSource::Pattern(100));
        source->FailSector(5);
        scope.AttachSource(source, platform::TAttachAs::aaDisk);
        devices::TDevice device(scope.Session.Devices);
        device.DriveNumber = 128;
        device.BytesPerSector = 512;
        device.TotalSectors = 100;
        devices::TDriveList& drives = scope.Session.DriveList;
        // The prompter answers the read error with c.Answer.
        test::TScriptedPrompter prompter(scope.Session.Prompter, c.Answer);
        models::TStatusDialog dialog;
        // Starts as Completed, so the Abort case shows the search changed it to ReadError.
        models::TOperationEnd end = models::TOperationEnd::Completed;
        EXPECT_EQ(fat::FindLostDrives(device, 0, 99, drives, dialog, &end), 0u);
        // Abort stops with sectors 0..4 done. Ignore goes on past the failed sector and completes
        // all 100.
        EXPECT_EQ(dialog.Done(), c.Sectors);
        EXPECT_EQ(end, c.Answer == platform::TPromptAnswer::paAbort
                           ? models::TOperationEnd::ReadError
                           : models::TOperationEnd::Completed);
        // The single failing sector is asked about exactly once in both cases.
        EXPECT_EQ(prompter.Shown().size(), 1u);
    }
}

} // namespace
} // namespace tw
