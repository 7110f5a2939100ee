/*
 * Reads a run of sectors through the session's disk services in transfers of at most 65,535
 * sectors. Each transfer goes to the physical unit (BIOS number) or the logical unit (drive
 * letter), depending on Address.
 */
#include "diskio/services_sector_source.h"

#include "diskio/sector_access.h"

#include <algorithm>

namespace tw::diskio {

bool TServicesSectorSource::ReadSectors(uint64_t first, uint32_t count, bool showErrors,
                                        std::byte* out) {
    constexpr uint32_t MaxTransfer = 0xFFFF;
    while (count > 0) {
        // The services number sectors in 32 bits.
        if (first > 0xFFFFFFFFu) {
            return false;
        }
        const auto sector = static_cast<uint32_t>(first);
        // Clamping keeps the count within uint16_t. For example, a count of 70,000 is read as
        // 65,535 sectors and then 4,465.
        const auto n = static_cast<uint16_t>(std::min(count, MaxTransfer));
        const bool ok = Address == TServicesAddress::saBios
                            ? m_Access.Physical.ReadSectors(Number, sector, n, showErrors, out)
                            : m_Access.Logical.ReadSectors(Number, sector, n, out);
        const platform::TSectorRanges& filled = Address == TServicesAddress::saBios
                                                    ? m_Access.Physical.LastFilled
                                                    : m_Access.Logical.LastFilled;
        // The zero-filled ranges are copied before the failure check, so sectors filled during a
        // transfer that ends in Abort are still noted.
        if (Filled != nullptr) {
            for (const auto& [from, to] : filled.Ranges()) {
                Filled->Add(from, to - from);
            }
        }
        if (!ok) {
            return false;
        }
        first += n;
        count -= n;
        out += size_t{n} * Bytes;
    }
    return true;
}

} // namespace tw::diskio
