#pragma once

#include <string>

namespace tw::platform {

enum class TPromptIcon : uint8_t { piNone, piError, piWarning, piInformation, piConfirmation };
enum class TPromptButtons : uint8_t { pbOK, pbYesNo, pbYesNoAll, pbAbortRetryIgnore };
/// paClosed: the box was closed without a button (Escape or the close box).
enum class TPromptAnswer : uint8_t {
    paOK,
    paYes,
    paNo,
    paAll,
    paAbort,
    paRetry,
    paIgnore,
    paClosed
};

/// One message box: caption, text (\r\n as the system writes them), icon and buttons.
struct TPrompt {
    std::string Caption;
    std::string Text;
    TPromptIcon Icon = TPromptIcon::piNone;
    TPromptButtons Buttons = TPromptButtons::pbOK;
};

/// The port through which the core asks the user. The GUI shows a message box, the CLI
/// asks on a terminal or answers from flags, tests answer from a script.
class TPrompter {
public:
    virtual ~TPrompter() = default;
    virtual TPromptAnswer Ask(const TPrompt& prompt) = 0;
};

/// The answer of a box nobody can see: Abort, No, or OK.
TPromptAnswer UnattendedAnswer(TPromptButtons buttons);

/// Writes each box to standard error and answers it without a user: Abort, No, or OK.
class TUnattendedPrompter final : public TPrompter {
public:
    TPromptAnswer Ask(const TPrompt& prompt) override;
};

/// The prompter of one session, into which a front end or a test plugs its own: every box
/// goes on to the prompter installed, or to an unattended one while none is.
class TPromptPort final : public TPrompter {
public:
    TPromptPort() = default;
    TPromptPort(const TPromptPort&) = delete;
    TPromptPort& operator=(const TPromptPort&) = delete;

    TPromptAnswer Ask(const TPrompt& prompt) override { return m_Installed->Ask(prompt); }
    /// Installs prompter (null: the unattended one again) and returns the one it replaces,
    /// null for the unattended one, so that installing that restores it. The caller keeps
    /// ownership.
    TPrompter* Install(TPrompter* prompter);

private:
    TUnattendedPrompter m_Unattended;
    TPrompter* m_Installed = &m_Unattended;
};

} // namespace tw::platform
