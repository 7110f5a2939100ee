#include "devices/device.h"
#include "devices/drive_list.h"
#include "fat/fat_analyser.h"
#include "fat/fat_drive.h"
#include "models/log.h"
#include "models/operation.h"
#include "models/status_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tw::fat {

namespace {

constexpr const char* SearchTitle = "Find logical drives - Please wait...";
constexpr uint32_t SearchUpdateMs = 500;

/// A listed drive (not one rebuilt without a boot sector) already starts at this sector of
/// this device.
bool IsListed(const devices::TDriveList& drives, const devices::TDevice& device, uint32_t sector) {
    for (int i = 0; i < drives.Count(); ++i) {
        const devices::TCustomDrive& drive = *drives.Items(i);
        if ((drive.Flags & 2) == 0 && drive.Device == &device && drive.VolumeStart == sector) {
            return true;
        }
    }
    return false;
}

/// Any drive of the list that starts at this sector of this device.
const devices::TCustomDrive* DriveStartingAt(const devices::TDriveList& drives,
                                             const devices::TDevice& device, uint64_t sector) {
    for (int i = 0; i < drives.Count(); ++i) {
        const devices::TCustomDrive& drive = *drives.Items(i);
        if (drive.Device == &device && drive.VolumeStart == sector) {
            return &drive;
        }
    }
    return nullptr;
}

/// The sector holds the same boot record as data: data is a primary boot sector whose copy
/// lies there, not a copy itself.
bool HasCopyAt(devices::TDevice& device, uint64_t sector, std::span<const std::byte> data) {
    std::vector<std::byte> copy(std::max<size_t>(VolumeSectorBytes, device.BytesPerSector));
    return sector < device.TotalSectors &&
           device.ReadSectors(static_cast<uint32_t>(sector), 1, false, copy.data()) &&
           std::equal(data.begin(), data.begin() + Boot::RecordBytes, copy.begin());
}

/// A lost drive shows the size its boot sector gives, up to the device's end.
void SizeLostDrive(devices::TCustomDrive& drive, const devices::TDevice& device) {
    auto* fat = dynamic_cast<TFATdrive*>(&drive);
    if (fat == nullptr || drive.VolumeSectors != 0 || fat->TotalSectors == 0 ||
        fat->FATType == FatTypeNone) {
        return;
    }
    const uint64_t left =
        device.TotalSectors > drive.VolumeStart ? device.TotalSectors - drive.VolumeStart : 0;
    drive.VolumeSectors = static_cast<uint32_t>(std::min<uint64_t>(fat->TotalSectors, left));
}

/// A boot sector found at sector: a drive of its own, the copy of a volume listed already,
/// or the copy of a volume whose own boot sector is gone, which then opens from the copy.
bool AddFoundBootSector(devices::TDriveList& drives, devices::TDevice& device, uint32_t sector,
                        std::span<const std::byte> data) {
    const uint32_t offset = LoadLE16(data, Boot::BackupBoot32);
    if (IsBackupBootSector(data.first(VolumeSectorBytes), offset) && sector >= offset &&
        !HasCopyAt(device, uint64_t{sector} + offset, data)) {
        const uint32_t start = sector - offset;
        if (DriveStartingAt(drives, device, start) != nullptr) {
            device.Context().Session.Log.Write("boot sector at sector " + std::to_string(sector) +
                                                   " is the copy of the volume at sector " +
                                                   std::to_string(start),
                                               3);
            return false;
        }
        std::vector<std::byte> primary(std::max<size_t>(VolumeSectorBytes, device.BytesPerSector));
        const bool primaryBad = !device.ReadSectors(start, 1, false, primary.data()) ||
                                !TFATAnalyser::IsBootSector(primary);
        devices::TCustomDrive& drive =
            drives.AddLostDrive(device, primaryBad ? sector : start, start, 0, true);
        if (primaryBad) {
            drive.Name += " (backup boot sector)";
            device.Context().Session.Log.Write(
                "volume at sector " + std::to_string(start) +
                    " has lost its boot sector; it opens from the copy at sector " +
                    std::to_string(sector),
                1);
        }
        SizeLostDrive(drive, device);
        return true;
    }
    if (IsListed(drives, device, sector)) {
        return false;
    }
    SizeLostDrive(drives.AddLostDrive(device, sector, sector, 0, true), device);
    return true;
}

/// The volume starts that a partition table (a master or extended boot record, no boot
/// sector) in data names, relative to its own sector; empty for any other sector.
std::vector<uint32_t> PartitionTableStarts(std::span<const std::byte> data) {
    if (data.size() < VolumeSectorBytes || std::to_integer<uint8_t>(data[510]) != 0x55 ||
        std::to_integer<uint8_t>(data[511]) != 0xAA || TFATAnalyser::IsBootSector(data)) {
        return {};
    }
    std::vector<uint32_t> starts;
    for (int e = 0; e < 4; ++e) {
        const devices::TPartitionEntry entry = devices::PartitionEntryAt(data, e);
        if (entry.Type == 0 && entry.Start == 0 && entry.Length == 0) {
            continue;
        }
        if ((entry.Status != 0 && entry.Status != 0x80) || entry.Type == 0 || entry.Start == 0 ||
            entry.Length == 0) {
            return {};
        }
        starts.push_back(entry.Start);
    }
    return starts;
}

/// A partition table met by the search, and the starts its entries name.
struct TTableSector {
    uint32_t Sector;
    std::vector<uint32_t> Starts;
};

/// A volume rebuilt without a boot sector reaches as far as its FAT has entries; it ends
/// where the next volume of its device starts, or at the next partition table (the
/// extended boot record in front of a logical volume).
void BoundRebuiltDrives(devices::TDriveList& drives, const devices::TDevice& device,
                        const std::vector<TTableSector>& tables) {
    // Only a table in front of a volume found is taken for one: a disk image kept as a file
    // on a volume holds tables too.
    std::vector<uint32_t> bounds;
    for (const TTableSector& table : tables) {
        for (const uint32_t start : table.Starts) {
            if (DriveStartingAt(drives, device, uint64_t{table.Sector} + start) != nullptr) {
                bounds.push_back(table.Sector);
                break;
            }
        }
    }
    for (int i = 0; i < drives.Count(); ++i) {
        devices::TCustomDrive& rebuilt = *drives.Items(i);
        if (rebuilt.Device != &device || (rebuilt.Flags & 2) == 0) {
            continue;
        }
        uint64_t next = uint64_t{rebuilt.VolumeStart} + rebuilt.VolumeSectors;
        const auto table = std::upper_bound(bounds.begin(), bounds.end(), rebuilt.VolumeStart);
        if (table != bounds.end()) {
            next = std::min<uint64_t>(next, *table);
        }
        // The volume of an image file lies inside another volume, not after it.
        for (int k = 0; k < drives.Count(); ++k) {
            const devices::TCustomDrive& other = *drives.Items(k);
            if (other.Device == &device && (other.Flags & 8) == 0 &&
                other.VolumeStart > rebuilt.VolumeStart) {
                next = std::min<uint64_t>(next, other.VolumeStart);
            }
        }
        rebuilt.VolumeSectors = static_cast<uint32_t>(next - rebuilt.VolumeStart);
    }
}

} // namespace

