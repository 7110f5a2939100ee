#pragma once

#include "fat/volume_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tw::test {

/// What a category lists is evidence, not noise: its files add up to less than the volume
/// holds, and no name carries a control character.
inline void ExpectPlausibleListing(const std::vector<TSeenItem>& items, uint64_t volumeBytes,
                                   const std::string& category) {
    uint64_t total = 0;
    for (const TSeenItem& item : items) {
        total += item.Size;
        const bool control = std::any_of(item.Path.begin(), item.Path.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        EXPECT_FALSE(control) << category << ": " << item.Path;
    }
    EXPECT_LT(total, volumeBytes) << category << " lists more bytes than the volume holds";
}

} // namespace tw::test
