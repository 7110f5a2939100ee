#pragma once

#include "content/file_structure.h"
#include "devices/custom_drive.h"
#include "fat/dir_position.h"
#include "fat/directory_clusters.h"
#include "fat/file_grade.h"
#include "fat/file_reader.h"
#include "fat/file_system.h"
#include "fat/free_clusters.h"
#include "fat/run_overlaps.h"
#include "format/directory_entry.h"
#include "format/fat_entry.h"
#include "format/fat_geometry.h"
#include "platform/sector_ranges.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tw::models {
class TLog;
class TOperation;
enum class TOperationEnd : uint8_t;
} // namespace tw::models

namespace tw::fat {

class TFATDirectory;
class TFATFile;
class TFolderChains;

/// A file whose bytes, read as they would be saved, are the image of a FAT volume in one run
/// of clusters: that volume can be read where it lies.
struct TVolumeImage {
    /// Where the file is listed: "Deleted\_NNER.IMG".
    std::string Path;
    uint32_t FirstCluster = 0;
    uint32_t Clusters = 0;
    /// The image's first sector on the device.
    uint64_t DeviceSector = 0;
    /// The sectors its boot sector gives the volume (the file holds them all).
    uint32_t Sectors = 0;
};

/// A file's write date and time as one number, later ones higher.
[[nodiscard]] uint32_t WrittenStamp(const TFATFile& file);

/// Every sector buffer of a volume holds this many bytes; volumes with other sector sizes
/// are refused when their boot sector is parsed.
constexpr uint32_t VolumeSectorBytes = 512;

/// Where FAT32 formatters put the copy of the boot sector, in sectors from the volume's start.
constexpr uint32_t DefaultBackupBootOffset = 6;

/// A FAT32 boot sector that says its copy lies offset sectors after it (inside its reserved
/// sectors): read at sector S, it is the copy of a volume that starts at S - offset.
[[nodiscard]] bool IsBackupBootSector(std::span<const std::byte> sector, uint32_t offset);

/// One FAT12, FAT16 or FAT32 volume. It logs, asks and reads the options through the
/// context of its session.
class TFATdrive final : public devices::TCustomDrive {
public:
    explicit TFATdrive(const models::TSessionContext& context) : TCustomDrive(context) {}
    ~TFATdrive() override;

    /// 0 = take clusters as consecutive; n = follow FAT copy n.
    uint8_t FATInUse = 0;
    bool SkipBadClusters = false;
    std::array<std::byte, Boot::RecordBytes> BootRecord{};
    uint8_t FATType = FatTypeNone;
    /// A boot record rebuilt without a size: the volume reaches to the device's end and its
    /// FATs are read as this type (see TOpenEnd). FatTypeNone for a record that has a size.
    uint8_t OpenEndedType = FatTypeNone;
    uint64_t TotalSectors = 0;
    uint32_t BytesPerCluster = 0;
    uint32_t RootCluster = 0;
    uint16_t RootDirSectors = 0;
    uint64_t RootDirSector = 0;
    uint32_t SectorsPerFAT = 0;
    uint64_t FATSectors = 0;
    uint64_t FirstDataSector = 0;
    uint64_t DataSectors = 0;
    uint32_t ClusterCount = 0;
    /// How the clusters of folders follow each other on a volume without a FAT in use. The
    /// lost-data search sets it from every cluster it searched; it is otherwise made from
    /// every cluster the first time a folder goes on past a cluster. (With a FAT in use, the
    /// chains over its free clusters serve instead: see ChainsOfFreedFolders.)
    std::shared_ptr<const TFolderChains> FolderChains;
    /// The volume images among the files that the last lost-data search met.
    std::vector<TVolumeImage> VolumeImages;

