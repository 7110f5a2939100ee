/*
 * Tests the text, name and file-system helpers of diskio and its hashing classes, each against
 * fixed inputs. The tests cover FAT date formatting, narrowing of 16-bit text, wildcard matching,
 * hex and number text, path shortening, shell type names, free space, mount-point lookup, SHA-256,
 * the per-file hash pipeline and name ordering. Table-driven cases print their inputs on failure.
 * MatchWildcard is also checked against a plain recursive matcher on 20000 random inputs. The
 * type-name language test changes process-wide state through SetTypeCommentLanguage and puts it
 * back to the default language in its last case.
 */
#include "diskio/sha256.h"
#include "diskio/shared_helpers.h"
#include "platform/file_system_info.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tw::diskio {
namespace {

TEST(FATDateTimeToText, FormatsDayMonthYearHourMinute) {
    struct TCase {
        uint16_t Time;
        uint16_t Date;
        const char* Expected;
    };
    // The first case decodes by the FAT bit fields. The date 0x2A65 gives year bits 21, so 1980 +
    // 21 = 2001, month (0x2A65 >> 5) & 15 = 3 and day 0x65 & 31 = 5. The time 0x70E0 gives hour
    // 0x70E0 >> 11 = 14 and minute (0x70E0 >> 5) & 63 = 7.
    const TCase cases[] = {
        {0x70E0, 0x2A65, "05.03.2001 14:07"},
        {0x0000, 0x0000, "00.00.1980 00:00"},
        {0x001F, 0x0021, "01.01.1980 00:00"}, // seconds field is not shown
        {0xFFFF, 0xFFFF, "31.15.2107 31:63"}, // fields are not range-checked
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FATDateTimeToText(c.Time, c.Date), c.Expected) << c.Time << "/" << c.Date;
    }
}

TEST(WideToShortString, KeepsLowBytesUpToZeroCharacterOrMax) {
    const std::vector<uint16_t> ab0c = {'A', 'B', 0, 'C'};
    // The zero character ends the text, so 'C' after it is never reached.
    EXPECT_EQ(WideToShortString(ab0c, 10), "AB");
    EXPECT_EQ(WideToShortString(ab0c, 1), "A");
    EXPECT_EQ(WideToShortString(ab0c, 0), "");
    EXPECT_EQ(WideToShortString({}, 255), "");
    // U+662F keeps 0x2F ('/'); U+4E00 keeps a 0 byte, which does not end the text.
    const std::vector<uint16_t> cjk = {0x662F, 0x4E00, 'x'};
    // Only a whole 16-bit zero ends the text. A character whose low byte alone is zero, like
    // U+4E00, still puts a zero byte into the result, so the expected string is built with an
    // explicit length of 3.
    EXPECT_EQ(WideToShortString(cjk, 255), std::string("/\0x", 3));
}

// The matcher as a recursive walk over single bytes, kept here as the reference that the
// memoised matcher must agree with.
bool ReferenceMatch(const std::string& name, size_t p, const std::string& pattern, size_t k) {
    // Each pattern byte is consumed in turn. The name position p only advances on a literal or a
    // '?', and a star hands the rest of the pattern to a recursive call.
    for (; k < pattern.size(); ++k) {
        if (pattern[k] == '*') {
            // A trailing star matches whatever is left of the name, including nothing.
            if (k + 1 == pattern.size()) {
                return true;
            }
            // A star with more pattern after it needs at least one name byte left at its position.
            // This is why "a**" does not match "a".
            if (p >= name.size()) {
                return false;
            }
            // The star absorbs zero or more bytes: each start s from p up to the last name byte is
            // tried for the rest of the pattern.
            for (size_t s = p; s < name.size(); ++s) {
                if (ReferenceMatch(name, s, pattern, k + 1)) {
                    return true;
                }
            }
            return false;
        }
        if (p >= name.size()) {
            return false;
        }
        // Folding covers ASCII letters only, so this reference agrees with MatchWildcard only on
        // ASCII input, which is all the random test feeds it.
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        if (pattern[k] != '?' && upper(pattern[k]) != upper(name[p])) {
            return false;
        }
        ++p;
    }
    // A match needs the name fully consumed as well as the pattern.
    return p == name.size();
}

