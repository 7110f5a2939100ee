#pragma once

#include "platform/sector_source.h"

#include <cstdint>

namespace tw::devices {

class TReadAheadCache;

/// The read-ahead cache over any sector source. While enabled, a read that misses fills a
/// slot with ReadAheadSectors sectors from the one asked for, so that a scan reading sector
/// after sector reads the source in large transfers. The fill never asks the user: when it
/// fails, the request alone is read from the inner source, and only its own sectors can ask.
class TCachedSectorSource final : public platform::TSectorSource {
public:
    /// owner names the slots this source fills and serves (its device).
    TCachedSectorSource(TReadAheadCache& slots, const void* owner);

    platform::TSectorSource* Inner = nullptr;
    bool Enabled = false;
    uint32_t ReadAheadSectors = 0;
    /// Fills end before this sector, and a request from it on bypasses the cache.
    uint64_t SectorLimit = 0;

    [[nodiscard]] uint64_t SectorCount() const override { return Inner ? Inner->SectorCount() : 0; }
    [[nodiscard]] uint32_t SectorBytes() const override { return Inner ? Inner->SectorBytes() : 0; }
    [[nodiscard]] bool ReadSectors(uint64_t first, uint32_t count, bool showErrors,
                                   std::byte* out) override;

private:
    TReadAheadCache& m_Slots;
    const void* m_Owner;
};

} // namespace tw::devices
