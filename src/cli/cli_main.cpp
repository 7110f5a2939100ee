/*
 * Entry point of the command-line front end. main makes standard output fully buffered and hands
 * the arguments to Run, turning an escaped exception into ExitFailed. Run lets the device options
 * and device maps act first, then reads the global options until the first other word, which
 * starts the command. After the help and version checks it installs the interrupt handler and a
 * terminal prompter, starts sector access, and runs either one command or a batch from standard
 * input through RunCommand. It then tears the session down in the reverse order. SplitBatchLine
 * turns each batch line into the words RunCommand expects.
 */
#include "cli/cli_context.h"
#include "cli/help.h"
#include "cli/terminal_ports.h"
#include "diskio/shared_helpers.h"
#include "fat/session.h"
#include "imaging/device_maps.h"
#include "platform/device_options.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tw;

using TCommand = std::function<int(cli::TCliContext&, const std::vector<std::string>&)>;

// Built once on first call as a function-local static, so Run's check and RunCommand's lookup use
// the same table. "batch" is not in it, so RunCommand refuses it and Run handles it separately.
const std::map<std::string, TCommand>& Commands() {
    static const std::map<std::string, TCommand> commands{
        {"devices", cli::CommandDevices},
        {"driveinfo", cli::CommandDriveInfo},
        {"drives", cli::CommandDrives},
        {"ls", cli::CommandLs},
        {"cat", cli::CommandCat},
        {"hexdump", cli::CommandHexdump},
        {"save", cli::CommandSave},
        {"lost-data", cli::CommandLostData},
        {"lost-drives", cli::CommandLostDrives},
        {"find", cli::CommandFind},
        {"recover", cli::CommandRecover},
        {"image", cli::CommandImage},
        {"mount", cli::CommandMount},
    };
    return commands;
}

/// Reads commands from standard input and runs them in one context, so that later lines
/// see what earlier searches found. The status is the last failing command's, else 0.
int RunBatch(cli::TCliContext& context) {
    int status = cli::ExitDone;
    std::string line;
    // Every line runs even after an earlier one failed, and status keeps the latest non-zero
    // result: results 2, 0, 1 end the batch with 1, and 1, 0 end it with 1.
    while (std::getline(std::cin, line)) {
        std::vector<std::string> words;
        if (!cli::SplitBatchLine(line, words)) {
            cli::Fail("batch: unbalanced quotes in '" + line + "'");
            status = cli::ExitUsage;
            continue;
        }
        // Only a first word beginning with '#' makes a comment line, so "ls 0 # x" passes "#" and
        // "x" on to ls as arguments.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        if (words[0] == "batch") {
            cli::Fail("batch: batches do not nest");
            status = cli::ExitUsage;
            continue;
        }
        const int result = cli::RunCommand(context, words);
        // Standard output is fully buffered (see main), so flushing here keeps each command's
        // output ahead of any error the next command writes to standard error.
        std::fflush(stdout);
        if (result != cli::ExitDone) {
            status = result;
        }
    }
    return status;
}

