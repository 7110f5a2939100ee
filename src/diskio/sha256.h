#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tw::diskio {

/// SHA-256 (FIPS 180-4), fed piece by piece: the hash a saved file is recorded by, computed
/// while it is written.
class TSha256 {
public:
    TSha256();
    void Add(std::span<const std::byte> bytes);
    /// The digest of everything added, as 64 lower-case hex digits. Ends the hash.
    [[nodiscard]] std::string HexDigest();

private:
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> m_State;
    std::array<uint8_t, 64> m_Block{};
    size_t m_Filled = 0;
    uint64_t m_Length = 0;
};

} // namespace tw::diskio
