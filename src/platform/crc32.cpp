#include "platform/crc32.h"

#include <array>

namespace tw::platform {

namespace {

/// Tables for eight bytes at a time: a picture's chunks are most of its bytes, and a table a
/// byte would make the PNG check the lost-data search's slowest step.
using TCrcTables = std::array<std::array<uint32_t, 256>, 8>;

const TCrcTables& CrcTables() {
    static const TCrcTables tables = [] {
        TCrcTables t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; ++n) {
            for (size_t k = 1; k < 8; ++k) {
                t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
            }
        }
        return t;
    }();
    return tables;
}

} // namespace

uint32_t UpdateCrc32(uint32_t crc, std::span<const std::byte> bytes) {
    const TCrcTables& t = CrcTables();
    size_t i = 0;
    const auto at = [&](size_t k) { return std::to_integer<uint32_t>(bytes[k]); };
    for (; i + 8 <= bytes.size(); i += 8) {
        const uint32_t low = crc ^ (at(i) | at(i + 1) << 8 | at(i + 2) << 16 | at(i + 3) << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
              t[4][low >> 24] ^ t[3][at(i + 4)] ^ t[2][at(i + 5)] ^ t[1][at(i + 6)] ^
              t[0][at(i + 7)];
    }
    for (; i < bytes.size(); ++i) {
        crc = t[0][(crc ^ at(i)) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

uint32_t Crc32(std::span<const std::byte> bytes) {
    return ~UpdateCrc32(0xFFFFFFFFu, bytes);
}

} // namespace tw::platform
