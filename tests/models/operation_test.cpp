/*
 * Checks how TOperation ties a session context, a status dialog and an optional window-enable
 * callback together: building one calls the callback with false, and destroying it calls it with
 * true. An operation counts as cancelled after its own Cancel, the dialog's Cancel button, or an
 * Abort noted after it began. Parts built with TPartOf share the whole's dialog and cancel state,
 * but their end leaves the window and the whole's progress alone.
 */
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
        // One Abort noted while the operation runs cancels it and is passed on to the dialog's
        // Cancelled flag.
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

/// A session's context over its own options, log, prompter and Abort count.
struct TContextFixture {
    TOptions Options;
    TLog Log{Options};
    platform::TPromptPort Prompter;
    diskio::TReadAborts Aborts;
    // Declared last so that it refers to members already built.
    const TSessionContext Context{Options, Log, Prompter, Aborts};
};

TEST(Operation, APartRunsInTheWholesProgressAndItsEndLeavesTheWholeRunning) {
    TContextFixture session;
    session.Aborts.Note(); // before the whole began: it stops no part
    std::vector<bool> window;
    TStatusDialog progress;
    TOperation whole(session.Context, progress, [&](bool enabled) { window.push_back(enabled); });
    whole.ShowProgress();
    {
        TOperation part(TPartOf{whole});
        EXPECT_EQ(&part.Progress, &progress);
        EXPECT_FALSE(part.Cancelled());
        part.ShowProgress();
        part.HideProgress();
        session.Aborts.Note(); // Abort, answered to a read error box of the part
        EXPECT_TRUE(part.Cancelled());
    }
    EXPECT_TRUE(progress.Visible()) << "the whole's progress stays on screen";
    EXPECT_EQ(window, std::vector<bool>{false}) << "the front end stays busy";
    EXPECT_TRUE(whole.Cancelled()) << "one Abort ends the whole operation";
    // The Abort in the part makes the whole end with ReadError, and a part built afterwards starts
    // cancelled.
    EXPECT_EQ(whole.End(false), TOperationEnd::ReadError);
    TOperation later(TPartOf{whole});
    EXPECT_TRUE(later.Cancelled());
}

TEST(Operation, ACancelStopsEveryLaterPartThoughEachShowsAndHidesTheDialogItself) {
    TContextFixture session;
    TStatusDialog progress;
    // Showing the dialog clears this stale flag, so the first part starts uncancelled.
    progress.Cancelled = true; // left from an earlier operation over the same dialog
    TOperation whole(session.Context, progress);
    {
        TOperation first(TPartOf{whole});
        first.ShowProgress();
        EXPECT_FALSE(first.Cancelled()) << "an earlier operation's cancel is not this one's";
        progress.CancelBtnClick();
        EXPECT_TRUE(first.Cancelled());
        first.HideProgress();
        EXPECT_FALSE(progress.Visible()) << "a part hides the dialog it showed";
    }
    TOperation second(TPartOf{whole});
    second.ShowProgress();
    // The whole kept the first part's Cancel, so this part is cancelled even after showing the
    // dialog anew.
    EXPECT_TRUE(second.Cancelled());
    // End(false) reports a Cancel as Cancelled, where the Abort above gave ReadError.
    EXPECT_EQ(second.End(false), TOperationEnd::Cancelled);
    EXPECT_TRUE(whole.Cancelled());

    // A Cancel of the whole reaches a part that begins after it.
    TStatusDialog fresh;
    TOperation next(session.Context, fresh);
    next.Cancel();
    TOperation part(TPartOf{next});
    part.ShowProgress();
    EXPECT_TRUE(part.Cancelled());
}

} // namespace
} // namespace tw::models
