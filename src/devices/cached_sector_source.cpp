/*
 * A sector source that puts a shared read-ahead cache in front of Inner. A read is served first
 * from slots tagged with this source's owner. On a miss, one slot chosen by the cache is refilled
 * from Inner, starting at the first sector still needed, and the lookup is tried again. Whatever
 * is still left is read straight from Inner, as are requests that cannot use the cache.
 */
#include "devices/cached_sector_source.h"

#include "devices/read_ahead_cache.h"

#include <algorithm>

namespace tw::devices {

TCachedSectorSource::TCachedSectorSource(TReadAheadCache& slots, const void* owner)
    : m_Slots(slots), m_Owner(owner) {}

bool TCachedSectorSource::ReadSectors(uint64_t first, uint32_t count, bool showErrors,
                                      std::byte* out) {
    if (!Inner) {
        return false;
    }
    const uint32_t bytes = Inner->SectorBytes();
    // A request at or past the end bypasses the cache: a fill there would have no size.
    const bool usable =
        Enabled && ReadAheadSectors > 0 && bytes != 0 && first < SectorLimit && count > 0;
    if (!usable) {
        return Inner->ReadSectors(first, count, showErrors, out);
    }
    uint64_t sector = first;
    uint32_t left = count;
    // The reads below start at sector and take left sectors, as Lookup leaves them.
    if (m_Slots.Lookup(m_Owner, bytes, sector, left, out)) {
        return true;
    }
    if (sector >= SectorLimit) {
        return Inner->ReadSectors(sector, left, showErrors, out);
    }

    TCacheSlot& victim = m_Slots.Slots()[m_Slots.ChooseVictim()];
    // At least one sector, and no more than ReadAheadSectors, the slot's capacity in sectors or
    // what is left before SectorLimit; with 64, 64 and 10 left, 10 are read.
    const uint64_t n = std::max<uint64_t>(
        1, std::min<uint64_t>({ReadAheadSectors, CacheSlotBytes / bytes, SectorLimit - sector}));
    if (victim.Data.size() < CacheSlotBytes) {
        victim.Data.resize(CacheSlotBytes);
    }
    // The slot is rewritten: it belongs to nobody until the fill succeeds.
    victim.Owner = nullptr;
    victim.Age = 0;
    // The fill reads with errors hidden; only the direct read below reports them, with the
    // caller's setting.
    if (Inner->ReadSectors(sector, static_cast<uint32_t>(n), false, victim.Data.data())) {
        victim.Owner = m_Owner;
        victim.Age = MaxSlotAge;
        victim.FirstSector = sector;
        victim.LastSector = sector + n - 1;
        if (m_Slots.Lookup(m_Owner, bytes, sector, left, out)) {
            return true;
        }
    }
    // Reached after a failed fill or a second lookup that still misses.
    return Inner->ReadSectors(sector, left, showErrors, out);
}

} // namespace tw::devices
