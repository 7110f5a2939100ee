/*
 * Reads exFAT's on-disk structures from raw byte spans: it recognises and checks a boot sector,
 * computes and verifies the boot-region and up-case checksums, expands the compressed up-case
 * table, and decodes file entry sets. ParseExFatBootSector fills a layout and hands it to
 * LayoutError, whose first failing rule becomes the parse error. BootRegionChecksumHolds
 * recomputes the sum with BootRegionChecksum and compares it with every word of sector 11.
 * DecodeEntrySet sizes the records with EntrySetRecords, checks the record types, then verifies
 * the stored sum with EntrySetChecksum before reading any field.
 */
#include "format/exfat_format.h"

#include "platform/little_endian.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tw::fat::exfat {

namespace {

/// The format's 32-bit checksums (boot region, up-case table): rotated right, then added.
uint32_t AddToChecksum(uint32_t checksum, uint32_t byte) {
    // Rotates right by one bit, then adds the byte. For example, checksum 3 with byte 5 gives
    // 0x80000000 + 1 + 5 = 0x80000006.
    return ((checksum & 1) != 0 ? 0x80000000u : 0u) + (checksum >> 1) + byte;
}

using platform::LoadLE16;
using platform::LoadLE32;
using platform::LoadLE64;

// Shorter spans are refused, since the boot signature sits at bytes 510 and 511.
constexpr size_t SectorBytes = 512;
// Together with BootField::MustBeZero this spans bytes 11 through 63.
constexpr size_t MustBeZeroBytes = 53;
// Offset of the PercentInUse byte in the boot sector.
constexpr size_t PercentInUse = 112;
/// The FAT marks clusters from 0xFFFFFFF7 on as bad or as chain ends, so no cluster can carry
/// a higher number than 0xFFFFFFF6.
constexpr uint32_t MaxClusterCount = 0xFFFFFFF5;
/// The Main and Backup Boot regions come before any FAT.
constexpr uint32_t MinFatOffset = 2 * BootRegionSectors;

/// File entry fields.
namespace FileField {
// Byte offsets within the set's first record, the file entry.
constexpr size_t SecondaryCount = 1;
constexpr size_t SetChecksum = 2;
constexpr size_t Attributes = 4;
constexpr size_t Created = 8;
constexpr size_t Modified = 12;
constexpr size_t Accessed = 16;
constexpr size_t Modified10ms = 21;
constexpr size_t ModifiedUtcOffset = 23;
} // namespace FileField

/// Stream extension fields.
namespace StreamField {
// Byte offsets within the set's second record, the stream extension.
constexpr size_t Flags = 1;
constexpr size_t NameLength = 3;
constexpr size_t ValidDataLength = 8;
constexpr size_t FirstCluster = 20;
constexpr size_t DataLength = 24;
} // namespace StreamField

// Bits of the stream extension's Flags byte.
constexpr uint8_t AllocationPossible = 0x01;
constexpr uint8_t NoFatChain = 0x02;
/// Type bit of every secondary entry (stream extension, name, vendor entries).
constexpr uint8_t SecondaryCategory = 0x40;
// Each name record holds 15 UTF-16 units in bytes 2 through 31.
constexpr size_t NameOffset = 2;
constexpr size_t NameUnitsPerRecord = 15;
// A stream extension and at least one name record; MaxSecondaryCount allows 18.
constexpr size_t MinSecondaryCount = 2;
constexpr size_t MaxSecondaryCount = MaxSetRecords - 1;

uint8_t ByteAt(std::span<const std::byte> b, size_t at) {
    return std::to_integer<uint8_t>(b[at]);
}

uint8_t TypeOf(std::span<const std::byte> records, size_t record) {
    return ByteAt(records, record * RecordBytes);
}

std::string LayoutError(const TExFatLayout& l) {
    if (l.BytesPerSectorShift < 9 || l.BytesPerSectorShift > 12) {
        return "a sector size shift of " + std::to_string(l.BytesPerSectorShift) +
               ", outside 9 to 12";
    }
    // With 512-byte sectors (shift 9) the cluster shift may reach 16: 2^9 · 2^16 = 2^25 bytes,
    // which is 32 MiB.
    if (l.SectorsPerClusterShift > 25 - l.BytesPerSectorShift) {
        return "clusters of 2^" + std::to_string(l.SectorsPerClusterShift) + " sectors of " +
               std::to_string(l.BytesPerSector()) + " bytes, over 32 MiB";
    }
    if (l.NumberOfFats != 1 && l.NumberOfFats != 2) {
        return std::to_string(l.NumberOfFats) + " FATs";
    }
    if (l.FatOffset < MinFatOffset) {
        return "the FAT starts at sector " + std::to_string(l.FatOffset) +
               ", inside the boot regions";
    }
    if (l.FatLength == 0) {
        return "the FAT has no sectors";
    }
    // Widened to 64 bits so that two long FATs cannot wrap the sum.
    if (l.ClusterHeapOffset < uint64_t{l.FatOffset} + uint64_t{l.FatLength} * l.NumberOfFats) {
        return "the cluster heap starts inside the FATs";
    }
    if (l.ClusterCount == 0) {
        return "the cluster heap has no clusters";
    }
    if (l.ClusterCount > MaxClusterCount) {
        return "more clusters than a FAT can number";
    }
    // Both terms stay below 2^49, so the sum cannot wrap.
    const uint64_t heapEnd =
        uint64_t{l.ClusterHeapOffset} + (uint64_t{l.ClusterCount} << l.SectorsPerClusterShift);
    // Both sides count sectors.
    if (heapEnd > l.VolumeLength) {
        return "the cluster heap reaches past the volume's end";
    }
    // Each FAT has a 32-bit entry for every cluster and for the two reserved ones before them.
    const uint64_t fatBytes = (uint64_t{l.ClusterCount} + 2) * 4;
    // For example, 1000 clusters need 1002 · 4 = 4008 bytes, so a FAT of 7 sectors of 512 bytes is
    // refused and 8 is enough.
    if (uint64_t{l.FatLength} * l.BytesPerSector() < fatBytes) {
        return "the FAT is too short for its " + std::to_string(l.ClusterCount) + " clusters";
    }
    // Cluster numbers run from 2 to ClusterCount + 1.
    if (l.RootCluster < 2 || uint64_t{l.RootCluster} > uint64_t{l.ClusterCount} + 1) {
        return "the root folder starts at cluster " + std::to_string(l.RootCluster) +
               ", outside the cluster heap";
    }
    // An empty string means the layout passed every rule; TExFatParse::Ok tests for it.
    return {};
}

} // namespace

