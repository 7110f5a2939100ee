/*
 * Connects the core's progress and message-box interfaces to a terminal. A SIGINT handler sets a
 * flag, and TTerminalProgress::Pump turns that flag into the dialog's Cancelled. The progress view
 * redraws one line on standard error in place, throttled and cut to the terminal width. The
 * prompter answers message boxes from its policy, from standard input, or without asking when no
 * terminal is present. Ctrl+C cancels nothing until InstallInterruptHandler has been called.
 */
#include "cli/terminal_ports.h"

#include "cli/text_output.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tw::cli {

namespace {
// A volatile sig_atomic_t is what a signal handler may write. Nothing in this file clears it, so
// one Ctrl+C cancels every later operation in the process.
volatile std::sig_atomic_t g_Interrupted = 0;
void OnInterrupt(int) {
    g_Interrupted = 1;
}
} // namespace

bool InterruptRequested() {
    return g_Interrupted != 0;
}

void InstallInterruptHandler() {
    std::signal(SIGINT, OnInterrupt);
}

// Drawing is off in quiet mode and when standard error is not a terminal, so redirected output
// gets no escape codes.
TTerminalProgress::TTerminalProgress(bool quiet) : m_Enabled(!quiet && ::isatty(2) != 0) {}

void TTerminalProgress::SetVisible(bool visible) {
    // Hiding erases the drawn line with a carriage return and the clear-to-end-of-line escape.
    if (m_Enabled && m_Shown && !visible) {
        std::fprintf(stderr, "\r\033[K");
    }
    if (visible && !m_Shown) {
        // Each showing is drawn as a fresh one: the parts of one recovery share this view.
        m_Start = std::chrono::steady_clock::now();
        // A zero time point makes the next Refresh draw at once.
        m_LastDrawn = {};
    }
    m_Shown = visible;
}

std::string ProgressLine(const models::TStatusDialog& dialog, double seconds, uint64_t unitBytes,
                         size_t width) {
    std::string text = dialog.Title();
    if (dialog.BarVisible()) {
        constexpr int BarCells = 20;
        // At 47 percent, for example, 47*20/100 = 9 cells of '#' and 11 of '-'.
        const int filled = dialog.BarPosition() * BarCells / 100;
        text += "  [" + std::string(static_cast<size_t>(filled), '#') +
                std::string(static_cast<size_t>(BarCells - filled), '-') + "] " +
                std::to_string(dialog.BarPosition()) + "%";
    }
    // Speed is Done times unitBytes over the elapsed seconds: 50,000,000 one-byte units in 10
    // seconds gives "5.0 MB/s". No speed is shown during the first half second or when unitBytes
    // is 0.
    if (unitBytes > 0 && seconds > 0.5) {
        char speed[32];
        std::snprintf(speed, sizeof speed, "  %.1f MB/s",
                      static_cast<double>(dialog.Done()) * static_cast<double>(unitBytes) /
                          seconds / 1e6);
        text += speed;
    }
    if (!dialog.TimeLeftLine().empty()) {
        text += "  " + dialog.TimeLeftLine();
    }
    for (const int line : {3, 4, 1}) {
        if (!dialog.Line(line).empty()) {
            text += "  " + dialog.Line(line);
        }
    }
    // Cut at a character boundary: a line that wraps cannot be redrawn in place.
    size_t cut = 0;
    size_t columns = 0;
    // Each step takes a lead byte and its following continuation bytes (10xxxxxx) as one
    // character, and stops before the first character that would pass width.
    while (cut < text.size()) {
        size_t next = cut + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
            ++next;
        }
        const size_t w = DisplayWidth(std::string_view(text).substr(cut, next - cut));
        if (columns + w > width) {
            break;
        }
        columns += w;
        cut = next;
    }
    return text.substr(0, cut);
}