    /// The layout the boot sector gave (FAT's BPB, or exFAT's fields in the same terms).
    TFatGeometry Layout;
    [[nodiscard]] uint32_t BytesPerSector() const { return Layout.BytesPerSector; }
    [[nodiscard]] uint32_t SectorsPerCluster() const { return Layout.SectorsPerCluster; }
    /// The first FAT's first sector, from the volume's start.
    [[nodiscard]] uint32_t ReservedSectors() const { return Layout.ReservedSectors; }
    [[nodiscard]] uint8_t NumberOfFATs() const { return static_cast<uint8_t>(Layout.NumberOfFats); }
    /// The highest valid cluster number (ClusterCount + 1), in 64 bits.
    [[nodiscard]] uint64_t LastCluster() const { return uint64_t{ClusterCount} + 1; }
    [[nodiscard]] bool IsValidCluster(uint64_t cluster) const {
        return cluster >= 2 && cluster <= LastCluster();
    }

    /// Reads count 512-byte units of the volume from unit sector on (a device of larger
    /// sectors is read in its own and cut to them).
    [[nodiscard]] bool ReadSectors(uint64_t sector, uint32_t count, bool showErrors,
                                   void* buffer) override;
    /// The volume's 512-byte units in one sector of its device (1 for 512-byte sectors).
    [[nodiscard]] uint32_t UnitsPerDeviceSector() const;
    /// The device sector that holds the volume's unit.
    [[nodiscard]] uint64_t DeviceSectorOf(uint64_t unit) const;
    /// The unit of the boot sector in use (BootSector counts device sectors).
    [[nodiscard]] uint64_t BootUnit() const {
        return (BootSector - VolumeStart) * UnitsPerDeviceSector();
    }
    bool Open(bool quiet) override;
    /// Derives the volume's geometry from a boot record. False, with a box unless quiet, when
    /// the values cannot describe a volume this program reads.
    bool ParseBootSector(std::span<const std::byte> bootRecord, bool quiet);
    /// Logs why a boot record describes no volume and, unless quiet, says so in a box.
    bool FailParse(bool quiet, const std::string& why);
    /// Opens the exFAT volume whose boot sector lies at BootSector (or, when that region's
    /// checksum fails and the backup's holds, at the backup region 12 sectors on): its
    /// geometry, label and allocation bitmap.
    bool OpenExFat(bool quiet);
    /// An exFAT boot region of sectors of sectorBytes whose checksum holds starts at the
    /// volume's unit.
    [[nodiscard]] bool ExFatRegionHolds(uint64_t unit, uint32_t sectorBytes);
    /// When sector (the volume's first) holds no boot sector and a FAT32 backup lies at its
    /// usual place, copies the backup into sector and moves BootSector there.
    bool ReadBackupBootSector(std::span<std::byte> sector);
    void CreateCategories();
    /// Some cluster in the first sector of the first FAT is allocated (the FAT32 root's
    /// own entry aside): the volume has a FAT to follow, rather than a quick-formatted one.
    [[nodiscard]] bool FirstFATSectorInUse();
    [[nodiscard]] uint64_t ClusterToSector(uint64_t cluster) const;
    /// The FAT entry of cluster in copy copyIndex (from 0); 0 for a cluster outside the
    /// volume, FatUnreadable when its FAT sector could not be read.
    [[nodiscard]] uint32_t GetFAT(uint32_t cluster, uint32_t copyIndex);
    [[nodiscard]] bool IsEndOfChain(uint32_t value) const;
    /// No file holds the cluster: FAT copy copyIndex has it free (exFAT: its allocation
    /// bitmap, whose bits say so for files that keep nothing in the FAT as well).
    [[nodiscard]] bool IsFreeCluster(uint32_t cluster, uint32_t copyIndex);
    [[nodiscard]] static uint8_t ClassifyFATValue(uint8_t fatType, uint32_t value);
    /// The next sector of a cluster chain or sector run, into buffer (512 bytes).
    bool ReadDataSec(TDirPosition& position, std::span<std::byte> buffer);
    /// Moves cluster to the next one of its chain (FATInUse) or to cluster + 1. False when the
    /// chain ends, also at a value outside the volume or after ClusterCount steps.
    bool ChainStep(TDirPosition& position);