bool IsExFatBootSector(std::span<const std::byte> sector) {
    if (sector.size() < SectorBytes) {
        return false;
    }
    // The size minus 1 drops the terminator, so exactly 8 bytes are compared.
    constexpr char Name[] = "EXFAT   ";
    if (std::memcmp(sector.data() + BootField::FileSystemName, Name, sizeof Name - 1) != 0) {
        return false;
    }
    if (LoadLE16(sector, BootField::BootSignature) != 0xAA55) {
        return false;
    }
    // The size check above keeps bytes 11 through 63 inside the span.
    const auto zeros = sector.subspan(BootField::MustBeZero, MustBeZeroBytes);
    return std::all_of(zeros.begin(), zeros.end(), [](std::byte b) { return b == std::byte{0}; });
}

TExFatParse ParseExFatBootSector(std::span<const std::byte> sector) {
    TExFatParse parse;
    if (sector.size() < SectorBytes) {
        parse.Error = "the boot sector is cut short";
        return parse;
    }
    TExFatLayout& l = parse.Layout;
    // Every field is stored even when LayoutError later rejects the layout.
    l.VolumeLength = LoadLE64(sector, BootField::VolumeLength);
    l.FatOffset = LoadLE32(sector, BootField::FatOffset);
    l.FatLength = LoadLE32(sector, BootField::FatLength);
    l.ClusterHeapOffset = LoadLE32(sector, BootField::ClusterHeapOffset);
    l.ClusterCount = LoadLE32(sector, BootField::ClusterCount);
    l.RootCluster = LoadLE32(sector, BootField::FirstClusterOfRoot);
    l.SerialNumber = LoadLE32(sector, BootField::VolumeSerialNumber);
    l.VolumeFlags = LoadLE16(sector, BootField::VolumeFlags);
    l.BytesPerSectorShift = ByteAt(sector, BootField::BytesPerSectorShift);
    l.SectorsPerClusterShift = ByteAt(sector, BootField::SectorsPerClusterShift);
    l.NumberOfFats = ByteAt(sector, BootField::NumberOfFats);
    parse.Error = LayoutError(l);
    return parse;
}

