#include "devices/device.h"
#include "devices/drive_list.h"
#include "fat/fat_analyser.h"
#include "fat/fat_drive.h"
#include "fat/lost_drive_volumes.h"
#include "format/exfat_format.h"
#include "models/log.h"
#include "models/operation.h"
#include "models/status_dialog.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tw::fat {

using detail::AddFoundExFatBootSector;
using detail::NoteOpenedFromBackup;
using detail::RebuildFromLostGpt;
using detail::TDeviceVolumes;

namespace {

constexpr const char* SearchTitle = "Find logical drives - Please wait...";
constexpr uint32_t SearchUpdateMs = 500;

/// The sector holds the same boot record as data: data is a primary boot sector whose copy
/// lies there, not a copy itself.
bool HasCopyAt(devices::TDevice& device, uint64_t sector, std::span<const std::byte> data) {
    std::vector<std::byte> copy(std::max<size_t>(VolumeSectorBytes, device.BytesPerSector));
    return sector < device.TotalSectors && device.ReadSectors(sector, 1, false, copy.data()) &&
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
    // The volume counts 512-byte units; the device may hold several in a sector.
    const uint64_t units = fat->UnitsPerDeviceSector();
    drive.VolumeSectors = std::min((fat->TotalSectors + units - 1) / units, left);
}

/// A boot sector found at sector: a drive of its own, the copy of a volume listed already,
/// a repeat of the boot sector of a volume it lies in, or the copy of a volume whose own
/// boot sector is gone, which then opens from the copy.
bool AddFoundBootSector(devices::TDriveList& drives, devices::TDevice& device,
                        TDeviceVolumes& volumes, uint64_t sector, std::span<const std::byte> data) {
    // The copy's offset counts the volume's sectors, which may hold several of the device's.
    const uint32_t offset = LoadLE16(data, Boot::BackupBoot32) *
                            std::max<uint32_t>(1, LoadLE16(data, Boot::BytesPerSector) /
                                                      std::max<uint32_t>(1, device.BytesPerSector));
    const bool backup =
        IsBackupBootSector(data.first(VolumeSectorBytes), offset) && sector >= offset;
    const auto copyOf = [&](uint64_t start) {
        device.Context().Session.Log.Write("boot sector at sector " + std::to_string(sector) +
                                               " is the copy of the volume at sector " +
                                               std::to_string(start),
                                           3);
        return false;
    };
    // The same volume again: every sector of it could be one, and each a drive. Only the
    // copy where a FAT32 volume keeps it is noted.
    if (const std::optional<uint64_t> repeated = volumes.Repeats(sector, data)) {
        return backup && *repeated == sector - offset ? copyOf(sector - offset) : false;
    }
    if (backup && !HasCopyAt(device, sector + offset, data)) {
        const uint64_t start = sector - offset;
        if (volumes.Starts(start)) {
            return copyOf(start);
        }
        std::vector<std::byte> primary(std::max<size_t>(VolumeSectorBytes, device.BytesPerSector));
        const bool primaryBad = !device.ReadSectors(start, 1, false, primary.data()) ||
                                !TFATAnalyser::IsBootSector(primary);
        devices::TCustomDrive& drive =
            drives.AddLostDrive(device, primaryBad ? sector : start, start, 0, true);
        if (primaryBad) {
            NoteOpenedFromBackup(drive, "volume", start, sector);
        }
        SizeLostDrive(drive, device);
        volumes.Update();
        return true;
    }
    if (volumes.Listed(sector)) {
        return false;
    }
    SizeLostDrive(drives.AddLostDrive(device, sector, sector, 0, true), device);
    volumes.Update();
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
    uint64_t Sector;
    std::vector<uint32_t> Starts;
};

/// A volume rebuilt without a boot sector reaches as far as its FAT has entries; it ends
/// where the next volume of its device starts, or at the next partition table (the
/// extended boot record in front of a logical volume).
void BoundRebuiltDrives(devices::TDriveList& drives, const devices::TDevice& device,
                        const TDeviceVolumes& volumes, const std::vector<TTableSector>& tables) {
    // Only a table in front of a volume found is taken for one: a disk image kept as a file
    // on a volume holds tables too.
    std::vector<uint64_t> bounds;
    for (const TTableSector& table : tables) {
        for (const uint32_t start : table.Starts) {
            if (volumes.Starts(table.Sector + start)) {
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
        uint64_t next = rebuilt.VolumeStart + rebuilt.VolumeSectors;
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
        rebuilt.VolumeSectors = next - rebuilt.VolumeStart;
    }
}

} // namespace

uint32_t FindLostDrives(devices::TDevice& device, uint64_t first, uint64_t last,
                        devices::TDriveList& drives, models::TStatusDialog& dialog,
                        models::TOperationEnd* end) {
    models::TOperation operation(device.Context().Session, dialog);
    return FindLostDrives(device, first, last, drives, operation, end);
}

uint32_t FindLostDrives(devices::TDevice& device, uint64_t first, uint64_t last,
                        devices::TDriveList& drives, models::TOperation& operation,
                        models::TOperationEnd* end) {
    models::TStatusDialog& dialog = operation.Progress;
    // The range is clamped to the device; a start past the end reads as one sector, so a
    // search always reads at least once.
    const uint64_t lastSector = device.TotalSectors > 0 ? device.TotalSectors - 1 : 0;
    first = std::min(first, lastSector);
    last = std::clamp(last, first, lastSector);

    const size_t sectorBytes = device.BytesPerSector != 0 ? device.BytesPerSector : 512;
    std::vector<std::byte> buffer(sectorBytes);
    TFATAnalyser analyser;
    devices::TCacheScope cache(device, true);

    dialog.Prepare(SearchTitle, "", "", "", "", true, true);
    dialog.Total = last - first + 1;
    dialog.StepSize = 1;
    dialog.UpdateInterval = SearchUpdateMs;
    operation.ShowProgress();
    uint32_t found = 0;
    std::vector<TTableSector> tables; // in sector order
    analyser.Attach(device);
    TDeviceVolumes volumes(drives, device);
    bool finished = false;
    if (first == 0) {
        found += RebuildFromLostGpt(drives, device, volumes);
    }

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
    for (uint64_t s = first; s <= last; ++s) {
        const uint64_t sector = s;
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
                AddFoundBootSector(drives, device, volumes, sector, buffer)) {
                ++found;
            }
            if (exfat::IsExFatBootSector(buffer) &&
                AddFoundExFatBootSector(drives, device, volumes, sector, buffer)) {
                ++found;
            }
            if (analyser.AnalyseSector(drives, sector, buffer)) {
                ++found;
                volumes.Update(true);
            }
            if (std::vector<uint32_t> starts = PartitionTableStarts(buffer); !starts.empty()) {
                tables.push_back({sector, std::move(starts)});
            }
        }
        // The last sector read ends the search, whatever a drive opened for it answered.
        finished = read && s == last;
        // An Abort answered to a read error ends the search like Cancel.
        if (finished || operation.Cancelled()) {
            break;
        }
        ++stepsDone;
        if (!read) {
            break;
        }
    }
    if (finished) {
        ++stepsDone;
    }
    reportSteps();

    analyser.Detach();
    volumes.Update();
    BoundRebuiltDrives(drives, device, volumes, tables);
    operation.HideProgress();
    if (end != nullptr) {
        *end = operation.End(finished);
    }
    return found;
}

} // namespace tw::fat