    // Directory reading.
    /// The raw entry at the position, then advances. False at the end of the chain, of the
    /// fixed root directory, or of the volume, and when a read was aborted.
    bool GetNextRecord(TDirPosition& position, TEntryBytes& entry);
    /// The next file or folder of a folder, whatever the file system stores. With
    /// includeDeleted false deleted ones are skipped.
    bool NextEntry(TDirPosition& position, bool includeDeleted, TDirectoryEntry& entry);
    /// FAT: the next short entry and its name (long name when there is one), as stored.
    bool NextFatEntry(TDirPosition& position, bool includeDeleted, TEntryName& name,
                      TEntryBytes& entry);
    /// Reads the run of long-name entries that starts with entry; on success entry is the
    /// entry that followed the run.
    bool ReadLongName(TDirPosition& position, TEntryBytes& entry, std::string& name);
    /// The cluster reads as directory entries, so that a folder read without a chain may go
    /// on into it. Logs at level 3 where a folder ends for want of it.
    bool ContinuesFolder(uint32_t cluster);
    /// The first two entries at the position are the directories "." and ".." of a folder of
    /// this volume that starts there (see StartsFolderAt): the "." names cluster itself.
    bool StartsWithDotEntries(uint32_t cluster, uint64_t sector);
    /// The first cluster of a deleted or found folder entry still holds that folder: FAT's
    /// dot entries, or on exFAT an entry set that holds together.
    bool StartsAsFolder(const TDirectoryEntry& entry);
    /// FAT: moves a folder's position on along the FAT where it has a link, otherwise as the
    /// folder chains or the next cluster's records tell.
    bool FatFolderStep(TDirPosition& position);
    /// The rules of the volume's file system (see TFileSystem).
    [[nodiscard]] TFileSystem& FileSystem() const;

