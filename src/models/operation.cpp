#include "models/operation.h"

#include "diskio/physical_disk_io.h"
#include "models/status_dialog.h"
#include "platform/prompter.h"

namespace tw::models {

TOperation::TOperation(TStatusDialog& progress, std::function<void(bool)> enableWindow)
    : Progress(progress), m_AbortsAtStart(diskio::ReadAbortCount()),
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
    if (diskio::ReadAbortCount() != m_AbortsAtStart) {
        Progress.Cancelled = true;
    }
    return Progress.Cancelled;
}

void TOperation::Cancel() {
    Progress.Cancelled = true;
}

platform::TPrompter& TOperation::Prompter() const {
    return platform::Prompter();
}

} // namespace tw::models
