/*
 * Runs the save command. It parses the items and options, checks that the destination folder can
 * be used and is not on the disk being read, and hands one request to output::SaveItems with a
 * terminal prompter and a progress view swapped into the session. After saving it prints what was
 * saved and writes the CSV or DFXML report when asked. It then turns a refusal, report errors,
 * cancellation and per-item failures into the exit status, in that order. Each helper above
 * CommandSave returns ExitDone or a failure status and prints its own message through Fail.
 */
#include "cli/cli_context.h"
#include "cli/terminal_ports.h"
#include "devices/device.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_drive.h"
#include "models/operation.h"
#include "output/recovery_report.h"
#include "output/saving.h"
#include "output/target_folder.h"
#include "platform/output_files.h"
#include "platform/source_guard.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tw::cli {

int PrepareDestination(const std::string& folder, const fat::TFATdrive& drive) {
    // --to may name a link to a folder, or a folder still to be made (with its parents); it
    // is made only once it is known not to lie on the disk being read.
    std::error_code error;
    // When exists fails it also returns false, so a path that cannot be examined takes the making
    // branch, and create_directories then reports the error.
    if (!std::filesystem::exists(folder, error)) {
        const std::string mount =
            platform::DestinationOnSource(folder, drive.Device ? drive.Device->SourcePath() : "");
        if (!mount.empty()) {
            Fail("cannot save to " + folder + ": it lies on the disk being recovered (" + mount +
                 ")");
            return ExitFailed;
        }
        // The folder is known not to exist here, so a false return means nothing could be made.
        if (!std::filesystem::create_directories(folder, error)) {
            Fail("cannot make the folder " + folder + ": " + error.message());
            return ExitFailed;
        }
    } else if (!std::filesystem::is_directory(folder, error)) {
        Fail("'" + folder + "' is not a folder");
        return ExitFailed;
    }
    return ExitDone;
}

// An unknown word leaves kinds untouched; "none" clears both flags and "both" sets both.
bool ParseReportKinds(const std::string& text, TReportKinds& kinds) {
    if (text != "csv" && text != "dfxml" && text != "both" && text != "none") {
        return false;
    }
    kinds.Csv = text == "csv" || text == "both";
    kinds.Dfxml = text == "dfxml" || text == "both";
    return true;
}

// The CSV report is written first, and if it fails the DFXML one is not tried; both go into the
// destination folder as report.csv and report.xml.
int WriteReports(const TReportKinds& kinds, const std::string& folder,
                 const std::vector<output::TSavedFile>& files, const devices::TDevice* device) {
    output::TLocalTargetFolder target;
    std::string error;
    if (kinds.Csv && !output::WriteCsvReport(target, folder + "/report.csv", files, error)) {
        Fail("the report could not be written: " + error);
        return ExitFailed;
    }
    const output::TReportSource source = output::ReportSourceOf(device);
    if (kinds.Dfxml &&
        !output::WriteDfxmlReport(target, folder + "/report.xml", files, source, error)) {
        Fail("the report could not be written: " + error);
        return ExitFailed;
    }
    return ExitDone;
}

// Prints a count and then one indented "path: reason" line per failure on standard error; with one
// failure the header reads "1 item was not saved:". An empty list is success.
int ReportFailures(const std::vector<output::TSaveFailure>& failures) {
    if (failures.empty()) {
        return ExitDone;
    }
    Fail(std::to_string(failures.size()) + (failures.size() == 1 ? " item was" : " items were") +
         " not saved:");
    for (const output::TSaveFailure& failure : failures) {
        std::fprintf(stderr, "  %s: %s\n", failure.Path.c_str(), failure.Reason.c_str());
    }
    return ExitFailed;
}

