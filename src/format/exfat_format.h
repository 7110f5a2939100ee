#pragma once

// The on-disk format of exFAT: its boot sector and the entry sets of its folders. Pure
// functions over bytes; the volume reads them through TFATdrive.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tw::fat::exfat {

/// Boot sector fields (offsets in bytes, little-endian).
namespace BootField {
constexpr size_t FileSystemName = 3;           // "EXFAT   "
constexpr size_t MustBeZero = 11;              // 53 bytes of zeros (a FAT BPB would stand here)
constexpr size_t PartitionOffset = 64;         // 64 bits
constexpr size_t VolumeLength = 72;            // 64 bits, sectors
constexpr size_t FatOffset = 80;               // 32 bits, sectors from the volume's start
constexpr size_t FatLength = 84;               // 32 bits, sectors
constexpr size_t ClusterHeapOffset = 88;       // 32 bits, sectors
constexpr size_t ClusterCount = 92;            // 32 bits
constexpr size_t FirstClusterOfRoot = 96;      // 32 bits
constexpr size_t VolumeSerialNumber = 100;     // 32 bits
constexpr size_t FileSystemRevision = 104;     // 16 bits
constexpr size_t VolumeFlags = 106;            // 16 bits
constexpr size_t BytesPerSectorShift = 108;    // 8 bits, 9 .. 12
constexpr size_t SectorsPerClusterShift = 109; // 8 bits, cluster at most 32 MiB
constexpr size_t NumberOfFats = 110;           // 8 bits, 1 or 2
constexpr size_t BootSignature = 510;          // 0xAA55
} // namespace BootField

/// The main boot region: boot sector, 8 extended boot sectors, OEM parameters, reserved,
/// then the checksum sector (sector 11). The backup region follows at sector 12.
constexpr uint32_t BootRegionSectors = 12;
constexpr uint32_t BackupBootRegion = 12;

/// The layout one exFAT boot sector gives, checked against the format's limits.
struct TExFatLayout {
    uint64_t VolumeLength = 0;
    uint32_t FatOffset = 0;
    uint32_t FatLength = 0;
    uint32_t ClusterHeapOffset = 0;
    uint32_t ClusterCount = 0;
    uint32_t RootCluster = 0;
    uint32_t SerialNumber = 0;
    uint16_t VolumeFlags = 0;
    uint8_t BytesPerSectorShift = 0;
    uint8_t SectorsPerClusterShift = 0;
    uint8_t NumberOfFats = 0;

    [[nodiscard]] uint32_t BytesPerSector() const { return uint32_t{1} << BytesPerSectorShift; }
    [[nodiscard]] uint32_t SectorsPerCluster() const {
        return uint32_t{1} << SectorsPerClusterShift;
    }
    [[nodiscard]] uint64_t BytesPerCluster() const {
        return uint64_t{BytesPerSector()} << SectorsPerClusterShift;
    }
};

struct TExFatParse {
    TExFatLayout Layout;
    /// Why the sector describes no exFAT volume; empty when it does.
    std::string Error;
    [[nodiscard]] bool Ok() const { return Error.empty(); }
};

/// The sector names exFAT ("EXFAT   " at 3), carries the 0xAA55 signature and has the zeros
/// where a FAT BPB would stand. Does not check the layout.
[[nodiscard]] bool IsExFatBootSector(std::span<const std::byte> sector);

/// Parses and checks an exFAT boot sector: shifts in range (sectors of 512 to 4096 bytes,
/// clusters of at most 32 MiB), FAT and cluster heap inside the volume and in that order,
/// the cluster count fitting the heap and the FAT, the root cluster among the clusters. Does
/// not look at the name or the signature (IsExFatBootSector does).
[[nodiscard]] TExFatParse ParseExFatBootSector(std::span<const std::byte> sector);

/// The checksum of a boot region over its first 11 sectors (region: at least 11 sectors of
/// bytesPerSector bytes), leaving out VolumeFlags and PercentInUse of the boot sector.
[[nodiscard]] uint32_t BootRegionChecksum(std::span<const std::byte> region,
                                          uint32_t bytesPerSector);

/// The region's sector 11 is filled with its checksum (region: 12 sectors).
[[nodiscard]] bool BootRegionChecksumHolds(std::span<const std::byte> region,
                                           uint32_t bytesPerSector);

