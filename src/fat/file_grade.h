#pragma once

#include <cstdint>
#include <vector>

namespace tw::fat {

/// How far the evidence on the volume says that the bytes a deleted or found file would be
/// saved with are its own, best first.
enum class TGrade : uint8_t {
    /// A live file: its chain says which clusters are its own.
    None,
    /// Its type's structure checks out over the bytes that would be saved.
    Verified,
    /// No check tells either way, and no cluster it is read from is taken by anything else.
    Likely,
    /// Some clusters it is read from are taken by another file, or its bytes break its
    /// type's structure.
    Partial,
    /// Its first cluster is taken by a live file (or lies outside the volume).
    Overwritten,
};

/// "verified", "likely", "partial", "overwritten"; empty for None.
[[nodiscard]] const char* GradeText(TGrade grade);

/// What one cluster is to a deleted or found file read without a chain.
enum class TClusterUse : uint8_t {
    /// Read for the file, and nothing else claims it.
    Read,
    /// Read for the file, but a live file or a deleted file written later claims it too.
    Contested,
    /// Passed over: another file holds it.
    Taken,
    /// Passed over, and free.
    Free,
};

/// The clusters from a file's first to the last one it is read from, one cell each (at most
/// a bounded number: Cut tells that the run goes on).
struct TClusterMap {
    uint32_t First = 0;
    std::vector<TClusterUse> Cells;
    bool Cut = false;
};

} // namespace tw::fat
