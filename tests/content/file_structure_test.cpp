// Where files made by the real tools end, told by their structure, with junk behind them.
#include "content/file_structure.h"
#include "support/fat_image_builder.h"
#include "support/image_tools.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tw {
namespace {

/// Reads bytes as a file's.
content::TFileBytes ReaderOf(const std::vector<std::byte>& bytes) {
    return [&bytes](uint64_t offset, std::span<std::byte> out) -> size_t {
        if (offset >= bytes.size()) {
            return 0;
        }
        const size_t n = std::min<size_t>(out.size(), bytes.size() - offset);
        std::memcpy(out.data(), bytes.data() + offset, n);
        return n;
    };
}

/// Files of each checked type, made once by ImageMagick, sox, lame, zip, img2pdf and gsf.
class FileStructure : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Dir = new test::TTempDir();

        const std::string make = "cd " + test::Quote(s_Dir->Path()) +
                                 " && convert -size 300x200 plasma:fractal -quality 85 photo.jpg"
                                 " && convert -size 200x150 plasma:fractal scan.png"
                                 " && convert -size 120x90 plasma:fractal -colors 64 anim.gif"
                                 " && convert -size 64x48 plasma:fractal picture.bmp"
                                 " && sox -n -r 22050 -c 1 -b 16 take.wav synth 1 sine 440"
                                 " && lame --quiet -b 128 take.wav track.mp3"
                                 " && zip -q archive.zip take.wav photo.jpg"
                                 " && img2pdf photo.jpg scan.png -o paper.pdf"
                                 " && gsf createole memo.doc take.wav photo.jpg";
        s_Made = test::Run("(" + make + ") >/dev/null 2>&1");
    }
    static void TearDownTestSuite() {
        delete s_Dir;
        s_Dir = nullptr;
    }

    static std::vector<std::byte> Bytes(const std::string& name) {
        return test::ReadWholeFile(s_Dir->File(name));
    }
    /// The size the structure gives to bytes read as a file (with what follows them).
    static std::optional<uint64_t> SizeOf(const std::string& type,
                                          const std::vector<std::byte>& bytes) {
        return content::StructureSize(type, ReaderOf(bytes), bytes.size());
    }

    static test::TTempDir* s_Dir;
    static bool s_Made;
};

test::TTempDir* FileStructure::s_Dir = nullptr;
bool FileStructure::s_Made = false;

TEST_F(FileStructure, EachTypeEndsWhereItsToolEndedItAndABrokenCopyHasNoSize) {
    ASSERT_TRUE(s_Made) << "ImageMagick, sox, lame, zip, img2pdf and gsf make the files";
    const std::vector<std::byte> junk = test::PatternBytes(300000, 77);
    const struct {
        const char* File;
        const char* Type;
    } cases[] = {{"photo.jpg", "JPG"},   {"scan.png", "PNG"},  {"anim.gif", "GIF"},
                 {"picture.bmp", "BMP"}, {"take.wav", "WAV"},  {"track.mp3", "MP3"},
                 {"archive.zip", "ZIP"}, {"paper.pdf", "PDF"}, {"memo.doc", "DOC"}};
    for (const auto& c : cases) {
        const std::vector<std::byte> file = Bytes(c.File);
        ASSERT_GT(file.size(), 1000u) << c.File;
        std::vector<std::byte> followed = file;
        followed.insert(followed.end(), junk.begin(), junk.end());
        EXPECT_EQ(SizeOf(c.Type, followed), file.size()) << c.File << " followed by other bytes";
        EXPECT_EQ(SizeOf(c.Type, file), file.size()) << c.File << " alone";
        EXPECT_TRUE(content::StartsAsType(c.Type, std::span<const std::byte>(file).first(512)))
            << c.File;
        EXPECT_FALSE(content::StartsAsType(c.Type, std::span<const std::byte>(junk).first(512)))
            << c.File;

        // Cut short, its end is not there; the sizes in its headers are no proof of it. MP3
        // has no end of its own: its frames end with the bytes.
        const std::vector<std::byte> cut(file.begin(),
                                         file.begin() + static_cast<long>(file.size() / 2));
        if (std::string(c.Type) == "MP3") {
            ASSERT_TRUE(SizeOf(c.Type, cut).has_value()) << "the frames that fit";
            EXPECT_LE(*SizeOf(c.Type, cut), cut.size());
        } else {
            EXPECT_EQ(SizeOf(c.Type, cut), std::nullopt) << c.File << " cut in half";
        }
    }
    // Bytes of another kind say nothing.
    EXPECT_EQ(SizeOf("JPG", junk), std::nullopt);
    EXPECT_EQ(SizeOf("PNG", junk), std::nullopt);
    EXPECT_EQ(SizeOf("ZIP", Bytes("photo.jpg")), std::nullopt);
    EXPECT_EQ(SizeOf("TXT", Bytes("photo.jpg")), std::nullopt) << "no structure to check";
}

