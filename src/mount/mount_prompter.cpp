/*
 * Answers the core's boxes with nobody there to click: unless it stays silent, each box's caption
 * and text go to standard error on one line, and then an answer is chosen for it.
 */
#include "mount/mount_prompter.h"

#include <cstdio>
#include <string>

namespace tw::mount {

platform::TPromptAnswer TMountPrompter::Ask(const platform::TPrompt& prompt) {
    // An Abort/Retry/Ignore box is taken to be a read error; while those are ignored, such a box
    // is neither printed nor asked.
    const bool readError = prompt.Buttons == platform::TPromptButtons::pbAbortRetryIgnore;
    if (!m_Quiet && !(readError && IgnoreReadErrors)) {
        std::string text = prompt.Text;
        for (char& c : text) {
            c = c == '\r' || c == '\n' ? ' ' : c; // one line a box
        }
        std::fprintf(stderr, "%s%s%s\n", prompt.Caption.c_str(), prompt.Caption.empty() ? "" : ": ",
                     text.c_str());
    }
    if (readError && IgnoreReadErrors) {
        return platform::TPromptAnswer::paIgnore;
    }
    return platform::UnattendedAnswer(prompt.Buttons);
}

} // namespace tw::mount
