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

TOperation::~TOperation() {
    if (m_EnableWindow) {
        m_EnableWindow(true);
    }
}

bool TOperation::Cancelled() {
    if (m_Context.ReadAborts.Count() != m_AbortsAtStart) {
        Progress.Cancelled = true;
    }
    return Progress.Cancelled;
}

bool TOperation::Aborted() const {
    return m_Context.ReadAborts.Count() != m_AbortsAtStart;
}

void TOperation::Cancel() {
    Progress.Cancelled = true;
}

platform::TPrompter& TOperation::Prompter() const {
    return m_Context.Prompter;
}

} // namespace tw::models
