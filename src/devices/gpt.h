#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tw::devices {

class TDevice;

/// One partition of a GUID partition table that may hold a FAT volume: a basic-data or an
/// EFI-system entry.
struct TGptPartition {
    uint64_t FirstSector = 0;
    uint64_t Sectors = 0;
    /// The entry's name (UTF-16 in the table), as UTF-8.
    std::string Name;
};

/// What a disk's GUID partition table holds, read from its primary header at sector 1 or,
/// when that or its entry array fails its CRC, from the backup header at the disk's last
/// sector.
struct TGptTable {
    bool Found = false;
    /// The primary header or its array was damaged: the backup was read.
    bool FromBackup = false;
    std::vector<TGptPartition> Partitions;
};

/// Reads the GUID partition table of device (in its own sectors): the partitions of the
/// basic-data and EFI-system types, in table order. Found is false when neither header is
/// valid.
[[nodiscard]] TGptTable ReadGptTable(TDevice& device);

/// The protective or hybrid MBR of a GPT disk: some entry of sector 0 has type 0xEE.
[[nodiscard]] bool HasProtectiveEntry(std::span<const std::byte> mbr);

} // namespace tw::devices
