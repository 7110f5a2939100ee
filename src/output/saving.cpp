// Saving a selection: its FAT choices, the checks of its destination before anything is
// written, the count of its bytes, and its report.
#include "output/saving.h"

#include "devices/device.h"
#include "diskio/sha256.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_choice.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "output/recovery_report.h"
#include "output/save_prompts.h"
#include "output/target_folder.h"
#include "platform/prompter.h"

#include <vector>

namespace tw::output {

using fat::DefaultFATChoice;
using fat::TFATDirectory;
using fat::TFATdrive;
using fat::TFATFile;
using fat::TWalkedFolders;
using platform::TPromptButtons;
using platform::TPromptIcon;

namespace {

/// The counted total fits the destination's free space (a network file system is not
/// asked). When it does not, one message says so, and nothing is to be written: a save that
/// cannot fit would only fill the disk.
bool FitsDestination(platform::TPrompter& prompter, TTargetFolder& target,
                     const std::string& folder, uint64_t total) {
    // A network file system is never asked for its free space: the save goes ahead whatever the
    // total is.
    if (target.IsNetwork(folder)) {
        return true;
    }
    const uint64_t free = target.FreeBytes(folder);
    // FreeBytes gives 0 when it cannot tell, so an unknown free space refuses any total above
    // zero. An empty selection, with a total of 0, still passes, since 0 >= 0.
    if (free >= total) {
        return true;
    }
    Ask(prompter,
        "Not enough free space on drive " + target.RootOf(folder) + ": saving to " + folder +
            " needs " + diskio::ByteSizeText(total) + ", " + diskio::ByteSizeText(free) + " free.",
        TPromptIcon::piError, TPromptButtons::pbOK);
    return false;
}

} // namespace

// Adds to total rather than setting it, so the caller starts it at 0. The walk keeps its own set
// of walked folders, so counting does not mark any folder as saved for the run's own walk.
bool TSaveRun::CountBytes(const std::vector<devices::TCustomItem*>& items, uint64_t& total) {
    TWalkedFolders walked; // counted as saving will walk them: each folder once
    for (devices::TCustomItem* item : items) {
        if (Cancelled()) {
            return false;
        }
        if (!item->IsDirectory()) {
            // Counts the bytes the drive can supply for the file, the same figure SaveFile checks
            // against free space.
            total += m_Drive.ReadableSize(static_cast<TFATFile&>(*item).Size);
            continue;
        }
        static_cast<TFATDirectory&>(*item).ForEach(
            [&](devices::TCustomItem& child) {
                if (child.IsDirectory()) {
                    // A subfolder adds no bytes; pumping messages here keeps the progress box and
                    // its cancel responsive during a long walk.
                    m_Dialog.PumpMessages();
                } else {
                    total += m_Drive.ReadableSize(static_cast<TFATFile&>(child).Size);
                }
                // Returning false stops the walk as soon as the user cancels.
                return !Cancelled();
            },
            m_DeletedMode, m_DeletedMode, true, walked);
    }
    // After a cancel, total holds only the part counted so far.
    return !Cancelled();
}

TSaveFATChoices SaveFATChoices(const TFATdrive& drive,
                               const std::vector<devices::TCustomItem*>& items, bool deletedMode) {
    TSaveFATChoices choices;
    // Each index of Names is the value SaveItems accepts as a FAT choice: 0 for no FAT, n for FAT
    // n. For example, a drive with 2 FATs gives 3 entries.
    choices.Names = {"no FAT (consecutive)"};
    for (unsigned n = 1; n <= drive.NumberOfFATs(); ++n) {
        choices.Names.push_back("FAT " + std::to_string(n));
    }
    choices.Preselected = DefaultFATChoice(drive, items, deletedMode);
    return choices;
}

std::vector<devices::TCustomItem*> SelectedSaveItems(devices::TListView& list) {
    std::vector<devices::TCustomItem*> items;
    for (devices::TListItem* row : list.SelectedItems()) {
        // A row without Data adds nothing to the selection.
        if (row->Data) {
            items.push_back(row->Data);
        }
    }
    return items;
}

TSaveReport SaveItems(TFATdrive& drive, const TSaveRequest& request,
                      models::TOperation& operation) {
    const int chosen = request.FATChoice;
    // A negative choice, or one above the FAT count, keeps the drive's FATInUse. With 2 FATs, a
    // choice of 3 falls back to it.
    const uint8_t fatChoice = chosen >= 0 && chosen <= static_cast<int>(drive.NumberOfFATs())
                                  ? static_cast<uint8_t>(chosen)
                                  : drive.FATInUse;
    std::string folder = request.Folder;
    // Names are appended directly to this folder, so it must end in "/"; an empty folder becomes
    // "/".
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }

