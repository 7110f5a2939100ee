/*
 * Maps sector reads onto byte offsets of a byte source.
 */
#include "platform/sector_source.h"

#include <span>

namespace tw::platform {

bool TByteSectorSource::ReadSectors(uint64_t first, uint32_t count, bool /*showErrors*/,
                                    std::byte* out) {
    const uint64_t sectors = SectorCount();
    // Comparing count with sectors - first avoids overflowing first + count: with 100 sectors,
    // first 98 and count 3 fails.
    if (count == 0 || first >= sectors || count > sectors - first) {
        return false;
    }
    return m_Bytes->ReadAt(first * m_SectorBytes,
                           std::span<std::byte>(out, uint64_t{count} * m_SectorBytes)) ==
           ErrorCode::Success;
}

} // namespace tw::platform