uint32_t BootRegionChecksum(std::span<const std::byte> region, uint32_t bytesPerSector) {
    // Clamped to the span, so a short region is summed only as far as it reaches; with 512-byte
    // sectors this covers 11 · 512 = 5632 bytes.
    const size_t bytes = std::min(region.size(), size_t{bytesPerSector} * (BootRegionSectors - 1));
    uint32_t checksum = 0;
    for (size_t i = 0; i < bytes; ++i) {
        // VolumeFlags and PercentInUse change while the volume is in use; the checksum
        // sector is written only when the boot region itself is.
        if (i == BootField::VolumeFlags || i == BootField::VolumeFlags + 1 || i == PercentInUse) {
            continue;
        }
        checksum = AddToChecksum(checksum, ByteAt(region, i));
    }
    return checksum;
}

uint32_t UpCaseTableChecksum(std::span<const std::byte> table) {
    uint32_t checksum = 0;
    for (const std::byte b : table) {
        checksum = AddToChecksum(checksum, std::to_integer<uint32_t>(b));
    }
    return checksum;
}

std::vector<char16_t> DecodeUpCaseTable(std::span<const std::byte> table) {
    constexpr size_t Units = size_t{1} << 16;
    std::vector<char16_t> upper(Units);
    for (size_t i = 0; i < Units; ++i) {
        // Every unit starts out mapped to itself, so units the table never reaches keep their
        // identity.
        upper[i] = static_cast<char16_t>(i);
    }
    size_t unit = 0;
    for (size_t at = 0; at + 2 <= table.size(); at += 2) {
        const uint16_t value = LoadLE16(table, at);
        // A 0xFFFF in the final two bytes has no length after it and is stored as an ordinary
        // mapping. For example, bytes FF FF 10 00 skip 16 units.
        if (value == 0xFFFF && at + 4 <= table.size()) {
            // A run of units that are their own upper case: they stay as they are.
            at += 2;
            unit += LoadLE16(table, at);
        } else {
            // A run can leave the unit index at exactly 65,536, so writes from there on are
            // dropped.
            if (unit < Units) {
                upper[unit] = static_cast<char16_t>(value);
            }
            ++unit;
        }
        // Ending exactly at 65,536 is a full table; going past it makes the whole table fail.
        if (unit > Units) {
            return {};
        }
    }
    return upper;
}

bool BootRegionChecksumHolds(std::span<const std::byte> region, uint32_t bytesPerSector) {
    // The checksum sector is compared one 32-bit word at a time, and all 12 sectors must be
    // present.
    if (bytesPerSector == 0 || bytesPerSector % 4 != 0 ||
        region.size() < size_t{bytesPerSector} * BootRegionSectors) {
        return false;
    }
    const uint32_t checksum = BootRegionChecksum(region, bytesPerSector);
    // Sector 11, the checksum sector.
    const auto sector =
        region.subspan(size_t{bytesPerSector} * (BootRegionSectors - 1), bytesPerSector);
    for (size_t at = 0; at < sector.size(); at += 4) {
        if (LoadLE32(sector, at) != checksum) {
            return false;
        }
    }
    return true;
}

size_t EntrySetRecords(std::span<const std::byte> record) {
    if (record.size() < 2) {
        return 0;
    }
    const uint8_t type = ByteAt(record, 0);
    // Setting the in-use bit maps a deleted 0x05 onto 0x85, so live and deleted file entries both
    // pass and every other type fails.
    if ((type | EntryType::InUse) != EntryType::File) {
        return 0;
    }
    const size_t secondaries = ByteAt(record, FileField::SecondaryCount);
    if (secondaries < MinSecondaryCount || secondaries > MaxSecondaryCount) {
        return 0;
    }
    return 1 + secondaries;
}

uint16_t EntrySetChecksum(std::span<const std::byte> records) {
    if (records.empty()) {
        return 0;
    }
    // Deleting a set clears only the type bytes' in-use bits and leaves the checksum as it
    // was computed over the live set.
    const bool deleted = (ByteAt(records, 0) & EntryType::InUse) == 0;
    uint16_t checksum = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        // The set's own checksum field, bytes 2 and 3 of the file entry, is left out.
        if (i == FileField::SetChecksum || i == FileField::SetChecksum + 1) {
            continue;
        }
        uint8_t byte = ByteAt(records, i);
        // Index 0 of each 32-byte record is its type byte.
        if (deleted && i % RecordBytes == 0) {
            byte |= EntryType::InUse;
        }
        // The same rotate-and-add as AddToChecksum, in 16 bits.
        checksum =
            static_cast<uint16_t>(((checksum & 1) != 0 ? 0x8000u : 0u) + (checksum >> 1) + byte);
    }
    return checksum;
}

