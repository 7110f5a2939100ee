// The boot sector of a FAT volume: the test of one read from a device, and the record the
// analyser rebuilds when it is gone, placed where the volume starts and sized to its end.
#include "devices/device.h"
#include "fat/fat_analyser.h"
#include "fat/fat_drive.h"
#include "format/exfat_format.h"
#include "models/log.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace tw::fat {

namespace {

uint8_t ByteOf(std::span<const std::byte> data, size_t at) {
    return std::to_integer<uint8_t>(data[at]);
}

/// Writes the low bytes of value into record at offset at, little-endian.
void PutLE(std::span<std::byte> record, size_t at, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        record[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
    }
}

} // namespace

bool TFATAnalyser::IsBootSector(std::span<const std::byte> sector) {
    if (sector.size() < 512) {
        return false;
    }
    const uint16_t bytesPerSector = LoadLE16(sector, Boot::BytesPerSector);
    return ByteOf(sector, 510) == 0x55 && ByteOf(sector, 511) == 0xAA &&
           ByteOf(sector, 0) == 0xEB &&
           (bytesPerSector == 512 || bytesPerSector == 1024 || bytesPerSector == 2048 ||
            bytesPerSector == 4096 || bytesPerSector == 8192);
}

std::string FatFileSystemName(std::span<const std::byte> firstSector) {
    if (exfat::IsExFatBootSector(firstSector)) {
        return "exFAT";
    }
    if (!TFATAnalyser::IsBootSector(firstSector)) {
        return {};
    }
    const uint16_t bytesPerSector = LoadLE16(firstSector, Boot::BytesPerSector);
    const unsigned sectorsPerCluster = ByteOf(firstSector, Boot::SectorsPerCluster);
    const unsigned fats = ByteOf(firstSector, Boot::NumberOfFats);
    if (bytesPerSector > 4096 || !std::has_single_bit(sectorsPerCluster) || fats < 1 || fats > 4 ||
        LoadLE16(firstSector, Boot::ReservedSectors) == 0) {
        return {};
    }
    const bool fat32 = LoadLE16(firstSector, Boot::RootEntryCount) == 0 &&
                       LoadLE16(firstSector, Boot::SectorsPerFat16) == 0;
    return fat32 ? "FAT32" : "FAT";
}

