// Copying one file's bytes: through a file that takes the old one's place only when whole,
// with the runs it was read from, its hash and its grade for the report.
#include "content/file_structure.h"
#include "devices/device.h"
#include "diskio/sha256.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_choice.h"
#include "fat/fat_drive.h"
#include "format/fat_entry.h"
#include "models/log.h"
#include "models/status_dialog.h"
#include "output/saving.h"
#include "output/target_folder.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tw::output {

using content::CheckStructure;
using content::TStructureCheck;
using fat::GradeText;
using fat::StatusOf;
using fat::StatusText;
using fat::TClusterRun;
using fat::TFATFile;
using fat::TFATFileReader;
using fat::TFileRange;
using fat::TGrade;
using fat::TItemStatus;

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

} // namespace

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
    const uint64_t volumeBytes = uint64_t{m_Drive.VolumeStart} * sectorBytes;
    uint64_t offset = 0;
    for (const TClusterRun& run : runs) {
        if (offset >= saved) {
            break;
        }
        const uint64_t length = std::min<uint64_t>(run.Count * clusterBytes, saved - offset);
        const uint64_t at =
            volumeBytes + m_Drive.ClusterToSector(run.First) * fat::VolumeSectorBytes;
        AddByteRuns(record.ByteRuns, TByteRun{offset, at, length}, filled);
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
        m_Names.FileMade(path);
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
            const uint64_t chunkStart = reader.Position;
            const bool ok =
                m_Drive.ReadFile(reader, SaveChunkBytes, got, m_FATChoice, buffer.data());
            m_Dialog.StepSize = got;
            m_Dialog.StepProgress();
            written = false;
            if (ok && reader.PastEnd) {
                // The clusters ran out before the size did: the bytes the volume holds are
                // saved, and the rest is not padded.
                got = reader.ZerosFrom > chunkStart ? static_cast<uint32_t>(std::min<uint64_t>(
                                                          got, reader.ZerosFrom - chunkStart))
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
        m_Names.FileDropped(path);
    }
    if (committed) {
        SetEntryTimes(path, file.Time, file.Date, file.AccessDate, file.Hundredths, file.Zone);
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

std::optional<TSavedTimes> SavedTimes(uint16_t time, uint16_t date, uint16_t accessDate,
                                      uint8_t hundredths, fat::TTimeZoneNote zone) {
    const std::optional<int64_t> modified = fat::StoredTime(time, date, hundredths, zone);
    if (!modified) {
        return std::nullopt;
    }
    // An entry without a last-access date was at least read when it was last written.
    const std::optional<int64_t> accessed = fat::StoredTime(0, accessDate, 0, zone);
    return TSavedTimes{*modified, accessed.value_or(*modified)};
}

void TSaveRun::SetEntryTimes(const std::string& path, uint16_t time, uint16_t date,
                             uint16_t accessDate, uint8_t hundredths, fat::TTimeZoneNote zone) {
    const std::optional<TSavedTimes> times = SavedTimes(time, date, accessDate, hundredths, zone);
    if (!times) {
        return;
    }
    // A destination that keeps no times (some network and FUSE file systems) still holds
    // the file's bytes: that is no failure of the save.
    (void)m_Target.SetTimes(path, times->Modified, times->Accessed);
}

} // namespace tw::output
