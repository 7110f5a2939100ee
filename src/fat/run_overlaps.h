#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tw::fat {

/// The clusters a deleted file would be read from as a run, and whose file that is.
struct TDeletedRun {
    uint32_t First = 0;
    uint32_t Last = 0;
    /// The first cluster of the file: the run's owner.
    uint32_t Owner = 0;
    /// When the file was last written, as its entry says (date in the high half).
    uint32_t Written = 0;
};

/// The deleted files' runs, cut where any of them starts or ends into stretches that the same
/// runs cover, so that who else claims a cluster is one binary search whatever the runs'
/// lengths and overlaps: a card filled, emptied and filled again leaves runs that overlap
/// many others.
class TRunOverlaps {
public:
    TRunOverlaps() = default;
    /// runs in any order.
    explicit TRunOverlaps(std::vector<TDeletedRun> runs);

    /// The runs, by first cluster.
    [[nodiscard]] const std::vector<TDeletedRun>& Runs() const { return m_Runs; }
    [[nodiscard]] bool Empty() const { return m_Runs.empty(); }
    /// A run of another owner than owner covers cluster; with newerThan, one written later.
    [[nodiscard]] bool Claims(uint64_t cluster, uint32_t owner,
                              std::optional<uint32_t> newerThan = {}) const;
    /// The last cluster of the stretch that holds cluster: every cluster up to it is claimed
    /// alike.
    [[nodiscard]] uint64_t StretchLast(uint64_t cluster) const;

private:
    /// Who covers one stretch: the latest written run, and the latest of the other owners'.
    struct TStretch {
        uint64_t First = 0;
        int64_t LatestWritten = -1;
        uint32_t LatestOwner = 0;
        int64_t LatestOtherWritten = -1;
    };
    /// The first stretch that starts after cluster.
    [[nodiscard]] std::vector<TStretch>::const_iterator StretchAfter(uint64_t cluster) const;
    /// The stretch that holds cluster, or null before the first run.
    [[nodiscard]] const TStretch* StretchOf(uint64_t cluster) const;

    std::vector<TDeletedRun> m_Runs;
    std::vector<TStretch> m_Stretches;
};

} // namespace tw::fat
