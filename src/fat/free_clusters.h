#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tw::fat {

/// Which clusters one FAT copy leaves free, one bit a cluster, read from the FAT once: the
/// next free cluster after any other is then a scan of 64 clusters a step, not a FAT lookup
/// per cluster.
class TFreeClusters {
public:
    TFreeClusters() = default;
    /// Clusters 2 .. last; isFree answers for each once.
    TFreeClusters(uint64_t last, const std::function<bool(uint64_t)>& isFree);

    [[nodiscard]] bool IsFree(uint64_t cluster) const;
    /// The first free cluster from from on; 0 when none is left.
    [[nodiscard]] uint64_t NextFree(uint64_t from) const;
    /// The highest free cluster; 0 when none is.
    [[nodiscard]] uint64_t LastFree() const { return m_LastFree; }

private:
    uint64_t m_Last = 0;
    uint64_t m_LastFree = 0;
    std::vector<uint64_t> m_Words;
};

} // namespace tw::fat
