/*
 * Answers boxes no user can see with a default, and routes a session's boxes to the installed
 * prompter or, while none is, to the unattended one.
 */
#include "platform/prompter.h"

#include <cstdio>

namespace tw::platform {

TPromptAnswer UnattendedAnswer(TPromptButtons buttons) {
    switch (buttons) {
    case TPromptButtons::pbAbortRetryIgnore:
        return TPromptAnswer::paAbort;
    case TPromptButtons::pbYesNo:
    case TPromptButtons::pbYesNoAll:
        return TPromptAnswer::paNo;
    case TPromptButtons::pbOK:
        break;
    }
    return TPromptAnswer::paOK;
}

TPromptAnswer TUnattendedPrompter::Ask(const TPrompt& prompt) {
    std::fprintf(stderr, "%s: %s\n", prompt.Caption.c_str(), prompt.Text.c_str());
    return UnattendedAnswer(prompt.Buttons);
}

TPrompter* TPromptPort::Install(TPrompter* prompter) {
    // Null for the built-in one, so passing the result back to Install restores it.
    TPrompter* previous = m_Installed == &m_Unattended ? nullptr : m_Installed;
    m_Installed = prompter ? prompter : &m_Unattended;
    return previous;
}

} // namespace tw::platform
