#pragma once

#include "platform/prompter.h"

#include <deque>
#include <vector>

namespace tw::test {

/// Answers prompts from a script (then with a default) and records every prompt shown.
class TScriptedPrompter final : public platform::TPrompter {
public:
    /// A prompter for whoever is handed it.
    explicit TScriptedPrompter(platform::TPromptAnswer fallback = platform::TPromptAnswer::paAbort);
    /// Installs itself into a session's prompt port for its lifetime; the prompter it
    /// replaced is back afterwards.
    explicit TScriptedPrompter(platform::TPromptPort& port,
                               platform::TPromptAnswer fallback = platform::TPromptAnswer::paAbort);
    ~TScriptedPrompter() override;
    TScriptedPrompter(const TScriptedPrompter&) = delete;
    TScriptedPrompter& operator=(const TScriptedPrompter&) = delete;

    platform::TPromptAnswer Ask(const platform::TPrompt& prompt) override;
    void Script(std::initializer_list<platform::TPromptAnswer> answers) {
        m_Answers.insert(m_Answers.end(), answers);
    }
    const std::vector<platform::TPrompt>& Shown() const { return m_Shown; }

private:
    platform::TPromptPort* m_Port = nullptr;
    platform::TPrompter* m_Replaced = nullptr;
    std::deque<platform::TPromptAnswer> m_Answers;
    platform::TPromptAnswer m_Fallback;
    std::vector<platform::TPrompt> m_Shown;
};

} // namespace tw::test
