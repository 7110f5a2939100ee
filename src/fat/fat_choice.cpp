/*
 * Rates items as live, deleted or lost by walking up from each item through its parents, and picks
 * the FAT offered first: 0 in deleted mode or when any item is not live, otherwise the drive's FAT
 * in use, capped at its number of FATs.
 */
#include "fat/fat_choice.h"

#include "devices/custom_drive.h"
#include "fat/fat_drive.h"

#include <algorithm>

namespace tw::fat {

TItemStatus StatusOf(const devices::TCustomItem& item) {
    const devices::TCustomDirectory* lost = item.Drive ? item.Drive->LostDir.get() : nullptr;
    bool deleted = false;
    // A lost ancestor returns at once, so lost wins over deleted even when a nearer folder is
    // deleted.
    for (const devices::TCustomItem* at = &item; at; at = at->Parent) {
        if ((at->Status & devices::StatusLost) != 0 || at == lost) {
            return TItemStatus::isLost;
        }
        deleted = deleted || at->IsDeleted();
    }
    return deleted ? TItemStatus::isDeleted : TItemStatus::isLive;
}

const char* StatusText(TItemStatus status) {
    switch (status) {
    case TItemStatus::isDeleted:
        return "deleted";
    case TItemStatus::isLost:
        return "lost";
    default:
        return "live";
    }
}

uint8_t DefaultFATChoice(const TFATdrive& drive, std::span<const devices::TCustomItem* const> items,
                         bool deletedMode) {
    if (deletedMode ||
        std::any_of(items.begin(), items.end(), [](const devices::TCustomItem* item) {
            // Null entries in items are skipped.
            return item && StatusOf(*item) != TItemStatus::isLive;
        })) {
        return 0;
    }
    return std::min(drive.FATInUse, drive.NumberOfFATs());
}

} // namespace tw::fat
