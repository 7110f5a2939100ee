#include "fat/fat_analyser.h"

#include "devices/device.h"
#include "devices/drive_list.h"
#include "fat/entry_plausibility.h"
#include "fat/fat_drive.h"
#include "models/log.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tw::fat {

namespace {

/// Media bytes a FAT may start with (0xFF is not one of them).
constexpr std::array<uint8_t, 8> MediaBytes{0xF0, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE};

/// Bytes of the first FAT start sector kept for recognising its copies.
constexpr uint32_t FATStartCompareBytes = 512;
/// A FAT start differing from the first one in fewer bytes than this is a copy of it.
constexpr uint32_t FATCopyMaxDifferences = 16;
/// A FAT sector holds more than this many links that continue the link before them.
constexpr uint32_t MinConsecutiveLinks = 16;
/// A link value held by more than this many other entries of a sector is no FAT's.
constexpr uint32_t MaxSameLinkOthers = 4;
/// ClusterLimit from the first FAT sector on: no cluster number is refused as too large.
constexpr uint32_t OpenClusterLimit = 0xFFFFFFFEu;
/// Entries LooksLikeDirEntries examines: one 512-byte sector of them.
constexpr uint32_t DirTestEntries = 16;
constexpr uint32_t EntryBytes = 32;

constexpr const char* RebuiltDriveName = "DRIVE (without BootSec)";

uint8_t ByteOf(std::span<const std::byte> data, size_t at) {
    return std::to_integer<uint8_t>(data[at]);
}

/// Entries of type fatType that lie wholly inside size bytes.
uint32_t FATEntriesIn(size_t size, uint8_t fatType) {
    switch (fatType) {
    case Fat32:
        return static_cast<uint32_t>(size / 4);
    case Fat16:
        return static_cast<uint32_t>(size / 2);
    default:
        return static_cast<uint32_t>(2 * size / 3);
    }
}

/// The last link value of a FAT type; up to 7 values above it mark bad or reserved clusters.
constexpr uint32_t LastLinkOf(uint8_t fatType) {
    return fatType == Fat12 ? 0xFF0u : fatType == Fat16 ? 0xFFF0u : 0x0FFFFFF0u;
}

/// Entries 0..n-1 of a FAT sector, decoded into out.
template <typename TValue>
void DecodeFATEntries(std::span<const std::byte> data, uint8_t fatType, size_t n,
                      std::vector<TValue>& out) {
    out.resize(n);
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    TValue* v = out.data();
    size_t j = 0;
    switch (fatType) {
    case Fat32:
        for (; j < n; ++j) {
            v[j] = static_cast<TValue>(platform::LoadLE32(p + 4 * j) & 0x0FFFFFFFu);
        }
        break;
    case Fat16:
        for (; j < n; ++j) {
            v[j] = static_cast<TValue>(platform::LoadLE16(p + 2 * j));
        }
        break;
    default:
        // Two entries in every three bytes: the low 12 bits of the word at 3k and the high
        // 12 bits of the word at 3k + 1.
        for (; j + 2 <= n; j += 2) {
            v[j] = static_cast<TValue>(platform::LoadLE16(p + j / 2 * 3) & 0xFFFu);
            v[j + 1] = static_cast<TValue>(platform::LoadLE16(p + j / 2 * 3 + 1) >> 4);
        }
        for (; j < n; ++j) {
            v[j] = static_cast<TValue>(
                TFATAnalyser::GetFATEntry(data, static_cast<uint32_t>(j), Fat12));
        }
        break;
    }
}

/// Whether link v may continue the link before it, judged from its neighbour b alone: b is a
/// link one below v, or b is free or bad (the previous link lies further back), or v is
/// cluster 1 (which continues the start of the walk and every chain end). Branch-free and in
/// the entry's own width, so that the loops below vectorise.
template <typename TValue, uint32_t LastLink> TValue MayContinue(TValue b, TValue v) {
    const TValue one = 1;
    const TValue link = static_cast<TValue>(v - one) < static_cast<TValue>(LastLink);
    const TValue keepsPrevious =
        (b == 0) | (static_cast<TValue>(b - static_cast<TValue>(LastLink + 1)) < TValue{7});
    return link & ((static_cast<TValue>(b + one) == v) | keepsPrevious | (v == one));
}

/// An upper bound of the links among entries from..n-1 that continue the link before them
/// (the run count of PassesAsFAT), from neighbours alone. Ordinary data (text, compressed
/// bytes) has almost no such positions, so this rejects it cheaply. Entry counts stay below
/// 2^16 (sectors hold at most 65535 bytes), so 16-bit sums do for FAT12 and FAT16.
uint32_t CandidateLinks(std::span<const std::byte> data, uint8_t fatType, size_t from, size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const uint32_t first = TFATAnalyser::GetFATEntry(data, static_cast<uint32_t>(from), fatType);
    switch (fatType) {
    case Fat32: {
        uint32_t candidates = first == 1 ? 1 : 0;
        for (size_t j = from + 1; j < n; ++j) {
            candidates += MayContinue<uint32_t, LastLinkOf(Fat32)>(
                platform::LoadLE32(p + 4 * j - 4) & 0x0FFFFFFFu,
                platform::LoadLE32(p + 4 * j) & 0x0FFFFFFFu);
        }
        return candidates;
    }
    case Fat16: {
        uint16_t candidates = first == 1 ? 1 : 0;
        for (size_t j = from + 1; j < n; ++j) {
            candidates += MayContinue<uint16_t, LastLinkOf(Fat16)>(
                static_cast<uint16_t>(platform::LoadLE16(p + 2 * j - 2)),
                static_cast<uint16_t>(platform::LoadLE16(p + 2 * j)));
        }
        return candidates;
    }
    default: {
        thread_local std::vector<uint16_t> entries;
        DecodeFATEntries(data, Fat12, n, entries);
        const uint16_t* v = entries.data();
        uint16_t candidates = first == 1 ? 1 : 0;
        for (size_t j = from + 1; j < n; ++j) {
            candidates += MayContinue<uint16_t, LastLinkOf(Fat12)>(v[j - 1], v[j]);
        }
        return candidates;
    }
    }
}

/// Whether the entries of one sector read as a FAT of the given type: more than 16 links
/// continue the link before them by one cluster, and no link value is held by more than
/// four other entries of the examined range. Only sectors that pass the neighbour bound are
/// walked, and only those that pass the walk are sorted for the duplicate test, so
/// ordinary data costs one vectorised pass a type.
bool PassesAsFAT(std::span<const std::byte> data, uint8_t fatType, bool isStart,
                 std::vector<uint32_t>& values) {
    const size_t n = FATEntriesIn(data.size(), fatType);
    const size_t from = isStart ? 2 : 0;
    if (n <= from + MinConsecutiveLinks ||
        CandidateLinks(data, fatType, from, n) <= MinConsecutiveLinks) {
        return false;
    }
    DecodeFATEntries(data, fatType, n, values);
    const std::span<uint32_t> examined(values.data() + from, n - from);
    uint32_t prev = 0;
    uint32_t count = 0;
    for (const uint32_t v : examined) {
        switch (TFATdrive::ClassifyFATValue(fatType, v)) {
        case FatEndOfChain:
            prev = 0;
            break;
        case FatLink:
            if (v == prev + 1) {
                ++count;
            }
            prev = v;
            break;
        default:
            break;
        }
    }
    if (count <= MinConsecutiveLinks) {
        return false;
    }
    // A link value held by more than MaxSameLinkOthers other entries fails the type.
    std::sort(examined.begin(), examined.end());
    for (size_t i = 0; i < examined.size();) {
        size_t j = i + 1;
        while (j < examined.size() && examined[j] == examined[i]) {
            ++j;
        }
        if (j - i > MaxSameLinkOthers + 1 &&
            TFATdrive::ClassifyFATValue(fatType, examined[i]) == FatLink) {
            return false;
        }
        i = j;
    }
    return true;
}

/// Every byte is 0: compared against zeros by the library's vectorised memcmp, as the lost-
/// drive search asks this of every sector of a mostly empty disk.
bool IsAllZeros(std::span<const std::byte> data) {
    static constexpr std::array<std::byte, 4096> Zeros{};
    for (size_t at = 0; at < data.size(); at += Zeros.size()) {
        const size_t n = std::min(Zeros.size(), data.size() - at);
        if (std::memcmp(data.data() + at, Zeros.data(), n) != 0) {
            return false;
        }
    }
    return true;
}

bool IsLabelLike(const TEntryBytes& e) {
    const uint8_t attributes = AttributesOf(e);
    return attributes != Attribute::LongName && (attributes & Attribute::VolumeLabel) != 0 &&
           LoadLE16(e, Entry::FirstClusterHigh) == 0 && LoadLE16(e, Entry::FirstClusterLow) == 0 &&
           (ByteAt(e, Entry::Name) & 0x40) != 0;
}

} // namespace

