#pragma once

#include <cstdint>
#include <map>

namespace tw::platform {

/// A set of sector numbers kept as disjoint ranges: the sectors of a device that a read
/// delivered as zeros because they could not be read and the read error was ignored. A
/// failing card has few bad areas, each of many sectors, so ranges stay few.
class TSectorRanges {
public:
    /// Adds sectors first .. first + count - 1, merging with the ranges they touch.
    void Add(uint64_t first, uint64_t count);
    /// Some sector of first .. first + count - 1 is in the set.
    [[nodiscard]] bool Overlaps(uint64_t first, uint64_t count) const;
    [[nodiscard]] bool Empty() const { return m_Ranges.empty(); }
    /// The ranges, as first sector to one past the last.
    [[nodiscard]] const std::map<uint64_t, uint64_t>& Ranges() const { return m_Ranges; }
    void Clear() { m_Ranges.clear(); }

private:
    std::map<uint64_t, uint64_t> m_Ranges;
};

} // namespace tw::platform