int CommandSave(TCliContext& context, const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    // All four options take a value. At least a drive and one path are required, so the item loop
    // below always sets deletedMode.
    if (!SplitOptions(args, {"--to", "--fat", "--existing", "--report"}, {}, positional, options) ||
        positional.size() < 2) {
        Fail("usage: save DRIVE PATH... --to DIR [--fat N] [--existing ask|replace|skip] "
             "[--report csv|dfxml|both|none]");
        return ExitUsage;
    }
    TReportKinds reports;
    std::string folder;
    std::optional<int> fatChoice;
    TExistingPolicy policy = TExistingPolicy::epAsk;
    // When an option repeats, the last value wins.
    for (const auto& [name, value] : options) {
        if (name == "--to") {
            folder = value;
        } else if (name == "--fat") {
            // The second argument is the upper bound, so 0 to 255 parses here; whether the drive
            // has that many FATs is checked only once the drive is known.
            const std::optional<uint64_t> n = diskio::ParseDecimal(value, 255);
            if (!n) {
                Fail("--fat takes 0 (no FAT, consecutive clusters) or a FAT copy number, not '" +
                     value + "'");
                return ExitUsage;
            }
            fatChoice = static_cast<int>(*n);
        } else if (name == "--report") {
            if (!ParseReportKinds(value, reports)) {
                Fail("--report takes csv, dfxml, both or none, not '" + value + "'");
                return ExitUsage;
            }
        } else if (name == "--existing") {
            if (value == "ask") {
                policy = TExistingPolicy::epAsk;
            } else if (value == "replace") {
                policy = TExistingPolicy::epReplace;
            } else if (value == "skip") {
                policy = TExistingPolicy::epSkip;
            } else {
                Fail("--existing takes ask, replace or skip");
                return ExitUsage;
            }
        }
    }
    if (folder.empty()) {
        Fail("save needs --to DIR");
        return ExitUsage;
    }
    fat::TFATdrive* drive = nullptr;
    if (const int status = ParseDrive(context, positional[0], drive); status != ExitDone) {
        return status;
    }
    if (const int status = PrepareDestination(folder, *drive); status != ExitDone) {
        return status;
    }
    // The items to save, as if selected in the list; they must lie under one category mode.
    output::TSaveRequest request;
    std::optional<bool> deletedMode;
    for (size_t i = 1; i < positional.size(); ++i) {
        bool underDeleted = false;
        // Called for each path before the lookup, so whatever it indexes is in place when
        // FindItemByPath runs.
        IndexDeletedFolders(context, *drive, positional[i]);
        devices::TCustomItem* item = fat::FindItemByPath(*drive, positional[i], underDeleted);
        if (!item) {
            Fail("no item '" + positional[i] + "' on drive " + positional[0]);
            return ExitFailed;
        }
        // The first item fixes the mode; a path under "Deleted" followed by one elsewhere, for
        // example, stops with a usage status.
        if (deletedMode && *deletedMode != underDeleted) {
            Fail("items under \"Deleted\" and elsewhere are saved by separate commands");
            return ExitUsage;
        }
        deletedMode = underDeleted;
        request.Items.push_back(item);
    }
    // 0 is always allowed; on a drive with two FATs, 3 is refused.
    if (fatChoice && *fatChoice > drive->NumberOfFATs()) {
        Fail("--fat takes 0 to " + std::to_string(drive->NumberOfFATs()) + " on this drive");
        return ExitUsage;
    }

    TTerminalPrompter prompter(policy, context.Quiet);
    // Install returns the prompter it replaces, which is put back right after SaveItems; no return
    // may come in between, or the session would keep a pointer to this local.
    platform::TPrompter* previous = context.Session.Prompter.Install(&prompter);
    TTerminalProgress view(context.Quiet);
    models::TStatusDialog dialog(&view);
    view.Dialog = &dialog;
    // Done counts bytes while saving, so one unit is one byte for the speed.
    view.UnitBytes = 1;
    // The choice the window's dialog would preselect, unless --fat names one.
    request.DeletedMode = *deletedMode;
    request.FATChoice =
        fatChoice.value_or(output::SaveFATChoices(*drive, request.Items, *deletedMode).Preselected);
    request.Folder = folder;
    // Saved files are recorded only when a report will be written from them.
    request.RecordFiles = reports.Any();
    models::TOperation operation(drive->Context(), dialog);
    const output::TSaveReport report = output::SaveItems(*drive, request, operation);
    context.Session.Prompter.Install(previous);

    for (const std::string& path : report.SavedPaths) {
        std::printf("saved %s\n", path.c_str());
    }
    std::printf("%llu files, %llu bytes saved to %s\n",
                static_cast<unsigned long long>(report.FilesSaved),
                static_cast<unsigned long long>(report.BytesSaved), folder.c_str());
    if (report.FilesWithUnreadable > 0) {
        std::printf("%llu %s zeros where sectors could not be read\n",
                    static_cast<unsigned long long>(report.FilesWithUnreadable),
                    report.FilesWithUnreadable == 1 ? "file holds" : "files hold");
    }
    // A refused save returns before any report is written.
    if (report.Refused) {
        return ExitFailed;
    }
    // Reports cover what was saved even after a cancel; a report error's status wins over both the
    // cancel and the failure list.
    if (const int written = WriteReports(reports, folder, report.Files, drive->Device);
        written != ExitDone) {
        return written;
    }
    // Cancellation is reported ahead of individual failures, which are then not listed.
    if (dialog.Cancelled) {
        return StoppedStatus("saving was cancelled; the files saved so far are kept");
    }
    return ReportFailures(report.Failures);
}

} // namespace tw::cli
