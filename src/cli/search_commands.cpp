/*
 * Runs the lost-data, lost-drives and find commands. Each parses its arguments, resolves the drive
 * or device, and runs the fat layer's search with either a terminal progress view or an immediate
 * find dialog. It then lists what the search added by calling CommandLs or CommandDrives.
 * SearchEndStatus turns a cancelled or read-error end into a stopped status naming what is kept,
 * and that status takes precedence over the listing's own.
 */
#include "cli/cli_context.h"
#include "cli/terminal_ports.h"
#include "devices/device.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_analyser.h"
#include "fat/fat_drive.h"
#include "fat/lost_data_search.h"
#include "fat/name_search.h"
#include "models/operation.h"
#include "models/options.h"
#include "models/range_model.h"
#include "models/status_dialog.h"

#include <cstdio>
#include <cstdlib>

namespace tw::cli {

namespace {

// Accepts any decimal up to UINT64_MAX; on failure it prints its own message and leaves value
// unchanged.
bool ParseSectorNumber(const std::string& text, uint64_t& value) {
    const std::optional<uint64_t> n = diskio::ParseDecimal(text, UINT64_MAX);
    if (!n) {
        Fail("'" + text + "' is not a sector number");
        return false;
    }
    value = *n;
    return true;
}

// The same for 32-bit values: "4294967296", for example, is refused.
bool ParseNumber(const std::string& text, uint32_t& value) {
    const std::optional<uint64_t> n = diskio::ParseDecimal(text, 0xFFFFFFFFu);
    if (!n) {
        Fail("'" + text + "' is not a number from 0 to 4294967295");
        return false;
    }
    value = static_cast<uint32_t>(*n);
    return true;
}

/// The find "dialog" of the command line: started at once with the given text.
class TImmediateFind final : public fat::TFindDialog {
public:
    explicit TImmediateFind(std::string text) : m_Text(std::move(text)) {}
    // Takes the window dialog's place: Execute waits for no input but starts at once, building the
    // pattern from the text given to the constructor.
    bool Execute() override {
        Started = true;
        Stopped = false;
        Pattern = fat::BuildFindPattern(m_Text);
        return true;
    }
    // Progress and hits are not shown as they come; the results are listed afterwards from the
    // drive's "Searched" category.
    void SetScanning(const std::string&) override {}
    void AddHit(const std::string&) override {}
    // Once Ctrl+C has been seen Stopped stays true, since the interrupt flag is never cleared.
    void PumpMessages() override { Stopped = Stopped || InterruptRequested(); }

private:
    std::string m_Text;
};

/// Says why a search stopped before its end, with what was kept: the exit status, ExitDone
/// for a search that ran to its end.
int SearchEndStatus(models::TOperationEnd end, const devices::TDevice* device,
                    const std::string& kept) {
    switch (end) {
    case models::TOperationEnd::Completed:
        break;
    case models::TOperationEnd::Cancelled:
        return StoppedStatus("the search was cancelled; " + kept);
    // The sector is named only when the device has counted at least one failed read, e.g. "
    // (sector 2048)".
    case models::TOperationEnd::ReadError:
        return StoppedStatus("a read error ended the search" +
                             (device != nullptr && device->ReadFailures != 0
                                  ? " (sector " + std::to_string(device->LastFailedSector) + ")"
                                  : std::string()) +
                             "; " + kept);
    }
    return ExitDone;
}

} // namespace

int CommandLostData(TCliContext& context, const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    // --no-files is a flag with no value; --start and --end take cluster numbers.
    if (!SplitOptions(args, {"--start", "--end"}, {"--no-files"}, positional, options) ||
        positional.size() != 1) {
        Fail("usage: lost-data DRIVE [--start C] [--end C] [--no-files]");
        return ExitUsage;
    }
    // The range the window's dialog offers, where --start and --end do not say otherwise.
    std::optional<uint32_t> start;
    std::optional<uint32_t> end;
    bool findFiles = true;
    for (const auto& [name, value] : options) {
        uint32_t n = 0;
        if (name == "--no-files") {
            findFiles = false;
        } else if (!ParseNumber(value, n)) {
            return ExitUsage;
        } else {
            (name == "--start" ? start : end) = n;
        }
    }
    fat::TFATdrive* drive = nullptr;
    if (const int status = ParseDrive(context, positional[0], drive); status != ExitDone) {
        return status;
    }
    models::TOptions& settings = context.Session.Options;
    // The search reads this session option, so it is set for this run and put back right after,
    // before any return.
    const bool savedOption = settings.FindLostFiles;
    settings.FindLostFiles = findFiles;
    TTerminalProgress view(context.Quiet);
    models::TStatusDialog dialog(&view);
    view.Dialog = &dialog;
    // Done counts clusters in this search, so one unit is BytesPerCluster bytes.
    view.UnitBytes = drive->BytesPerCluster;
    const TReadWatch watch(drive->Device);
    const fat::TClusterRangeDefaults offered = fat::ClusterRangeDefaults(*drive);
    // A bound not given comes from the offered defaults; --start 100 alone, for example, keeps the
    // offered end.
    const fat::TLostDataRequest request{start.value_or(offered.StartCluster),
                                        end.value_or(offered.EndCluster)};
    models::TOperation operation(drive->Context(), dialog);
    const models::TOperationEnd ended = fat::FindLostData(*drive, request, operation);
    settings.FindLostFiles = savedOption;
    // The drive goes to the end of the list: the index of the drive searched stays valid.
    const uint32_t images = fat::AddVolumeImages(*drive, context.Session.DriveList);
    // Lists the Lost category recursively whatever way the search ended.
    const int listed = CommandLs(context, {positional[0], "Lost", "-r"});
    if (images > 0 && !context.Quiet) {
        std::fprintf(stderr, "volumes found inside files: %u (drives lists them)\n", images);
    }
    // A cancel or read error decides the status ahead of both the listing and the read watch.
    if (const int stopped = SearchEndStatus(ended, drive->Device, "what it found so far is kept");
        stopped != ExitDone) {
        return stopped;
    }
    return watch.Status(listed, "the search");
}

int CommandLostDrives(TCliContext& context, const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    if (!SplitOptions(args, {"--start", "--end"}, {}, positional, options) ||
        positional.size() != 1) {
        Fail("usage: lost-drives DEVICE [--start S] [--end S]");
        return ExitUsage;
    }
    devices::TDevice* device = nullptr;
    if (const int status = ParseDeviceIndex(context, positional[0], device); status != ExitDone) {
        return status;
    }
    uint64_t first = 0;
    // Defaults to the whole device: with 1000 sectors, 0 to 999. A device with no sectors gives 0
    // to 0 instead of wrapping below zero.
    uint64_t last = device->TotalSectors == 0 ? 0 : device->TotalSectors - 1;
    for (const auto& [name, value] : options) {
        // Writes straight into first or last by option name; a later repeat overrides an earlier
        // one.
        if (!ParseSectorNumber(value, name == "--start" ? first : last)) {
            return ExitUsage;
        }
    }
    TTerminalProgress view(context.Quiet);
    models::TStatusDialog dialog(&view);
    view.Dialog = &dialog;
    // Done counts sectors in this scan.
    view.UnitBytes = device->BytesPerSector;
    models::TOperationEnd end = models::TOperationEnd::Completed;
    const uint32_t found =
        fat::FindLostDrives(*device, first, last, context.Session.DriveList, dialog, &end);
    if (!context.Quiet) {
        std::fprintf(stderr, "lost drives found: %u\n", found);
    }
    const int listed = CommandDrives(context, {});
    if (const int stopped = SearchEndStatus(end, device, "the drives found so far are kept");
        stopped != ExitDone) {
        return stopped;
    }
    return listed;
}

int CommandFind(TCliContext& context, const std::vector<std::string>& args) {
    // The text must be a single argument, so text with spaces has to be quoted in the shell.
    if (args.size() != 2) {
        Fail("usage: find DRIVE TEXT");
        return ExitUsage;
    }
    fat::TFATdrive* drive = nullptr;
    if (const int status = ParseDrive(context, args[0], drive); status != ExitDone) {
        return status;
    }
    TImmediateFind dialog(args[1]);
    // The hits are shown by listing the drive's "Searched" category.
    fat::FindByName(*drive, dialog);
    return CommandLs(context, {args[0], "Searched"});
}

} // namespace tw::cli
