#include "fat/fat_choice.h"

#include "devices/custom_drive.h"
#include "fat/fat_drive.h"

#include <algorithm>

namespace tw::fat {

namespace {

/// The item, or a folder above it, is deleted or lost, or is the "Lost" category itself.
bool HasChainlessAncestry(const devices::TCustomItem& item) {
    const devices::TCustomDirectory* lost = item.Drive ? item.Drive->LostDir.get() : nullptr;
    for (const devices::TCustomItem* at = &item; at; at = at->Parent) {
        if ((at->Status & (devices::StatusDeleted | devices::StatusLost)) != 0 || at == lost) {
            return true;
        }
    }
    return false;
}

} // namespace

uint8_t DefaultFATChoice(const TFATdrive& drive, std::span<const devices::TCustomItem* const> items,
                         bool deletedMode) {
    if (deletedMode ||
        std::any_of(items.begin(), items.end(), [](const devices::TCustomItem* item) {
            return item && HasChainlessAncestry(*item);
        })) {
        return 0;
    }
    return std::min(drive.FATInUse, drive.NumberOfFATs());
}

} // namespace tw::fat
