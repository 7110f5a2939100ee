/*
 * Serves reads from four slots shared across devices, each tagged with the owner whose sectors it
 * holds. A slot's age rises when it serves a request and falls on each lookup it doesn't serve.
 * The next fill goes to the slot ChooseVictim picks. Drop frees an owner's slots while keeping
 * their buffers.
 */
#include "devices/read_ahead_cache.h"

#include "devices/device.h"

#include <algorithm>
#include <cstring>

namespace tw::devices {

bool TReadAheadCache::Lookup(const TDevice& device, uint64_t& sector, uint32_t& count,
                             std::byte*& buffer) {
    return Lookup(&device, device.BytesPerSector, sector, count, buffer);
}

bool TReadAheadCache::Lookup(const void* owner, uint32_t sectorBytes, uint64_t& sector,
                             uint32_t& count, std::byte*& buffer) {
    bool served = false;
    bool complete = false;
    for (TCacheSlot& slot : m_Slots) {
        // Only the first matching slot serves. Example: a slot holding 100 to 4195, asked for 10
        // sectors from 4190, copies 6 and leaves sector 4196 with count 4, returning false so the
        // caller reads the rest.
        if (!served && slot.Owner == owner && sector >= slot.FirstSector &&
            sector <= slot.LastSector) {
            served = true;
            slot.Age = static_cast<uint8_t>(std::min<int>(slot.Age + 1, MaxSlotAge));
            const uint64_t available = slot.LastSector - sector + 1;
            const auto k = static_cast<uint32_t>(std::min<uint64_t>(count, available));
            const size_t offset = size_t{sector - slot.FirstSector} * sectorBytes;
            const size_t bytes = size_t{k} * sectorBytes;
            std::memcpy(buffer, slot.Data.data() + offset, bytes);
            sector += k;
            count -= k;
            buffer += bytes;
            complete = count == 0;
            continue;
        }
        if (slot.Age > 0) {
            --slot.Age;
        }
    }
    return complete;
}

size_t TReadAheadCache::ChooseVictim() const {
    size_t victim = 0;
    // Starting the bound at 15 with a strict comparison makes slots of age 15 never win unless all
    // are, leaving slot 0.
    uint8_t bound = MaxSlotAge;
    for (size_t i = 0; i < m_Slots.size(); ++i) {
        if (m_Slots[i].Age < bound) {
            bound = m_Slots[i].Age;
            victim = i;
        }
    }
    return victim;
}

void TReadAheadCache::Drop(const void* owner) {
    for (TCacheSlot& slot : m_Slots) {
        if (slot.Owner == owner) {
            // The buffer stays allocated, so a later fill can reuse it.
            slot.Owner = nullptr;
            slot.Age = 0;
        }
    }
}

} // namespace tw::devices
