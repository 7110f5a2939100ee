#include "fat/saving.h"

#include "content/file_structure.h"
#include "devices/device.h"
#include "diskio/sha256.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_choice.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/fat_entry.h"
#include "fat/recovery_report.h"
#include "fat/safe_name.h"
#include "fat/target_folder.h"
#include "models/log.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "platform/prompter.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tw::fat {

using content::CheckStructure;
using content::TStructureCheck;
using platform::TPathKind;
using platform::TPrompt;
using platform::TPromptAnswer;
using platform::TPromptButtons;
using platform::TPromptIcon;

namespace {

constexpr uint32_t SaveChunkBytes = 65536;
/// A file up to this size is kept in memory while it is saved, so that the structure check of
/// its grade reads the saved bytes rather than the disk again.
constexpr uint32_t MaxKeptBytes = 64u << 20;

void AddByteRuns(std::vector<TByteRun>& runs, const TByteRun& run,
                 const std::vector<TFileRange>& filled) {
    // The run is cut where the file holds zeros for unreadable sectors: those stretches are
    // named as filled, not as bytes of the image.
    uint64_t at = run.FileOffset;
    const uint64_t end = run.FileOffset + run.Length;
    for (const TFileRange& range : filled) {
        const uint64_t from = std::max(at, range.Offset);
        const uint64_t to = std::min(end, range.Offset + range.Length);
        if (from >= to) {
            continue;
        }
        if (from > at) {
            runs.push_back(TByteRun{at, run.ImageOffset + (at - run.FileOffset), from - at});
        }
        runs.push_back(TByteRun{from, run.ImageOffset + (from - run.FileOffset), to - from, true});
        at = to;
    }
    if (at < end) {
        runs.push_back(TByteRun{at, run.ImageOffset + (at - run.FileOffset), end - at});
    }
}

TPromptAnswer Ask(platform::TPrompter& prompter, const std::string& text, TPromptIcon icon,
                  TPromptButtons buttons) {
    return prompter.Ask(TPrompt{"", text, icon, buttons});
}

void Warn(platform::TPrompter& prompter, const std::string& text) {
    Ask(prompter, text, TPromptIcon::piWarning, TPromptButtons::pbOK);
}

std::string SafeDisplayName(const devices::TCustomItem& item) {
    return SafeComponent(devices::ReplaceDeletedChar(item));
}

/// The counted total fits the destination's free space (a network file system is not
/// asked). When it does not, one message says so, and nothing is to be written: a save that
/// cannot fit would only fill the disk.
bool FitsDestination(platform::TPrompter& prompter, TTargetFolder& target,
                     const std::string& folder, uint64_t total) {
    if (target.IsNetwork(folder)) {
        return true;
    }
    const uint64_t free = target.FreeBytes(folder);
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

void TSaveRun::Refuse() {
    m_Report.Refused = true;
}

void TSaveRun::Record(const TFATFile& file, const std::string& path, uint64_t saved,
                      std::vector<TClusterRun> runs, size_t hashIndex, bool partial,
                      std::vector<TFileRange> filled, const TGradePlan& gradePlan) {
    if (!RecordFiles) {
        return;
    }
    TSavedFile record;
    record.SavedPath = path;
    record.OriginalPath = file.GetPath(nullptr) + "\\" + devices::ReplaceDeletedChar(file);
    record.Status = StatusText(StatusOf(file));
    record.Condition = file.Condition == devices::ConditionPoor   ? "poor"
                       : file.Condition == devices::ConditionGood ? "good"
                                                                  : "";
    record.BytesSaved = saved;
    record.ClaimedSize = file.Size;
    record.FirstCluster = runs.empty() ? file.FirstCluster : runs.front().First;
    // The bytes each run of clusters gave, where they lie on the device.
    const uint64_t clusterBytes = m_Drive.BytesPerCluster;
    const uint64_t sectorBytes = m_Drive.Device ? m_Drive.Device->BytesPerSector : 512;
    uint64_t offset = 0;
    for (const TClusterRun& run : runs) {
        if (offset >= saved) {
            break;
        }
        const uint64_t length = std::min<uint64_t>(run.Count * clusterBytes, saved - offset);
        const uint64_t sector = uint64_t{m_Drive.VolumeStart} + m_Drive.ClusterToSector(run.First);
        AddByteRuns(record.ByteRuns, TByteRun{offset, sector * sectorBytes, length}, filled);
        offset += length;
    }
    record.Runs = std::move(runs);
    record.Filled = std::move(filled);
    m_HashOf.push_back(hashIndex);
    record.Time = file.Time;
    record.Date = file.Date;
    // A file with zeros for unreadable sectors is partial, live or not.
    const TGrade grade = m_Drive.GradeOf(file, m_FATChoice, gradePlan.Plan, gradePlan.Checked);
    const bool shortOfBytes = partial || !record.Filled.empty();
    record.Grade = GradeText(shortOfBytes && grade < TGrade::Partial ? TGrade::Partial : grade);
    m_Report.Files.push_back(std::move(record));
}

void TSaveRun::SetRecordFiles(bool record) {
    RecordFiles = record;
    m_Hashes = record ? std::make_unique<diskio::THashPipeline>() : nullptr;
}

TSaveReport TSaveRun::Finish() {
    m_Report.Stopped = Cancelled();
    if (m_Hashes) {
        const std::vector<std::string> digests = m_Hashes->Finish();
        for (size_t i = 0; i < m_Report.Files.size(); ++i) {
            m_Report.Files[i].Sha256 = m_HashOf[i] < digests.size() ? digests[m_HashOf[i]] : "";
        }
    }
    return m_Report;
}

void TSaveRun::NoteFailure(const std::string& path, const std::string& reason) {
    m_Report.Failures.push_back(TSaveFailure{path, reason});
}

TSaveRun::TSaveRun(TFATdrive& drive, models::TOperation& operation, TTargetFolder& target,
                   uint8_t fatChoice, bool deletedMode)
    : m_Drive(drive), m_Operation(operation), m_Dialog(operation.Progress), m_Target(target),
      m_FATChoice(fatChoice), m_DeletedMode(deletedMode) {}

TPromptAnswer TSaveRun::Ask(const std::string& text, TPromptIcon icon, TPromptButtons buttons) {
    return fat::Ask(m_Operation.Prompter(), text, icon, buttons);
}

void TSaveRun::Warn(const std::string& text) {
    fat::Warn(m_Operation.Prompter(), text);
}

bool TSaveRun::Cancelled() const {
    return m_Operation.Cancelled();
}

bool TSaveRun::CountBytes(const std::vector<devices::TCustomItem*>& items, uint64_t& total) {
    TWalkedFolders walked; // counted as saving will walk them: each folder once
    for (devices::TCustomItem* item : items) {
        if (Cancelled()) {
            return false;
        }
        if (!item->IsDirectory()) {
            total += m_Drive.ReadableSize(static_cast<TFATFile&>(*item).Size);
            continue;
        }
        static_cast<TFATDirectory&>(*item).ForEach(
            [&](devices::TCustomItem& child) {
                if (child.IsDirectory()) {
                    m_Dialog.PumpMessages();
                } else {
                    total += m_Drive.ReadableSize(static_cast<TFATFile&>(child).Size);
                }
                return !Cancelled();
            },
            m_DeletedMode, m_DeletedMode, true, walked);
    }
    return !Cancelled();
}

bool TSaveRun::SaveFile(TFATFile& file, const std::string& destination) {
    const std::string displayName = devices::ReplaceDeletedChar(file);
    const std::string safeName = SafeDisplayName(file);
    std::string path = destination + safeName;
    if (m_Written.count(path) != 0 || m_CreatedFolders.count(path) != 0) {
        // Two items of this run with the same name (two deleted files that both show as
        // "_EADME.TXT", or a file and a folder that both show as "_.."): the later one gets a
        // number instead of replacing the first or being left out.
        const std::string clash = path;
        int& next = m_NextNumber.try_emplace(clash, 2).first->second;
        for (;; ++next) {
            path = destination + NumberedName(safeName, next);
            if (m_Written.count(path) == 0 && m_Target.Kind(path) == TPathKind::pkNone) {
                ++next;
                break;
            }
        }
    } else if (!ReplaceAllFiles && !m_ReplaceInFolder && m_Target.Kind(path) != TPathKind::pkNone) {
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

void TSaveRun::SaveTo(TFATFile& file, const std::string& path) {
    TFATFileReader reader;
    m_Drive.InitReader(reader, file.FirstCluster, file.Size);
    m_Drive.PrepareRead(reader, file, m_FATChoice);
    // The read plan the grade of the report shares: the bytes it checks are the bytes saved.
    const TFATFileReader plan = reader;
    const std::string checkedType =
        RecordFiles && StatusOf(file) != TItemStatus::isLive ? m_Drive.CheckedTypeOf(file) : "";
    std::vector<std::byte> kept;
    const bool keep = !checkedType.empty() && file.Size <= MaxKeptBytes;
    if (keep) {
        kept.reserve(file.Size);
    }
    m_Dialog.SetTexts("Saving files...", "File: " + diskio::ShortenPath(path, 30), "", "", "");
    m_Dialog.PumpMessages();

    if (path.size() >= m_Target.MaxPathBytes()) {
        Warn("Could not write to destination file: " + path + "! (path too long)");
        NoteFailure(path, "path too long");
        m_Dialog.ResetTimer();
        return;
    }
    if (file.Size > 0 && !m_Drive.IsValidCluster(file.FirstCluster)) {
        // Nothing of the file lies in the volume: a file of zeros would only pretend.
        NoteFailure(path, "its first cluster lies outside the volume; nothing was saved");
        return;
    }
    std::vector<TClusterRun> runs;
    if (file.Size > 0) {
        runs.push_back(TClusterRun{reader.StartCluster, 1});
        reader.Runs = &runs;
    }
    std::vector<TFileRange> filled;
    reader.Filled = &filled;
    // Only a report needs the hash; it is taken on a second thread while the file is written.
    const size_t hashIndex = m_Hashes ? m_Hashes->Begin() : 0;
    std::vector<std::byte> buffer(SaveChunkBytes);
    const std::unique_ptr<TTargetFile> out = m_Target.CreateFile(path);
    bool writeFailed = !out;
    std::string writeError = out ? std::string() : m_Target.LastError();
    const bool created = !writeFailed;
    if (created) {
        m_Written.insert(path);
    }
    bool readFailed = false;
    bool partial = false;
    uint64_t saved = 0;
    if (created && file.Size > 0) {
        uint32_t got = 0;
        bool written = false;
        do {
            if (m_Hashes) {
                // The hashing thread takes each piece as it is; the next is read into another.
                buffer = m_Hashes->TakeBuffer(SaveChunkBytes);
            }
            const uint32_t chunkStart = reader.Position;
            const bool ok =
                m_Drive.ReadFile(reader, SaveChunkBytes, got, m_FATChoice, buffer.data());
            m_Dialog.StepSize = got;
            m_Dialog.StepProgress();
            written = false;
            if (ok && reader.PastEnd) {
                // The clusters ran out before the size did: the bytes the volume holds are
                // saved, and the rest is not padded.
                got = reader.ZerosFrom > chunkStart ? std::min(got, reader.ZerosFrom - chunkStart)
                                                    : 0;
                partial = true;
            }
            if (ok) {
                written = got > 0 && out->Write(std::span<const std::byte>(buffer.data(), got));
                if (got > 0 && !written && !writeFailed) {
                    writeFailed = true;
                    writeError = out->Error();
                }
                saved += written ? got : 0;
                if (written && keep) {
                    kept.insert(kept.end(), buffer.begin(), buffer.begin() + got);
                }
                if (written && m_Hashes) {
                    m_Hashes->Add(std::move(buffer), got);
                }
            } else {
                readFailed = true;
                Warn("Could not read source file! (dev:" +
                     (m_Drive.Device ? m_Drive.Device->Name : std::string()) +
                     ", cluster:" + std::to_string(file.FirstCluster) +
                     ", size: " + std::to_string(file.Size) + ")");
                m_Dialog.ResetTimer();
            }
        } while (written && !readFailed && !partial && got >= 4 && !Cancelled());
    }
    bool committed = false;
    if (created && !readFailed && !writeFailed && !Cancelled()) {
        committed = out->Commit();
        if (!committed) {
            writeFailed = true;
            writeError = out->Error();
        }
    }
    if (created && !committed) {
        // Only what this run wrote is dropped: a file the user had at path stays as it was.
        out->Abandon();
        m_Written.erase(path);
    }
    if (committed) {
        SetEntryTimes(path, file.Time, file.Date, file.AccessDate);
    }
    if (writeFailed) {
        Warn("Could not write to destination file: " + path + "! (" + writeError + ")");
        NoteFailure(path, writeError);
        m_Dialog.ResetTimer();
        return;
    }
    // The structure check of the grade over the bytes just saved, when they were kept whole.
    std::optional<TStructureCheck> checked;
    if (keep && !partial && kept.size() == plan.Size) {
        checked = CheckStructure(
            checkedType,
            [&](uint64_t offset, std::span<std::byte> to) -> size_t {
                if (offset >= kept.size()) {
                    return 0;
                }
                const size_t n = std::min<size_t>(to.size(), kept.size() - offset);
                std::copy_n(kept.begin() + static_cast<std::ptrdiff_t>(offset), n, to.begin());
                return n;
            },
            plan.Size);
    }
    const TGradePlan gradePlan{&plan, checked ? &*checked : nullptr};
    if (readFailed) {
        NoteFailure(path, "the source could not be read");
    } else if (partial && !Cancelled()) {
        NoteFailure(path, "partial: the volume holds " + std::to_string(saved) + " of its " +
                              std::to_string(file.Size) + " bytes");
        m_Report.BytesSaved += saved;
        ++m_Report.FilesPartial;
        m_Report.FilesWithUnreadable += filled.empty() ? 0 : 1;
        Record(file, path, saved, std::move(runs), hashIndex, true, std::move(filled), gradePlan);
    } else if (!Cancelled()) {
        if (!filled.empty()) {
            ++m_Report.FilesWithUnreadable;
            uint64_t zeros = 0;
            for (const TFileRange& range : filled) {
                zeros += range.Length;
            }
            m_Drive.Log().Write("file " + path + " was saved with " + std::to_string(zeros) +
                                    " bytes of zeros where sectors could not be read",
                                1);
        }
        Record(file, path, saved, std::move(runs), hashIndex, false, std::move(filled), gradePlan);
        ++m_Report.FilesSaved;
        m_Report.BytesSaved += saved;
        m_Report.SavedPaths.push_back(path);
    }
}

void TSaveRun::SetEntryTimes(const std::string& path, uint16_t time, uint16_t date,
                             uint16_t accessDate) {
    const std::optional<int64_t> modified = FatLocalTime(time, date);
    if (!modified) {
        return;
    }
    // An entry without a last-access date was at least read when it was last written.
    const std::optional<int64_t> accessed = FatLocalTime(0, accessDate);
    // A destination that keeps no times (some network and FUSE file systems) still holds
    // the file's bytes: that is no failure of the save.
    (void)m_Target.SetTimes(path, *modified, accessed.value_or(*modified));
}

bool TSaveRun::SaveDirectory(TFATDirectory& folder, const std::string& destination,
                             bool onlyDeleted, bool recursive) {
    if (Cancelled()) {
        return false;
    }
    std::string target = destination + SafeDisplayName(folder);
    if (m_Written.count(target) != 0) {
        // A file of this run has the name (a file and a folder that both show as "_.."):
        // the folder gets a number rather than being left out. Later folders of the name
        // go into the same numbered folder, as they would share the unnumbered one.
        const auto numbered = m_NumberedFolder.find(target);
        if (numbered != m_NumberedFolder.end()) {
            target = numbered->second;
        } else {
            const std::string clash = target;
            for (int n = 2;; ++n) {
                target = destination + NumberedName(SafeDisplayName(folder), n);
                if (m_CreatedFolders.count(target) != 0 ||
                    m_Target.Kind(target) == TPathKind::pkNone) {
                    break;
                }
            }
            m_NumberedFolder[clash] = target;
        }
    }
    const TPathKind kind = m_Target.Kind(target);
    if (kind == TPathKind::pkNone) {
        if (m_Target.CreateFolder(target)) {
            m_CreatedFolders.insert(target);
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
    const bool madeByThisRun = m_CreatedFolders.count(target) != 0;
    bool replaceInside = m_ReplaceInFolder;
    if (!madeByThisRun && !m_ReplaceInFolder) {
        TPromptAnswer answer = TPromptAnswer::paAll;
        if (!AllFolders) {
            answer = Ask("This folder already contains a folder called '" +
                             SafeDisplayName(folder) + "'\r\r" +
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
            SetEntryTimes(target, folder.Time, folder.Date, folder.AccessDate);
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
        SetEntryTimes(target, folder.Time, folder.Date, folder.AccessDate);
    }
    return result;
}

TSaveFATChoices SaveFATChoices(const TFATdrive& drive,
                               const std::vector<devices::TCustomItem*>& items, bool deletedMode) {
    TSaveFATChoices choices;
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
        if (row->Data) {
            items.push_back(row->Data);
        }
    }
    return items;
}

TSaveReport SaveItems(TFATdrive& drive, const TSaveRequest& request,
                      models::TOperation& operation) {
    const int chosen = request.FATChoice;
    const uint8_t fatChoice = chosen >= 0 && chosen <= static_cast<int>(drive.NumberOfFATs())
                                  ? static_cast<uint8_t>(chosen)
                                  : drive.FATInUse;
    std::string folder = request.Folder;
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }

    TLocalTargetFolder local;
    TTargetFolder& target = request.Target ? *request.Target : local;
    platform::TPrompter& prompter = drive.Context().Prompter;
    if (drive.Device) {
        const std::string mount = target.OnSource(folder, drive.Device->SourcePath());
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
    run.SetRecordFiles(request.RecordFiles || request.WriteReport);
    uint64_t total = 0;
    run.CountBytes(request.Items, total);
    dialog.Total = total;
    dialog.UpdateInterval = 0;
    if (!run.Cancelled() && !FitsDestination(prompter, target, folder, total)) {
        run.Refuse();
    } else if (!run.Cancelled()) {
        for (devices::TCustomItem* item : request.Items) {
            const bool goOn = item->IsDirectory()
                                  ? run.SaveDirectory(static_cast<TFATDirectory&>(*item), folder,
                                                      deletedMode, true)
                                  : run.SaveFile(static_cast<TFATFile&>(*item), folder);
            if (!goOn || run.Cancelled()) {
                break;
            }
        }
    }
    operation.HideProgress();
    TSaveReport report = run.Finish();
    if (request.WriteReport && !report.Refused) {
        const TReportSource source = ReportSourceOf(drive.Device);
        std::string error;
        if (!WriteCsvReport(target, folder + "report.csv", report.Files, error) ||
            !WriteDfxmlReport(target, folder + "report.xml", report.Files, source, error)) {
            Warn(prompter, "Could not write the report: " + error);
            report.Failures.push_back(TSaveFailure{folder + "report", error});
        }
    }
    return report;
}

} // namespace tw::fat
