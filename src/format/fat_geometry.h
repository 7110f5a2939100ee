#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tw::fat {

/// FAT types.
constexpr uint8_t FatTypeNone = 0;
constexpr uint8_t Fat12 = 1;
constexpr uint8_t Fat16 = 2;
constexpr uint8_t Fat32 = 3;
/// exFAT: 32-bit FAT entries read as FAT32's (see TFATdrive::GetFAT), allocation from its
/// bitmap.
constexpr uint8_t ExFat = 4;

/// Boot sector layout (offsets in bytes, little-endian).
namespace Boot {
constexpr size_t OemName = 3;              // 8 bytes
constexpr size_t BytesPerSector = 11;      // 16 bits
constexpr size_t SectorsPerCluster = 13;   // 8 bits
constexpr size_t ReservedSectors = 14;     // 16 bits
constexpr size_t NumberOfFats = 16;        // 8 bits
constexpr size_t RootEntryCount = 17;      // 16 bits
constexpr size_t TotalSectors16 = 19;      // 16 bits
constexpr size_t SectorsPerFat16 = 22;     // 16 bits
constexpr size_t TotalSectors32 = 32;      // 32 bits
constexpr size_t SectorsPerFat32 = 36;     // 32 bits
constexpr size_t ExtendedSignature16 = 38; // 0x29 (or 0x28): a serial number follows
constexpr size_t VolumeLabel16 = 43;       // 11 bytes
constexpr size_t RootCluster32 = 44;       // 32 bits
constexpr size_t BackupBoot32 = 50;        // 16 bits: sectors from the boot sector to its copy
constexpr size_t ExtendedSignature32 = 66;
constexpr size_t VolumeLabel32 = 71; // 11 bytes
constexpr size_t RecordBytes = 90;
} // namespace Boot

/// The most clusters a volume of each type can number: FAT12 and FAT16 by the thresholds
/// that decide the type, FAT32 by its 28-bit entries (0x0FFFFFF6 is the highest cluster).
constexpr uint64_t MaxFat12Clusters = 4084;
constexpr uint64_t MaxFat16Clusters = 65524;
constexpr uint64_t MaxFat32Clusters = 0x0FFFFFF5;

/// Where a FAT volume keeps what, in 512-byte units from its boot sector, as its boot record
/// says.
/// Every count is 64-bit: a volume may start below 2 TiB and end above it.
struct TFatGeometry {
    /// 512: every count below is in units of 512 bytes (see DiskSectorBytes).
    uint32_t BytesPerSector = 0;
    /// The bytes of a sector as the boot sector gives them (512 to 4096).
    uint32_t DiskSectorBytes = 0;
    uint32_t SectorsPerCluster = 0;
    uint32_t ReservedSectors = 0;
    uint32_t NumberOfFats = 0;
    uint32_t SectorsPerFat = 0;
    uint64_t FatSectors = 0;
    uint32_t RootDirSectors = 0;
    /// FAT12/16: the fixed root folder's first sector. FAT32: the root cluster's.
    uint64_t RootDirSector = 0;
    /// FAT32's root cluster; 0 for a fixed root.
    uint32_t RootCluster = 0;
    uint64_t FirstDataSector = 0;
    uint64_t TotalSectors = 0;
    uint64_t DataSectors = 0;
    uint32_t ClusterCount = 0;
    uint8_t FatType = FatTypeNone;
    /// The cluster count was cut to what the FAT type can number.
    bool ClustersCapped = false;
    /// The serial number the formatter gave the volume, where the boot record keeps one.
    std::optional<uint32_t> VolumeSerial;
};

/// What a rebuilt boot record cannot say: its volume's size is unknown (it reaches to the
/// device's end), and its FAT type is the one its FAT entries were read as.
struct TOpenEnd {
    uint64_t SectorsToDeviceEnd = 0;
    uint8_t FatType = FatTypeNone;
};

/// A boot record read as a geometry, or why it describes no volume this program reads.
struct TGeometryParse {
    TFatGeometry Geometry;
    /// Empty when the record describes a volume.
    std::string Error;
    [[nodiscard]] bool Ok() const { return Error.empty(); }
};

/// Reads the geometry of a boot record (at least its first 90 bytes). With openEnd the
/// record's sector counts are ignored: the volume reaches the device's end, and its cluster
/// count is what its FATs can number. Never wraps: a count that does not fit is an error.
[[nodiscard]] TGeometryParse ParseFatGeometry(std::span<const std::byte> record,
                                              const TOpenEnd* openEnd = nullptr);

} // namespace tw::fat
