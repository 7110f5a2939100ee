#pragma once

#include <cstdint>
#include <span>

namespace tw::devices {
class TCustomItem;
}

namespace tw::fat {

class TFATdrive;

/// Where an item comes from, as far as its bytes are concerned.
enum class TItemStatus : uint8_t { isLive, isDeleted, isLost };

/// "Lost" for an item the lost-data search found (or one inside such a folder, or the "Lost"
/// category itself), "deleted" for a deleted item or one inside a deleted folder, else live.
[[nodiscard]] TItemStatus StatusOf(const devices::TCustomItem& item);
/// "live", "deleted" or "lost".
[[nodiscard]] const char* StatusText(TItemStatus status);

/// The FAT choice offered first for reading or saving items: "no FAT (consecutive)" (0) when
/// they are shown under "Deleted" or when any of them, or a folder above it, is deleted or
/// lost, wherever it is shown ("Searched" too): deleting freed the chain, and nothing
/// allocated a lost item's. Live items follow the drive's FAT in use, bounded by its copies.
[[nodiscard]] uint8_t DefaultFATChoice(const TFATdrive& drive,
                                       std::span<const devices::TCustomItem* const> items,
                                       bool deletedMode);

} // namespace tw::fat
