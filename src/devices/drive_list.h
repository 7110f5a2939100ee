#pragma once

#include "devices/custom_drive.h"

#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tw::devices {

class TDevice;

/// Makes the volume object for a drive (the FAT volume, which lives in a higher layer).
using TDriveFactory = std::function<std::unique_ptr<TCustomDrive>()>;

/// Every volume the program knows, whatever device it lies on: FAT partitions, whole-device
/// volumes of floppies and drive letters, and lost volumes. Owns them.
class TDriveList {
public:
    explicit TDriveList(TDriveFactory factory) : m_Factory(std::move(factory)) {}
    ~TDriveList() { Clear(); }
    TDriveList(const TDriveList&) = delete;
    TDriveList& operator=(const TDriveList&) = delete;

    void Clear() { m_Items.clear(); }
    [[nodiscard]] int Count() const { return static_cast<int>(m_Items.size()); }
    [[nodiscard]] TCustomDrive* Items(int index) const {
        return m_Items.at(static_cast<size_t>(index)).get();
    }
    /// Appends the volumes of one device: the FAT partitions of its GUID partition table, or
    /// of its MBR tables (primary FAT entries first, then each extended chain depth first),
    /// or the whole device.
    void DetectDrives(TDevice& device);
    /// One partition table and the extended chains below it. A table sector already visited
    /// or a chain deeper than 64 tables ends the walk there.
    void ReadPartitionTable(TDevice& device, uint64_t tableSector, uint64_t extBase);
    /// Appends a volume found by the lost-drive search; its name gets " (lost)".
    TCustomDrive& AddLostDrive(TDevice& device, uint64_t bootSector, uint64_t volumeStart,
                               uint64_t length, bool quiet);
    /// Appends the volume of an image kept as a file of another volume, whose sectors lie
    /// in one run from volumeStart on; its name gets " (inside FILE)".
    TCustomDrive& AddImageDrive(TDevice& device, uint64_t volumeStart, uint64_t sectors,
                                const std::string& file);
    /// Appends a volume made elsewhere (a volume rebuilt without its boot sector) as it is.
    TCustomDrive& Append(std::unique_ptr<TCustomDrive> drive);
    /// Puts drive in the place of listed (a partition whose volume could not be opened and
    /// was rebuilt); appends it when listed is not in the list.
    TCustomDrive& Replace(const TCustomDrive& listed, std::unique_ptr<TCustomDrive> drive);

private:
    TCustomDrive& AddDrive(TDevice& device, uint8_t flags, uint64_t bootSector,
                           uint64_t volumeStart, uint64_t sectors, bool quiet);
    void ReadPartitionTable(TDevice& device, uint64_t tableSector, uint64_t extBase,
                            std::set<uint64_t>& visited, int depth);
    /// The FAT volumes of a GUID partition table (a protective or hybrid MBR names one),
    /// named with their partition names. False when no valid table is there.
    bool ReadGptPartitions(TDevice& device);

    TDriveFactory m_Factory;
    std::vector<std::unique_ptr<TCustomDrive>> m_Items;
};

/// One entry of a partition table (a master or extended boot record).
struct TPartitionEntry {
    uint8_t Status = 0; ///< 0x80 for the active partition, else 0
    uint8_t Type = 0;
    uint32_t Start = 0; ///< relative to the table's own extended partition, or absolute
    uint32_t Length = 0;
};

/// Entry e (0 to 3) of the partition table in sector, which holds at least 512 bytes.
[[nodiscard]] TPartitionEntry PartitionEntryAt(std::span<const std::byte> sector, int e);

/// Partition types that hold a FAT volume, and those of extended partitions.
[[nodiscard]] bool IsFatPartitionType(uint8_t type);
[[nodiscard]] bool IsExtendedPartitionType(uint8_t type);
/// The MBR type of exFAT partitions, which NTFS and HPFS share.
constexpr uint8_t ExFatPartitionType = 0x07;
/// The sector of device starts with an exFAT boot sector's name.
[[nodiscard]] bool HoldsExFatBootSector(TDevice& device, uint64_t sector);

} // namespace tw::devices