void TFATAnalyser::Attach(devices::TDevice& device) {
    Device = &device;
    // One device sector, and never fewer than the bytes a FAT start is compared over.
    FATStartCopy.assign(std::max<size_t>(device.BytesPerSector, FATStartCompareBytes),
                        std::byte{0});
    Reset();
}

void TFATAnalyser::Detach() {
    FATStartCopy.clear();
    FATStartCopy.shrink_to_fit();
}

void TFATAnalyser::Reset() {
    FATStart = 0;
    FATEnd = 0;
    FATCopies = 0;
    SectorsPerFAT = 0;
    FATFound = false;
    DataStartFound = false;
    RootFound = false;
    SectorsPerCluster = 0;
    ClusterLimit = 0;
    FirstDotCluster = 0;
    FirstDotSector = 0;
    DataStart = 0;
    DirRun = 0;
    RootSector = 0;
    RootDirRun = 0;
    RootCluster = 0;
}

const models::TLog& TFATAnalyser::Log() const {
    return Device->Context().Session.Log;
}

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

uint32_t TFATAnalyser::GetFATEntry(std::span<const std::byte> data, uint32_t index,
                                   uint8_t fatType) {
    switch (fatType) {
    case Fat32: {
        const uint64_t at = uint64_t{index} * 4;
        return at + 4 <= data.size() ? LoadLE32(data, at) & 0x0FFFFFFFu : 0;
    }
    case Fat16: {
        const uint64_t at = uint64_t{index} * 2;
        return at + 2 <= data.size() ? LoadLE16(data, at) : 0;
    }
    default: {
        const uint64_t at = uint64_t{index} + index / 2;
        if (at + 2 > data.size()) {
            return 0;
        }
        const uint16_t word = LoadLE16(data, at);
        return (index & 1) != 0 ? word >> 4 : word & 0xFFFu;
    }
    }
}

