#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tw::platform {

/// Little-endian words as every on-disk structure of the program stores them: the 16-, 32-
/// and 64-bit values at byte `at` of a span, or at a raw pointer for the hot loops that decode
/// whole FAT sectors (single loads on little-endian hosts).
inline uint16_t LoadLE16(const unsigned char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint16_t word = 0;
        std::memcpy(&word, p, 2);
        return word;
    } else {
        return static_cast<uint16_t>(p[0] | p[1] << 8);
    }
}

inline uint32_t LoadLE32(const unsigned char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t word = 0;
        std::memcpy(&word, p, 4);
        return word;
    } else {
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
}

inline uint64_t LoadLE64(const unsigned char* p) {
    return LoadLE32(p) | static_cast<uint64_t>(LoadLE32(p + 4)) << 32;
}

inline uint16_t LoadLE16(std::span<const std::byte> b, size_t at) {
    return LoadLE16(reinterpret_cast<const unsigned char*>(b.data() + at));
}

inline uint32_t LoadLE32(std::span<const std::byte> b, size_t at) {
    return LoadLE32(reinterpret_cast<const unsigned char*>(b.data() + at));
}

inline uint64_t LoadLE64(std::span<const std::byte> b, size_t at) {
    return LoadLE64(reinterpret_cast<const unsigned char*>(b.data() + at));
}

} // namespace tw::platform
