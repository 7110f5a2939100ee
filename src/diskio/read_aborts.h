#pragma once

#include <cstdint>

namespace tw::diskio {

/// How many times the user of one session answered Abort to a read error box. A long
/// operation notes the count when it starts and stops as if cancelled once it changes, so one
/// Abort ends the whole operation; a reader compares it around one read to tell Abort from
/// other failures.
class TReadAborts {
public:
    [[nodiscard]] uint64_t Count() const { return m_Count; }
    /// The user answered Abort.
    void Note() { ++m_Count; }

private:
    uint64_t m_Count = 0;
};

} // namespace tw::diskio