    TLocalTargetFolder local;
    // The local folder outlives the run, which holds a reference to it.
    TTargetFolder& target = request.Target ? *request.Target : local;
    platform::TPrompter& prompter = drive.Context().Prompter;
    if (drive.Device) {
        const std::string mount = target.OnSource(folder, drive.Device->SourcePath());
        // Refused before any progress is shown and before anything is counted or written.
        if (!mount.empty()) {
            Ask(prompter,
                "Cannot save to " + folder + ": it lies on the disk being recovered (" + mount +
                    "). Saving there would overwrite the data that is to be recovered; choose a "
                    "folder on another disk.",
                TPromptIcon::piError, TPromptButtons::pbOK);
            TSaveReport refused;
            refused.Refused = true;
            return refused;
        }
    }
    if (const std::string problem = target.WriteProblem(folder); !problem.empty()) {
        Ask(prompter, "Cannot save to " + folder + ": " + problem + ".", TPromptIcon::piError,
            TPromptButtons::pbOK);
        TSaveReport refused;
        refused.Refused = true;
        return refused;
    }
    models::TStatusDialog& dialog = operation.Progress;
    dialog.Prepare("Saving files...", "Preparing for saving...", "", "", "", true, true);
    operation.ShowProgress();

    const bool deletedMode = request.DeletedMode;
    TSaveRun run(drive, operation, target, fatChoice, deletedMode);
    // A report is built from the recorded files, so asking for a report turns recording on.
    run.SetRecordFiles(request.RecordFiles || request.WriteReport);
    uint64_t total = 0;
    // The result is not needed here: a cancel is seen through run.Cancelled() just below.
    run.CountBytes(request.Items, total);
    dialog.Total = total;
    dialog.UpdateInterval = 0;
    // Too little space refuses the whole run. Because Refused is set, no report is written
    // afterwards.
    if (!run.Cancelled() && !FitsDestination(prompter, target, folder, total)) {
        run.Refuse();
    } else if (!run.Cancelled()) {
        for (devices::TCustomItem* item : request.Items) {
            // Each selected folder is saved with its subfolders; under "Deleted", only deleted
            // items are taken.
            const bool goOn = item->IsDirectory()
                                  ? run.SaveDirectory(static_cast<TFATDirectory&>(*item), folder,
                                                      deletedMode, true)
                                  : run.SaveFile(static_cast<TFATFile&>(*item), folder);
            // False from SaveFile (no space for one file) ends the whole run, not just this item.
            if (!goOn || run.Cancelled()) {
                break;
            }
        }
    }
    operation.HideProgress();
    // Finish waits for the last hashes, so the records are complete before any report is written
    // from them.
    TSaveReport report = run.Finish();
    if (request.WriteReport && !report.Refused) {
        const TReportSource source = ReportSourceOf(drive.Device);
        std::string error;
        // The XML report is tried only when the CSV one was written, so error holds the text of
        // whichever failed first.
        if (!WriteCsvReport(target, folder + "report.csv", report.Files, error) ||
            !WriteDfxmlReport(target, folder + "report.xml", report.Files, source, error)) {
            Warn(prompter, "Could not write the report: " + error);
            report.Failures.push_back(TSaveFailure{folder + "report", error});
        }
    }
    return report;
}

} // namespace tw::output
