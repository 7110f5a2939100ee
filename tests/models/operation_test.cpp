#include "diskio/read_aborts.h"
#include "models/log.h"
#include "models/operation.h"
#include "models/options.h"
#include "models/status_dialog.h"
#include "platform/prompter.h"

#include <gtest/gtest.h>
#include <vector>

namespace tw::models {
namespace {

TEST(Operation, KeepsTheWindowDisabledForItsLifeAndEndsOnCancelOrOneAbort) {
    TOptions options;
    TLog log(options);
    platform::TPromptPort prompter;
    diskio::TReadAborts aborts;
    const TSessionContext context{options, log, prompter, aborts};
    std::vector<bool> window;
    TStatusDialog progress;
    {
        TOperation operation(context, progress, [&](bool enabled) { window.push_back(enabled); });
        EXPECT_EQ(window, std::vector<bool>{false});
        EXPECT_FALSE(operation.Cancelled());
        aborts.Note(); // Abort, answered to a read error box
        EXPECT_TRUE(operation.Cancelled());
        EXPECT_TRUE(progress.Cancelled) << "the front end tells it as a cancel";
    }
    EXPECT_EQ(window, (std::vector<bool>{false, true}));

    TStatusDialog fresh;
    TOperation next(context, fresh);
    EXPECT_FALSE(next.Cancelled()) << "an Abort before the operation began does not end it";
    next.Cancel();
    EXPECT_TRUE(next.Cancelled());
}

} // namespace
} // namespace tw::models