bool TFATAnalyser::IsFATStart(std::span<const std::byte> data, uint8_t fatType) {
    if (data.size() < 4) {
        return false;
    }
    const uint32_t word32 = LoadLE32(data, 0);
    const uint16_t word16 = LoadLE16(data, 0);
    for (const uint8_t m : MediaBytes) {
        const bool match = fatType == Fat32   ? word32 == 0x0FFFFF00u + m
                           : fatType == Fat16 ? word16 == 0xFF00u + m
                                              : (word16 & 0xFFFu) == 0xF00u + m;
        if (match) {
            return true;
        }
    }
    return false;
}

bool TFATAnalyser::DetectFATSector(std::span<const std::byte> data, uint8_t& fatType,
                                   bool& isStart) {
    // Zeros hold no link of any type; they are common enough on disks to be let through
    // before any decoding.
    if (IsAllZeros(data)) {
        return false;
    }
    // Reused from sector to sector: the search calls this for every sector it reads.
    thread_local std::vector<uint32_t> values;
    for (const uint8_t t : {Fat32, Fat16, Fat12}) {
        const bool start = IsFATStart(data, t);
        if (PassesAsFAT(data, t, start, values)) {
            fatType = t;
            isStart = start;
            return true;
        }
    }
    return false;
}

bool TFATAnalyser::NextDirEntry(std::span<const std::byte> data, TEntryBytes& entry,
                                uint32_t& index) {
    const uint64_t at = uint64_t{index} * EntryBytes;
    if (at + EntryBytes > data.size()) {
        return false;
    }
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), EntryBytes, entry.begin());
    ++index;
    return true;
}

bool TFATAnalyser::IsDotDirectorySector(std::span<const std::byte> data, uint32_t& cluster) {
    TEntryBytes dot{};
    TEntryBytes dotDot{};
    uint32_t index = 0;
    if (!NextDirEntry(data, dot, index) || !NextDirEntry(data, dotDot, index)) {
        return false;
    }
    // Text shaped like dot entries would give the rebuild a cluster from its letters.
    if (!IsPlausibleDotEntry(dot, ".") || !IsPlausibleDotEntry(dotDot, "..")) {
        return false;
    }
    cluster = FirstClusterOf(dot);
    return true;
}

bool TFATAnalyser::LooksLikeShortFolderSector(std::span<const std::byte> data, uint64_t dataBytes,
                                              uint32_t clusterCount) {
    if (data.size() < DirTestEntries * EntryBytes || data[0] == std::byte{0}) {
        return false;
    }
    const TRecordScan scan =
        ScanRecords(data.first(DirTestEntries * EntryBytes), dataBytes, clusterCount);
    return scan.Used >= 2 && scan.ZerosAfter;
}

