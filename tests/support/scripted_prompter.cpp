/*
 * Answers prompts from a queue of scripted answers and records every prompt it is asked. When
 * built on a port, it installs itself there and puts the replaced prompter back on destruction.
 */
#include "support/scripted_prompter.h"

namespace tw::test {

TScriptedPrompter::TScriptedPrompter(platform::TPromptAnswer fallback) : m_Fallback(fallback) {}

TScriptedPrompter::TScriptedPrompter(platform::TPromptPort& port, platform::TPromptAnswer fallback)
    : m_Port(&port), m_Replaced(port.Install(this)), m_Fallback(fallback) {}

TScriptedPrompter::~TScriptedPrompter() {
    if (m_Port) {
        m_Port->Install(m_Replaced);
    }
}

platform::TPromptAnswer TScriptedPrompter::Ask(const platform::TPrompt& prompt) {
    m_Shown.push_back(prompt);
    // Once the script is used up, every later prompt gets the fallback and is still recorded.
    if (m_Answers.empty()) {
        return m_Fallback;
    }
    const platform::TPromptAnswer answer = m_Answers.front();
    m_Answers.pop_front();
    return answer;
}

} // namespace tw::test
