#pragma once
// The drives of one device as the lost-drive search sees them, and the finds it adds besides
// FAT boot sectors (exFAT volumes, a lost GUID partition table); no part of the library's
// interface.
#include "devices/device.h"
#include "devices/drive_list.h"
#include "fat/fat_drive.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>

namespace tw::fat::detail {

/// The boot record fields that fix where a volume's parts lie: bytes per sector to the
/// 32-bit sector count (the hidden sectors, where the volume says it starts on its disk,
/// among them), and for FAT32 on to its root cluster. Two boot sectors that agree in them
/// describe one volume at one place.
using TLayoutKey = std::array<std::byte, 48 - Boot::BytesPerSector>;

inline TLayoutKey LayoutOf(std::span<const std::byte> record) {
    TLayoutKey key{};
    if (record.size() < Boot::RecordBytes) {
        return key;
    }
    const bool fat32 = LoadLE16(record, Boot::SectorsPerFat16) == 0;
    const size_t end = fat32 ? 48 : Boot::SectorsPerFat32;
    for (size_t i = Boot::BytesPerSector; i < end; ++i) {
        key[i - Boot::BytesPerSector] = record[i];
    }
    return key;
}

/// The 512-byte sectors a boot record counts, whether or not its volume can be read.
inline uint64_t ClaimedSectors(std::span<const std::byte> record) {
    const uint16_t total16 = LoadLE16(record, Boot::TotalSectors16);
    const uint64_t total = total16 != 0 ? total16 : LoadLE32(record, Boot::TotalSectors32);
    return total *
           std::max<uint64_t>(1, LoadLE16(record, Boot::BytesPerSector) / VolumeSectorBytes);
}

/// The drives of one device as the search sees them, indexed: where each starts, and the
/// extent of each by its layout. Every question costs log n, so that a device whose every
/// sector holds a boot sector is searched in n log n.
class TDeviceVolumes {
public:
    TDeviceVolumes(const devices::TDriveList& drives, const devices::TDevice& device)
        : m_Drives(drives), m_Device(device) {
        Update();
    }
    /// Indexes the drives added since the last call; with again, every drive anew (the
    /// rebuild of a volume may have put a drive in a listed one's place).
    void Update(bool again = false) {
        if (again) {
            m_Indexed = 0;
            m_Listed.clear();
            m_Any.clear();
            m_ByLayout.clear();
        }
        for (; m_Indexed < m_Drives.Count(); ++m_Indexed) {
            const devices::TCustomDrive& drive = *m_Drives.Items(m_Indexed);
            if (drive.Device != &m_Device) {
                continue;
            }
            m_Any.insert(drive.VolumeStart);
            if ((drive.Flags & 2) == 0) {
                m_Listed.insert(drive.VolumeStart);
            }
            // A volume that did not open still claims the sectors its boot sector counts.
            const auto* fat = dynamic_cast<const TFATdrive*>(&drive);
            const uint64_t sectors =
                fat == nullptr ? 0
                : drive.VolumeSectors != 0
                    ? drive.VolumeSectors
                    : ClaimedSectors(fat->BootRecord) /
                          std::max<uint64_t>(1, m_Device.BytesPerSector / VolumeSectorBytes);
            if (sectors != 0) {
                auto& extents = m_ByLayout[LayoutOf(fat->BootRecord)];
                uint64_t& end = extents[drive.VolumeStart];
                end = std::max(end, uint64_t{drive.VolumeStart} + sectors);
            }
        }
    }
    /// A listed drive (not one rebuilt without a boot sector) starts at sector.
    [[nodiscard]] bool Listed(uint64_t sector) const { return m_Listed.contains(sector); }
    /// Any drive starts at sector.
    [[nodiscard]] bool Starts(uint64_t sector) const { return m_Any.contains(sector); }
    /// The start of a volume of the same layout as the boot sector data that holds sector
    /// after its own start: data, read there, repeats that volume's boot sector.
    [[nodiscard]] std::optional<uint64_t> Repeats(uint64_t sector,
                                                  std::span<const std::byte> data) const {
        const auto layout = m_ByLayout.find(LayoutOf(data));
        if (layout == m_ByLayout.end()) {
            return std::nullopt;
        }
        const auto after = layout->second.lower_bound(sector);
        if (after == layout->second.begin()) {
            return std::nullopt;
        }
        const auto& [start, end] = *std::prev(after);
        return sector < end ? std::optional<uint64_t>(start) : std::nullopt;
    }

private:
    const devices::TDriveList& m_Drives;
    const devices::TDevice& m_Device;
    int m_Indexed = 0;
    std::set<uint64_t> m_Listed;
    std::set<uint64_t> m_Any;
    /// For each layout: the volumes of it by start, with the sector after each one's end.
    std::map<TLayoutKey, std::map<uint64_t, uint64_t>> m_ByLayout;
};

/// Says in the drive's name and the log that the volume at start opens from the copy of its
/// boot sector at sector, its own being gone.
void NoteOpenedFromBackup(devices::TCustomDrive& drive, const std::string& what, uint64_t start,
                          uint64_t sector);

/// Adds the exFAT volume whose boot sector (or its backup) lies at sector. The backup region
/// repeats the main one byte for byte: where the FAT lies tells which of the two this is, and
/// so where the volume starts. False for a volume found before.
bool AddFoundExFatBootSector(devices::TDriveList& drives, devices::TDevice& device,
                             TDeviceVolumes& volumes, uint64_t sector,
                             std::span<const std::byte> data);

/// A disk whose GUID partition table lost its primary header (a valid backup at the last
/// sector, none at sector 1): the volumes its backup names that the list does not hold are
/// rebuilt as lost drives, read only. The drives it adds.
uint32_t RebuildFromLostGpt(devices::TDriveList& drives, devices::TDevice& device,
                            TDeviceVolumes& volumes);

} // namespace tw::fat::detail