TEST(MatchWildcard, Cases) {
    struct TCase {
        const char* Name;
        const char* Pattern;
        bool CaseSensitive;
        bool Expected;
    };
    const TCase cases[] = {
        {"readme.txt", "*.TXT", false, true},
        {"readme.txt", "*.TXT", true, false},
        {"README.TXT", "readme.txt", false, true},
        {"a", "?", false, true},
        {"", "?", false, false},
        {"ab", "?", false, false},
        {"aXbYc", "a*b*c", false, true},
        {"abc", "a*b*c", false, true},
        {"acb", "a*b*c", false, false},
        {"abc", "abc", false, true},
        {"abcd", "abc", false, false},
        {"abc", "abcd", false, false},
        {"", "", false, true},
        {"a", "", false, false},
        {"", "*", false, true},
        {"anything", "*", false, true},
        {"ab", "a*", false, true},
        {"a", "a*", false, true},
        // A star followed by more pattern needs a name character at its position.
        {"a", "a**", false, false},
        {"", "**", false, false},
        {"ab", "a**", false, true},
        // "?" takes one character, also a Chinese one; folding is ASCII only.
        {"是.txt", "?.TXT", false, true},
        {"是.txt", "??.txt", false, false},
        {"是是", "*是", false, true},
        {"É", "é", false, false},
        // A byte that is not UTF-8 counts as one character.
        {"\xE9x", "?x", false, true},
        {"\xE9x", "\xE9X", false, true},
    };
    for (const TCase& c : cases) {
        // '?' and '*' are passed as the joker and star characters, and the next test shows that
        // these two are parameters rather than fixed.
        EXPECT_EQ(MatchWildcard(c.Name, c.Pattern, U'?', c.CaseSensitive, U'*'), c.Expected)
            << "name \"" << c.Name << "\" pattern \"" << c.Pattern << "\"";
    }
}

TEST(MatchWildcard, OtherJokerAndStarCharacters) {
    EXPECT_TRUE(MatchWildcard("abc", "a%", U'_', false, U'%'));
    EXPECT_TRUE(MatchWildcard("abc", "_b_", U'_', false, U'%'));
    // With '%' as the star, a literal '*' in the pattern must match a '*' in the name, and "abc"
    // has none.
    EXPECT_FALSE(MatchWildcard("abc", "a*", U'_', false, U'%'));
}

