/*
 * Builds the find pattern from typed text and runs the name search over one FAT drive. After the
 * dialog starts, "Searched" is emptied, then the deleted, lost and root trees are walked in that
 * order, and each matching item is copied under "Searched" with FoundIn set to the path of the
 * folder it came from. Names are compared through the volume's up-case table. When the dialog's
 * Stopped flag is set, the current walk ends and the later walks are skipped.
 */
#include "fat/name_search.h"

#include "diskio/shared_helpers.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/file_system.h"

#include <memory>

namespace tw::fat {

std::string BuildFindPattern(const std::string& typed) {
    std::string pattern = typed.empty() ? "*" : typed;
    // A text without a dot may match anywhere in a name: "doc" becomes "*doc*", while "doc.txt"
    // stays as typed and has to match the whole name.
    if (pattern.find('.') == std::string::npos) {
        pattern = "*" + pattern + "*";
    }
    return pattern;
}

bool FindByName(TFATdrive& drive, TFindDialog& dialog) {
    if (!dialog.Execute()) {
        return false;
    }
    devices::TCustomDirectory& searched = *drive.SearchedDir;
    searched.ClearChildren();
    // Children is created when absent, so the copies pushed below always have a list to go into.
    if (!searched.Children) {
        searched.Children = std::make_unique<devices::TItemList>();
    }
    searched.TreeFilled = false;

    // An exFAT volume says by its up-case table which letters are the same name.
    const std::span<const char16_t> upperCase = drive.FileSystem().UpperCase();
    auto matches = [&](const devices::TCustomItem& item) {
        return diskio::MatchWildcard(devices::ReplaceDeletedChar(item), dialog.Pattern, U'?', false,
                                     U'*', upperCase);
    };
    // Returns whether the walk goes on. In the deleted walk, only a folder that is itself deleted
    // counts as a hit, but every file is tested.
    auto test = [&](devices::TCustomItem& item, bool deletedWalk) {
        if (!item.IsDirectory()) {
            const auto& file = static_cast<const TFATFile&>(item);
            dialog.SetScanning(diskio::ShortenPath(file.GetPath(nullptr), 30));
            if (matches(file)) {
                dialog.AddHitIn(devices::ReplaceDeletedChar(file), file.GetPath(nullptr));
                auto copy = std::make_unique<TFATFile>();
                file.CopyTo(*copy);
                copy->FoundIn = file.Parent ? file.Parent->GetPath(nullptr) : std::string();
                // The copy hangs under Searched, and FoundIn keeps its original folder; the item
                // in the walked tree is left untouched.
                copy->Parent = &searched;
                searched.Children->push_back(std::move(copy));
                dialog.PumpMessages();
            }
        } else {
            const auto& folder = static_cast<const TFATDirectory&>(item);
            dialog.SetScanning(diskio::ShortenPath(folder.GetPath(nullptr), 30));
            if ((!deletedWalk || folder.IsDeleted()) && matches(folder)) {
                dialog.AddHitIn(devices::ReplaceDeletedChar(folder),
                                folder.Parent ? folder.Parent->GetPath(nullptr) : std::string());
                auto copy = std::make_unique<TFATDirectory>();
                folder.CopyTo(*copy);
                copy->FoundIn = folder.Parent ? folder.Parent->GetPath(nullptr) : std::string();
                copy->Parent = &searched;
                // Copied folders are marked as not filled, like Searched itself.
                copy->TreeFilled = false;
                searched.Children->push_back(std::move(copy));
            }
            dialog.PumpMessages();
        }
        return !dialog.Stopped;
    };
    auto& deleted = static_cast<TFATDirectory&>(*drive.DeletedDir);
    auto& lost = static_cast<TFATDirectory&>(*drive.LostDir);
    auto& root = static_cast<TFATDirectory&>(*drive.RootDir);
    // Lost is walked only if the deleted walk was not stopped, and Root only if Lost was not; the
    // result of the root walk is not needed.
    if (deleted.ForEach([&](devices::TCustomItem& item) { return test(item, true); }, true, true,
                        true) &&
        lost.ForEach([&](devices::TCustomItem& item) { return test(item, false); }, false, false,
                     true)) {
        (void)root.ForEach([&](devices::TCustomItem& item) { return test(item, false); }, false,
                           false, true);
    }
    // The dialog is hidden and true returned even after a Stop, since the search did begin.
    dialog.Hide();
    return true;
}

} // namespace tw::fat
