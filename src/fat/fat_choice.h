#pragma once

#include <cstdint>
#include <span>

namespace tw::devices {
class TCustomItem;
}

namespace tw::fat {

class TFATdrive;

/// The FAT choice offered first for reading or saving items: "no FAT (consecutive)" (0) when
/// they are shown under "Deleted" or when any of them, or a folder above it, is deleted or
/// lost, wherever it is shown ("Searched" too): deleting freed the chain, and nothing
/// allocated a lost item's. Live items follow the drive's FAT in use, bounded by its copies.
[[nodiscard]] uint8_t DefaultFATChoice(const TFATdrive& drive,
                                       std::span<const devices::TCustomItem* const> items,
                                       bool deletedMode);

} // namespace tw::fat
