// mount: what the program finds on a drive (or on every drive) as a read-only file system,
// laid out as recover saves it, for a file manager or cp -a to take from.
#include "cli/cli_context.h"
#include "cli/terminal_ports.h"
#include "devices/device.h"
#include "fat/fat_drive.h"
#include "fat/lost_data_search.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "mount/fuse_mount.h"
#include "mount/mount_prompter.h"
#include "mount/mount_report.h"
#include "mount/mount_tree.h"
#include "mount/mounted_files.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace tw::cli {

namespace {

/// The categories of a mounted drive, in the order recover saves them.
const std::vector<std::string> MountedCategories = {"Deleted", "Lost", "Root"};

/// Why folder cannot take the mount, or empty. Only an empty folder: a mount over the
/// user's files would hide them.
std::string MountPointProblem(const std::string& folder) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status)) {
        return "there is no such folder";
    }
    if (!std::filesystem::is_directory(status)) {
        return "it is not a folder";
    }
    if (!std::filesystem::is_empty(folder, error)) {
        return error ? error.message() : "the folder is not empty";
    }
    return {};
}

/// "drive 0", "drives 0, 2 and 3".
std::string DrivesText(const std::vector<int>& drives) {
    std::string text = drives.size() == 1 ? "drive " : "drives ";
    for (size_t i = 0; i < drives.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == drives.size() ? " and " : ", ") + std::to_string(drives[i]);
    }
    return text;
}

} // namespace

int CommandMount(TCliContext& context, const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    if (!SplitOptions(args, {}, {"--lost-data"}, positional, options) || positional.size() != 2) {
        Fail("usage: mount DRIVE|all DIR [--lost-data]");
        return ExitUsage;
    }
    const bool lostData = !options.empty();
    const bool all = positional[0] == "all";
    const std::string& folder = positional[1];
    int chosen = -1;
    if (const int status = ParseDrivePlace(context, positional[0], chosen); status != ExitDone) {
        return status;
    }
    if (const std::string problem = MountPointProblem(folder); !problem.empty()) {
        Fail("cannot mount on " + folder + ": " + problem);
        return ExitFailed;
    }
    EnsureDetected(context);

    // Nobody answers a box while a file manager reads: a failed read fails its file alone.
    // Until then, as recover: an unreadable sector reads as zeros and never stops a listing
    // or the search.
    mount::TMountPrompter prompter(context.Quiet);
    prompter.IgnoreReadErrors = true;
    platform::TPrompter* previous = context.Session.Prompter.Install(&prompter);
    mount::TMountTree tree(static_cast<int64_t>(std::time(nullptr)));
    std::vector<int> mounted;
    bool stopped = false;
    // A floppy image answers as a disk and as a drive letter: one volume, mounted once.
    std::set<std::pair<std::string, uint64_t>> seen;
    // The lost-data search of a drive may add drives (volumes kept as files) for "all".
    for (int i = 0; i < context.Session.DriveList.Count() && !stopped; ++i) {
        auto& drive = static_cast<fat::TFATdrive&>(*context.Session.DriveList.Items(i));
        if ((!all && i != chosen) || !drive.RootDir) {
            continue;
        }
        const std::string source = drive.Device ? drive.Device->SourcePath() : std::string();
        if (!source.empty() && !seen.insert({source, drive.VolumeStart}).second) {
            continue;
        }
        // Each category is prepared and walked as recover prepares and saves it, in its
        // order: "Deleted" before the search, "Lost" and "Root" after it.
        TTerminalProgress view(context.Quiet);
        models::TStatusDialog dialog(&view);
        view.Dialog = &dialog;
        view.UnitBytes = drive.BytesPerCluster;
        models::TOperation preparation(drive.Context(), dialog);
        mount::TMountNode& driveFolder = tree.AddDrive(i, drive, true);
        {
            models::TOperation index(models::TPartOf{preparation});
            (void)drive.PrepareDeletedFolders(index);
        }
        tree.AddCategory(driveFolder, drive, "Deleted");
        if (lostData) {
            models::TOperation search(models::TPartOf{preparation});
            fat::FindLostData(drive, fat::WholeVolumeRequest(drive), search);
            (void)fat::AddVolumeImages(drive, context.Session.DriveList);
        }
        tree.AddCategory(driveFolder, drive, "Lost");
        tree.AddCategory(driveFolder, drive, "Root");
        mounted.push_back(i);
        stopped = InterruptRequested() || preparation.Cancelled();
    }
    if (stopped || mounted.empty()) {
        context.Session.Prompter.Install(previous);
        if (stopped) {
            return StoppedStatus("stopped before the mount; nothing was mounted");
        }
        Fail("no drive to mount");
        return ExitFailed;
    }

    prompter.IgnoreReadErrors = false;
    mount::TMountedFiles files(tree, [&](const mount::TMountNode& report) {
        // As recover reads for its report: an unreadable sector reads as zeros and is named.
        prompter.IgnoreReadErrors = true;
        std::string text = mount::CsvReport(
            *report.Drive, folder + "/" + std::to_string(report.DriveIndex), MountedCategories);
        prompter.IgnoreReadErrors = false;
        return text;
    });
    // FUSE's own handlers end the mount on Ctrl+C and SIGTERM; they take only a signal
    // nobody else handles.
    std::signal(SIGINT, SIG_DFL);
    std::string error;
    const bool served = mount::ServeMount(
        files, folder,
        [&] {
            std::printf("%s mounted read-only at %s; fusermount3 -u %s or Ctrl+C unmounts it\n",
                        DrivesText(mounted).c_str(), folder.c_str(), folder.c_str());
            std::fflush(stdout);
        },
        error);
    InstallInterruptHandler();
    context.Session.Prompter.Install(previous);
    if (!served) {
        Fail("cannot mount on " + folder + ": " + error);
        return ExitFailed;
    }
    return ExitDone;
}

} // namespace tw::cli
