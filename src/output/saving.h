#pragma once

#include "devices/view_model.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "output/save_names.h"
#include "platform/prompter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tw::diskio {
class THashPipeline;
}

namespace tw::models {
class TOperation;
class TStatusDialog;
} // namespace tw::models

namespace tw::fat {
class TFATdrive;
class TFATDirectory;
class TFATFile;
} // namespace tw::fat

namespace tw::output {

class TTargetFolder;

/// The FAT choices a save offers, and the one its destination dialog preselects.
struct TSaveFATChoices {
    /// "no FAT (consecutive)", then "FAT 1" … "FAT n".
    std::vector<std::string> Names;
    /// The entry of Names offered first (see DefaultFATChoice).
    int Preselected = 0;
};

/// What the destination dialog of every front end offers for saving items shown under
/// "Deleted" (deletedMode) or elsewhere: one list of choices, one preselection.
[[nodiscard]] TSaveFATChoices SaveFATChoices(const fat::TFATdrive& drive,
                                             const std::vector<devices::TCustomItem*>& items,
                                             bool deletedMode);

/// The items of the list's selected rows, in list order: what a save of the selection saves.
[[nodiscard]] std::vector<devices::TCustomItem*> SelectedSaveItems(devices::TListView& list);

/// One save as a front end asks for it once the user has answered its destination dialog.
struct TSaveRequest {
    /// Files and folders (with their subfolders), in list order.
    std::vector<devices::TCustomItem*> Items;
    /// The items are shown under "Deleted".
    bool DeletedMode = false;
    /// The chosen entry of SaveFATChoices' names; any other value keeps the drive's
    /// FATInUse.
    int FATChoice = 0;
    /// The destination folder.
    std::string Folder;
    /// Write report.csv and report.xml (DFXML) of the saved files into the folder.
    bool WriteReport = false;
    /// Keep a record of every saved file (its runs and its SHA-256) for a report.
    bool RecordFiles = false;
    /// Where the files go; null for the machine's own file systems.
    TTargetFolder* Target = nullptr;
};

/// A file or folder that could not be saved, and why ("no space left on device").
struct TSaveFailure {
    std::string Path;
    std::string Reason;
};

/// One stretch of a saved file on the disk: where in the file, where on the disk (in bytes
/// from the start of the device), and how long.
struct TByteRun {
    uint64_t FileOffset = 0;
    uint64_t ImageOffset = 0;
    uint64_t Length = 0;
    /// The stretch could not be read: the file holds zeros there, not the disk's bytes.
    bool Filled = false;
};

/// A saved file as the recovery report lists it.
struct TSavedFile {
    std::string SavedPath;
    /// The display path inside the drive, from its category on ("Deleted\DOCS\_EADME.TXT").
    std::string OriginalPath;
    /// "live", "deleted" or "lost".
    std::string Status;
    std::string Condition;
    uint64_t BytesSaved = 0;
    uint64_t ClaimedSize = 0;
    uint32_t FirstCluster = 0;
    std::vector<fat::TClusterRun> Runs;
    std::vector<TByteRun> ByteRuns;
    /// The parts of the file that hold zeros for sectors that could not be read.
    std::vector<fat::TFileRange> Filled;
    std::string Sha256;
    uint16_t Time = 0;
    uint16_t Date = 0;
    /// What the evidence says of a deleted or found file's bytes (see TGrade); "partial"
    /// too for any file of which the volume held fewer bytes than its entry claims.
    std::string Grade;
};

/// What one save run did, for front ends and tests.
struct TSaveReport {
    uint64_t FilesSaved = 0;
    uint64_t BytesSaved = 0;
    std::vector<std::string> SavedPaths;
    /// The run wrote nothing: the destination lies on the disk being read, cannot be written,
    /// or has too little free space for the selection.
    bool Refused = false;
    /// Files and folders that were not saved for an error; a folder's items went with it.
    std::vector<TSaveFailure> Failures;
    /// With TSaveRequest::RecordFiles or WriteReport: every file saved, whole or partial.
    std::vector<TSavedFile> Files;
    /// Files saved only as far as the volume holds them (also among Failures).
    uint64_t FilesPartial = 0;
    /// Files saved with zeros where sectors could not be read (also among FilesSaved or
    /// FilesPartial).
    uint64_t FilesWithUnreadable = 0;
    /// Files and folders left out because the user kept what the destination already held.
    uint64_t ItemsKept = 0;
    /// The user stopped the run before its end.
    bool Stopped = false;
};

/// How a file was read for saving, and the structure check of the bytes saved (null: none),
/// for its grade.
struct TGradePlan {
    const fat::TFATFileReader* Plan = nullptr;
    const content::TStructureCheck* Checked = nullptr;
};

/// The modified and accessed times of a saved file or folder, in seconds since 1970.
struct TSavedTimes {
    int64_t Modified = 0;
    int64_t Accessed = 0;
};

/// The times a saved file or folder takes from its directory entry: its modified time, and
/// its last-access date (the modified time for an entry without one). Nothing for an entry
/// without a real date (a file the lost-data search found without an entry, or a damaged
/// entry): it keeps the time it was saved at.
[[nodiscard]] std::optional<TSavedTimes> SavedTimes(uint16_t time, uint16_t date,
                                                    uint16_t accessDate, uint8_t hundredths,
                                                    fat::TTimeZoneNote zone);

/// One save run: the answers of its questions hold until it ends.
class TSaveRun {
public:
    TSaveRun(fat::TFATdrive& drive, models::TOperation& operation, TTargetFolder& target,
             uint8_t fatChoice, bool deletedMode);

