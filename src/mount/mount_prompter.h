#pragma once

#include "platform/prompter.h"

namespace tw::mount {

/// The answers of a mount to the core's boxes, since nobody is there to answer them while a
/// file manager reads: a read error is aborted, so that only the file that needs the sector
/// fails (EIO), never asked about and never ending the mount; every other box gets the
/// answer of a box nobody sees. Unless quiet, each box's text goes to standard error.
class TMountPrompter final : public platform::TPrompter {
public:
    explicit TMountPrompter(bool quiet) : m_Quiet(quiet) {}
    platform::TPromptAnswer Ask(const platform::TPrompt& prompt) override;
    /// Read errors are ignored instead (the sector reads as zeros and is noted), as recover
    /// ignores them: while a report reads every file, one bad sector must not end it.
    bool IgnoreReadErrors = false;

private:
    bool m_Quiet;
};

} // namespace tw::mount
