#pragma once

#include "format/fat_entry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tw::devices {
class TDevice;
class TDriveList;
} // namespace tw::devices

namespace tw::models {
class TLog;
class TOperation;
class TStatusDialog;
enum class TOperationEnd : uint8_t;
} // namespace tw::models

namespace tw::fat {

/// Pieces a FAT volume together from the sectors of a device when its boot sector is gone:
/// where its FATs lie (recognised by runs of consecutive links), where its data starts and
/// how large its clusters are (from two "." directory sectors), and which directory sector
/// is its root (the one with a single volume label). Also holds the plausibility test of a
/// sector of directory entries, shared with the lost-data search.
class TFATAnalyser {
public:
    // Search state.
    devices::TDevice* Device = nullptr;
    std::vector<std::byte> FATStartCopy;
    uint64_t FATStart = 0;
    uint64_t FATEnd = 0;
    uint8_t FATCopies = 0;
    uint32_t SectorsPerFAT = 0;
    uint8_t FATType = 0;
    bool FATFound = false;
    bool DataStartFound = false;
    bool RootFound = false;
    uint16_t SectorsPerCluster = 0;
    uint32_t ClusterLimit = 0;
    /// ClusterLimit from the first FAT sector on: no cluster number is refused as too large.
    static constexpr uint32_t OpenClusterLimit = 0xFFFFFFFEu;
    uint32_t FirstDotCluster = 0;
    uint64_t FirstDotSector = 0;
    uint64_t DataStart = 0;
    uint8_t DirRun = 0;
    uint64_t RootSector = 0;
    uint8_t RootDirRun = 0;
    uint32_t RootCluster = 0;

    void Attach(devices::TDevice& device);
    void Detach();
    void Reset();

    /// The program's test of a FAT boot sector: 0x55 0xAA at 510, a short jump (0xEB) at 0,
    /// and 512..8192 bytes per sector. The lost-drive search lists every sector that passes,
    /// whatever its other parameters say, but for those that repeat a volume they lie in
    /// (see FindLostDrives).
    [[nodiscard]] static bool IsBootSector(std::span<const std::byte> sector);
    /// Feeds one sector to the rebuild; true when a rebuilt drive was added to drives.
    bool AnalyseSector(devices::TDriveList& drives, uint64_t sector,
                       std::span<const std::byte> data);
    /// Whether the sector is part of a FAT, of which type, and whether it starts one.
    [[nodiscard]] static bool DetectFATSector(std::span<const std::byte> data, uint8_t& fatType,
                                              bool& isStart);
    [[nodiscard]] static bool IsFATStart(std::span<const std::byte> data, uint8_t fatType);
    [[nodiscard]] static uint32_t GetFATEntry(std::span<const std::byte> data, uint32_t index,
                                              uint8_t fatType);
    /// The entry at index; advances index. False when the entry would end past the data.
    static bool NextDirEntry(std::span<const std::byte> data, TEntryBytes& entry, uint32_t& index);
    /// The sector starts with plausible "." (naming cluster) and ".." entries (see
    /// IsPlausibleDotEntry).
    [[nodiscard]] static bool IsDotDirectorySector(std::span<const std::byte> data,
                                                   uint32_t& cluster);
    /// Exactly one entry of the sector looks like a volume label.
    /// A sector of folder entries that ends early: at least two plausible records, then the
    /// end marker and zeros to the sector's end.
    [[nodiscard]] static bool LooksLikeShortFolderSector(std::span<const std::byte> data,
                                                         uint64_t dataBytes, uint32_t clusterCount);
    [[nodiscard]] static bool HasSingleVolumeLabel(std::span<const std::byte> data);
    /// The first 16 entries are plausible directory entries of a volume with at most
    /// dataSectorLimit data sectors and clusterCount clusters.
    [[nodiscard]] static bool LooksLikeDirEntries(std::span<const std::byte> data,
                                                  uint64_t dataSectorLimit, uint32_t clusterCount);
    /// The rebuilt boot record (90 bytes) of what the analyser learnt.
    /// Where a rebuilt FAT32 volume starts and how far it reaches: writes its reserved
    /// sectors and its size into record, and returns the reserved sectors.
    uint32_t PlaceFat32Volume(std::span<std::byte> record) const;
    /// Clusters of a volume whose FAT has fatEntries entries and whose data starts at
    /// dataStart, as far as the device reaches.
    [[nodiscard]] uint64_t ClustersWithin(uint64_t fatEntries, uint64_t dataStart) const;
    /// The same for a FAT12 or FAT16 volume, whose root folder lies between its FATs and
    /// its data.
    uint32_t PlaceFixedRootVolume(std::span<std::byte> record) const;
    /// The reserved sectors of a FAT12 or FAT16 volume whose FATs start at FATStart, as
    /// formatters lay them out: the volume starting on a 1 MiB boundary, else the data
    /// area starting on a cluster boundary; else the boot sector alone.
    [[nodiscard]] uint32_t LikelyReservedSectors() const;
    /// A partition that holds the volume being rebuilt (its entry names it, its boot sector
    /// is gone): the volume starts and ends with it. Writes the reserved sectors and the
    /// size into record and returns the reserved sectors.
    uint32_t FitToPartition(std::span<std::byte> record, uint64_t partitionStart,
                            uint64_t partitionSectors) const;
    void BuildBootSector(std::span<std::byte> record) const;

private:
    /// The log of the device's session.
    [[nodiscard]] const models::TLog& Log() const;
};

/// What file system the first sector of a source holds, for the device table of a session:
/// "FAT32" (no fixed root directory, the FAT size in the extended field) or "FAT" (FAT12,
/// FAT16) for a boot sector (TFATAnalyser::IsBootSector) whose parameters also describe a
/// volume: 512 to 4096 bytes per sector, a power-of-two number of sectors per cluster, 1 to
/// 4 FATs and reserved sectors before them; empty for anything else.
[[nodiscard]] std::string FatFileSystemName(std::span<const std::byte> firstSector);

/// Positions 0..n-1 at which a and b differ.
[[nodiscard]] uint32_t CountDifferentBytes(std::span<const std::byte> a,
                                           std::span<const std::byte> b, uint32_t n);

/// Searches sectors first..last of a device for lost FAT volumes: boot sectors no listed drive
/// of that device starts at, and volumes rebuilt without a boot sector. Adds them to drives;
/// returns how many. A boot sector that lies inside a volume listed or found already and
/// repeats its layout (the same boot record fields, the same hidden sectors: it claims the
/// volume's own place) adds nothing, so the drives kept, not the sectors read, bound what the
/// search holds. The range is clamped to the device, and first alone is read when last lies
/// before it. Cancel, or Abort on a read error, ends the search; finds stay. end, when given,
/// tells how the search ended: Completed once its last sector was read. Runs under operation,
/// which shows its progress and carries its cancel.
uint32_t FindLostDrives(devices::TDevice& device, uint64_t first, uint64_t last,
                        devices::TDriveList& drives, models::TOperation& operation,
                        models::TOperationEnd* end = nullptr);
/// The same under an operation of its own that shows its progress in dialog.
uint32_t FindLostDrives(devices::TDevice& device, uint64_t first, uint64_t last,
                        devices::TDriveList& drives, models::TStatusDialog& dialog,
                        models::TOperationEnd* end = nullptr);

} // namespace tw::fat