    /// Saves a file into destination (a folder path ending in "/"). False ends the whole run.
    bool SaveFile(fat::TFATFile& file, const std::string& destination);
    /// Saves a folder with its files (and subfolders when recursive) into destination.
    bool SaveDirectory(fat::TFATDirectory& folder, const std::string& destination, bool onlyDeleted,
                       bool recursive);
    /// The byte total of the items, counted as saving will walk them. False when cancelled.
    bool CountBytes(const std::vector<devices::TCustomItem*>& items, uint64_t& total);
    [[nodiscard]] const TSaveReport& Report() const { return m_Report; }
    [[nodiscard]] bool Cancelled() const;
    /// Notes that the run saves nothing at all (the user was told why).
    void Refuse();
    /// Notes a file or folder that could not be saved.
    void NoteFailure(const std::string& path, const std::string& reason);
    /// Adds a saved file to the report's records, when RecordFiles asks for them.
    void Record(const fat::TFATFile& file, const std::string& path, uint64_t saved,
                std::vector<fat::TClusterRun> runs, size_t hashIndex, bool partial,
                std::vector<fat::TFileRange> filled = {}, const TGradePlan& gradePlan = {});
    /// Keep records of the saved files, with their SHA-256s hashed on a second thread.
    void SetRecordFiles(bool record);
    /// Waits for the last hashes and gives the run's report.
    [[nodiscard]] TSaveReport Finish();

    /// All to a file's question: every existing file is replaced without asking.
    bool ReplaceAllFiles = false;
    /// All to a folder's question: every later existing folder takes the saved items, and
    /// the files below it are replaced without asking.
    bool AllFolders = false;
    bool RecordFiles = false;

private:
    /// Copies the file's bytes to path. Leaves no partial file on a failed read or a cancel;
    /// a file that was at path then stays as it was.
    void SaveTo(fat::TFATFile& file, const std::string& path);
    /// Gives a saved file or a folder this run made the times of its directory entry. An
    /// item with no real date (a file the lost-data search found without an entry, or a
    /// damaged entry) keeps the time of the save.
    void SetEntryTimes(const std::string& path, uint16_t time, uint16_t date, uint16_t accessDate,
                       uint8_t hundredths, fat::TTimeZoneNote zone);
    /// A box of the run, asked through its operation.
    platform::TPromptAnswer Ask(const std::string& text, platform::TPromptIcon icon,
                                platform::TPromptButtons buttons);
    void Warn(const std::string& text);

    fat::TFATdrive& m_Drive;
    models::TOperation& m_Operation;
    models::TStatusDialog& m_Dialog;
    TTargetFolder& m_Target;
    uint8_t m_FATChoice;
    bool m_DeletedMode;
    /// The folder being saved into lies in an existing folder the user let take the saved
    /// files (Yes or All to its question): its files are replaced without asking. Outside
    /// it, each existing file is asked about.
    bool m_ReplaceInFolder = false;
    /// The paths of the files and folders this run made (never replaced, never asked
    /// about), and the numbers its clashing names took.
    TSaveNames m_Names;
    /// The folders whose items this run has saved, by first cluster.
    fat::TWalkedFolders m_WalkedFolders;
    TSaveReport m_Report;
    std::unique_ptr<diskio::THashPipeline> m_Hashes;
    /// Per record: its file's index in the hash pipeline.
    std::vector<size_t> m_HashOf;
};

/// Saves the request's items into its folder, under operation (which shows the progress and
/// carries the cancel). A destination on the disk being read, one that cannot be written
/// or one with too little free space for the items is refused with a message, and nothing
/// is written.
TSaveReport SaveItems(fat::TFATdrive& drive, const TSaveRequest& request,
                      models::TOperation& operation);

} // namespace tw::output
