// Whether a sector is part of a FAT, and of which type: the analyser asks it of every sector
// it reads, so ordinary data is turned away by one vectorised pass a type.
#include "fat/fat_analyser.h"
#include "fat/fat_drive.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace tw::fat {

namespace {

/// Media bytes a FAT may start with (0xFF is not one of them).
constexpr std::array<uint8_t, 8> MediaBytes{0xF0, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE};

/// A FAT sector holds more than this many links that continue the link before them.
constexpr uint32_t MinConsecutiveLinks = 16;
/// A link value held by more than this many other entries of a sector is no FAT's.
constexpr uint32_t MaxSameLinkOthers = 4;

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

} // namespace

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

} // namespace tw::fat