    // File data.
    /// The most bytes a file of this volume can hold is its whole data area; an entry that
    /// claims more is damaged, and its file is read and saved at that size.
    [[nodiscard]] uint64_t ReadableSize(uint64_t claimedSize) const;
    bool InitReader(TFATFileReader& reader, uint32_t firstCluster, uint64_t size);
    /// Up to count bytes from the reader's position (the full count unless the file ends).
    /// False when a read was aborted, or when the position lies beyond the size.
    bool ReadFile(TFATFileReader& reader, uint32_t count, uint32_t& got, uint8_t fatChoice,
                  std::byte* buffer);
    bool SeekFile(TFATFileReader& reader, uint64_t position, uint8_t fatChoice);
    /// Where the next bytes of a file lie on its device in one run, for a caller that hands
    /// them on without reading them (the mount splices them from the image file): up to count
    /// bytes at deviceByte of the device's source, the reader moved past them as ReadFile
    /// moves it. False, with the reader where it was, where only ReadFile can answer: at the
    /// file's end or past its chain, over a sector that could not be read or past the
    /// device's end, or on a device read from no file of its own.
    bool RunOnDevice(TFATFileReader& reader, uint32_t count, uint8_t fatChoice,
                     uint64_t& deviceByte, uint32_t& bytes);
    /// The bytes a whole read of reader's file (prepared for it, at its start) gives before
    /// its clusters run out: its size, or, when its chain or the volume ends first, the bytes
    /// of the clusters it has, after which ReadFile delivers zeros (ZerosFrom) and saving
    /// stops. Told from the chain alone: none of the file's data is read.
    [[nodiscard]] uint64_t HeldBytes(const TFATFileReader& reader, uint8_t fatChoice);
    /// Sets how reader goes on from cluster to cluster for file read with fatChoice: a
    /// deleted file passes over the clusters the FAT gives to others, and, when only that
    /// makes its bytes hang together as its type's structure says, over the runs of the
    /// volume's other deleted files as well.
    void PrepareRead(TFATFileReader& reader, const TFATFile& file, uint8_t fatChoice);
    /// The structure check of type over a file's bytes read as how reads them.
    [[nodiscard]] content::TStructureCheck CheckRun(const std::string& type,
                                                    const TFATFileReader& how, uint8_t fatChoice);
    /// The check found the end of a file of size bytes in its last cluster (a file may carry
    /// a few bytes after its structure's end).
    [[nodiscard]] bool EndsInLastCluster(const content::TStructureCheck& check,
                                         uint64_t size) const {
        return check.Verdict == content::TStructureVerdict::Ends && check.Size <= size &&
               check.Size + BytesPerCluster > size;
    }
    /// What the evidence says of the bytes a deleted or found file is saved with when read
    /// with fatChoice (see TGrade); None for live files and folders. Reads the file when its
    /// type has a structure check. A file read in part from sectors that could not be read
    /// is at most Partial.
    /// plan: the reader as PrepareRead left it for the file, and checked: the structure check
    /// of the bytes read with it, when the caller has them (saving checks what it saved):
    /// nothing is read again for them.
    [[nodiscard]] TGrade GradeOf(const TFATFile& file, uint8_t fatChoice,
                                 const TFATFileReader* plan = nullptr,
                                 const content::TStructureCheck* checked = nullptr);
    /// The type whose structure check grades the file: a found file's signature type, any
    /// other file's by its extension; empty for none.
    [[nodiscard]] std::string CheckedTypeOf(const TFATFile& file) const;
    /// The volume still holds a deleted file's own bytes: read without a chain they are
    /// graded verified, or they are text to their last cluster that no other file claims
    /// (a text file under another name, such as a note saved as ".jpg"). runs: the clusters
    /// they are read from. Reads the file.
    [[nodiscard]] bool HoldsItsBytes(const TFATFile& file, std::vector<TClusterRun>& runs);
    /// Calls visit with the index and number of each cluster reader (prepared for its file)
    /// reads from, in order, until visit answers false. False when the clusters leave the
    /// volume before the file's end.
    bool WalkReadClusters(const TFATFileReader& reader, uint8_t fatChoice,
                          const std::function<bool(uint64_t, uint32_t)>& visit);
    /// Some cluster that reader (prepared for its file) reads from holds sectors that could
    /// not be read and were delivered as zeros.
    [[nodiscard]] bool ReadsFilledSectors(const TFATFileReader& reader, uint8_t fatChoice);
    /// The clusters a deleted or found file is read from with fatChoice and those it passes
    /// over, for a picture of them; empty for live files, folders and empty files.
    [[nodiscard]] TClusterMap ClusterMapOf(const TFATFile& file, uint8_t fatChoice);
    /// Reads every cluster the FAT in use leaves free (every cluster without a FAT) for the
    /// clusters of deleted folders, under operation (progress, cancel): a deleted folder is
    /// then followed to its later clusters wherever the volume put them. Without it, a
    /// folder is followed through the clusters around it only. Done once for each FAT in use.
    models::TOperationEnd IndexFreedFolders(models::TOperation& operation);
    /// Loads "Deleted" (through the clusters around its folders) and, when a deleted folder
    /// could not be followed past a cluster there, reads every free cluster under operation
    /// (IndexFreedFolders) and lets the folders that stopped load again. What front ends do
    /// before they show or save "Deleted": a volume whose deleted folders all follow costs
    /// no read of its free space.
    models::TOperationEnd PrepareDeletedFolders(models::TOperation& operation);
    /// The runs of every deleted file of the volume, by first cluster (walked once).
    const TRunOverlaps& DeletedRuns();
    /// The runs of the deleted files whose plain run still hangs together as their type's
    /// structure (or as text) says: files whose clusters no later file wrote over. Reads
    /// every deleted file once, the first time it is asked.
    const TRunOverlaps& IntactDeletedRuns();
    /// Whether a file read with fatChoice passes over the clusters the FAT in use gives to
    /// other files: a deleted file read without a chain, on a volume whose FAT is in use.
    [[nodiscard]] bool SkipsTakenClusters(bool deletedFile, uint8_t fatChoice) const {
        return deletedFile && fatChoice == 0 && FATInUse > 0;
    }