TEST(MatchWildcard, AgreesWithRecursiveWalkOnRandomInputs) {
    // The fixed seed makes every run check the same 20000 pairs, so a failure can be reproduced.
    std::mt19937 random(12345);
    const std::string nameAlphabet = "abAB";
    // The patterns use only a, b and B, so the names' upper and lower 'a' and 'b' also exercise
    // case folding.
    const std::string patternAlphabet = "abB?*";
    const auto make = [&](const std::string& alphabet, size_t maxLength) {
        // Lengths run from 0 to maxLength inclusive, so empty names and empty patterns both occur.
        std::string text(random() % (maxLength + 1), ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string name = make(nameAlphabet, 7);
        const std::string pattern = make(patternAlphabet, 6);
        ASSERT_EQ(MatchWildcard(name, pattern, U'?', false, U'*'),
                  ReferenceMatch(name, 0, pattern, 0))
            << "name \"" << name << "\" pattern \"" << pattern << "\"";
    }
}

TEST(MatchWildcard, ManyStarsAgainstLongNameFinish) {
    // 255 is the longest file name, and seven stars leave the byte-by-byte walk an enormous number
    // of ways to split the name. Only the matcher under test is run here, and it has to finish.
    const std::string name(255, 'a');
    // No name without a 'b' can match, so every split is a failure.
    EXPECT_FALSE(MatchWildcard(name, "*a*a*a*a*a*a*b", U'?', false, U'*'));
    EXPECT_TRUE(MatchWildcard(name.substr(1) + "b", "*a*a*a*a*a*a*b", U'?', false, U'*'));
}

TEST(HexAndNumberText, Digits) {
    EXPECT_EQ(UIntToText(0), "0");
    EXPECT_EQ(UIntToText(4294967295u), "4294967295");
    EXPECT_EQ(ByteToHex(0x00), "00");
    EXPECT_EQ(ByteToHex(0xAF), "AF");
    EXPECT_EQ(ByteToHex(0x0B), "0B");
    EXPECT_EQ(WordToHex(0x01F0), "01F0");
    EXPECT_EQ(WordToHex(0xBEEF), "BEEF");
}

TEST(ShortenPath, Cases) {
    struct TCase {
        const char* Path;
        size_t Max;
        const char* Expected;
    };
    // The cases fit one rule: a path is shortened when its length is more than Max minus 5, and
    // folders after the drive are then dropped until it fits Max or only the file name is left.
    // For example, 34 characters against 35 is shortened to 24, and against 39 it is kept.
    const char* const path = "C:\\Program Files\\data\\abc\\file.txt"; // 34 characters
    const TCase cases[] = {
        {path, 30, "C:\\...\\data\\abc\\file.txt"},
        {path, 35, "C:\\...\\data\\abc\\file.txt"}, // fits, but not five shorter
        {path, 39, path},
        {path, 40, path},
        {path, 20, "C:\\...\\abc\\file.txt"},
        {path, 0, "C:\\...\\file.txt"},
        // Fewer than two backslashes: never shortened.
        {"C:\\a-very-long-name-without-more-folders.txt", 5,
         "C:\\a-very-long-name-without-more-folders.txt"},
        {"no-backslash-at-all", 1, "no-backslash-at-all"},
        {"", 0, ""},
        // The last character is never looked at.
        {"C:\\abc\\", 0, "C:\\abc\\"},
        {"C:\\abc\\def\\", 0, "C:\\...\\def\\"},
        // Lengths count characters, not bytes.
        {"C:\\目录\\数据\\文件.txt", 14, "C:\\...\\文件.txt"},
        {"C:\\目录\\数据\\文件.txt", 20, "C:\\目录\\数据\\文件.txt"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ShortenPath(c.Path, c.Max), c.Expected) << c.Path << " max " << c.Max;
    }
}

TEST(GetShellTypeName, FoldersExtensionsAndNoExtension) {
    struct TCase {
        const char* Name;
        uint32_t Attributes;
        const char* Expected;
    };
    const TCase cases[] = {
        {"DOCS", FileAttributeDirectory, "File Folder"},
        {"archive.zip", FileAttributeDirectory, "File Folder"},
        {"data.qzxw", FileAttributeNormal, "QZXW File"},
        {"Data.QzXw7", FileAttributeNormal, "QZXW7 File"},
        {"QZXWNAME", FileAttributeNormal, "File"},
        {"QZXWNAME.", FileAttributeNormal, "File"},
    };
    for (const TCase& c : cases) {
        std::string typeName;
        EXPECT_TRUE(GetShellTypeName(c.Name, c.Attributes, typeName));
        EXPECT_EQ(typeName, c.Expected) << c.Name;
    }
}

TEST(GetShellTypeName, KnownTypeGivesSomeNameWithinEightyCharacters) {
    std::string typeName;
    EXPECT_TRUE(GetShellTypeName("notes.txt", FileAttributeNormal, typeName));
    EXPECT_FALSE(typeName.empty());
    // Eighty characters of up to four UTF-8 bytes each bound the byte length at 320.
    EXPECT_LE(typeName.size(), 80u * 4u);
}

TEST(GetShellTypeName, KnownTypeInTheChosenLanguage) {
    // The expected names come from the shared MIME database, so the test is skipped where that
    // file is absent.
    if (!std::filesystem::exists("/usr/share/mime/text/plain.xml")) {
        GTEST_SKIP() << "no shared MIME database";
    }
    struct TCase {
        const char* Language;
        const char* Expected;
    };
    // Back and forth: a name asked for before is not kept in another language.
    const TCase cases[] = {
        {"", "plain text document"},      {"zh_CN", "纯文本文档"}, {"zh_TW", "純文字文件"},
        {"fr_CA", "document texte brut"}, // the language without its country
        {"xx_YY", "plain text document"}, // no comment of the language
        {"", "plain text document"},
    };
    for (const TCase& c : cases) {
        // The language is process-wide state, and the final empty case puts it back to the default
        // for later tests.
        platform::SetTypeCommentLanguage(c.Language);
        std::string typeName;
        EXPECT_TRUE(GetShellTypeName("notes.txt", FileAttributeNormal, typeName));
        EXPECT_EQ(typeName, c.Expected) << c.Language;
    }
}

TEST(GetFreeBytes, UnknownPathGivesZero) {
    // A missing path yields 0 rather than an error.
    EXPECT_EQ(GetFreeBytes("/no/such/folder/anywhere"), 0u);
}

TEST(DriveRootOf, LongestMountPointOnComponentBoundary) {
    // The root is the only mount point that "/" lies under.
    EXPECT_EQ(DriveRootOf("/"), "/");
    EXPECT_EQ(DriveRootOf("/proc/self/status"), "/proc");
    // A path that does not exist yet is judged by its nearest existing ancestor.
    EXPECT_EQ(DriveRootOf("/proc/no/such/file"), "/proc");
    // "/procfoo" shares a prefix with "/proc" but lies on the root file system.
    EXPECT_EQ(DriveRootOf("/procfoo/bar"), "/");
}

} // namespace
} // namespace tw::diskio