bool TFATAnalyser::HasSingleVolumeLabel(std::span<const std::byte> data) {
    TEntryBytes entry{};
    uint32_t index = 0;
    int labels = 0;
    while (NextDirEntry(data, entry, index)) {
        if (IsLabelLike(entry) && ++labels > 1) {
            return false;
        }
    }
    return labels == 1;
}

bool TFATAnalyser::LooksLikeDirEntries(std::span<const std::byte> data, uint64_t dataSectorLimit,
                                       uint32_t clusterCount) {
    if (data.size() < DirTestEntries * EntryBytes || data[0] == std::byte{0}) {
        return false;
    }
    TEntryBytes entry{};
    uint32_t index = 0;
    bool longNameRun = false;
    for (uint32_t i = 0; i < DirTestEntries; ++i) {
        (void)NextDirEntry(data, entry, index);
        if (IsLongNameEntry(entry) && LoadLE16(entry, LongEntry::ClusterLow) == 0) {
            if ((ByteAt(entry, LongEntry::Sequence) & 0x40) != 0) {
                longNameRun = true;
            }
            if (longNameRun) {
                continue;
            }
        }
        longNameRun = false;
        if (!IsPlausibleShortEntry(entry, dataSectorLimit, clusterCount)) {
            return false;
        }
    }
    return true;
}

namespace {

/// A sector distance as a 32-bit count: no FAT or cluster number of a volume is larger,
/// and a larger distance between sectors of a hostile disk must not wrap to a small one.
uint32_t Saturated32(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFFu));
}

/// Writes the low bytes of value into record at offset at, little-endian.
void PutLE(std::span<std::byte> record, size_t at, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        record[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
    }
}

} // namespace

uint32_t CountDifferentBytes(std::span<const std::byte> a, std::span<const std::byte> b,
                             uint32_t n) {
    const size_t common = std::min<size_t>({n, a.size(), b.size()});
    // Positions that one of the buffers does not reach count as different.
    uint32_t differences = static_cast<uint32_t>(n - common);
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) {
            ++differences;
        }
    }
    return differences;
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

