/*
 * Tracks one long operation's cancel state and keeps the front end busy while it runs. The first
 * constructor disables the window and records the session's read-abort count, and the destructor
 * enables the window again. A part copies the whole's dialog, context and abort baseline instead.
 * Cancels reach the whole through Whole(): Cancel and NoteCancel set its m_Stopped, and Cancelled
 * and ShowProgress copy it back into the dialog.
 */
#include "models/operation.h"

#include "diskio/read_aborts.h"
#include "models/status_dialog.h"

namespace tw::models {

TOperation::TOperation(const TSessionContext& context, TStatusDialog& progress,
                       std::function<void(bool)> enableWindow)
    : Progress(progress), m_Context(context), m_AbortsAtStart(context.ReadAborts.Count()),
      m_EnableWindow(std::move(enableWindow)) {
    if (m_EnableWindow) {
        m_EnableWindow(false);
    }
}

TOperation::TOperation(TPartOf part)
    : Progress(part.Whole.Progress), m_Context(part.Whole.m_Context),
      m_AbortsAtStart(part.Whole.m_AbortsAtStart), m_Whole(&part.Whole.Whole()) {}

TOperation::~TOperation() {
    if (m_EnableWindow) {
        m_EnableWindow(true);
    }
}

void TOperation::NoteCancel() {
    if (Progress.Cancelled && Progress.Visible()) {
        Whole().m_Stopped = true;
    }
}

bool TOperation::Cancelled() {
    if (m_Context.ReadAborts.Count() != m_AbortsAtStart || (m_Whole && m_Whole->m_Stopped)) {
        Progress.Cancelled = true;
    }
    NoteCancel();
    return Progress.Cancelled;
}

bool TOperation::Aborted() const {
    return m_Context.ReadAborts.Count() != m_AbortsAtStart;
}

void TOperation::Cancel() {
    Progress.Cancelled = true;
    Whole().m_Stopped = true;
}

void TOperation::ShowProgress() {
    // This is recorded before Show, so that HideProgress can tell whether this part put the dialog
    // on screen.
    m_ShowedProgress = !Progress.Visible();
    Progress.Show();
    if (Whole().m_Stopped) {
        Progress.Cancelled = true;
    }
}

void TOperation::HideProgress() {
    NoteCancel();
    // An operation of its own ends its progress; a part leaves the whole's where it was.
    if (m_Whole == nullptr || m_ShowedProgress) {
        Progress.Hide();
    }
    m_ShowedProgress = false;
}

platform::TPrompter& TOperation::Prompter() const {
    return m_Context.Prompter;
}

} // namespace tw::models