    // Tree and list content.
    void FillTree(devices::TTreeView& tree) override;
    void SetupColumns(devices::TListView& list) override;

    [[nodiscard]] TFATDirectory& Root() const;
    /// The log of the drive's session.
    [[nodiscard]] const models::TLog& Log() const;

private:
    struct TSectorCache {
        std::array<std::byte, 2 * VolumeSectorBytes> Data{};
        uint64_t Sector = 0;
        bool Valid = false;
        /// The sector could not be read and holds the zeros of an ignored error.
        bool Filled = false;
    };
    /// Some sector of the volume's first .. first + count - 1 was delivered as zeros.
    [[nodiscard]] bool SectorsFilled(uint64_t first, uint64_t count) const;
    /// Notes in reader.Filled the part of the count sectors from sector on, just read for the
    /// reader's position, that holds zeros of an ignored error.
    void NoteFilled(TFATFileReader& reader, uint64_t sector, uint32_t count, uint32_t skip,
                    uint32_t bytes) const;
    /// Reads one sector into a cache unless it holds it already. A failed read leaves the
    /// cache zeroed and unlabelled.
    bool FillCache(TSectorCache& cache, uint64_t sector);
    void EmptyCaches();
    /// False, with a level-3 log line naming the operation, when the position's cluster lies
    /// past the volume.
    bool PositionInVolume(const TDirPosition& position, const char* operation) const;
    /// The sectors from sector k of the reader's cluster on that follow each other on the
    /// volume (whole clusters after the first while each next one follows), at most wanted.
    uint64_t SectorsInRow(const TFATFileReader& reader, uint32_t k, uint64_t wanted,
                          uint8_t fatChoice);
    /// Moves the reader bytes on, to the cluster that holds its new position.
    void MoveOn(TFATFileReader& reader, uint32_t bytes, uint32_t clusterBytes, uint8_t fatChoice);
    bool NextFileCluster(TFATFileReader& reader, uint8_t fatChoice);
    /// The cluster a file's data goes on at after cluster: the next one, the next one the
    /// FAT in use leaves free (SkipTaken), or the chain's next in FAT copy fatChoice.
    uint32_t NextDataCluster(const TFATFileReader& reader, uint32_t cluster, uint8_t fatChoice);
    /// Moves a folder's position on to its next cluster: through the run its length gives,
    /// or as its file system's rules say.
    bool FolderStep(TDirPosition& position);
    /// The folder chains that may hold cluster, a cluster of a folder without a chain: made
    /// from the clusters around it that the FAT in use leaves free (every cluster without a
    /// FAT), added to those read for folders followed before. Without a FAT the chains the
    /// lost-data search made from every cluster (FolderChains) serve instead.
    const TFolderChains* ChainsOfFreedFolders(uint32_t cluster);
    /// Reads the clusters first .. last not read before that may hold a deleted folder's
    /// entries, and keeps the facts of those that do.
    void ReadFreedFolderClusters(uint64_t first, uint64_t last);
    /// Reads the free clusters of first .. last for directory clusters.
    void ReadFreeClustersOf(uint64_t first, uint64_t last);
    /// Drops the chains made while another FAT copy was in use.
    void ForgetOtherFatsChains();
    /// Makes the chains anew from the directory clusters found so far.
    void MakeFreedFolderChains();
    /// Reads the clusters around cluster (a little before, more after) unless they were read,
    /// and makes the chains anew when they held more directory clusters.
    void ReadFreedFolderWindow(uint64_t cluster);
    /// The chains made so far for FAT copy m_FreedFoldersFat in use, from the directory
    /// clusters found in the windows read.
    std::shared_ptr<const TFolderChains> m_FreedFolderChains;
    std::vector<TDirCluster> m_FreedFolderFacts;
    platform::TSectorRanges m_FreedFolderWindows;
    uint8_t m_FreedFoldersFat = 0;
    /// Every free cluster was read for the FAT in use (IndexFreedFolders ran to its end).
    bool m_FreedFoldersIndexed = false;
    /// A folder without a chain stopped where its clusters could not be followed.
    bool m_FreedFolderStopped = false;
    /// Who else claims the clusters a deleted or found file is read from (reader, prepared
    /// for it): a live file where fatTells and the FAT in use gives the cluster away, or a
    /// deleted file written after it. Of two deleted files that claim a cluster, the one
    /// written last wrote it; one written at the same time may be read around, and takes
    /// nothing from it.
    enum class TClaim : uint8_t { None, Live, LaterDeleted };
    [[nodiscard]] std::function<TClaim(uint32_t)>
    ClaimsAgainst(const TFATFileReader& reader, const TFATFile& file, bool fatTells);
    /// A cluster lies in a run of another deleted file than the reader's own; with
    /// newerThan, only of one written later than that (see TDeletedRun::Written).
    [[nodiscard]] bool TakenByOtherDeleted(const TFATFileReader& reader, uint32_t cluster,
                                           std::optional<uint32_t> newerThan = {}) const;
    /// The run a deleted file is read from when it passes over what the FAT gives away
    /// (reader's settings otherwise) goes through a run of another deleted file.
    bool MeetsOtherDeleted(const TFATFileReader& reader, uint8_t fatChoice);
    /// The runs of the deleted files that keep says to keep, by first cluster.
    std::vector<TDeletedRun> RunsOfDeletedFiles(const std::function<bool(const TFATFile&)>& keep);
    /// Both made for the FAT copy m_RunsFat was in use with: which clusters a deleted file
    /// is read from depends on it.
    std::unique_ptr<TRunOverlaps> m_DeletedRuns;
    std::unique_ptr<TRunOverlaps> m_IntactDeletedRuns;
    uint8_t m_RunsFat = 0;
    /// Drops what was made for another FAT copy than the one in use.
    void ForgetOtherFatsRuns();
    /// The clusters FAT copy copy leaves free, as the file system tells them.
    [[nodiscard]] const TFreeClusters& FreeClusters(uint8_t copy);
    /// exFAT: reads the label and the allocation bitmap named in the root folder, and takes
    /// exFAT's rules.
    void ReadExFatRoot();
    /// exFAT: the up-case table the root's entry names, checked; empty when unreadable.
    std::vector<char16_t> ReadUpCaseTable(std::span<const std::byte> entry);
    /// exFAT: the first bytes (bounded by the caller) of the bitmap or the up-case table,
    /// chained or in one run; empty when they cannot all be read.
    std::vector<std::byte> ReadSystemFile(uint32_t firstCluster, uint64_t bytes);
    /// exFAT: the clusters the allocation bitmap of bytes from firstCluster leaves free
    /// (none, when it cannot be read).
    TFreeClusters ReadAllocationBitmap(uint32_t firstCluster, uint64_t bytes);
    /// The rules of the volume's file system; FAT's until a boot sector says otherwise.
    mutable std::unique_ptr<TFileSystem> m_FileSystem;
    /// For a deleted FAT32 file whose entry holds no high word: moves reader to the first
    /// block whose cluster at the same low word is free and verifies the bytes from there.
    void ChooseHighWord(TFATFileReader& reader, const TFATFile& file, const std::string& type,
                        const std::function<bool(const TFATFileReader&)>& verifies);
    /// The first sector of cluster starts as files of type do (see content::StartsAsType).
    bool StartsAsItsType(const TFATFile& file, const std::string& type, uint32_t cluster);

    TSectorCache m_FatCache;
    TSectorCache m_DirCache;
    TSectorCache m_FileCache;
    std::vector<std::byte> m_FolderProbe;
    /// The device sectors a read of units that are not whole device sectors goes through.
    std::vector<std::byte> m_WideSectors;
};

} // namespace tw::fat