TEST_F(FileStructure, ACorruptedChunkOrRecordEndsTheWalk) {
    ASSERT_TRUE(s_Made);
    std::vector<std::byte> png = Bytes("scan.png");
    png[12] = std::byte{0x00}; // the first chunk's type is no longer letters
    EXPECT_EQ(SizeOf("PNG", png), std::nullopt);
    std::vector<std::byte> zip = Bytes("archive.zip");
    zip[18] = std::byte{0xFF}; // the first entry claims more than the archive holds
    zip[19] = std::byte{0xFF};
    zip[20] = std::byte{0xFF};
    EXPECT_EQ(SizeOf("ZIP", zip), std::nullopt);
}

TEST_F(FileStructure, AnUpdatedPdfEndsAtItsLastEndAndAnEndWithoutItsTableIsNone) {
    ASSERT_TRUE(s_Made);
    std::vector<std::byte> pdf = Bytes("paper.pdf");
    const size_t first = pdf.size();
    const std::string object = "7 0 obj\n<< /Type /Annot >>\nendobj\n";
    const std::string update = object + "xref\n0 1\n0000000000 65535 f \ntrailer << >>\n" +
                               "startxref\n" + std::to_string(first + object.size()) + "\n%%EOF\n";
    for (const char c : update) {
        pdf.push_back(static_cast<std::byte>(c));
    }
    std::vector<std::byte> followed = pdf;
    const std::vector<std::byte> junk = test::PatternBytes(20000, 4);
    followed.insert(followed.end(), junk.begin(), junk.end());
    EXPECT_EQ(SizeOf("PDF", followed), pdf.size()) << "the update belongs to the file";

    // The first part alone ends where it did; with its table's offset spoilt it has no end.
    std::vector<std::byte> original(pdf.begin(), pdf.begin() + static_cast<long>(first));
    EXPECT_EQ(SizeOf("PDF", original), first);
    const std::string tail(reinterpret_cast<const char*>(original.data()) + first - 30, 30);
    const size_t digits = first - 30 + tail.find("startxref") + 10;
    original[digits] = std::byte{'9'};
    original[digits + 1] = std::byte{'9'};
    EXPECT_EQ(SizeOf("PDF", original), std::nullopt);
}

} // namespace
} // namespace tw