namespace tw::diskio {
namespace {

TEST(Sha256, GivesTheDigestsOfTheStandardVectorsFedInAnyPieces) {
    struct TCase {
        std::string Text;
        const char* Digest;
    };
    const TCase cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const TCase& c : cases) {
        // SHA-256 works on 64-byte blocks, so pieces of 63, 64 and 65536 bytes put the seams
        // before, on and across block boundaries. An empty text gets no Add call at all.
        for (const size_t piece : {size_t{1000}, size_t{63}, size_t{64}, size_t{65536}}) {
            TSha256 hash;
            for (size_t at = 0; at < c.Text.size(); at += piece) {
                const std::string part = c.Text.substr(at, piece);
                hash.Add(std::as_bytes(std::span(part.data(), part.size())));
            }
            EXPECT_EQ(hash.HexDigest(), c.Digest) << c.Text.size() << " in pieces of " << piece;
        }
    }
}

TEST(HashPipeline, GivesEachFileItsDigestInTheOrderBegun) {
    THashPipeline pipeline;
    const std::string big(3'000'000, 'a');
    // The texts cover the empty file, which gets Begin but no Add, and a repeated "abc". The
    // repeat shows that both equal files keep their own slot.
    const std::vector<std::string> texts = {"abc", "", big, "abc"};
    for (const std::string& text : texts) {
        // Begin returns the file's index in begin order, computed here from the element's place in
        // the vector.
        EXPECT_EQ(pipeline.Begin(), static_cast<size_t>(&text - texts.data()));
        for (size_t at = 0; at < text.size(); at += 65536) {
            const std::string part = text.substr(at, 65536);
            pipeline.Add(std::as_bytes(std::span(part.data(), part.size())));
        }
    }
    // The big text's digest is taken in one Add call, so the pipeline's 64 KiB pieces are checked
    // against a separate whole-input run.
    TSha256 bigHash;
    bigHash.Add(std::as_bytes(std::span(big.data(), big.size())));
    EXPECT_EQ(
        pipeline.Finish(),
        (std::vector<std::string>{
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", bigHash.HexDigest(),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}));
}

TEST(CompareNames, OrdersAsTheSystemDoesUnderCodePage936) {
    const auto sorted = [](std::vector<std::string> names) {
        // stable_sort keeps inputs that compare equal in their given order, so the expected order
        // depends only on CompareNames.
        std::stable_sort(names.begin(), names.end(),
                         [](const auto& a, const auto& b) { return CompareNames(a, b) < 0; });
        return names;
    };
    // Chinese names in pinyin order (bao, shan, zhong, zi), as GB2312 orders its codes.
    EXPECT_EQ(sorted({"中文文件", "删除报告", "子报告", "报告"}),
              (std::vector<std::string>{"报告", "删除报告", "中文文件", "子报告"}));
    // ASCII letters whatever their case; the underscore before them.
    EXPECT_EQ(sorted({"Beta", "Zeta", "_old", "alpha"}),
              (std::vector<std::string>{"_old", "alpha", "Beta", "Zeta"}));
    // Lower case goes first when only the case differs, ASCII names go before the Chinese one, and
    // "readme" goes before "Report" whatever their case.
    EXPECT_EQ(sorted({"README.TXT", "readme.txt", "报告.txt", "Report.txt"}),
              (std::vector<std::string>{"readme.txt", "README.TXT", "Report.txt", "报告.txt"}));
    EXPECT_LT(CompareNames("a", "A"), 0) << "lower case first when only the case differs";
    EXPECT_EQ(CompareNames("报告", "报告"), 0);
    // These two emoji are outside code page 936, yet they still compare unequal.
    EXPECT_NE(CompareNames("\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81"), 0)
        << "names the code page cannot hold still differ";
}

} // namespace
} // namespace tw::diskio
