/*
 * Sorts the deleted runs, then sweeps once over every cluster where a run starts or ends to cut
 * the cluster line into stretches. For each stretch it keeps the latest-written covering run and
 * the latest one of a different owner. Later queries binary-search these stretches, which are
 * ordered by First because their bounds were sorted.
 */
#include "fat/run_overlaps.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace tw::fat {

TRunOverlaps::TRunOverlaps(std::vector<TDeletedRun> runs) : m_Runs(std::move(runs)) {
    std::sort(m_Runs.begin(), m_Runs.end(),
              [](const TDeletedRun& a, const TDeletedRun& b) { return a.First < b.First; });
    // Every place a run starts or ends after: the stretches begin there.
    std::vector<uint64_t> bounds;
    bounds.reserve(2 * m_Runs.size());
    for (const TDeletedRun& run : m_Runs) {
        bounds.push_back(run.First);
        // The bound is one past Last, computed in 64 bits so that a Last of UINT32_MAX does not
        // wrap to 0.
        bounds.push_back(uint64_t{run.Last} + 1);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    std::vector<const TDeletedRun*> byEnd;
    byEnd.reserve(m_Runs.size());
    for (const TDeletedRun& run : m_Runs) {
        byEnd.push_back(&run);
    }
    std::sort(byEnd.begin(), byEnd.end(),
              [](const TDeletedRun* a, const TDeletedRun* b) { return a->Last < b->Last; });
    // The runs that cover the stretch being made, by when they were written.
    std::multimap<uint32_t, uint32_t> active;
    size_t nextStart = 0;
    size_t nextEnd = 0;
    m_Stretches.reserve(bounds.size());
    for (const uint64_t at : bounds) {
        // Runs ending before at leave the active set before runs starting at at join it. For runs
        // 10–19 and 20–29, at 20 the first is removed and then the second is added.
        for (; nextEnd < byEnd.size() && uint64_t{byEnd[nextEnd]->Last} + 1 <= at; ++nextEnd) {
            const auto [from, to] = active.equal_range(byEnd[nextEnd]->Written);
            for (auto it = from; it != to; ++it) {
                // Only one entry is erased, so two runs with the same Written and Owner each leave
                // once.
                if (it->second == byEnd[nextEnd]->Owner) {
                    active.erase(it);
                    break;
                }
            }
        }
        for (; nextStart < m_Runs.size() && m_Runs[nextStart].First <= at; ++nextStart) {
            active.emplace(m_Runs[nextStart].Written, m_Runs[nextStart].Owner);
        }
        TStretch stretch;
        stretch.First = at;
        // A gap between runs, or the stretch past the last run, keeps -1 in both fields, and
        // Claims then returns false.
        if (!active.empty()) {
            // Active is keyed by Written, so rbegin gives the latest-written run.
            const auto latest = active.rbegin();
            stretch.LatestWritten = latest->first;
            stretch.LatestOwner = latest->second;
            // Runs of one owner are few (entries that name one first cluster): the walk down
            // to another owner's is short.
            for (auto it = std::next(latest); it != active.rend(); ++it) {
                if (it->second != latest->second) {
                    // If every active run belongs to one owner, LatestOtherWritten stays -1.
                    stretch.LatestOtherWritten = it->first;
                    break;
                }
            }
        }
        m_Stretches.push_back(stretch);
    }
}

std::vector<TRunOverlaps::TStretch>::const_iterator
TRunOverlaps::StretchAfter(uint64_t cluster) const {
    return std::upper_bound(m_Stretches.begin(), m_Stretches.end(), cluster,
                            [](uint64_t c, const TStretch& stretch) { return c < stretch.First; });
}

const TRunOverlaps::TStretch* TRunOverlaps::StretchOf(uint64_t cluster) const {
    const auto after = StretchAfter(cluster);
    // A cluster below the first run's start has no stretch.
    return after == m_Stretches.begin() ? nullptr : &*std::prev(after);
}

bool TRunOverlaps::Claims(uint64_t cluster, uint32_t owner,
                          std::optional<uint32_t> newerThan) const {
    const TStretch* stretch = StretchOf(cluster);
    if (stretch == nullptr) {
        return false;
    }
    // The comparison is made in 64 bits, so without newerThan the -1 falls below every Written
    // value, including 0.
    const int64_t after = newerThan ? int64_t{*newerThan} : -1;
    // The latest run of another owner is the latest run itself unless that one is owner's.
    return stretch->LatestOwner != owner ? stretch->LatestWritten > after
                                         : stretch->LatestOtherWritten > after;
}

uint64_t TRunOverlaps::StretchLast(uint64_t cluster) const {
    const auto after = StretchAfter(cluster);
    // With stretches starting at 10, 20 and 30, StretchLast(15) is 19 and StretchLast(35) is the
    // maximum, as the last stretch has no end.
    return after == m_Stretches.end() ? std::numeric_limits<uint64_t>::max() : after->First - 1;
}

} // namespace tw::fat
