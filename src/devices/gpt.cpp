/*
 * Reads a GUID partition table. The header at sector 1 is tried first, and the one at the device's
 * last sector only when that fails. ReadHeaderAt accepts a header only when its signature, size,
 * CRC and own-sector field agree and its entry array fits on the device and passes its CRC. It
 * then keeps the basic-data and EFI-system entries in table order. HasProtectiveEntry checks only
 * the type bytes of sector 0, so that DetectDrives can decide whether to try this reader first.
 */
#include "devices/gpt.h"

#include "devices/device.h"
#include "platform/crc32.h"
#include "platform/little_endian.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tw::devices {

namespace {

using platform::LoadLE16;
using platform::LoadLE32;
using platform::LoadLE64;

constexpr size_t SectorBytes = 512;
// Caps the entries and entry sizes the header may claim, which bounds the array read: at most 1024
// × 4096 bytes.
constexpr uint64_t MaxEntries = 1024;
constexpr uint32_t MinEntryBytes = 128;
constexpr uint32_t MaxEntryBytes = 4096;

/// The partition types whose volumes may be FAT, as GUIDs lie on the disk (the first three
/// fields little-endian).
constexpr std::array<uint8_t, 16> BasicDataType = {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44,
                                                   0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};
constexpr std::array<uint8_t, 16> EfiSystemType = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                                   0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};

bool IsType(std::span<const std::byte> entry, const std::array<uint8_t, 16>& type) {
    return std::memcmp(entry.data(), type.data(), type.size()) == 0;
}

/// The entry's name: UTF-16 code units up to the first 0, as UTF-8.
std::string EntryName(std::span<const std::byte> entry) {
    // The name field starts at byte 56 of the entry; 36 code units fill it, and the size check in
    // the loop keeps reads inside a shorter span.
    std::array<uint16_t, 36> units{};
    for (size_t i = 0; i < units.size() && 56 + 2 * i + 1 < entry.size(); ++i) {
        units[i] = LoadLE16(entry, 56 + 2 * i);
    }
    return platform::Utf16ToUtf8(units);
}

/// The header at sector and its entry array, when both pass their CRCs and name sectors on
/// the device; Found false otherwise.
TGptTable ReadHeaderAt(TDevice& device, uint64_t sector) {
    TGptTable table;
    // The table counts in the device's own sectors, of 512 bytes or more.
    const size_t sectorBytes = std::max<size_t>(SectorBytes, device.BytesPerSector);
    std::vector<std::byte> header(sectorBytes);
    if (sector >= device.TotalSectors || !device.ReadSectors(sector, 1, false, header.data()) ||
        std::memcmp(header.data(), "EFI PART", 8) != 0) {
        return table;
    }
    const auto headerBytes = LoadLE32(header, 12);
    // The header must be at least 92 bytes and fit in the one sector read, so the CRC runs only
    // over bytes held in the buffer.
    if (headerBytes < 92 || headerBytes > sectorBytes) {
        return table;
    }
    std::vector<std::byte> zeroed(header.begin(), header.begin() + headerBytes);
    // The CRC is computed with its own field at bytes 16 to 19 set to zero. Its own-sector field
    // must name the sector read, so a header found at a sector where it doesn't belong is refused.
    std::fill_n(zeroed.begin() + 16, 4, std::byte{0});
    if (platform::Crc32(zeroed) != LoadLE32(header, 16) || LoadLE64(header, 24) != sector) {
        return table;
    }
    const uint64_t entriesAt = LoadLE64(header, 72);
    const uint64_t count = LoadLE32(header, 80);
    const auto entryBytes = LoadLE32(header, 84);
    if (count == 0 || count > MaxEntries || entryBytes < MinEntryBytes ||
        entryBytes > MaxEntryBytes || entryBytes % 8 != 0) {
        return table;
    }
    const uint64_t arrayBytes = count * entryBytes;
    // Rounds up to whole sectors. Example: 128 entries of 128 bytes make 16384 bytes, 32 sectors
    // of 512. The check is written as a subtraction so entriesAt plus arraySectors cannot
    // overflow.
    const uint64_t arraySectors = (arrayBytes + sectorBytes - 1) / sectorBytes;
    if (entriesAt >= device.TotalSectors || arraySectors > device.TotalSectors - entriesAt) {
        return table;
    }
    std::vector<std::byte> entries(arraySectors * sectorBytes);
    if (!device.ReadSectors(entriesAt, static_cast<uint32_t>(arraySectors), false,
                            entries.data()) ||
        platform::Crc32(std::span<const std::byte>(entries).first(arrayBytes)) !=
            LoadLE32(header, 88)) {
        return table;
    }
    table.Found = true;
    for (uint64_t i = 0; i < count; ++i) {
        const auto entry = std::span<const std::byte>(entries).subspan(i * entryBytes, entryBytes);
        if (!IsType(entry, BasicDataType) && !IsType(entry, EfiSystemType)) {
            continue;
        }
        const uint64_t first = LoadLE64(entry, 32);
        const uint64_t last = LoadLE64(entry, 40);
        // First and last are both inclusive: 2048 to 4095 gives 2048 sectors.
        if (last < first) {
            continue;
        }
        table.Partitions.push_back({first, last - first + 1, EntryName(entry)});
    }
    return table;
}

} // namespace

bool HasProtectiveEntry(std::span<const std::byte> mbr) {
    // A span shorter than 512 bytes, or one without the signature, is never taken as an MBR.
    if (mbr.size() < SectorBytes || std::to_integer<uint8_t>(mbr[510]) != 0x55 ||
        std::to_integer<uint8_t>(mbr[511]) != 0xAA) {
        return false;
    }
    for (int e = 0; e < 4; ++e) {
        if (std::to_integer<uint8_t>(mbr[446 + 16 * e + 4]) == 0xEE) {
            return true;
        }
    }
    return false;
}

TGptTable ReadGptTable(TDevice& device) {
    TGptTable table = ReadHeaderAt(device, 1);
    // The backup is tried only on a device of more than two sectors, and FromBackup is set only
    // when it was found there.
    if (!table.Found && device.TotalSectors > 2) {
        table = ReadHeaderAt(device, device.TotalSectors - 1);
        table.FromBackup = table.Found;
    }
    return table;
}

} // namespace tw::devices
