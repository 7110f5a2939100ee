#pragma once

// The requests the front ends hand the core once the user has answered their dialogs, made
// the way they make them, each run under an operation of its own.

#include "fat/fat_drive.h"
#include "fat/lost_data_search.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "output/saving.h"

#include <string>
#include <utility>
#include <vector>

namespace tw::test {

/// A save of items into folder, read through the FAT choice the destination dialog
/// preselects for them.
inline output::TSaveRequest SaveRequestFor(const fat::TFATdrive& drive,
                                           std::vector<devices::TCustomItem*> items,
                                           bool deletedMode, std::string folder) {
    output::TSaveRequest request;
    request.FATChoice = output::SaveFATChoices(drive, items, deletedMode).Preselected;
    request.Items = std::move(items);
    request.DeletedMode = deletedMode;
    request.Folder = std::move(folder);
    return request;
}

/// Runs a save with dialog as its progress.
inline output::TSaveReport RunSave(fat::TFATdrive& drive, const output::TSaveRequest& request,
                                   models::TStatusDialog& dialog) {
    models::TOperation operation(drive.Context(), dialog);
    return output::SaveItems(drive, request, operation);
}

/// Searches the whole volume for lost data, the range dialog confirmed as offered.
inline models::TOperationEnd SearchWholeVolume(fat::TFATdrive& drive,
                                               models::TStatusDialog& dialog) {
    models::TOperation operation(drive.Context(), dialog);
    return fat::FindLostData(drive, fat::WholeVolumeRequest(drive), operation);
}

} // namespace tw::test
