// Every hostile image of cases/ under everything a user can do with it (see explore.h), on
// both system families. Its outcome must match the text beside the image.
//
// TW_UPDATE_HOSTILE=1 writes the outcomes instead of comparing them (review the diff).

#include "explore.h"
#include "support/hex_image.h"
#include "support/image_tools.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tw {
namespace {

namespace fs = std::filesystem;
using platform::TSystemFamily;

const fs::path CasesFolder = fs::path(TW_HOSTILE_CASES);

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(CasesFolder)) {
        if (entry.path().extension() == ".hex") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct THostileCase {
    std::string Name;
    TSystemFamily Family;
};

void PrintTo(const THostileCase& c, std::ostream* out) {
    *out << c.Name << (c.Family == TSystemFamily::sfNT ? " on NT" : " on 9x");
}

std::vector<THostileCase> AllCases() {
    std::vector<THostileCase> cases;
    for (const std::string& name : CaseNames()) {
        cases.push_back({name, TSystemFamily::sfNT});
        cases.push_back({name, TSystemFamily::sf98});
    }
    return cases;
}

class HostileImage : public ::testing::TestWithParam<THostileCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, HostileImage, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                             return info.param.Name +
                                    (info.param.Family == TSystemFamily::sfNT ? "_NT" : "_9x");
                         });

TEST_P(HostileImage, EndsWithinItsLimitsAndGivesTheExpectedOutcome) {
    const THostileCase& c = GetParam();
    test::THexImage image;
    std::string error;
    ASSERT_TRUE(test::ParseHexImage(test::ReadText(CasesFolder / (c.Name + ".hex")), image, error))
        << error;
    test::TTempDir dir;
    const fs::path imagePath = fs::path(dir.Path()) / "image.bin";
    test::WriteWholeFile(imagePath.string(), image.Bytes);
    const platform::TAttachAs as = image.Attach == "disk"     ? platform::TAttachAs::aaDisk
                                   : image.Attach == "volume" ? platform::TAttachAs::aaVolume
                                                              : platform::TAttachAs::aaAuto;
    const test::TExploration explored = test::ExploreLimited(imagePath, as, c.Family);
    ASSERT_TRUE(explored.Finished && explored.Status == 0);
    const std::string& outcome = explored.Outcome;

    // The 9x family sizes a disk by its CHS geometry, so it may see fewer sectors; its
    // outcome has a file of its own where it differs.
    const fs::path expectedFile = CasesFolder / (c.Name + ".expected");
    const fs::path expected9xFile = CasesFolder / (c.Name + ".9x.expected");
    const bool nt = c.Family == TSystemFamily::sfNT;
    if (std::getenv("TW_UPDATE_HOSTILE") != nullptr) {
        if (nt) {
            std::ofstream(expectedFile) << outcome;
        } else if (outcome != test::ReadText(expectedFile)) {
            std::ofstream(expected9xFile) << outcome;
        } else {
            fs::remove(expected9xFile);
        }
        return;
    }
    const fs::path& compared = !nt && fs::exists(expected9xFile) ? expected9xFile : expectedFile;
    EXPECT_EQ(outcome, test::ReadText(compared))
        << "outcome in " << compared << "; TW_UPDATE_HOSTILE=1 rewrites it";
}

} // namespace
} // namespace tw
