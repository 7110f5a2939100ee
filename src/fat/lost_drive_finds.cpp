// The lost-drive search's finds besides FAT boot sectors: exFAT volumes by their boot
// sectors or backup regions, and the volumes of a GUID partition table that lost its primary
// header.
#include "devices/gpt.h"
#include "fat/fat_analyser.h"
#include "fat/lost_drive_volumes.h"
#include "format/exfat_format.h"
#include "models/log.h"

#include <vector>

namespace tw::fat::detail {

namespace {

/// The sector holds the start of an exFAT FAT: its media entry and the end mark of entry 1.
bool ExFatFatStartsAt(devices::TDevice& device, uint64_t sector) {
    // The buffer is never smaller than a volume sector, even when the device reports smaller
    // sectors or none, so offsets 0 and 4 always lie inside it.
    std::vector<std::byte> data(std::max<size_t>(VolumeSectorBytes, device.BytesPerSector));
    // A sector that cannot be read counts as holding no FAT start.
    return device.ReadSectors(sector, 1, false, data.data()) &&
           platform::LoadLE32(data, 0) == 0xFFFFFFF8 && platform::LoadLE32(data, 4) == 0xFFFFFFFF;
}

} // namespace

void NoteOpenedFromBackup(devices::TCustomDrive& drive, const std::string& what, uint64_t start,
                          uint64_t sector) {
    // The suffix tells the user the drive was opened from the copy and not from its own boot
    // sector.
    drive.Name += " (backup boot sector)";
    drive.Context().Log.Write(what + " at sector " + std::to_string(start) +
                                  " has lost its boot sector; it opens from the copy at sector " +
                                  std::to_string(sector),
                              1);
}

bool AddFoundExFatBootSector(devices::TDriveList& drives, devices::TDevice& device,
                             TDeviceVolumes& volumes, uint64_t sector,
                             std::span<const std::byte> data) {
    // The parse is checked only after scale and backupOffset are worked out, because the rejection
    // test below needs both.
    const exfat::TExFatParse parse = exfat::ParseExFatBootSector(data);
    // The boot sector counts the volume's sectors, which may hold several of the device's.
    const uint64_t scale =
        std::max<uint64_t>(1, parse.Layout.BytesPerSector() /
                                  std::max<uint32_t>(VolumeSectorBytes, device.BytesPerSector));
    // With 4096-byte volume sectors on a 512-byte device, scale is 4096 / 512 = 8, so every offset
    // the boot sector gives is multiplied by 8. Volume sectors smaller than the device's divide to
    // 0 and fall back to 1.
    const uint64_t backupOffset = uint64_t{exfat::BackupBootRegion} * scale;
    // A sector backupOffset past the start of a listed volume is that volume's backup region, not
    // a new drive.
    if (!parse.Ok() || volumes.Starts(sector) ||
        (sector >= backupOffset && volumes.Starts(sector - backupOffset))) {
        return false;
    }
    uint64_t start = sector;
    const uint64_t fatOffset = uint64_t{parse.Layout.FatOffset} * scale;
    // If no FAT start lies fatOffset past this sector, but one lies fatOffset past the sector
    // backupOffset earlier, this is a backup boot sector and the volume begins at that earlier
    // sector.
    if (!ExFatFatStartsAt(device, sector + fatOffset) && sector >= backupOffset &&
        ExFatFatStartsAt(device, sector - backupOffset + fatOffset)) {
        start = sector - backupOffset;
    }
    // The volume's length, in the device's sectors, reaches no further than the device.
    const uint64_t left = device.TotalSectors > start ? device.TotalSectors - start : 0;
    // The length is cut to whole volume sectors: with 1001 device sectors left and scale 8, at
    // most 125 volume sectors fit, giving 1000 device sectors.
    const uint64_t length = std::min(parse.Layout.VolumeLength, left / scale) * scale;
    devices::TCustomDrive& drive = drives.AddLostDrive(device, sector, start, length, true);
    if (start != sector) {
        NoteOpenedFromBackup(drive, "exFAT volume", start, sector);
    }
    volumes.Update();
    return true;
}

uint32_t RebuildFromLostGpt(devices::TDriveList& drives, devices::TDevice& device,
                            TDeviceVolumes& volumes) {
    const devices::TGptTable table = devices::ReadGptTable(device);
    // Only a table recovered from its backup header is rebuilt. A table whose primary header reads
    // gives no drives here.
    if (!table.Found || !table.FromBackup) {
        return 0;
    }
    device.Context().Session.Log.Write("lost GUID partition table on " + device.Name +
                                           ": its backup at sector " +
                                           std::to_string(device.TotalSectors - 1) + " names " +
                                           std::to_string(table.Partitions.size()) + " partitions",
                                       1);
    std::vector<std::byte> first(std::max<size_t>(VolumeSectorBytes, device.BytesPerSector));
    uint32_t added = 0;
    for (const devices::TGptPartition& partition : table.Partitions) {
        // A partition is skipped if a listed volume already starts there, if its first sector
        // cannot be read, or if that sector holds neither a FAT nor an exFAT boot sector.
        if (volumes.Starts(partition.FirstSector) ||
            !device.ReadSectors(partition.FirstSector, 1, false, first.data()) ||
            (!TFATAnalyser::IsBootSector(first) && !exfat::IsExFatBootSector(first))) {
            continue;
        }
        devices::TCustomDrive& drive = drives.AddLostDrive(
            device, partition.FirstSector, partition.FirstSector, partition.Sectors, true);
        drive.Scheme = "gpt";
        drive.PartitionName = partition.Name;
        if (!partition.Name.empty()) {
            drive.Name += " (" + partition.Name + ")";
        }
        drive.Name += " (backup partition table)";
        volumes.Update();
        ++added;
    }
    // The number of drives added here, which the caller adds to its count of drives found.
    return added;
}

} // namespace tw::fat::detail
