#pragma once

#include "platform/sector_source.h"

#include <cstdint>

namespace tw::imaging {

/// Sectors first .. first + count - 1 of another source, numbered from 0: one partition or
/// volume of a disk, copied on its own.
class TSectorWindow final : public platform::TSectorSource {
public:
    /// The window is cut at the inner source's end.
    TSectorWindow(platform::TSectorSource& inner, uint64_t first, uint64_t count);
    [[nodiscard]] uint64_t SectorCount() const override { return m_Count; }
    [[nodiscard]] uint32_t SectorBytes() const override { return m_Inner.SectorBytes(); }
    [[nodiscard]] bool ReadSectors(uint64_t first, uint32_t count, bool showErrors,
                                   std::byte* out) override;

private:
    platform::TSectorSource& m_Inner;
    uint64_t m_First;
    uint64_t m_Count;
};

} // namespace tw::imaging
