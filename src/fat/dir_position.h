#pragma once

#include <cstdint>

namespace tw::fat {

/// A position inside a directory or a run of data sectors: cluster (0 = addressed by
/// sector), sector (used when the cluster is 0), entry or sector index. The walk counts its
/// chain steps, so that a cyclic chain ends.
struct TDirPosition {
    uint32_t Cluster = 0;
    uint64_t Sector = 0;
    uint32_t Index = 0;
    uint64_t FirstSector = 0;
    uint64_t ChainSteps = 0;
    /// The entries ended at a cluster boundary without an end of chain or an end marker: a
    /// freed or broken chain, or a next cluster that holds no entries. The folder may hold
    /// more entries elsewhere.
    bool StoppedEarly = false;
    /// A folder whose clusters follow each other with nothing in the FAT (exFAT's
    /// NoFatChain): its last cluster. 0 for a folder read along the FAT or without a chain.
    uint32_t ContiguousLast = 0;

    static TDirPosition Start(uint32_t cluster, uint64_t sector) {
        return TDirPosition{cluster, sector, 0, sector, 0, false, 0};
    }
};

} // namespace tw::fat