void TFATAnalyser::BuildBootSector(std::span<std::byte> record) const {
    if (record.size() < Boot::RecordBytes) {
        return;
    }
    std::fill_n(record.begin(), Boot::RecordBytes, std::byte{0});
    auto put16 = [&](size_t at, uint32_t v) { PutLE(record, at, v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { PutLE(record, at, v, 4); };
    put16(Boot::BytesPerSector, VolumeSectorBytes);
    record[Boot::SectorsPerCluster] = static_cast<std::byte>(SectorsPerCluster & 0xFF);
    put16(Boot::ReservedSectors, 1);
    record[Boot::NumberOfFats] = static_cast<std::byte>(FATCopies);
    put16(Boot::RootEntryCount, 0);
    if (FATType == Fat32) {
        put16(Boot::SectorsPerFat16, 0);
        put32(Boot::SectorsPerFat32, SectorsPerFAT);
    } else {
        put16(Boot::SectorsPerFat16, SectorsPerFAT & 0xFFFF);
    }
    constexpr size_t MediaByte = 21;
    const bool removable = Device != nullptr && (Device->MediaFlags & 1) != 0;
    record[MediaByte] = static_cast<std::byte>(removable ? 0xF0 : 0xF8);
    // A record that knows no cluster limit knows no size: both size fields stay 0, and the
    // drive opens it as reaching to the device's end (see TOpenEnd).
    const uint64_t total =
        uint64_t{ClusterLimit} * SectorsPerCluster + 1 + uint64_t{FATCopies} * SectorsPerFAT;
    const bool sized = ClusterLimit != OpenClusterLimit && total <= 0xFFFFFFFFu;
    if (sized && total <= 0xFFFF) {
        put16(Boot::TotalSectors16, static_cast<uint32_t>(total));
    } else if (sized) {
        put32(Boot::TotalSectors32, static_cast<uint32_t>(total));
    }
    if (FATType == Fat32) {
        put32(Boot::RootCluster32, RootCluster);
    }
}

uint64_t TFATAnalyser::ClustersWithin(uint64_t fatEntries, uint64_t dataStart) const {
    // The clusters the FAT has entries for (its first two name none), as far as the device
    // reaches.
    const uint64_t onDevice = Device->TotalSectors > dataStart && SectorsPerCluster != 0
                                  ? (Device->TotalSectors - dataStart) / SectorsPerCluster
                                  : 0;
    return std::min(fatEntries > 2 ? fatEntries - 2 : 0, onDevice);
}

uint32_t TFATAnalyser::PlaceFat32Volume(std::span<std::byte> record) const {
    // The reserved sectors before the first FAT hold the FSInfo sector at the volume's
    // sector 1 (and its copy six sectors on): the lowest one found tells where the volume
    // starts. Without it, 32 reserved sectors, what every FAT32 formatter writes.
    constexpr uint32_t DefaultReserved = 32;
    constexpr uint32_t MaxReserved = 64;
    auto reserved = static_cast<uint32_t>(std::min<uint64_t>(DefaultReserved, FATStart));
    std::vector<std::byte> sector(std::max<size_t>(VolumeSectorBytes, Device->BytesPerSector));
    // The boot sector one before an FSInfo sector must lie on the device: back < FATStart.
    for (uint32_t back = 2; back <= MaxReserved && back < FATStart; ++back) {
        const uint64_t at = FATStart - back;
        if (Device->ReadSectors(at, 1, false, sector.data()) &&
            LoadLE32(sector, 0) == 0x41615252u && LoadLE32(sector, 484) == 0x61417272u) {
            reserved = back + 1; // the boot sector lies one before the FSInfo sector
        }
    }
    const uint64_t clusters =
        ClustersWithin(uint64_t{SectorsPerFAT} * (VolumeSectorBytes / 4),
                       uint64_t{FATStart} + uint64_t{FATCopies} * SectorsPerFAT);
    constexpr uint64_t MinFat32Clusters = 65525;
    if (clusters < MinFat32Clusters) {
        return 1; // no FAT32 volume this program could place: the open record stays
    }
    const uint64_t total =
        reserved + uint64_t{FATCopies} * SectorsPerFAT + clusters * SectorsPerCluster;
    PutLE(record, Boot::ReservedSectors, reserved, 2);
    PutLE(record, Boot::TotalSectors16, 0, 2);
    PutLE(record, Boot::TotalSectors32, std::min<uint64_t>(total, 0xFFFFFFFFu), 4);
    Log().Write("rebuilt FAT32 volume starts at sector " + std::to_string(FATStart - reserved) +
                    " (" + std::to_string(reserved) + " reserved sectors) and holds " +
                    std::to_string(total) + " sectors",
                1);
    return reserved;
}

uint32_t TFATAnalyser::LikelyReservedSectors() const {
    constexpr uint32_t MaxReserved = 64;
    constexpr uint32_t AlignedStart = 2048;
    const auto most = static_cast<uint32_t>(std::min<uint64_t>(MaxReserved, FATStart));
    for (uint32_t reserved = 1; reserved <= most; ++reserved) {
        if ((FATStart - reserved) % AlignedStart == 0) {
            return reserved;
        }
    }
    // mkfs.fat pads the reserved sectors so that the data starts on a cluster boundary.
    const uint64_t fatsAndRoot = DataStart > FATStart ? DataStart - FATStart : 0;
    for (uint32_t reserved = 1; reserved <= most && SectorsPerCluster != 0; ++reserved) {
        if ((reserved + fatsAndRoot) % SectorsPerCluster == 0) {
            return reserved;
        }
    }
    return 1;
}

uint32_t TFATAnalyser::FitToPartition(std::span<std::byte> record, uint64_t partitionStart,
                                      uint64_t partitionSectors) const {
    const auto reserved = static_cast<uint32_t>(FATStart - partitionStart);
    const uint32_t oldReserved = LoadLE16(record, Boot::ReservedSectors);
    const uint32_t total16 = LoadLE16(record, Boot::TotalSectors16);
    const uint64_t placed = total16 != 0 ? total16 : LoadLE32(record, Boot::TotalSectors32);
    // The FATs may have room for a few more clusters than the partition holds.
    const uint64_t total = std::min<uint64_t>(placed - oldReserved + reserved, partitionSectors);
    PutLE(record, Boot::ReservedSectors, reserved, 2);
    const bool small = total <= 0xFFFF && FATType != Fat32;
    PutLE(record, Boot::TotalSectors16, small ? total : 0, 2);
    PutLE(record, Boot::TotalSectors32, small ? 0 : total, 4);
    Log().Write("rebuilt volume fills its partition from sector " + std::to_string(partitionStart) +
                    ": " + std::to_string(reserved) + " reserved sectors, " +
                    std::to_string(total) + " sectors",
                1);
    return reserved;
}

uint32_t TFATAnalyser::PlaceFixedRootVolume(std::span<std::byte> record) const {
    // The reserved sectors as formatters lay them out, as the FAT tells nothing of them;
    // the root folder fills the sectors from the FATs' end to the data.
    const uint32_t Reserved = LikelyReservedSectors();
    const uint64_t rootStart = uint64_t{FATStart} + uint64_t{FATCopies} * SectorsPerFAT;
    const uint64_t rootSectors = DataStart > rootStart ? DataStart - rootStart : 0;
    const uint64_t clusters =
        ClustersWithin(FATType == Fat16 ? uint64_t{SectorsPerFAT} * (VolumeSectorBytes / 2)
                                        : uint64_t{SectorsPerFAT} * VolumeSectorBytes * 2 / 3,
                       DataStart);
    const uint64_t total =
        Reserved + uint64_t{FATCopies} * SectorsPerFAT + rootSectors + clusters * SectorsPerCluster;
    PutLE(record, Boot::ReservedSectors, Reserved, 2);
    PutLE(record, Boot::RootEntryCount,
          std::min<uint64_t>(rootSectors * (VolumeSectorBytes / 32), 0xFFFF), 2);
    PutLE(record, Boot::TotalSectors16, total <= 0xFFFF ? total : 0, 2);
    PutLE(record, Boot::TotalSectors32,
          total <= 0xFFFF ? 0 : std::min<uint64_t>(total, 0xFFFFFFFFu), 4);
    Log().Write("rebuilt FAT" + std::string(FATType == Fat16 ? "16" : "12") +
                    " volume: FATs from sector " + std::to_string(FATStart) + " (" +
                    std::to_string(FATCopies) + " of " + std::to_string(SectorsPerFAT) +
                    " sectors), root folder in " + std::to_string(rootSectors) +
                    " sectors, data from sector " + std::to_string(DataStart) + ", " +
                    std::to_string(total) + " sectors",
                1);
    return Reserved;
}

} // namespace tw::fat
