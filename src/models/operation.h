#pragma once

#include "models/session_context.h"

#include <cstdint>
#include <functional>

namespace tw::models {

class TStatusDialog;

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
    /// Where the operation's questions go.
    [[nodiscard]] platform::TPrompter& Prompter() const;

private:
    TSessionContext m_Context;
    uint64_t m_AbortsAtStart;
    std::function<void(bool)> m_EnableWindow;
};

} // namespace tw::models
