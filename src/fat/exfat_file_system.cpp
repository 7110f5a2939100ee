// The rules of exFAT under the engines of the volume: the allocation bitmap tells which
// clusters are free, folders list entry sets (live and deleted, with whole names) and keep
// their lengths, and the lost-data search knows their clusters by the sets' checksums.
#include "fat/exfat_file_system.h"

#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/lost_data_search_state.h"
#include "format/directory_entry.h"
#include "format/exfat_format.h"
#include "models/log.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tw::fat {

namespace {

constexpr uint64_t MostExFatFolderEntries = exfat::MaxFolderBytes / exfat::RecordBytes;

class TExFatFileSystem final : public TFileSystem {
public:
    TExFatFileSystem(TFreeClusters bitmap, std::vector<char16_t> upperCase)
        : m_Bitmap(std::move(bitmap)), m_UpperCase(std::move(upperCase)) {}

    bool IsFree(TFATdrive& /*drive*/, uint32_t cluster, uint8_t /*copy*/) override {
        return m_Bitmap.IsFree(cluster);
    }

    const TFreeClusters& FreeClusters(TFATdrive& /*drive*/, uint8_t /*copy*/) override {
        return m_Bitmap;
    }

    bool NextEntry(TFATdrive& drive, TDirPosition& position, bool includeDeleted,
                   TDirectoryEntry& entry) override {
        std::array<std::byte, exfat::MaxSetRecords * exfat::RecordBytes> set{};
        TEntryBytes record{};
        while (drive.GetNextRecord(position, record)) {
            const uint8_t type = ByteAt(record, 0);
            if (type == exfat::EntryType::EndOfDirectory) {
                return false;
            }
            // Bitmap, up-case table, label, GUID, and the secondaries of sets passed over.
            const size_t count = exfat::EntrySetRecords(record);
            const bool deleted = (type & exfat::EntryType::InUse) == 0;
            if (count == 0 || (deleted && !includeDeleted)) {
                continue;
            }
            std::copy(record.begin(), record.end(), set.begin());
            // A set that does not hold together is passed over from its next record on, so
            // that a sound set written over part of an old one is still read.
            const TDirPosition afterFirst = position;
            bool whole = true;
            for (size_t i = 1; i < count && whole; ++i) {
                whole = drive.GetNextRecord(position, record);
                std::copy(record.begin(), record.end(),
                          set.begin() + static_cast<std::ptrdiff_t>(i * exfat::RecordBytes));
            }
            const std::optional<exfat::TEntrySet> decoded =
                whole ? exfat::DecodeEntrySet(
                            std::span<const std::byte>(set).first(count * exfat::RecordBytes))
                      : std::nullopt;
            if (!decoded) {
                drive.Log().Write("entry set at cluster " + std::to_string(afterFirst.Cluster) +
                                      " does not hold together; passed over",
                                  3);
                position = afterFirst;
                continue;
            }
            entry = TDirectoryEntry{};
            entry.Name = TEntryName{decoded->Name, false};
            entry.Attributes = static_cast<uint8_t>(decoded->Attributes & 0x37);
            entry.Deleted = decoded->Deleted;
            entry.FirstCluster = decoded->FirstCluster;
            entry.Size = decoded->DataLength;
            entry.ValidSize = decoded->ValidDataLength;
            entry.WriteTime = static_cast<uint16_t>(decoded->Modified & 0xFFFF);
            entry.WriteDate = static_cast<uint16_t>(decoded->Modified >> 16);
            entry.AccessDate = static_cast<uint16_t>(decoded->Accessed >> 16);
            entry.Contiguous = decoded->Contiguous;
            entry.WriteHundredths = decoded->Modified10ms;
            // Bit 7 tells an offset is given; the low 7 bits count signed quarter hours.
            if ((decoded->ModifiedUtcOffset & 0x80) != 0) {
                const int quarters = (decoded->ModifiedUtcOffset & 0x40) != 0
                                         ? (decoded->ModifiedUtcOffset & 0x7F) - 128
                                         : decoded->ModifiedUtcOffset & 0x7F;
                entry.WriteZone = TTimeZoneNote{true, static_cast<int16_t>(quarters * 15)};
            }
            return true;
        }
        return false;
    }

    bool StartsAsFolder(TFATdrive& drive, const TDirectoryEntry& entry) override {
        // An exFAT folder has no dot entries: its first cluster must open with an entry set
        // that holds together, live or deleted.
        if (!drive.IsValidCluster(entry.FirstCluster)) {
            return false;
        }
        TDirPosition position = TDirPosition::Start(entry.FirstCluster, 0);
        position.ContiguousLast = entry.FirstCluster;
        TDirectoryEntry first;
        return NextEntry(drive, position, true, first) && position.Cluster == entry.FirstCluster;
    }

    TDirPosition FolderStart(const TFATdrive& drive, const TFATDirectory& folder) const override {
        TDirPosition position = TDirPosition::Start(folder.FirstCluster, folder.FirstSector);
        // A deleted exFAT folder's chain is gone from the FAT (and a lost one's with the FAT it
        // was written to): its length still says how many clusters it took, read as one run.
        if ((folder.Contiguous || folder.IsDeleted() || folder.IsUnderLost()) &&
            drive.IsValidCluster(folder.FirstCluster) && drive.BytesPerCluster != 0) {
            const uint64_t clusters =
                exfat::FolderClusters(folder.DataLength, drive.BytesPerCluster);
            position.ContiguousLast = static_cast<uint32_t>(std::min<uint64_t>(
                uint64_t{folder.FirstCluster} + clusters - 1, drive.LastCluster()));
        }
        return position;
    }

    bool FolderStep(TFATdrive& drive, TDirPosition& position) override {
        // A folder that keeps no run of its own follows its FAT chain, and ends where that
        // does.
        return drive.FATInUse > 0 && drive.ChainStep(position);
    }

    uint64_t MostFolderEntries() const override { return MostExFatFolderEntries; }
    uint64_t MostFileBytes() const override { return UINT64_MAX; }
    std::span<const char16_t> UpperCase() const override { return m_UpperCase; }

    void SearchLostData(detail::TLostDataSearch& search) override { search.SearchExFat(); }

    TFolderNote NoteFolderCluster(detail::TLostDataSearch& search, uint32_t cluster,
                                  std::span<const std::byte> data) override {
        return search.NoteExFatDirCluster(cluster, data) ? TFolderNote::Folder
                                                         : TFolderNote::NoFolder;
    }

private:
    TFreeClusters m_Bitmap;
    std::vector<char16_t> m_UpperCase;
};

} // namespace

std::unique_ptr<TFileSystem> MakeExFatFileSystem(TFreeClusters bitmap,
                                                 std::vector<char16_t> upperCase) {
    return std::make_unique<TExFatFileSystem>(std::move(bitmap), std::move(upperCase));
}

} // namespace tw::fat
