#include "diskio/physical_disk_io.h"
#include "models/operation.h"
#include "models/status_dialog.h"

#include <gtest/gtest.h>
#include <vector>

namespace tw::models {
namespace {

TEST(Operation, KeepsTheWindowDisabledForItsLifeAndEndsOnCancelOrOneAbort) {
    std::vector<bool> window;
    TStatusDialog progress;
    {
        TOperation operation(progress, [&](bool enabled) { window.push_back(enabled); });
        EXPECT_EQ(window, std::vector<bool>{false});
        EXPECT_FALSE(operation.Cancelled());
        diskio::NoteUserAbortedRead(); // Abort, answered to a read error box
        EXPECT_TRUE(operation.Cancelled());
        EXPECT_TRUE(progress.Cancelled) << "the front end tells it as a cancel";
    }
    EXPECT_EQ(window, (std::vector<bool>{false, true}));

    TStatusDialog fresh;
    TOperation next(fresh);
    EXPECT_FALSE(next.Cancelled()) << "an Abort before the operation began does not end it";
    next.Cancel();
    EXPECT_TRUE(next.Cancelled());
}

} // namespace
} // namespace tw::models
