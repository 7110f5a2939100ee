/*
 * Carries out the item list's rename, properties and view commands on FAT items. RenameItem checks
 * a new name against its siblings before renaming, then refreshes every row that shows the item.
 * EditProperties fills TItemPropertiesDialog from a file or folder and writes the edited name,
 * first cluster and size back. ViewFile fills the FAT selection combo, preselects the default FAT
 * choice and hands the file to the viewer as hex or as text.
 */
#include "app/item_commands.h"

#include "app/fat_select_dialog.h"
#include "app/item_properties_dialog.h"
#include "app/main_window.h"
#include "devices/custom_drive.h"
#include "fat/fat_choice.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/file_system.h"
#include "platform/prompter.h"
#include "ui/viewer_dialog.h"

#include <QComboBox>
#include <QCoreApplication>

#include <algorithm>

namespace tw::app {

bool RenameItem(devices::TListView& list, devices::TListItem& item, std::string& newName) {
    devices::TCustomItem* data = item.Data;
    // Every exit goes through finish, so item.Caption always ends as newName; the clash branch
    // first resets newName to the old name.
    const auto finish = [&](bool renamed) {
        item.Caption = newName;
        return renamed;
    };
    if (!data || !data->Parent) {
        return finish(false);
    }
    // Names are compared as displayed, with the deleted marker replaced, so a clash is judged on
    // the text the user sees.
    const std::string oldName = devices::ReplaceDeletedChar(*data);
    const devices::TCustomDirectory& parent = *data->Parent;
    if (parent.Children) {
        for (const auto& child : *parent.Children) {
            if (devices::ReplaceDeletedChar(*child) == newName) {
                data->Drive->Context().Prompter.Ask(platform::TPrompt{
                    QCoreApplication::translate("tw::app::ItemCommands", "Information")
                        .toStdString(),
                    oldName + QCoreApplication::translate(
                                  "tw::app::ItemCommands",
                                  " cannot be renamed: an item with this name already exists. "
                                  "Please choose another name.")
                                  .toStdString(),
                    platform::TPromptIcon::piInformation, platform::TPromptButtons::pbOK});
                newName = oldName;
                return finish(false);
            }
        }
    }
    data->Rename(newName);
    // Several rows may point at the same data; each of them is refreshed, not only the row being
    // edited.
    for (devices::TListItem& row : list.Items) {
        if (row.Data == data) {
            data->UpdateListItem(row);
        }
    }
    return finish(true);
}

bool EditProperties(QWidget* parent, devices::TListItem& item) {
    auto* file = dynamic_cast<fat::TFATFile*>(item.Data);
    auto* folder = dynamic_cast<fat::TFATDirectory*>(item.Data);
    if (!file && !folder) {
        return false;
    }
    TItemPropertiesDialog dialog(parent);
    dialog.ItemName = devices::ReplaceDeletedChar(*item.Data);
    dialog.ItemCluster = file ? file->FirstCluster : folder->FirstCluster;
    dialog.ItemSize = file ? file->Size : 0;
    // The largest file size of the file system bounds the Size field that the dialog will accept.
    dialog.ItemMostSize =
        static_cast<fat::TFATdrive&>(*item.Data->Drive).FileSystem().MostFileBytes();
    if (file) {
        const devices::TCustomItem* items[] = {file};
        fat::TFATdrive& drive = file->FatDrive();
        // Grade and cluster map are computed only for files, through the FAT choice the list would
        // use outside deleted mode; a folder shows neither.
        const uint8_t choice = fat::DefaultFATChoice(drive, items, false);
        dialog.ItemGrade = fat::GradeText(drive.GradeOf(*file, choice));
        dialog.ItemMap = drive.ClusterMapOf(*file, choice);
    }
    if (!dialog.Execute()) {
        return false;
    }
    // Stored as shown: a deleted entry's marker, shown as the deleted-character text, is
    // replaced by that text for good.
    item.Data->Rename(dialog.ItemName);
    // A folder has no size, so only its first cluster is written back.
    if (file) {
        file->FirstCluster = dialog.ItemCluster;
        file->Size = dialog.ItemSize;
    } else {
        folder->FirstCluster = dialog.ItemCluster;
    }
    item.Data->UpdateListItem(item);
    return true;
}

void ViewFile(const devices::TListItem& item, bool deletedMode, bool hex, bool askFAT,
              TFATSelectDialog& fatSelect, ui::TViewerDialog& viewer) {
    auto* file = dynamic_cast<fat::TFATFile*>(item.Data);
    if (!file) {
        return;
    }
    fat::TFATdrive& drive = file->FatDrive();
    // The choices are the window's own words.
    fatSelect.ComboBoxFAT->clear();
    fatSelect.ComboBoxFAT->addItem(TMainForm::tr("no FAT (consecutive)"));
    for (unsigned n = 1; n <= drive.NumberOfFATs(); ++n) {
        fatSelect.ComboBoxFAT->addItem(TMainForm::tr("FAT %1").arg(n));
    }
    const devices::TCustomItem* items[] = {file};
    // The default choice indexes the combo in the same order: 0 for consecutive reading, then 1
    // onward for each FAT.
    const int preselected = fat::DefaultFATChoice(drive, items, deletedMode);
    fatSelect.ComboBoxFAT->setCurrentIndex(preselected);
    if (askFAT && !fatSelect.Execute()) {
        return;
    }
    // The choice is clamped to 0..255 before it is narrowed to the uint8_t the viewer takes.
    // Without askFAT, the preselected choice is used and the dialog is never shown.
    const auto choice =
        static_cast<uint8_t>(std::clamp(askFAT ? fatSelect.FATIndex : preselected, 0, 255));
    if (hex) {
        viewer.ViewAsHex(drive, *file, choice);
    } else {
        viewer.ViewAsText(drive, *file, choice);
    }
}

} // namespace tw::app
