#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tw::platform {

/// The CRC-32 of ISO 3309 and IEEE 802.3 (reflected, polynomial 0xEDB88320), which PNG
/// chunks and GUID partition tables carry. UpdateCrc32 goes on from crc over bytes, without
/// the initial and final inversion: start at 0xFFFFFFFF and invert at the end, as Crc32 does.
[[nodiscard]] uint32_t UpdateCrc32(uint32_t crc, std::span<const std::byte> bytes);
[[nodiscard]] uint32_t Crc32(std::span<const std::byte> bytes);

} // namespace tw::platform
