// The read-only proof on disks made by the real tools: the demo disk (a FAT16 partition with
// deleted files and folders, a quick-formatted FAT32 logical partition), the same disk with
// its partition table wiped, and a floppy with a deleted file. Everything a user can do is
// done to each, on both system families: every descriptor of the image stays read-only, the
// image's bytes stay the same, and the lost files are really found and saved.

#include "explore.h"
#include "support/image_tools.h"
#include "support/shared_images.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tw {
namespace {

namespace fs = std::filesystem;
using platform::TSystemFamily;

/// The images, made once for every test of this file in a run.
class RealDisk : public ::testing::TestWithParam<TSystemFamily> {
protected:
    static void SetUpTestSuite() {
        s_Images = new test::TSharedImages("real_disks", [](const std::string& dir) {
            const std::string floppy = dir + "/floppy.img";
            return test::Run("bash " + test::Quote(TW_DEMO_IMAGE_SCRIPT) + " " + test::Quote(dir) +
                             " >/dev/null") &&
                   test::MakeFloppyImage(floppy) &&
                   test::Run("printf 'gone but not forgotten\\n' > " +
                             test::Quote(dir + "/note.txt") + " && mcopy -i " +
                             test::Quote(floppy) + " " + test::Quote(dir + "/note.txt") +
                             " ::NOTE.TXT && mdel -i " + test::Quote(floppy) + " ::NOTE.TXT");
        });
        ASSERT_TRUE(s_Images->Made());
    }
    static void TearDownTestSuite() {
        delete s_Images;
        s_Images = nullptr;
    }

    /// Explores a copy of the named image, alone in a folder of its own.
    static test::TExploration Explore(const std::string& name, const test::TTempDir& work) {
        const fs::path copy = fs::path(work.Path()) / name;
        fs::copy_file(s_Images->File(name), copy);
        return test::ExploreLimited(copy, platform::TAttachAs::aaAuto, GetParam());
    }

    static inline test::TSharedImages* s_Images = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BothFamilies, RealDisk,
                         ::testing::Values(TSystemFamily::sfNT, TSystemFamily::sf98),
                         [](const auto& info) {
                             return info.param == TSystemFamily::sfNT ? "NT" : "Win9x";
                         });

void ExpectReadOnlyAndFound(const test::TExploration& explored,
                            std::initializer_list<const char*> found) {
    ASSERT_TRUE(explored.Finished && explored.Status == 0);
    EXPECT_NE(explored.Outcome.find("image open read-only\n"), std::string::npos)
        << explored.Outcome;
    for (const char* text : found) {
        EXPECT_NE(explored.Outcome.find(text), std::string::npos)
            << "\"" << text << "\" missing from:\n"
            << explored.Outcome;
    }
}

// The deleted files of the FAT16 partition and the lost files of the quick-formatted FAT32
// partition, saved at the sizes the demo script wrote them.
const std::initializer_list<const char*> DemoDiskFinds = {
    "0/Deleted/_EADME.TXT  2594  ",
    "0/Deleted/DOCS/Quarterly report 2026.txt  194668  ",
    "0/Deleted/_RASH/Budget draft.xls  59301  ",
    "0/Deleted/报告.txt  19467  ",
    "0/Root/照片/长城.jpg  77869  ",
    "1/Lost/cluster 3/PLAN.TXT  263556  ",
    "1/Lost/cluster 3/SITE/index page.html  98832  ",
    "1/Lost/cluster 5/SONG.MP3  592999  ",
};

TEST_P(RealDisk, DemoDiskIsOnlyReadWhileEverythingIsFoundAndSaved) {
    test::TTempDir work;
    ExpectReadOnlyAndFound(Explore("disk.img", work), DemoDiskFinds);
}

TEST_P(RealDisk, WipedDiskIsOnlyReadWhileItsLostVolumesAreFoundAndSaved) {
    test::TTempDir work;
    // The lost-drive search lists the two volumes in the order of the disk, as drives 0 and 1.
    ExpectReadOnlyAndFound(Explore("wiped.img", work), DemoDiskFinds);
}

TEST_P(RealDisk, FloppyIsOnlyReadWhileItsDeletedFileIsSaved) {
    test::TTempDir work;
    // The floppy image is listed twice, as a floppy disk and as drive A:.
    ExpectReadOnlyAndFound(Explore("floppy.img", work),
                           {"0/Deleted/_OTE.TXT  23  ", "1/Deleted/_OTE.TXT  23  "});
}

} // namespace
} // namespace tw
