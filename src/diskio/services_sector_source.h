#pragma once

#include "platform/sector_ranges.h"
#include "platform/sector_source.h"

#include <cstdint>

namespace tw::diskio {

class TSectorAccess;

/// How the disk services address a device: by BIOS disk number or by drive letter.
enum class TServicesAddress : uint8_t { saBios, saLetter };

/// The sectors of a BIOS disk or a drive letter, read through a session's disk services:
/// the NT device files, or the 9x services emulated over the same device table. The one
/// source that asks the user about a failed read (Abort, Retry, Ignore).
class TServicesSectorSource final : public platform::TSectorSource {
public:
    explicit TServicesSectorSource(TSectorAccess& access) : m_Access(access) {}
    TServicesSectorSource(TSectorAccess& access, TServicesAddress address, uint8_t number,
                          uint32_t sectorBytes, uint64_t sectorCount)
        : Address(address), Number(number), Bytes(sectorBytes), Count(sectorCount),
          m_Access(access) {}

    TServicesAddress Address = TServicesAddress::saBios;
    /// BIOS disk number, or drive letter number (A = 1).
    uint8_t Number = 0;
    uint32_t Bytes = 512;
    uint64_t Count = 0;
    /// Where the sectors that a read delivered as zeros after Ignore are noted; may be null.
    platform::TSectorRanges* Filled = nullptr;

    [[nodiscard]] uint64_t SectorCount() const override { return Count; }
    [[nodiscard]] uint32_t SectorBytes() const override { return Bytes; }
    /// Reads in transfers of at most 65,535 sectors, the most one service call takes.
    [[nodiscard]] bool ReadSectors(uint64_t first, uint32_t count, bool showErrors,
                                   std::byte* out) override;

private:
    TSectorAccess& m_Access;
};

} // namespace tw::diskio