int Run(std::vector<std::string> args) {
    cli::TCliContext context;
    std::string error;
    // Device options are handled before the global options below; an error here is a usage error
    // and nothing has been opened yet.
    if (!platform::ConsumeDeviceOptions(context.Session.DeviceTable, args, error)) {
        cli::Fail(error);
        return cli::ExitUsage;
    }
    std::vector<std::string> mapNotes;
    // A device map that cannot be read stops the run with ExitFailed before any command; the notes
    // it returns are only warnings, printed and then ignored.
    if (!imaging::ReadDeviceMaps(context.Session.DeviceTable, error, mapNotes)) {
        cli::Fail(error);
        return cli::ExitFailed;
    }
    for (const std::string& note : mapNotes) {
        cli::Fail(note);
    }
    std::vector<std::string> rest;
    // Global options count only before the command word: once rest holds the command, every later
    // word goes to the command. "--quiet ls 0 --quiet" sets Quiet and passes "0 --quiet" to ls.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!rest.empty()) {
            rest.push_back(arg); // options after the command belong to it
        } else if (arg == "--quiet") {
            context.Quiet = true;
        } else if (arg == "--skip-bad-clusters") {
            context.SkipBadClusters = true;
        } else if (arg == "--fat-in-use") {
            // The value is the next word, 0 to 255. With no next word i is not advanced, args[i]
            // equals arg, and the message shows nothing after "not"; with a bad value i points at
            // it and the message shows it.
            const std::optional<uint64_t> n =
                i + 1 < args.size() ? diskio::ParseDecimal(args[++i], 255) : std::nullopt;
            if (!n) {
                cli::Fail("--fat-in-use takes 0 (no FAT, consecutive clusters) to 255, not '" +
                          (i < args.size() && args[i] != arg ? args[i] : std::string()) + "'");
                return cli::ExitUsage;
            }
            context.FatInUse = static_cast<uint8_t>(*n);
        } else {
            rest.push_back(arg);
        }
    }
    if (rest.empty()) {
        cli::PrintHelp(stderr);
        return cli::ExitUsage;
    }
    const std::string& first = rest.front();
    // "help" alone prints the full help, and "help CMD" one command's help. Any other number of
    // words fails, naming the last word.
    if (first == "--help" || first == "-h" || (first == "help" && rest.size() == 1)) {
        cli::PrintHelp(stdout);
        return cli::ExitDone;
    }
    if (first == "--version") {
        std::printf("%s\n", cli::VersionText().c_str());
        return cli::ExitDone;
    }
    if (first == "help") {
        if (rest.size() != 2 || !cli::PrintCommandHelp(rest[1])) {
            cli::Fail("no command '" + rest.back() + "'; tarnwell-cli --help lists them");
            return cli::ExitUsage;
        }
        return cli::ExitDone;
    }
    // An unknown command is refused before the interrupt handler, prompter and sector access are
    // set up, so nothing has to be torn down.
    if (first != "batch" && Commands().find(first) == Commands().end()) {
        cli::Fail("unknown command '" + first + "'; tarnwell-cli --help lists the commands");
        return cli::ExitUsage;
    }
    // Teardown below mirrors this setup: drives go before the devices they refer to, sector access
    // ends after both lists are cleared, and the prompter (a local) is uninstalled before it goes
    // out of scope.
    cli::InstallInterruptHandler();
    cli::TTerminalPrompter prompter(cli::TExistingPolicy::epSkip, context.Quiet);
    context.Session.Prompter.Install(&prompter);
    context.Session.SectorAccess.Start();
    context.Session.ApplyAccessOptions();
    const int status = rest.front() == "batch" ? RunBatch(context) : cli::RunCommand(context, rest);
    context.Session.DriveList.Clear();
    context.Session.DeviceList.Clear();
    context.Session.SectorAccess.End();
    context.Session.Prompter.Install(nullptr);
    return status;
}

} // namespace

namespace tw::cli {

int RunCommand(TCliContext& context, const std::vector<std::string>& words) {
    auto command = Commands().find(words.front());
    if (command == Commands().end()) {
        Fail("unknown command '" + words.front() + "'");
        return ExitUsage;
    }
    return command->second(context, std::vector<std::string>(words.begin() + 1, words.end()));
}

// A quote may start in the middle of a word and joins the text around it: a'b c'd gives the single
// word "ab cd". '' gives an empty word, because the opening quote already sets inWord. When a
// quote is left open it returns false, and words still holds what was split so far, including the
// unfinished word.
bool SplitBatchLine(const std::string& line, std::vector<std::string>& words) {
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : line) {
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                word += c;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return quote == 0;
}

} // namespace tw::cli

int main(int argc, char** argv) {
    // The buffer is static so it outlives every use of stdout, and setvbuf comes before any
    // output, as the C library requires.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarnwell-cli: %s\n", e.what());
        return cli::ExitFailed;
    }
}
