#pragma once

#include "models/status_dialog.h"
#include "platform/prompter.h"

#include <chrono>
#include <string>

namespace tw::cli {

/// Shows the progress model on standard error when it is a terminal.
class TTerminalProgress final : public models::TStatusView {
public:
    explicit TTerminalProgress(bool quiet);
    void SetVisible(bool visible) override;
    void Refresh(const models::TStatusDialog& dialog) override;
    void Pump() override;
    /// The dialog whose Cancelled a Ctrl+C sets.
    models::TStatusDialog* Dialog = nullptr;
    /// Bytes one unit of the dialog's Done stands for (1 when saving, a cluster's bytes in
    /// the lost-data search), for the speed; 0 shows no speed.
    uint64_t UnitBytes = 0;

private:
    bool m_Enabled;
    bool m_Shown = false;
    std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_LastDrawn{};
};

/// The progress line of a terminal: the title, a bar with its percentage, the speed, the
/// time left and what the dialog counts ("Lost files found: 12"), cut to width columns.
std::string ProgressLine(const models::TStatusDialog& dialog, double seconds, uint64_t unitBytes,
                         size_t width);

/// What to do with files and folders that exist at the destination.
enum class TExistingPolicy : uint8_t { epAsk, epReplace, epSkip };

/// Answers the core's message boxes: on a terminal it asks; elsewhere read errors abort and
/// existing files are skipped, unless the policy says otherwise.
class TTerminalPrompter final : public platform::TPrompter {
public:
    TTerminalPrompter(TExistingPolicy policy, bool quiet);
    platform::TPromptAnswer Ask(const platform::TPrompt& prompt) override;
    TExistingPolicy Policy;
    /// Answer Ignore to every read error (the sector reads as zeros) instead of asking or
    /// aborting: one bad sector does not end a whole recovery.
    bool IgnoreReadErrors = false;

private:
    bool m_Quiet;
    bool m_Interactive;
};

/// Set by Ctrl+C; the progress pump turns it into Cancelled.
bool InterruptRequested();
void InstallInterruptHandler();

} // namespace tw::cli
