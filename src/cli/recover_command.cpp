// recover: the common case in one command. For each drive: its deleted files, then a
// lost-data search and what it found, and on request the live tree, each saved into a folder
// of its own.
#include "cli/cli_context.h"
#include "cli/terminal_ports.h"
#include "devices/device.h"
#include "fat/fat_analyser.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/lost_data_search.h"
#include "fat/session.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "output/saving.h"
#include "platform/source_guard.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>

namespace tw::cli {

namespace {

/// One category of a drive saved into folder: "Deleted", "Lost" or "Root", as a part of the
/// recovery.
output::TSaveReport SaveCategory(models::TOperation& recovery, TTerminalProgress& view,
                                 fat::TFATdrive& drive, const std::string& category,
                                 const std::string& folder, bool record) {
    bool deletedMode = false;
    if (IsDeletedPath(category)) {
        models::TOperation index(models::TPartOf{recovery});
        (void)drive.PrepareDeletedFolders(index);
    }
    devices::TCustomItem* item = fat::FindItemByPath(drive, category, deletedMode);
    if (!item) {
        return {};
    }
    output::TSaveRequest request;
    request.Items = {item};
    request.DeletedMode = deletedMode;
    request.FATChoice = output::SaveFATChoices(drive, request.Items, deletedMode).Preselected;
    request.Folder = folder;
    request.RecordFiles = record;
    view.UnitBytes = 1;
    models::TOperation save(models::TPartOf{recovery});
    return output::SaveItems(drive, request, save);
}

/// How folder lies on the disk of one of the sources (the mount, for a message), or empty.
std::string OnAnySource(const std::string& folder, const std::set<std::string>& sources) {
    for (const std::string& source : sources) {
        if (std::string mount = platform::DestinationOnSource(folder, source); !mount.empty()) {
            return mount;
        }
    }
    return {};
}

} // namespace

int CommandRecover(TCliContext& context, const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    if (!SplitOptions(args, {"--to", "--report"}, {"--lost-drives", "--live"}, positional,
                      options) ||
        positional.size() > 1) {
        Fail("usage: recover [DRIVE|all] --to DIR [--lost-drives] [--live] "
             "[--report csv|dfxml|both|none]");
        return ExitUsage;
    }
    std::string folder;
    bool lostDrives = false;
    bool live = false;
    TReportKinds reports{true, true};
    for (const auto& [name, value] : options) {
        folder = name == "--to" ? value : folder;
        lostDrives = lostDrives || name == "--lost-drives";
        live = live || name == "--live";
        if (name == "--report" && !ParseReportKinds(value, reports)) {
            Fail("--report takes csv, dfxml, both or none, not '" + value + "'");
            return ExitUsage;
        }
    }
    if (folder.empty()) {
        Fail("recover needs --to DIR");
        return ExitUsage;
    }
    const bool all = positional.empty() || positional[0] == "all";
    int chosen = -1;
    if (const int status = ParseDrivePlace(context, all ? "all" : positional[0], chosen);
        status != ExitDone) {
        return status;
    }
    EnsureDetected(context);
    // Before a search, and before anything is made or written: a destination on a disk to
    // be recovered would take clusters that lost files still hold.
    std::set<std::string> sources;
    for (int i = 0; i < context.Session.DriveList.Count(); ++i) {
        const devices::TCustomDrive& drive = *context.Session.DriveList.Items(i);
        if ((all || i == chosen) && drive.RootDir && drive.Device &&
            !drive.Device->SourcePath().empty()) {
            sources.insert(drive.Device->SourcePath());
        }
    }
    if (const std::string mount = OnAnySource(folder, sources); !mount.empty()) {
        Fail("cannot save to " + folder + ": it lies on the disk being recovered (" + mount + ")");
        return ExitFailed;
    }

    TTerminalPrompter prompter(TExistingPolicy::epSkip, context.Quiet);
    prompter.IgnoreReadErrors = true;
    platform::TPrompter* previous = context.Session.Prompter.Install(&prompter);
    if (lostDrives) {
        for (int d = 0; d < context.Session.DeviceList.Count() && !InterruptRequested(); ++d) {
            devices::TDevice& device = *context.Session.DeviceList.Items(d);
            TTerminalProgress view(context.Quiet);
            models::TStatusDialog dialog(&view);
            view.Dialog = &dialog;
            const uint64_t last = device.TotalSectors == 0 ? 0 : device.TotalSectors - 1;
            (void)fat::FindLostDrives(device, 0, last, context.Session.DriveList, dialog);
        }
    }

    // The drives' saves and searches are parts of one operation: a cancel stops them all.
    TTerminalProgress view(context.Quiet);
    models::TStatusDialog progress(&view);
    view.Dialog = &progress;
    models::TOperation recovery(context.Session.Context, progress);
    int status = ExitDone;
    std::vector<output::TSaveFailure> failures;
    std::vector<output::TSavedFile> saved;
    const devices::TDevice* firstDevice = nullptr;
    // A floppy image answers as a disk and as a drive letter: one volume, recovered once.
    std::set<std::pair<std::string, uint32_t>> recovered;
    for (int i = 0; i < context.Session.DriveList.Count() && !InterruptRequested(); ++i) {
        auto& drive = static_cast<fat::TFATdrive&>(*context.Session.DriveList.Items(i));
        if ((!all && i != chosen) || !drive.RootDir) {
            continue;
        }
        const std::string source = drive.Device ? drive.Device->SourcePath() : std::string();
        if (!source.empty() && !recovered.insert({source, drive.VolumeStart}).second) {
            continue;
        }
        if (!source.empty()) {
            sources.insert(source);
        }
        const std::string target = folder + "/" + std::to_string(i);
        if (const int prepared = PrepareDestination(target, drive); prepared != ExitDone) {
            status = prepared;
            continue;
        }
        const TReadWatch watch(drive.Device);
        firstDevice = firstDevice ? firstDevice : drive.Device;
        const bool record = reports.Any();
        const output::TSaveReport deleted =
            SaveCategory(recovery, view, drive, "Deleted", target, record);
        view.UnitBytes = drive.BytesPerCluster;
        {
            models::TOperation search(models::TPartOf{recovery});
            fat::FindLostData(drive, fat::WholeVolumeRequest(drive), search);
        }
        // A volume kept as an image file comes back as a drive of its own, later in the loop
        // when every drive is recovered.
        (void)fat::AddVolumeImages(drive, context.Session.DriveList);
        const output::TSaveReport lost =
            SaveCategory(recovery, view, drive, "Lost", target, record);
        const output::TSaveReport root =
            live ? SaveCategory(recovery, view, drive, "Root", target, record)
                 : output::TSaveReport{};
        for (const output::TSaveReport* report : {&deleted, &lost, &root}) {
            failures.insert(failures.end(), report->Failures.begin(), report->Failures.end());
            saved.insert(saved.end(), report->Files.begin(), report->Files.end());
            if (report->Refused) {
                status = ExitFailed;
            }
        }
        std::printf("drive %d (%s): %llu deleted, %llu lost%s files saved to %s\n", i,
                    context.Session.DriveText(i).c_str(),
                    static_cast<unsigned long long>(deleted.FilesSaved),
                    static_cast<unsigned long long>(lost.FilesSaved),
                    live ? (", " + std::to_string(root.FilesSaved) + " live").c_str() : "",
                    target.c_str());
        const uint64_t unreadable =
            deleted.FilesWithUnreadable + lost.FilesWithUnreadable + root.FilesWithUnreadable;
        if (unreadable > 0) {
            std::printf("drive %d: %llu %s zeros where sectors could not be read\n", i,
                        static_cast<unsigned long long>(unreadable),
                        unreadable == 1 ? "file holds" : "files hold");
        }
        std::fflush(stdout);
        status = watch.Status(status, "drive " + std::to_string(i) + "'s recovery");
    }
    context.Session.Prompter.Install(previous);
    // A drive the search found may lie on the disk that holds the destination: its folder
    // was refused, and the reports stay off that disk too.
    if (std::error_code error;
        std::filesystem::is_directory(folder, error) && OnAnySource(folder, sources).empty()) {
        if (const int written = WriteReports(reports, folder, saved, firstDevice);
            written != ExitDone) {
            status = written;
        }
    }
    if (InterruptRequested()) {
        return StoppedStatus("the recovery was cancelled; what was saved so far is kept");
    }
    const int failed = ReportFailures(failures);
    return status != ExitDone ? status : failed;
}

} // namespace tw::cli
