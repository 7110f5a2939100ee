#pragma once

#include <cstdint>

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

} // namespace tw::fat
