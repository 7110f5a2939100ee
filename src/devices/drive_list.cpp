/*
 * Builds the list of volumes found on a device. Sector 0 is read first. A GUID partition table is
 * tried first when the MBR is protective or lacks its signature; otherwise the MBR and its chain
 * of extended tables are walked, and a device without partitions becomes one volume. Every
 * detected volume goes through AddDrive, which makes the object with the list's factory, sets
 * where it lies and opens it. Lost, image, appended and replacing volumes go into the same owned
 * vector, so a drive's index changes only on Clear.
 */
#include "devices/drive_list.h"

#include "devices/device.h"
#include "devices/gpt.h"
#include "format/exfat_format.h"
#include "models/log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tw::devices {

namespace {
constexpr size_t PartitionTableOffset = 446; // four 16-byte entries
constexpr size_t EntryTypeOffset = 4;        // partition type byte
constexpr size_t EntryStartOffset = 8;       // relative start sector, 32 bits
constexpr size_t EntryLengthOffset = 12;     // length in sectors, 32 bits
// Bounds the recursion of ReadPartitionTable, with the visited set, so a looping or endless
// extended chain cannot run it down.
constexpr int MaxTableDepth = 64;

uint32_t Load32(const std::byte* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}
} // namespace

// Entry e lies 16 bytes apart from the table start, so e = 2 begins at byte 446 + 32 = 478. The
// status byte is the entry's first byte; start and length are read as four raw bytes each.
TPartitionEntry PartitionEntryAt(std::span<const std::byte> sector, int e) {
    const std::byte* entry = sector.data() + PartitionTableOffset + 16 * e;
    return {std::to_integer<uint8_t>(entry[0]), std::to_integer<uint8_t>(entry[EntryTypeOffset]),
            Load32(entry + EntryStartOffset), Load32(entry + EntryLengthOffset)};
}

bool IsFatPartitionType(uint8_t type) {
    return type == 0x01 || type == 0x04 || type == 0x06 || type == 0x0B || type == 0x0C ||
           type == 0x0E;
}

// The buffer holds a whole device sector (at least 512 bytes) because ReadSectors fills one
// sector, but only its first 512 bytes are checked. The read is quiet, so a failed read just means
// no drive.
bool HoldsExFatBootSector(TDevice& device, uint64_t sector) {
    // Type 0x07 names NTFS and HPFS as well: only an exFAT boot sector makes a drive.
    std::vector<std::byte> first(std::max<size_t>(512, device.BytesPerSector));
    return device.ReadSectors(sector, 1, false, first.data()) &&
           fat::exfat::IsExFatBootSector(std::span<const std::byte>(first).first(512));
}

bool IsExtendedPartitionType(uint8_t type) {
    return type == 0x05 || type == 0x0F;
}

// The placement fields are set before Open so that Open sees where the volume lies. The returned
// reference lives as long as the object stays in m_Items.
TCustomDrive& TDriveList::AddDrive(TDevice& device, uint8_t flags, uint64_t bootSector,
                                   uint64_t volumeStart, uint64_t sectors, bool quiet) {
    m_Items.push_back(m_Factory());
    TCustomDrive& drive = *m_Items.back();
    drive.Device = &device;
    drive.Flags = flags;
    drive.BootSector = bootSector;
    drive.VolumeStart = volumeStart;
    drive.VolumeSectors = sectors;
    // The drive stays in the list whatever Open answers; the open flow decides later.
    (void)drive.Open(quiet);
    return drive;
}

// Once a GPT is read, the MBR is not walked, so a hybrid MBR's entries are not added twice. The
// GPT retry after the MBR walk is skipped when the signature is missing, since that case already
// tried the GPT above.
void TDriveList::DetectDrives(TDevice& device) {
    device.Context().Session.Log.Write("detect drives on device " + device.Name + "...", 1);
    std::vector<std::byte> sector(std::max<size_t>(512, device.BytesPerSector));
    // An empty removable drive stays silent; an unreadable fixed disk asks.
    const bool showErrors = device.MediaFlags != 1;
    if (!device.ReadSectors(0, 1, showErrors, sector.data())) {
        return;
    }
    // A GPT disk's MBR names it with a protective entry; a disk whose first sector was wiped
    // may still keep the backup table at its end.
    const bool noMbr = std::to_integer<uint8_t>(sector[510]) != 0x55 ||
                       std::to_integer<uint8_t>(sector[511]) != 0xAA;
    if (device.Partitioned != 0 && (HasProtectiveEntry(sector) || noMbr) &&
        ReadGptPartitions(device)) {
        return;
    }
    if (device.Partitioned != 0) {
        const int before = Count();
        ReadPartitionTable(device, 0, 0);
        // An MBR that names no FAT volume may have been written over a GPT disk (a disk
        // initialised anew) whose backup table at the last sector still names them.
        if (Count() == before && !noMbr) {
            (void)ReadGptPartitions(device);
        }
    } else {
        AddDrive(device, 0, 0, 0, device.TotalSectors, false);
    }
}

