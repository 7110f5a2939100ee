/*
 * Runs the main window's long searches over devices and FAT drives. These are the lost-drive scan
 * of a device, the indexing of deleted folders, the lost-data scan over a cluster range and the
 * search by name. Each returns at once while busy is set and holds a TBusyGuard while it works.
 * They share the sector, cluster, find and progress dialogs from TDialogs. Before a search refills
 * the Lost or Searched category, Release empties that node in the tree and clears the list if it
 * shows anything but Root or Deleted. Outcomes go to the status line, with a prompt when a name
 * search finds nothing.
 */
#include "app/searches.h"

#include "app/browser.h"
#include "app/drive_source.h"
#include "app/find_dialog.h"
#include "app/main_window.h"
#include "app/window_status.h"
#include "devices/custom_drive.h"
#include "devices/device.h"
#include "fat/fat_analyser.h"
#include "fat/fat_drive.h"
#include "fat/lost_data_search.h"
#include "fat/name_search.h"
#include "fat/session.h"
#include "models/operation.h"
#include "platform/prompter.h"
#include "ui/folder_tree_model.h"
#include "ui/item_list_model.h"
#include "ui/range_dialogs.h"
#include "ui/status_dialog_window.h"

#include <QMainWindow>

#include <algorithm>

namespace tw::app {

TSearches::TSearches(QMainWindow& window, fat::TRecoverySession& session, TBrowser& browser,
                     TWindowStatus& status, bool& busy, TDialogs dialogs,
                     const QString& programName)
    : m_Window(window), m_Session(session), m_Browser(browser), m_Status(status), m_Busy(busy),
      m_Dialogs(dialogs), m_ProgramName(programName) {}

// Returns false when busy or when the range dialog is cancelled, and true after any search, even
// one that found nothing.
bool TSearches::FindLostDrivesOn(devices::TDevice& device) {
    if (m_Busy) {
        return false;
    }
    ui::TSectorDialog& range = m_Dialogs.Sectors;
    const uint64_t sectors = device.TotalSectors;
    range.SectorCount = sectors;
    range.StartSector = 0;
    // Presets the whole device: with 1000 sectors the range is 0 to 999, and a zero-sector device
    // gets 0 to 0.
    range.EndSector = sectors == 0 ? 0 : sectors - 1;
    range.BytesPerSector = device.BytesPerSector;
    if (!range.Execute()) {
        return false;
    }
    const TMainForm::TBusyGuard busy(m_Busy);
    models::TStatusDialog& progress = m_Dialogs.Progress.Model();
    progress.UnitBytes = device.BytesPerSector;
    // Drives found are added to the session's drive list, and found is their count.
    const uint32_t found = fat::FindLostDrives(device, range.StartSector, range.EndSector,
                                               m_Session.DriveList, progress);
    const QString source = SourceName(device);
    // A cancelled search is reported first, since the list then holds only part of the results.
    if (progress.Cancelled) {
        m_Status.Tell(
            TMainForm::tr("Lost-drive search of %1 stopped: the list holds what was found so far")
                .arg(source));
    } else if (found == 0) {
        m_Status.Tell(TMainForm::tr("Lost-drive search of %1: no lost drive found").arg(source));
    } else {
        m_Status.Tell(
            TMainForm::tr("Lost-drive search of %1: lost drives found: %2").arg(source).arg(found));
    }
    // A drive found there may reach past the end of the disk, as a listed one may.
    m_Status.TellShortDisks();
    return true;
}

void TSearches::Release(devices::TTreeNode* category) {
    devices::TTreeNode* shown = m_Browser.CurrentNode;
    // Clears the list whenever it shows a node other than Root or Deleted, even one outside
    // category, and forgets that node because its children may be removed next.
    if (shown && shown != m_Browser.Tree.RootNode && shown != m_Browser.Tree.DeletedNode) {
        m_Browser.ListModel->Clear();
        m_Browser.CurrentNode = nullptr;
    }
    m_Browser.TreeModel->ClearChildren(category);
}

void TSearches::IndexDeletedFolders(fat::TFATdrive& drive) {
    if (m_Busy) {
        return;
    }
    const TMainForm::TBusyGuard busy(m_Busy);
    models::TStatusDialog& progress = m_Dialogs.Progress.Model();
    progress.UnitBytes = drive.BytesPerCluster;
    models::TOperation operation(drive.Context(), progress,
                                 [this](bool on) { m_Window.centralWidget()->setEnabled(on); });
    (void)drive.PrepareDeletedFolders(operation);
}

void TSearches::FindLostData(fat::TFATdrive* drive) {
    if (m_Busy || !drive) {
        return;
    }
    // The Lost category is emptied before the range dialog opens, so it stays empty if the dialog
    // is cancelled.
    Release(m_Browser.Tree.LostNode);
    ui::TClusterDialogWindow& range = m_Dialogs.Clusters;
    models::TStatusDialog& progress = m_Dialogs.Progress.Model();
    bool searched = false;
    {
        const TMainForm::TBusyGuard busy(m_Busy);
        progress.UnitBytes = drive->BytesPerCluster;
        range.Preset(fat::ClusterRangeDefaults(*drive));
        searched = range.Execute();
        if (searched) {
            models::TOperation operation(drive->Context(), progress, [this](bool on) {
                m_Window.centralWidget()->setEnabled(on);
            });
            const fat::TLostDataRequest request{range.StartCluster, range.EndCluster};
            fat::FindLostData(*drive, request, operation);
        }
        // The volumes of image files the search met join the drive dialog's list.
        (void)fat::AddVolumeImages(*drive, m_Session.DriveList);
    }
    // Shown whether or not the search ran.
    m_Browser.ShowCategory(m_Browser.Tree.LostNode);
    if (!searched) {
        return;
    }
    const devices::TCustomDirectory* lost = drive->LostDir.get();
    // Counts only the direct children of the Lost directory; a missing directory or child list
    // gives 0.
    const size_t found = lost && lost->Children ? lost->Children->size() : 0;
    if (progress.Cancelled) {
        m_Status.Tell(
            TMainForm::tr("Lost-data search stopped: the list holds what was found so far"));
    } else if (found == 0) {
        // Reports the range as entered in the cluster dialog.
        m_Status.Tell(TMainForm::tr("Lost-data search of clusters %1 to %2: nothing found")
                          .arg(range.StartCluster)
                          .arg(range.EndCluster));
    } else {
        m_Status.Tell(TMainForm::tr("Lost-data search: %1 items found in Lost").arg(found));
    }
}

void TSearches::FindByName(fat::TFATdrive* drive) {
    if (m_Busy || !drive) {
        return;
    }
    Release(m_Browser.Tree.SearchedNode);
    TFindDialogWindow& find = m_Dialogs.Find;
    bool searched = false;
    {
        const TMainForm::TBusyGuard busy(m_Busy);
        // The find dialog is passed in; fat::FindByName runs it and returns false when no search
        // took place.
        searched = fat::FindByName(*drive, find);
    }
    if (!searched) {
        // Stopped before it started: the results stay, and the node can be expanded again.
        auto& folder = static_cast<devices::TCustomDirectory&>(*drive->SearchedDir);
        // TreeFilled is reset so that expanding the node reads its children again; HasChildren
        // follows the subfolders the directory still holds.
        folder.TreeFilled = false;
        m_Browser.Tree.SearchedNode->HasChildren = folder.HasSubdirectories();
        return;
    }
    m_Browser.ShowCategory(m_Browser.Tree.SearchedNode);
    const auto& found = static_cast<devices::TCustomDirectory&>(*drive->SearchedDir);
    // Counts the direct children of the Searched directory, or 0 when it has no child list.
    const size_t hits = found.Children ? found.Children->size() : 0;
    if (find.Stopped) {
        m_Status.Tell(TMainForm::tr("Search stopped: the list holds what was found so far"));
    } else {
        m_Status.Tell(TMainForm::tr("Search: %1 found").arg(hits));
    }
    // Only a search that ran to its end with no hits also shows the prompt, which quotes the
    // pattern searched for.
    if (!find.Stopped && hits == 0) {
        m_Session.Prompter.Ask(platform::TPrompt{
            m_ProgramName.toStdString(),
            TMainForm::tr("Nothing found: no file or folder in Deleted, Lost or Root matches \"")
                    .toStdString() +
                find.Pattern + "\".",
            platform::TPromptIcon::piInformation, platform::TPromptButtons::pbOK});
    }
}

} // namespace tw::app