bool TFATAnalyser::AnalyseSector(devices::TDriveList& drives, uint64_t sector,
                                 std::span<const std::byte> data) {
    uint8_t fatType = FatTypeNone;
    bool isStart = false;
    if (!DataStartFound && DetectFATSector(data, fatType, isStart)) {
        FATFound = true;
        FATType = fatType;
        if (isStart) {
            const size_t kept = std::min<size_t>(FATStartCompareBytes, data.size());
            if (FATStart == 0) {
                FATStart = sector;
                ++FATCopies;
                if (FATStartCopy.size() < FATStartCompareBytes) {
                    FATStartCopy.assign(FATStartCompareBytes, std::byte{0});
                }
                std::copy_n(data.begin(), kept, FATStartCopy.begin());
            } else if (CountDifferentBytes(data, FATStartCopy, FATStartCompareBytes) <
                       FATCopyMaxDifferences) {
                ++FATCopies;
                FATEnd = sector - 1;
                SectorsPerFAT = Saturated32(sector - FATStart);
            }
        }
    }
    if (!FATFound) {
        return false;
    }
    if (ClusterLimit == 0) {
        ClusterLimit = OpenClusterLimit;
    }
    uint32_t dotCluster = 0;
    const bool dot = IsDotDirectorySector(data, dotCluster);
    const bool dir = LooksLikeDirEntries(data, ClusterLimit * 128, ClusterLimit);
    DirRun = dir ? static_cast<uint8_t>(DirRun + 1) : 0;
    // A root folder that holds few entries fills its first sector only partly: its
    // entries up to the end marker, then zeros, are as good a sign.
    const bool shortRoot =
        !dot && !dir &&
        LooksLikeShortFolderSector(data, uint64_t{ClusterLimit} * 128 * 512, ClusterLimit);
    if (!dot && (dir || shortRoot) && HasSingleVolumeLabel(data)) {
        RootFound = true;
        RootSector = sector;
        RootDirRun = DirRun;
    }
    if (dot) {
        DataStartFound = true;
        if (FirstDotCluster == 0) {
            FirstDotCluster = dotCluster;
            FirstDotSector = sector;
        } else if (SectorsPerCluster == 0 && dotCluster > FirstDotCluster) {
            // A second "." naming the same or a lower cluster tells nothing about the cluster
            // size (and would divide by zero): such sectors are passed over, as is a pair
            // whose distance gives less than one sector per cluster.
            const auto spc =
                static_cast<uint16_t>((sector - FirstDotSector) / (dotCluster - FirstDotCluster));
            if (spc != 0) {
                SectorsPerCluster = spc;
                DataStart = sector - (dotCluster - 2) * SectorsPerCluster;
                if (FATEnd == 0) {
                    FATEnd = DataStart - 1;
                    SectorsPerFAT = Saturated32(FATEnd - FATStart + 1);
                }
                Log().Write("FAT startsec: " + std::to_string(FATStart) +
                                ", endsec: " + std::to_string(FATEnd),
                            3);
                Log().Write("data startsec: " + std::to_string(DataStart), 3);
            }
        }
    }
    // A FAT12 or FAT16 volume keeps its root folder in the sectors between its FATs and its
    // data: it is rebuilt with that fixed root.
    const uint64_t fatsEnd = uint64_t{FATStart} + uint64_t{FATCopies} * SectorsPerFAT;
    const bool fixedRoot = FATType != Fat32 && SectorsPerCluster != 0 && FATCopies != 0 &&
                           SectorsPerFAT != 0 && DataStart > fatsEnd;
    if (!fixedRoot && RootFound && SectorsPerCluster != 0) {
        RootFound = (RootSector - DataStart) % SectorsPerCluster <= RootDirRun;
    }
    if (!fixedRoot && (!RootFound || SectorsPerCluster == 0)) {
        return false;
    }

    if (!fixedRoot) {
        RootCluster = Saturated32((RootSector - DataStart) / SectorsPerCluster + 2);
        Log().Write("root clus: " + std::to_string(RootCluster) + "\r", 3);
    }
    if (FATType != Fat32 && !fixedRoot) {
        // The rebuilt record always reads as FAT32: a fixed root directory is not accounted
        // for, so the folders of such a volume may not list. The layout found is kept here.
        Log().Write("rebuilt FAT" + std::string(FATType == Fat16 ? "16" : "12") +
                        " volume read as FAT32: FAT sectors " + std::to_string(FATStart) + ".." +
                        std::to_string(FATEnd) + " (" + std::to_string(FATCopies) +
                        " copies), data from sector " + std::to_string(DataStart) + ", " +
                        std::to_string(SectorsPerCluster) + " sectors per cluster, root sector " +
                        std::to_string(RootSector),
                    1);
    }
    // FATs that lie inside a volume found already are that volume's, not a lost one; a
    // partition whose boot sector could not be read is the volume's place.
    const uint64_t start = FATStart - 1;
    const devices::TCustomDrive* partition = nullptr;
    for (int i = 0; i < drives.Count(); ++i) {
        const devices::TCustomDrive& listed = *drives.Items(i);
        const auto* fat = dynamic_cast<const TFATdrive*>(&listed);
        constexpr uint32_t MaxReserved = 64;
        if (fat && fat->Device == Device && fat->FATType == FatTypeNone && (fat->Flags & 3) == 0 &&
            fat->VolumeStart < FATStart && FATStart - fat->VolumeStart <= MaxReserved) {
            partition = fat;
            continue;
        }
        if (listed.Device == Device && start >= listed.VolumeStart &&
            start < uint64_t{listed.VolumeStart} + listed.VolumeSectors) {
            Log().Write("FATs from sector " + std::to_string(FATStart) +
                            " belong to the volume at sector " +
                            std::to_string(listed.VolumeStart) + "; no drive rebuilt",
                        3);
            Reset();
            return false;
        }
    }
    auto drive = std::make_unique<TFATdrive>(Device->Context().Session);
    BuildBootSector(drive->BootRecord);
    uint32_t reserved = fixedRoot          ? PlaceFixedRootVolume(drive->BootRecord)
                        : FATType == Fat32 ? PlaceFat32Volume(drive->BootRecord)
                                           : 1;
    if (partition) {
        reserved =
            FitToPartition(drive->BootRecord, partition->VolumeStart, partition->VolumeSectors);
    }
    drive->Device = Device;
    drive->Flags = 3;
    drive->BootSector = FATStart - reserved;
    drive->VolumeStart = FATStart - reserved;
    const std::array<std::byte, Boot::RecordBytes> record = drive->BootRecord;
    if (LoadLE16(record, Boot::TotalSectors16) == 0 &&
        LoadLE32(record, Boot::TotalSectors32) == 0) {
        drive->OpenEndedType = FATType;
    }
    (void)drive->ParseBootSector(record, true);
    drive->VolumeSectors = drive->TotalSectors;
    drive->Name += RebuiltDriveName;
    drive->CreateCategories();
    if (partition) {
        drives.Replace(*partition, std::move(drive));
    } else {
        drives.Append(std::move(drive));
    }
    Reset();
    return true;
}

} // namespace tw::fat
