// The command line's terminal output, without a terminal: the progress line and display
// widths.
#include "cli/terminal_ports.h"
#include "cli/text_output.h"
#include "models/status_dialog.h"

#include <gtest/gtest.h>

namespace tw::cli {
namespace {

// Total 1000 and one step of 500 give the 50% and a 20-mark bar half filled. 500 units of 4096
// bytes in 2.0 seconds is about 2 MB in 2 s, which shows as 1.0 MB/s.
TEST(ProgressLine, ShowsTheBarSpeedTimeLeftAndCountsWithinTheWidth) {
    models::TStatusDialog dialog;
    dialog.Prepare("Find lost data - Please wait...", "Scanning cluster 500", "",
                   "Lost files found: 12", "Lost directories found: 3", true, false);
    dialog.Total = 1000;
    dialog.StepSize = 500;
    dialog.StepProgress();
    const std::string line = ProgressLine(dialog, 2.0, 4096, 200);
    EXPECT_EQ(line, "Find lost data - Please wait...  [##########----------] 50%  1.0 MB/s  "
                    "Lost files found: 12  Lost directories found: 3  Scanning cluster 500");
    EXPECT_EQ(ProgressLine(dialog, 2.0, 0, 200).find("MB/s"), std::string::npos)
        << "no speed where the units are no bytes";
    // A width of 40 cuts the same line at its 40th column.
    EXPECT_EQ(ProgressLine(dialog, 2.0, 4096, 40), line.substr(0, 40));
}

// Each CJK or full-width character takes two columns, so 报告.txt is 2 × 2 + 4 = 8.
TEST(DisplayWidth, CountsWideCharactersTwiceAndPadsByColumns) {
    EXPECT_EQ(DisplayWidth("KEEP.TXT"), 8u);
    EXPECT_EQ(DisplayWidth("报告.txt"), 8u);
    EXPECT_EQ(DisplayWidth("ＡＢ"), 4u) << "full-width forms";
    EXPECT_EQ(DisplayWidth("e\xCC\x81"), 1u) << "a combining accent takes no column";
    EXPECT_EQ(DisplayWidth("\xFF\xFE"), 2u) << "stray bytes count one each";
    EXPECT_EQ(PadToWidth("报告", 6), "报告  ");
    // With true, the padding goes before the text.
    EXPECT_EQ(PadToWidth("7", 3, true), "  7");
}

} // namespace
} // namespace tw::cli
