// The rules of FAT12, FAT16 and FAT32: a cluster is free when its FAT entry says so, a folder
// lists short entries with their long names, and goes on along its chain or, freed, through
// the clusters the volume index ties to it.
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/file_system.h"
#include "fat/free_clusters.h"
#include "fat/lost_data_search_state.h"
#include "format/directory_entry.h"

namespace tw::fat {

namespace {

/// A FAT folder holds at most 65536 entries.
constexpr uint64_t MostFatFolderEntries = 65536;

class TFatFileSystem final : public TFileSystem {
public:
    bool IsFree(TFATdrive& drive, uint32_t cluster, uint8_t copy) override {
        return TFATdrive::ClassifyFATValue(drive.FATType, drive.GetFAT(cluster, copy)) == FatFree;
    }

    const TFreeClusters& FreeClusters(TFATdrive& drive, uint8_t copy) override {
        // Read from the FAT once for the last copy asked for.
        if (m_FreeOfCopy != copy) {
            m_Free = TFreeClusters(drive.LastCluster(), [&](uint64_t c) {
                return IsFree(drive, static_cast<uint32_t>(c), copy);
            });
            m_FreeOfCopy = copy;
        }
        return m_Free;
    }

    bool NextEntry(TFATdrive& drive, TDirPosition& position, bool includeDeleted,
                   TDirectoryEntry& entry) override {
        TEntryName name;
        TEntryBytes record{};
        if (!drive.NextFatEntry(position, includeDeleted, name, record)) {
            return false;
        }
        entry = FatDirectoryEntry(name, record);
        return true;
    }

    bool StartsAsFolder(TFATdrive& drive, const TDirectoryEntry& entry) override {
        return drive.StartsWithDotEntries(entry.FirstCluster, 0);
    }

    TDirPosition FolderStart(const TFATdrive& /*drive*/,
                             const TFATDirectory& folder) const override {
        return TDirPosition::Start(folder.FirstCluster, folder.FirstSector);
    }

    bool FolderStep(TFATdrive& drive, TDirPosition& position) override {
        return drive.FatFolderStep(position);
    }

    uint64_t MostFolderEntries() const override { return MostFatFolderEntries; }
    uint64_t MostFileBytes() const override { return 0xFFFFFFFFu; }

    void SearchLostData(detail::TLostDataSearch& search) override { search.SearchFat(); }

    TFolderNote NoteFolderCluster(detail::TLostDataSearch& /*search*/, uint32_t /*cluster*/,
                                  std::span<const std::byte> /*data*/) override {
        return TFolderNote::FatRecords; // judged with the chains they make (ReadDirCluster)
    }

private:
    TFreeClusters m_Free;
    int m_FreeOfCopy = -1;
};

} // namespace

std::unique_ptr<TFileSystem> MakeFatFileSystem() {
    return std::make_unique<TFatFileSystem>();
}

} // namespace tw::fat