std::optional<TEntrySet> DecodeEntrySet(std::span<const std::byte> records) {
    const size_t count = EntrySetRecords(records);
    // The span must hold the whole set and nothing more.
    if (count == 0 || records.size() != count * RecordBytes) {
        return std::nullopt;
    }
    const uint8_t inUse = TypeOf(records, 0) & EntryType::InUse;
    // Each secondary type as the set's state writes it: all live, or all deleted.
    const auto typeAs = [inUse](uint8_t liveType) {
        return static_cast<uint8_t>((liveType & ~EntryType::InUse) | inUse);
    };
    const auto stream = records.subspan(RecordBytes, RecordBytes);
    if (TypeOf(records, 1) != typeAs(EntryType::StreamExtension)) {
        return std::nullopt;
    }
    const size_t nameLength = ByteAt(stream, StreamField::NameLength);
    // Rounds up: a 20-unit name needs 2 name records.
    const size_t nameRecords = (nameLength + NameUnitsPerRecord - 1) / NameUnitsPerRecord;
    // The stream and the name records must fit within the set's count.
    if (nameLength == 0 || 2 + nameRecords > count) {
        return std::nullopt;
    }
    for (size_t r = 2; r < count; ++r) {
        const uint8_t type = TypeOf(records, r);
        // Records past the name records may be any secondary type, but they must share the file
        // entry's in-use state.
        const bool fits = r < 2 + nameRecords ? type == typeAs(EntryType::FileName)
                                              : (type & SecondaryCategory) != 0 &&
                                                    (type & EntryType::InUse) == inUse;
        if (!fits) {
            return std::nullopt;
        }
    }
    if (LoadLE16(records, FileField::SetChecksum) != EntrySetChecksum(records)) {
        return std::nullopt;
    }

    TEntrySet set;
    set.Deleted = inUse == 0;
    const uint8_t flags = ByteAt(stream, StreamField::Flags);
    set.Contiguous = (flags & NoFatChain) != 0;
    set.FirstCluster = LoadLE32(stream, StreamField::FirstCluster);
    set.DataLength = LoadLE64(stream, StreamField::DataLength);
    set.ValidDataLength = LoadLE64(stream, StreamField::ValidDataLength);
    if (set.ValidDataLength > set.DataLength) {
        return std::nullopt;
    }
    // Without AllocationPossible the stream may name no cluster and no length.
    if ((flags & AllocationPossible) == 0 && (set.FirstCluster != 0 || set.DataLength != 0)) {
        return std::nullopt;
    }

    // Sized for the largest count the one-byte name length can give.
    std::array<uint16_t, 255> units{};
    for (size_t u = 0; u < nameLength; ++u) {
        // For example, unit 17 is read from record 3 at byte 3 · 32 + 2 + 2 · 2 = 102.
        const size_t record = 2 + u / NameUnitsPerRecord;
        units[u] =
            LoadLE16(records, record * RecordBytes + NameOffset + 2 * (u % NameUnitsPerRecord));
    }
    // A name whose first unit is zero is refused.
    if (units[0] == 0) {
        return std::nullopt;
    }
    // Only the first nameLength units are converted; the padding left in the last record is
    // ignored.
    set.Name = platform::Utf16ToUtf8(std::span<const uint16_t>(units.data(), nameLength));

    set.Attributes = LoadLE16(records, FileField::Attributes);
    set.Created = LoadLE32(records, FileField::Created);
    set.Modified = LoadLE32(records, FileField::Modified);
    set.Accessed = LoadLE32(records, FileField::Accessed);
    set.Modified10ms = ByteAt(records, FileField::Modified10ms);
    set.ModifiedUtcOffset = ByteAt(records, FileField::ModifiedUtcOffset);
    return set;
}

uint64_t FolderClusters(uint64_t dataLength, uint64_t clusterBytes) {
    // A zero cluster size answers one cluster instead of dividing by zero.
    if (clusterBytes == 0) {
        return 1;
    }
    const uint64_t bytes = std::min(dataLength, MaxFolderBytes);
    // Rounds up with a floor of one cluster: 5000 bytes in clusters of 4096 gives 2, and a zero
    // length gives 1.
    return std::max<uint64_t>(1, (bytes + clusterBytes - 1) / clusterBytes);
}

} // namespace tw::fat::exfat
