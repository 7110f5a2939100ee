#include "platform/sector_ranges.h"

#include <algorithm>

namespace tw::platform {

void TSectorRanges::Add(uint64_t first, uint64_t count) {
    if (count == 0) {
        return;
    }
    uint64_t end = first + std::min(count, UINT64_MAX - first);
    // The range before may reach into this one or touch it: they become one.
    auto it = m_Ranges.upper_bound(first);
    if (it != m_Ranges.begin()) {
        auto before = std::prev(it);
        if (before->second >= first) {
            first = before->first;
            end = std::max(end, before->second);
            it = m_Ranges.erase(before);
        }
    }
    while (it != m_Ranges.end() && it->first <= end) {
        end = std::max(end, it->second);
        it = m_Ranges.erase(it);
    }
    m_Ranges.emplace(first, end);
}

bool TSectorRanges::Overlaps(uint64_t first, uint64_t count) const {
    if (count == 0 || m_Ranges.empty()) {
        return false;
    }
    const uint64_t end = first + std::min(count, UINT64_MAX - first);
    auto it = m_Ranges.lower_bound(end);
    if (it == m_Ranges.begin()) {
        return false;
    }
    --it; // the last range that starts before end
    return it->second > first;
}

} // namespace tw::platform