namespace tw {
namespace {

std::vector<std::byte> BytesOf(std::string_view text) {
    const auto* p = reinterpret_cast<const std::byte*>(text.data());
    return {p, p + text.size()};
}

void PutLE(std::vector<std::byte>& bytes, size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<std::byte>(value >> (8 * i));
    }
}

content::TStructureCheck Check(const std::string& type, const std::vector<std::byte>& bytes) {
    return content::CheckStructure(type, ReaderOf(bytes), bytes.size());
}

/// A PE file of two sections and a signature table after them, as linkers lay it out.
std::vector<std::byte> Executable() {
    std::vector<std::byte> pe(0xB00, std::byte{0x90});
    pe[0] = std::byte{'M'};
    pe[1] = std::byte{'Z'};
    PutLE(pe, 0x3C, 0x80, 4);
    PutLE(pe, 0x80, 0x00004550, 4); // "PE\0\0"
    PutLE(pe, 0x86, 2, 2);          // sections
    PutLE(pe, 0x94, 0xE0, 2);       // optional header bytes
    PutLE(pe, 0x98, 0x10B, 2);      // PE32
    PutLE(pe, 0x98 + 96 + 4 * 8, 0xA00, 4);
    PutLE(pe, 0x98 + 96 + 4 * 8 + 4, 0x100, 4);
    const size_t table = 0x98 + 0xE0;
    PutLE(pe, table + 16, 0x200, 4);
    PutLE(pe, table + 20, 0x400, 4);
    PutLE(pe, table + 40 + 16, 0x400, 4);
    PutLE(pe, table + 40 + 20, 0x600, 4);
    return pe;
}

/// An MPEG-2 program stream: three packs of one video packet each, then the end code.
std::vector<std::byte> ProgramStream() {
    std::vector<std::byte> ps;
    for (int pack = 0; pack < 3; ++pack) {
        std::vector<std::byte> header(14, std::byte{0x11});
        header[0] = header[1] = std::byte{0};
        header[2] = std::byte{1};
        header[3] = std::byte{0xBA};
        header[4] = std::byte{0x44};
        header[13] = std::byte{0xF8};
        std::vector<std::byte> packet(6 + 100, std::byte{0x5A});
        packet[0] = packet[1] = std::byte{0};
        packet[2] = std::byte{1};
        packet[3] = std::byte{0xE0};
        packet[4] = std::byte{0};
        packet[5] = std::byte{100};
        ps.insert(ps.end(), header.begin(), header.end());
        ps.insert(ps.end(), packet.begin(), packet.end());
    }
    for (const int b : {0, 0, 1, 0xB9}) {
        ps.push_back(static_cast<std::byte>(b));
    }
    return ps;
}

TEST(FileStructureChecks, HandLaidFormatsEndWhereTheirStructureSays) {
    const std::vector<std::byte> junk = test::PatternBytes(5000, 3);
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\{not a group\\} "
                            "{\\b bold}\\bin4 }}}}\\par}\r\n";
    const struct {
        const char* Name;
        const char* Type;
        std::vector<std::byte> File;
    } cases[] = {{"PE", "EXE", Executable()},
                 {"RTF", "RTF", BytesOf(rtf)},
                 {"program stream", "MPG", ProgramStream()}};
    for (const auto& c : cases) {
        std::vector<std::byte> followed = c.File;
        followed.insert(followed.end(), junk.begin(), junk.end());
        const content::TStructureCheck check = Check(c.Type, followed);
        EXPECT_EQ(check.Verdict, content::TStructureVerdict::Ends) << c.Name;
        EXPECT_EQ(check.Size, c.File.size()) << c.Name;
        // Cut short, it has no end; a program stream needs none, and ends with its last
        // whole packet.
        const std::vector<std::byte> cut(c.File.begin(), c.File.end() - 3);
        const content::TStructureCheck cutCheck = Check(c.Type, cut);
        if (std::string(c.Type) == "MPG") {
            EXPECT_EQ(cutCheck.Size, c.File.size() - 4) << c.Name << " cut";
        } else {
            EXPECT_EQ(cutCheck.Verdict, content::TStructureVerdict::Broken) << c.Name << " cut";
        }
    }
}

TEST(FileStructureChecks, TextHoldsToTheEndAndOtherFormsAreUnknownNotBroken) {
    const std::string text = "第一行 the first line\r\n\tsecond line, ünïcode\r\n";
    EXPECT_EQ(Check("TXT", BytesOf(text)).Verdict, content::TStructureVerdict::Ends);
    EXPECT_EQ(Check("TXT", BytesOf(text + std::string(8, '\0'))).Verdict,
              content::TStructureVerdict::Broken);
    EXPECT_EQ(Check("HTML", test::PatternBytes(4096, 9)).Verdict,
              content::TStructureVerdict::Broken);
    // Latin-1 and UTF-16 text may be whole: another code page is no proof of damage.
    EXPECT_EQ(Check("TXT", BytesOf("caf\xE9 cr\xE8me, br\xFBl\xE9"
                                   "e\r\n"))
                  .Verdict,
              content::TStructureVerdict::Unknown);
    EXPECT_EQ(Check("TXT", BytesOf(std::string_view("\xFF\xFEh\0i\0", 6))).Verdict,
              content::TStructureVerdict::Unknown);

    // Word 6 files are no compound files, a DOS program has no section table, and a type
    // without a check tells nothing: none of them is called broken.
    std::vector<std::byte> word6(4096, std::byte{0});
    word6[0] = std::byte{0xDC};
    word6[1] = std::byte{0xA5};
    EXPECT_EQ(Check("DOC", word6).Verdict, content::TStructureVerdict::Unknown);
    std::vector<std::byte> dos = Executable();
    PutLE(dos, 0x3C, 0, 4);
    EXPECT_EQ(Check("EXE", dos).Verdict, content::TStructureVerdict::Unknown);
    EXPECT_EQ(Check("TIF", word6).Verdict, content::TStructureVerdict::Unknown);
    EXPECT_EQ(Check("DOC", test::PatternBytes(4096, 5)).Verdict,
              content::TStructureVerdict::Broken);
}

TEST(FileStructureChecks, FormsTheChecksDoNotWalkAreUnknownAndPdfHeadersOfEveryVersionCount) {
    std::vector<std::byte> video(2048, std::byte{0x33});
    for (const int at : {0, 1}) {
        video[static_cast<size_t>(at)] = std::byte{0};
    }
    video[2] = std::byte{1};
    video[3] = std::byte{0xB3}; // a sequence header: an elementary stream, no packs
    std::vector<std::byte> zip64 = BytesOf(std::string_view("PK\x03\x04", 4));
    zip64.resize(4096, std::byte{0});
    PutLE(zip64, 18, 0xFFFFFFFFu, 4); // the size lies in the ZIP64 extra field
    EXPECT_EQ(Check("MPG", video).Verdict, content::TStructureVerdict::Unknown);
    EXPECT_EQ(Check("ZIP", zip64).Verdict, content::TStructureVerdict::Unknown);

    const std::pair<const char*, bool> headers[] = {
        {"%PDF-1.7\n%...", true}, {"%PDF-2.0\n%...", true}, {"%PDF-x.0\n%...", false}};
    for (const auto& [header, pdf] : headers) {
        EXPECT_EQ(content::StartsAsPdf(BytesOf(header)), pdf) << header;
    }
}

TEST(FileStructureChecks, HostileFilesCostBoundedReads) {
    // A PDF of a megabyte of digits and two thousand ends whose tables are not there; a
    // compound file whose allocation table names one sector many times.
    std::string text = "%PDF-1.4\n" + std::string(1 << 20, '1');
    for (int i = 0; i < 2000; ++i) {
        text += "\nstartxref\n9\n%%EOF";
    }
    const std::vector<std::byte> pdf = BytesOf(text);
    std::vector<std::byte> compound(512 * 200, std::byte{0});
    const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (size_t i = 0; i < 8; ++i) {
        compound[i] = std::byte{signature[i]};
    }
    PutLE(compound, 0x1C, 0xFFFE, 2);
    PutLE(compound, 0x1E, 9, 2);
    PutLE(compound, 0x2C, 100, 4);        // FAT sectors
    PutLE(compound, 0x44, 0xFFFFFFFE, 4); // no DIFAT chain
    for (uint32_t i = 0; i < 100; ++i) {
        PutLE(compound, 0x4C + 4 * i, i % 2 == 0 ? 1 : 150, 4);
    }
    const std::pair<const char*, const std::vector<std::byte>*> cases[] = {{"PDF", &pdf},
                                                                           {"DOC", &compound}};
    for (const auto& [type, bytes] : cases) {
        uint64_t read = 0;
        const content::TFileBytes counted = [&, bytes = bytes](uint64_t offset,
                                                               std::span<std::byte> out) -> size_t {
            const size_t n = ReaderOf(*bytes)(offset, out);
            read += n;
            return n;
        };
        EXPECT_EQ(content::CheckStructure(type, counted, bytes->size()).Verdict,
                  content::TStructureVerdict::Broken)
            << type;
        EXPECT_LT(read, 64 * bytes->size()) << type;
    }
}

TEST(FileStructureChecks, EveryNameOfAFamilyTakesItsWalk) {
    // A RIFF file ends where its header says, before the bytes that follow it; text runs to
    // the end of what it is read over.
    std::vector<std::byte> riff = BytesOf("RIFF....WAVEfmt ");
    riff.resize(64, std::byte{0x20});
    PutLE(riff, 4, 56, 4);
    std::vector<std::byte> followed = riff;
    const std::vector<std::byte> junk = test::PatternBytes(200, 6);
    followed.insert(followed.end(), junk.begin(), junk.end());
    const std::vector<std::byte> page = BytesOf("<html><body>A page.</body></html>\r\n");
    const struct {
        const char* Type;
        const std::vector<std::byte>* Bytes;
        uint64_t Size;
    } cases[] = {{"WAV", &followed, 64},      {"AVI", &followed, 64},
                 {"CDR", &followed, 64},      {"RIFF", &followed, 64},
                 {"TXT", &page, page.size()}, {"HTML", &page, page.size()}};
    for (const auto& c : cases) {
        const content::TStructureCheck check = Check(c.Type, *c.Bytes);
        EXPECT_EQ(check.Verdict, content::TStructureVerdict::Ends) << c.Type;
        EXPECT_EQ(check.Size, c.Size) << c.Type;
    }
}

TEST(FileStructureChecks, ASearchCutShortOfTheLimitBreaksNoFile) {
    // PDF and RTF find their end by searching; over more bytes than a search goes through,
    // a missing end may lie past where it stopped. A walked type is broken either way.
    std::string manyEnds = "%PDF-1.4\n";
    for (int i = 0; i < 300; ++i) {
        manyEnds += "%%EOF\n"; // no "startxref": none of them ends the file
    }
    const std::vector<std::byte> pdf = BytesOf(manyEnds);
    const std::vector<std::byte> rtf = BytesOf("{\\rtf1\\ansi \x01");
    const std::vector<std::byte> jpeg = BytesOf(std::string_view("\xFF\xD8\x00", 3));
    constexpr uint64_t Huge = uint64_t{300} << 20;
    const struct {
        const char* Type;
        const std::vector<std::byte>* Bytes;
        content::TStructureVerdict OverHuge;
    } cases[] = {{"PDF", &pdf, content::TStructureVerdict::Unknown},
                 {"RTF", &rtf, content::TStructureVerdict::Unknown},
                 {"JPG", &jpeg, content::TStructureVerdict::Broken}};
    for (const auto& c : cases) {
        // The bytes, then zeros as far as the file is read.
        const content::TFileBytes read = [&bytes = *c.Bytes](uint64_t offset,
                                                             std::span<std::byte> out) -> size_t {
            std::fill(out.begin(), out.end(), std::byte{0});
            if (offset < bytes.size()) {
                const size_t n = std::min<size_t>(out.size(), bytes.size() - offset);
                std::memcpy(out.data(), bytes.data() + offset, n);
            }
            return out.size();
        };
        EXPECT_EQ(content::CheckStructure(c.Type, read, c.Bytes->size()).Verdict,
                  content::TStructureVerdict::Broken)
            << c.Type;
        EXPECT_EQ(content::CheckStructure(c.Type, read, Huge).Verdict, c.OverHuge) << c.Type;
    }
}

TEST(FileStructureChecks, TypesFollowTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"PHOTO.JPEG", "JPG"}, {"memo.docx", "ZIP"}, {"Budget.XLS", "DOC"},
        {"setup.exe", "EXE"},  {"readme", ""},       {"notes.txt", "TXT"},
        {"a.tar.gz", ""},      {"clip.mpg", "MPG"},  {"report.pdf", "PDF"}};
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(content::StructureTypeOf(name), type) << name;
    }
}

} // namespace
} // namespace tw
