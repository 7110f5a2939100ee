// Where files made by the real tools end, told by their structure, with junk behind them.
#include "fat/file_structure.h"
#include "support/fat_image_builder.h"
#include "support/image_tools.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tw {
namespace {

/// Files of each checked type, made once by ImageMagick, sox, lame and zip.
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
                                 " && zip -q archive.zip take.wav photo.jpg";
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
        const fat::TFileBytes read = [&](uint64_t offset, std::span<std::byte> out) -> size_t {
            if (offset >= bytes.size()) {
                return 0;
            }
            const size_t n = std::min<size_t>(out.size(), bytes.size() - offset);
            std::memcpy(out.data(), bytes.data() + offset, n);
            return n;
        };
        return fat::StructureSize(type, read, bytes.size());
    }

    static test::TTempDir* s_Dir;
    static bool s_Made;
};

test::TTempDir* FileStructure::s_Dir = nullptr;
bool FileStructure::s_Made = false;

TEST_F(FileStructure, EachTypeEndsWhereItsToolEndedItAndABrokenCopyHasNoSize) {
    ASSERT_TRUE(s_Made) << "ImageMagick, sox, lame and zip make the files";
    const std::vector<std::byte> junk = test::PatternBytes(300000, 77);
    const struct {
        const char* File;
        const char* Type;
    } cases[] = {{"photo.jpg", "JPG"},   {"scan.png", "PNG"}, {"anim.gif", "GIF"},
                 {"picture.bmp", "BMP"}, {"take.wav", "WAV"}, {"track.mp3", "MP3"},
                 {"archive.zip", "ZIP"}};
    for (const auto& c : cases) {
        const std::vector<std::byte> file = Bytes(c.File);
        ASSERT_GT(file.size(), 1000u) << c.File;
        std::vector<std::byte> followed = file;
        followed.insert(followed.end(), junk.begin(), junk.end());
        EXPECT_EQ(SizeOf(c.Type, followed), file.size()) << c.File << " followed by other bytes";
        EXPECT_EQ(SizeOf(c.Type, file), file.size()) << c.File << " alone";

        // Cut short, its end is not there; the sizes in its headers are no proof of it. MP3
        // has no end of its own: its frames end with the bytes.
        const std::vector<std::byte> cut(file.begin(),
                                         file.begin() + static_cast<long>(file.size() / 2));
        if (std::string(c.Type) == "MP3") {
            EXPECT_LE(SizeOf(c.Type, cut).value_or(0), cut.size());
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

} // namespace
} // namespace tw