void TTerminalProgress::Refresh(const models::TStatusDialog& dialog) {
    if (!m_Enabled || !m_Shown) {
        return;
    }
    // At most ten redraws a second: a terminal is slower than a scan.
    const auto now = std::chrono::steady_clock::now();
    // A bar at 100 percent is always drawn, so the final state shows.
    if (now - m_LastDrawn < std::chrono::milliseconds(100) && dialog.BarPosition() < 100) {
        return;
    }
    m_LastDrawn = now;
    const double seconds = std::chrono::duration<double>(now - m_Start).count();
    winsize size{};
    // One column less than the terminal, so the cursor never reaches the last column (80 columns
    // gives 79); 99 when the size cannot be read.
    const size_t width =
        ::ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col - 1 : 99;
    std::fprintf(stderr, "\r\033[K%s", ProgressLine(dialog, seconds, UnitBytes, width).c_str());
}

void TTerminalProgress::Pump() {
    // Does nothing until Dialog is set.
    if (Dialog && InterruptRequested()) {
        Dialog->Cancelled = true;
    }
}

TTerminalPrompter::TTerminalPrompter(TExistingPolicy policy, bool quiet)
    : Policy(policy), m_Quiet(quiet), m_Interactive(::isatty(0) != 0 && ::isatty(2) != 0) {}

platform::TPromptAnswer TTerminalPrompter::Ask(const platform::TPrompt& prompt) {
    using platform::TPromptAnswer;
    using platform::TPromptButtons;
    std::string text = prompt.Text;
    // Carriage returns in message text become newlines on the terminal.
    for (char& c : text) {
        if (c == '\r') {
            c = '\n';
        }
    }
    // Yes/No/All prompts are treated as the existing-file question: replace answers All, skip
    // answers No, and ask goes on to the checks below.
    const bool existing = prompt.Buttons == TPromptButtons::pbYesNoAll;
    if (existing && Policy != TExistingPolicy::epAsk) {
        return Policy == TExistingPolicy::epReplace ? TPromptAnswer::paAll : TPromptAnswer::paNo;
    }
    if (IgnoreReadErrors && prompt.Buttons == TPromptButtons::pbAbortRetryIgnore) {
        return TPromptAnswer::paIgnore;
    }
    // OK boxes, and every prompt when not interactive, are answered by UnattendedAnswer; the text
    // is still printed unless quiet, and errors are always printed.
    if (!m_Interactive || prompt.Buttons == TPromptButtons::pbOK) {
        if (!m_Quiet || prompt.Icon == platform::TPromptIcon::piError) {
            std::fprintf(stderr, "%s%s%s\n", prompt.Caption.c_str(),
                         prompt.Caption.empty() ? "" : ": ", text.c_str());
        }
        return platform::UnattendedAnswer(prompt.Buttons);
    }
    const char* choices = prompt.Buttons == TPromptButtons::pbAbortRetryIgnore
                              ? "[a]bort, [r]etry, [i]gnore"
                          : prompt.Buttons == TPromptButtons::pbYesNoAll ? "[y]es, [n]o, [a]ll"
                                                                         : "[y]es, [n]o";
    for (;;) {
        std::fprintf(stderr, "\n%s%s%s\n%s? ", prompt.Caption.c_str(),
                     prompt.Caption.empty() ? "" : ": ", text.c_str(), choices);
        std::string line;
        // End of input answers Closed instead of asking again.
        if (!std::getline(std::cin, line)) {
            return TPromptAnswer::paClosed;
        }
        // Only the first character counts, in either case; an empty line or an unknown letter asks
        // again.
        const char c = line.empty()
                           ? ' '
                           : static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
        switch (prompt.Buttons) {
        case TPromptButtons::pbAbortRetryIgnore:
            if (c == 'a')
                return TPromptAnswer::paAbort;
            if (c == 'r')
                return TPromptAnswer::paRetry;
            if (c == 'i')
                return TPromptAnswer::paIgnore;
            break;
        case TPromptButtons::pbYesNoAll:
            if (c == 'a')
                return TPromptAnswer::paAll;
            // A Yes/No/All prompt also accepts y and n.
            [[fallthrough]];
        case TPromptButtons::pbYesNo:
            if (c == 'y')
                return TPromptAnswer::paYes;
            if (c == 'n')
                return TPromptAnswer::paNo;
            break;
        case TPromptButtons::pbOK:
            return TPromptAnswer::paOK;
        }
    }
}

} // namespace tw::cli