// True as soon as a valid table is found, even when no entry passes the boot-sector test, so
// DetectDrives then skips the MBR. The buffer holds a whole device sector, as ReadSectors fills
// one.
bool TDriveList::ReadGptPartitions(TDevice& device) {
    const TGptTable table = ReadGptTable(device);
    if (!table.Found) {
        return false;
    }
    const models::TLog& log = device.Context().Session.Log;
    if (table.FromBackup) {
        log.Write("the GUID partition table of " + device.Name +
                      " is damaged at its start; its backup at the last sector is read",
                  1);
    }
    std::vector<std::byte> first(std::max<size_t>(512, device.BytesPerSector));
    for (const TGptPartition& partition : table.Partitions) {
        // Basic-data partitions hold NTFS and exFAT volumes too: only a FAT boot sector
        // makes a drive.
        if (!device.ReadSectors(partition.FirstSector, 1, false, first.data()) ||
            std::to_integer<uint8_t>(first[510]) != 0x55 ||
            std::to_integer<uint8_t>(first[511]) != 0xAA ||
            (first[0] != std::byte{0xEB} && first[0] != std::byte{0xE9})) {
            continue;
        }
        // The boot sector and the volume start are the same, the partition's first sector.
        TCustomDrive& drive = AddDrive(device, 0, partition.FirstSector, partition.FirstSector,
                                       partition.Sectors, false);
        drive.Scheme = "gpt";
        drive.PartitionName = partition.Name;
        if (!partition.Name.empty()) {
            // Suffixes follow the name the drive has after AddDrive, the partition name first:
            // "(DATA) (backup partition table)" for a named partition read from the backup.
            drive.Name += " (" + partition.Name + ")";
        }
        if (table.FromBackup) {
            drive.Name += " (backup partition table)";
        }
    }
    return true;
}

void TDriveList::ReadPartitionTable(TDevice& device, uint64_t tableSector, uint64_t extBase) {
    // A fresh visited set and depth 0 for each outer call, so separate devices or walks never
    // share state.
    std::set<uint64_t> visited;
    ReadPartitionTable(device, tableSector, extBase, visited, 0);
}

void TDriveList::ReadPartitionTable(TDevice& device, uint64_t tableSector, uint64_t extBase,
                                    std::set<uint64_t>& visited, int depth) {
    // insert fails for a sector already read, which is how a link pointing back to an earlier
    // table ends the walk.
    if (depth >= MaxTableDepth || !visited.insert(tableSector).second) {
        device.Context().Session.Log.Write(
            "partition table at sector " + std::to_string(tableSector) +
                " was already read or lies too deep; the chain ends here",
            1);
        return;
    }
    std::vector<std::byte> sector(std::max<size_t>(512, device.BytesPerSector));
    if (!device.ReadSectors(tableSector, 1, false, sector.data())) {
        return;
    }
    // FAT entries of this table are added before any extended link is followed, so a table's own
    // volumes precede those of the chains below it. Their starts are relative to this table's
    // sector.
    for (int e = 0; e < 4; ++e) {
        const TPartitionEntry entry = PartitionEntryAt(sector, e);
        if (IsFatPartitionType(entry.Type) ||
            (entry.Type == ExFatPartitionType &&
             HoldsExFatBootSector(device, tableSector + entry.Start))) {
            const uint64_t start = tableSector + entry.Start;
            // The drive is still added after the warning; the log only records that the table runs
            // past the disk.
            if (start + entry.Length > device.TotalSectors) {
                device.Context().Session.Log.Write(
                    "the partition at sector " + std::to_string(start) + " of " +
                        std::to_string(entry.Length) + " sectors ends past the end of " +
                        device.Name + " (" + std::to_string(device.TotalSectors) +
                        " sectors): the disk is shorter than its partition table says",
                    1);
            }
            AddDrive(device, 0, start, start, entry.Length, false).Scheme = "mbr";
        }
    }
    for (int e = 0; e < 4; ++e) {
        const TPartitionEntry entry = PartitionEntryAt(sector, e);
        if (!IsExtendedPartitionType(entry.Type)) {
            continue;
        }
        // The first extended entry's start is absolute and becomes the base for the whole chain;
        // deeper links are relative to that base. Example: an extended partition at 2048 whose
        // table links with Start 10000 leads to the table at 12048, still with base 2048, while a
        // FAT entry there with Start 63 lies at 12048 + 63 = 12111.
        if (extBase == 0) {
            ReadPartitionTable(device, entry.Start, entry.Start, visited, depth + 1);
        } else {
            ReadPartitionTable(device, extBase + entry.Start, extBase, visited, depth + 1);
        }
    }
}

TCustomDrive& TDriveList::AddLostDrive(TDevice& device, uint64_t bootSector, uint64_t volumeStart,
                                       uint64_t length, bool quiet) {
    // The " (lost)" suffix goes after whatever name the drive has once AddDrive has opened it.
    TCustomDrive& drive = AddDrive(device, 1, bootSector, volumeStart, length, quiet);
    drive.Name += " (lost)";
    return drive;
}

TCustomDrive& TDriveList::AddImageDrive(TDevice& device, uint64_t volumeStart, uint64_t sectors,
                                        const std::string& file) {
    // Opened quietly; the volume's boot sector is taken to be its first sector.
    TCustomDrive& drive = AddDrive(device, 1 | 8, volumeStart, volumeStart, sectors, true);
    drive.Name += " (inside " + file + ")";
    return drive;
}

// Takes ownership as it is; unlike AddDrive it does not call Open.
TCustomDrive& TDriveList::Append(std::unique_ptr<TCustomDrive> drive) {
    m_Items.push_back(std::move(drive));
    return *m_Items.back();
}

// The drive keeps the position of listed, so its index stays the same. The unique_ptr assignment
// destroys the previous object, so any pointer to listed held elsewhere no longer names a listed
// drive.
TCustomDrive& TDriveList::Replace(const TCustomDrive& listed, std::unique_ptr<TCustomDrive> drive) {
    for (auto& item : m_Items) {
        if (item.get() == &listed) {
            item = std::move(drive);
            return *item;
        }
    }
    return Append(std::move(drive));
}

} // namespace tw::devices