/// The up-case table: how the volume compares names without regard to case.
namespace UpCase {
/// Table checksum (32 bits), first cluster (32 bits) and data length (64 bits) in the root's
/// up-case table entry.
constexpr size_t TableChecksum = 4;
constexpr size_t FirstCluster = 20;
constexpr size_t DataLength = 24;
/// A table maps each of the 65,536 UTF-16 units; stored compressed it is smaller still.
constexpr uint64_t MostTableBytes = uint64_t{2} << 16;
} // namespace UpCase

/// The checksum the up-case table entry gives for a table of these bytes.
[[nodiscard]] uint32_t UpCaseTableChecksum(std::span<const std::byte> table);

/// The upper case of each UTF-16 unit from the table's bytes: runs of units that map to
/// themselves are stored as 0xFFFF and their length. Units past the table's end map to
/// themselves. Empty when the table names more than 65,536 units.
[[nodiscard]] std::vector<char16_t> DecodeUpCaseTable(std::span<const std::byte> table);

/// Directory entry types, in use (bit 0x80 set). A deleted entry keeps its type with the
/// bit cleared.
namespace EntryType {
constexpr uint8_t EndOfDirectory = 0x00;
constexpr uint8_t InUse = 0x80;
constexpr uint8_t AllocationBitmap = 0x81;
constexpr uint8_t UpCaseTable = 0x82;
constexpr uint8_t VolumeLabel = 0x83;
constexpr uint8_t File = 0x85;
constexpr uint8_t VolumeGuid = 0xA0;
constexpr uint8_t StreamExtension = 0xC0;
constexpr uint8_t FileName = 0xC1;
} // namespace EntryType

constexpr size_t RecordBytes = 32;
/// A folder's entries take at most 256 MiB.
constexpr uint64_t MaxFolderBytes = uint64_t{256} << 20;

/// The clusters of clusterBytes a folder of dataLength bytes takes: at least one, and no more
/// than a folder's most bytes fill, so that a damaged length names no larger run.
[[nodiscard]] uint64_t FolderClusters(uint64_t dataLength, uint64_t clusterBytes);
/// A file entry set holds a file entry, a stream extension and 1 to 17 name entries.
constexpr size_t MaxSetRecords = 19;

/// The number of records (1 + SecondaryCount) of the set whose file entry (live 0x85 or
/// deleted 0x05) is record; 0 when record is no file entry or its count cannot be a file set.
[[nodiscard]] size_t EntrySetRecords(std::span<const std::byte> record);

/// The set checksum over records (the whole set), leaving out bytes 2 and 3 of the first.
/// Deleted sets are summed with their in-use bits set again, as they were written.
[[nodiscard]] uint16_t EntrySetChecksum(std::span<const std::byte> records);

/// A file or folder as its entry set tells it.
struct TEntrySet {
    /// UTF-8, decoded from the name entries' UTF-16 (lone surrogates become U+FFFD).
    std::string Name;
    uint16_t Attributes = 0;
    /// The file entry's in-use bit was cleared.
    bool Deleted = false;
    /// NoFatChain: the data lies in consecutive clusters and the FAT holds nothing for it.
    bool Contiguous = false;
    uint32_t FirstCluster = 0;
    uint64_t DataLength = 0;
    uint64_t ValidDataLength = 0;
    /// Timestamps as stored: a FAT date word above a FAT time word.
    uint32_t Created = 0;
    uint32_t Modified = 0;
    uint32_t Accessed = 0;
    /// Hundredths of a second to add to Modified's even seconds (0 .. 199).
    uint8_t Modified10ms = 0;
    /// The UTC offset byte of Modified (bit 7: valid; low 7 bits: signed 15-minute steps).
    uint8_t ModifiedUtcOffset = 0;
};

/// Decodes the entry set records (exactly EntrySetRecords(records) records, deleted or live
/// alike): a stream extension second, then name entries enough for its name length, and the
/// stored set checksum matching. nullopt when the records are no sound set.
[[nodiscard]] std::optional<TEntrySet> DecodeEntrySet(std::span<const std::byte> records);

} // namespace tw::fat::exfat
