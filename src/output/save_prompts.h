#pragma once

// The boxes of a save, without a title: the run asks its questions through them, and
// SaveItems tells its refusals and a report it could not write.

#include "platform/prompter.h"

#include <string>

namespace tw::output {

inline platform::TPromptAnswer Ask(platform::TPrompter& prompter, const std::string& text,
                                   platform::TPromptIcon icon, platform::TPromptButtons buttons) {
    return prompter.Ask(platform::TPrompt{"", text, icon, buttons});
}

inline void Warn(platform::TPrompter& prompter, const std::string& text) {
    Ask(prompter, text, platform::TPromptIcon::piWarning, platform::TPromptButtons::pbOK);
}

} // namespace tw::output
