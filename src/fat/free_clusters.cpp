/*
 * Builds a bitmap of the free clusters by asking isFree once for each cluster from 2 to last;
 * IsFree is then one bit test, and NextFree scans 64 clusters a step with countr_zero.
 */
#include "fat/free_clusters.h"

#include <bit>

namespace tw::fat {

TFreeClusters::TFreeClusters(uint64_t last, const std::function<bool(uint64_t)>& isFree)
    : m_Last(last), m_Words(last / 64 + 1, 0) {
    for (uint64_t c = 2; c <= last; ++c) {
        if (isFree(c)) {
            m_Words[c / 64] |= uint64_t{1} << (c % 64);
            m_LastFree = c;
        }
    }
}

bool TFreeClusters::IsFree(uint64_t cluster) const {
    return cluster >= 2 && cluster <= m_Last && (m_Words[cluster / 64] >> (cluster % 64) & 1) != 0;
}

uint64_t TFreeClusters::NextFree(uint64_t from) const {
    if (from < 2) {
        from = 2;
    }
    if (from > m_LastFree) {
        return 0;
    }
    size_t word = from / 64;
    // Masks off the bits below from in its word: from = 130 reads word 2 with clusters 128 and 129
    // cleared.
    uint64_t bits = m_Words[word] & (~uint64_t{0} << (from % 64));
    while (bits == 0) {
        if (++word >= m_Words.size()) {
            return 0;
        }
        bits = m_Words[word];
    }
    return word * 64 + static_cast<uint64_t>(std::countr_zero(bits));
}

} // namespace tw::fat