uint32_t FindLostDrives(devices::TDevice& device, uint32_t first, uint32_t last,
                        devices::TDriveList& drives, models::TStatusDialog& dialog) {
    // The range is clamped to the device; a start past the end reads as one sector, so a
    // search always reads at least once.
    const uint32_t lastSector = device.TotalSectors > 0 ? device.TotalSectors - 1 : 0;
    first = std::min(first, lastSector);
    last = std::clamp(last, first, lastSector);

    const size_t sectorBytes = device.BytesPerSector != 0 ? device.BytesPerSector : 512;
    std::vector<std::byte> buffer(sectorBytes);
    TFATAnalyser analyser;
    devices::TCacheScope cache(device, true);

    dialog.Prepare(SearchTitle, "", "", "", "", true, true);
    dialog.Total = uint64_t{last} - first + 1;
    dialog.StepSize = 1;
    dialog.UpdateInterval = SearchUpdateMs;
    dialog.Show();
    uint32_t found = 0;
    std::vector<TTableSector> tables; // in sector order
    analyser.Attach(device);
    models::TOperation operation(device.Context().Session, dialog);

    // The clock is read once per this many sectors, not per sector (where it cost a fifth
    // of the search); few enough that slow reads of a failing disk still let the window
    // answer.
    constexpr uint64_t ClockEvery = 16;
    uint64_t stepsDone = 0;
    const auto reportSteps = [&] {
        if (stepsDone != 0) {
            dialog.StepSize = stepsDone;
            dialog.StepProgress();
            dialog.StepSize = 1;
            stepsDone = 0;
        }
    };
    // 64 bits, so that a range ending at sector 0xFFFFFFFF still ends.
    for (uint64_t s = first; s <= last; ++s) {
        const auto sector = static_cast<uint32_t>(s);
        if ((s - first) % ClockEvery == 0) {
            reportSteps();
            if (dialog.UpdateDue()) {
                dialog.SetTexts(SearchTitle,
                                "Physical sector " + std::to_string(sector) + " of " +
                                    std::to_string(last),
                                "", "Lost drives found: " + std::to_string(found), "");
                dialog.PumpMessages();
            }
        }
        const bool read = device.ReadSectors(sector, 1, true, buffer.data());
        if (read) {
            if (TFATAnalyser::IsBootSector(buffer) &&
                AddFoundBootSector(drives, device, sector, buffer)) {
                ++found;
            }
            if (analyser.AnalyseSector(drives, sector, buffer)) {
                ++found;
            }
            if (std::vector<uint32_t> starts = PartitionTableStarts(buffer); !starts.empty()) {
                tables.push_back({sector, std::move(starts)});
            }
        }
        // An Abort answered to a read error ends the search like Cancel.
        if (operation.Cancelled()) {
            break;
        }
        ++stepsDone;
        if (!read) {
            break;
        }
    }
    reportSteps();

    analyser.Detach();
    BoundRebuiltDrives(drives, device, tables);
    dialog.Hide();
    return found;
}

} // namespace tw::fat
