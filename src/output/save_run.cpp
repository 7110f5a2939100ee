// One save run: where each file and folder goes, and the questions about what the
// destination already holds.
#include "diskio/sha256.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "output/save_names.h"
#include "output/save_prompts.h"
#include "output/saving.h"
#include "output/target_folder.h"
#include "platform/prompter.h"

#include <utility>

namespace tw::output {

using fat::TFATDirectory;
using fat::TFATdrive;
using fat::TFATFile;
using platform::TPathKind;
using platform::TPromptAnswer;
using platform::TPromptButtons;
using platform::TPromptIcon;

void TSaveRun::Refuse() {
    m_Report.Refused = true;
}

void TSaveRun::NoteFailure(const std::string& path, const std::string& reason) {
    m_Report.Failures.push_back(TSaveFailure{path, reason});
}

TSaveRun::TSaveRun(TFATdrive& drive, models::TOperation& operation, TTargetFolder& target,
                   uint8_t fatChoice, bool deletedMode)
    : m_Drive(drive), m_Operation(operation), m_Dialog(operation.Progress), m_Target(target),
      m_FATChoice(fatChoice), m_DeletedMode(deletedMode),
      m_Names([&target](const std::string& path) { return target.Kind(path); }) {}

TPromptAnswer TSaveRun::Ask(const std::string& text, TPromptIcon icon, TPromptButtons buttons) {
    return output::Ask(m_Operation.Prompter(), text, icon, buttons);
}

void TSaveRun::Warn(const std::string& text) {
    output::Warn(m_Operation.Prompter(), text);
}

bool TSaveRun::Cancelled() const {
    return m_Operation.Cancelled();
}

bool TSaveRun::SaveFile(TFATFile& file, const std::string& destination) {
    const std::string displayName = devices::ReplaceDeletedChar(file);
    // Two items of this run with the same name (two deleted files that both show as
    // "_EADME.TXT", or a file and a folder that both show as "_.."): the later one gets a
    // number instead of replacing the first or being left out.
    bool numbered = false;
    const std::string path = m_Names.FilePath(destination, SavedName(file), numbered);
    if (!numbered && !ReplaceAllFiles && !m_ReplaceInFolder &&
        m_Target.Kind(path) != TPathKind::pkNone) {
        const TPromptAnswer answer =
            Ask("This folder already contains a file called '" + path + "'.\r\r" +
                    "Would you like to replace the existing file?",
                TPromptIcon::piConfirmation, TPromptButtons::pbYesNoAll);
        m_Dialog.ResetTimer();
        if (answer == TPromptAnswer::paAll) {
            ReplaceAllFiles = true;
        } else if (answer != TPromptAnswer::paYes) {
            ++m_Report.ItemsKept;
            return true; // No, or the box was closed: keep the user's file.
        }
    }
    if (!m_Target.IsNetwork(destination) &&
        m_Target.FreeBytes(destination) < m_Drive.ReadableSize(file.Size)) {
        Ask("Cannot save file " + displayName + ". There is not enough free space on drive " +
                m_Target.RootOf(destination) + ".",
            TPromptIcon::piError, TPromptButtons::pbOK);
        NoteFailure(path, "no space left on device");
        return false;
    }
    SaveTo(file, path);
    return true;
}

bool TSaveRun::SaveDirectory(TFATDirectory& folder, const std::string& destination,
                             bool onlyDeleted, bool recursive) {
    if (Cancelled()) {
        return false;
    }
    // A file of this run may have the name (a file and a folder that both show as "_.."):
    // the folder then gets a number rather than being left out.
    const std::string target = m_Names.FolderPath(destination, SavedName(folder));
    const TPathKind kind = m_Target.Kind(target);
    if (kind == TPathKind::pkNone) {
        if (m_Target.CreateFolder(target)) {
            m_Names.FolderMade(target);
        } else {
            // The folder's items are left out, and the save goes on with the others.
            const std::string reason = m_Target.LastError();
            Warn("Could not create directory: " + target + "! (" + reason + ")");
            NoteFailure(target, reason);
            return true;
        }
    } else if (kind != TPathKind::pkDirectory) {
        // A file or a link of that name: never write through it, and skip what the folder
        // holds rather than let each file fail.
        Warn("Could not create directory: " + target + "! (a file of that name is in the way)");
        NoteFailure(target, "a file of that name is in the way");
        return true;
    }
    // An answer for a folder holds for what lies below it, its subfolders too, and nowhere
    // else: the user's files beside it are still asked about one by one.
    const bool madeByThisRun = m_Names.MadeFolder(target);
    bool replaceInside = m_ReplaceInFolder;
    if (!madeByThisRun && !m_ReplaceInFolder) {
        TPromptAnswer answer = TPromptAnswer::paAll;
        if (!AllFolders) {
            answer =
                Ask("This folder already contains a folder called '" + SavedName(folder) + "'\r\r" +
                        "If the files in the existing folder have the same name as files "
                        "you are saving, do you want to replace the existing files?",
                    TPromptIcon::piConfirmation, TPromptButtons::pbYesNoAll);
            m_Dialog.ResetTimer();
        }
        if (answer == TPromptAnswer::paAll) {
            AllFolders = true;
        } else if (answer != TPromptAnswer::paYes) {
            ++m_Report.ItemsKept; // No, or the box was closed: keep the folder as it is
            return true;
        }
        replaceInside = true;
    }
    if (recursive && !folder.EnterOnce(m_WalkedFolders)) {
        if (madeByThisRun) {
            SetEntryTimes(target, folder.Time, folder.Date, folder.AccessDate, folder.Hundredths,
                          folder.Zone);
        }
        return true; // its items are saved where the walk went into it first
    }
    const bool loadedHere = !folder.Children;
    if (loadedHere) {
        folder.LoadChildren(m_DeletedMode, onlyDeleted);
    }
    m_Dialog.ResetTimer();
    bool result = true;
    const std::string inside = target + "/";
    const bool replaceOutside = std::exchange(m_ReplaceInFolder, replaceInside);
    if (folder.Children) {
        for (const auto& child : *folder.Children) {
            if (child->IsDirectory()) {
                if (recursive) {
                    result = SaveDirectory(static_cast<TFATDirectory&>(*child), inside, onlyDeleted,
                                           recursive);
                }
            } else {
                result = SaveFile(static_cast<TFATFile&>(*child), inside);
            }
            if (Cancelled() || !result) {
                break;
            }
        }
    }
    m_ReplaceInFolder = replaceOutside;
    if (loadedHere) {
        folder.UnloadChildren();
    }
    if (madeByThisRun) {
        // Last: writing its files would have moved the folder's time on again.
        SetEntryTimes(target, folder.Time, folder.Date, folder.AccessDate, folder.Hundredths,
                      folder.Zone);
    }
    return result;
}

} // namespace tw::output
