#pragma once

#include "models/session_context.h"

#include <cstdint>
#include <functional>

namespace tw::models {

class TStatusDialog;
class TOperation;

/// Names the operation a new one runs as a part of (see TOperation(TPartOf)).
struct TPartOf {
    TOperation& Whole;
};

/// How a long operation ended: it did all its work, the user cancelled it, or a read error
/// ended it (an Abort answered, or a read that failed).
enum class TOperationEnd : uint8_t { Completed, Cancelled, ReadError };

/// One long operation (a scan, a search, counting, saving) as its code sees it: the progress
/// it shows, the one way it learns that it should stop, and where its questions go. Whoever
/// starts the operation makes it, in the context of its session; the front end is busy for
/// its life.
class TOperation {
public:
    /// enableWindow (may be empty) is called with false now and with true when the operation
    /// ends, however it ends.
    TOperation(const TSessionContext& context, TStatusDialog& progress,
               std::function<void(bool)> enableWindow = {});
    /// An operation run as a part of a whole one (a search, then the save of what it found):
    /// it shows its progress in the whole's dialog, asks where the whole asks, and shares its
    /// cancel. A Cancel or an Abort anywhere in the whole stops this part and every later
    /// one; an Abort answered before the whole began stops none. The front end stays busy for
    /// the whole's life, and the part's end leaves the whole's progress as it was. The whole
    /// outlives its parts.
    explicit TOperation(TPartOf part);
    ~TOperation();
    TOperation(const TOperation&) = delete;
    TOperation& operator=(const TOperation&) = delete;

    TStatusDialog& Progress;

    /// The user cancelled (the progress dialog's Cancel, Ctrl+C) or answered Abort to a read
    /// error box of the session since the operation began: one Abort ends the whole operation. An
    /// Abort also marks the progress dialog cancelled, so that the front end tells it as a cancel.
    [[nodiscard]] bool Cancelled();
    /// An Abort was answered to a read error since the operation began: what Cancelled tells
    /// apart from the user's Cancel.
    [[nodiscard]] bool Aborted() const;
    /// How the operation ended: Completed when it finished its work, else why it stopped.
    [[nodiscard]] TOperationEnd End(bool finished) const {
        return finished    ? TOperationEnd::Completed
               : Aborted() ? TOperationEnd::ReadError
                           : TOperationEnd::Cancelled;
    }
    void Cancel();
    /// Puts the progress dialog on screen for the operation's work (after Prepare). Becoming
    /// visible clears the dialog's Cancelled, except for a whole that was stopped already:
    /// the next part of a cancelled whole starts cancelled.
    void ShowProgress();
    /// Takes the progress dialog off the screen at the end of the operation's work. A part
    /// hides only a dialog it showed itself: the whole's progress stays on screen.
    void HideProgress();
    /// Where the operation's questions go.
    [[nodiscard]] platform::TPrompter& Prompter() const;

private:
    /// The operation whose cancel this one shares: the whole it is a part of, or itself.
    [[nodiscard]] TOperation& Whole() { return m_Whole != nullptr ? *m_Whole : *this; }
    /// A cancel on screen is kept by the whole: hiding and showing the dialog for its next
    /// part does not forget it. A flag left from an earlier operation, never on screen for
    /// this one, is not taken for one.
    void NoteCancel();

    TSessionContext m_Context;
    uint64_t m_AbortsAtStart;
    std::function<void(bool)> m_EnableWindow;
    TOperation* m_Whole = nullptr;
    /// Of a whole: it or one of its parts was cancelled.
    bool m_Stopped = false;
    /// Of a part: the dialog was off the screen until its ShowProgress.
    bool m_ShowedProgress = false;
};

} // namespace tw::models
