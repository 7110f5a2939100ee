#pragma once

#include "platform/byte_source.h"
#include "platform/sector_ranges.h"
#include "platform/sector_source.h"

#include <cstdint>
#include <memory>

namespace tw::platform {
class TPrompter;
}

namespace tw::diskio {

class TReadAborts;

/// The sectors of an image file or a block device, read straight from it by 64-bit sector
/// number: the path every read of the program takes unless a system family was chosen, in
/// which case the emulated disk services of that family serve instead. A failed transfer of
/// a BIOS disk asks Abort, Retry or Ignore in the words of the disk services, so a user
/// meets the same box on either path.
class TDirectSectorSource final : public platform::TSectorSource {
public:
    TDirectSectorSource(std::shared_ptr<platform::TByteSource> bytes, uint32_t sectorBytes,
                        platform::TPrompter& prompter, TReadAborts& aborts);

    /// The sectors the device has; reads past them fail without asking.
    uint64_t Count = 0;
    /// The BIOS number the error box names.
    uint8_t DriveNumber = 0;
    /// Failed reads ask the user (BIOS disks); otherwise they fail, as a drive letter's do.
    bool AsksOnError = true;
    /// Where the sectors that a read delivered as zeros after Ignore are noted; may be null.
    platform::TSectorRanges* Filled = nullptr;

    [[nodiscard]] uint64_t SectorCount() const override { return Count; }
    [[nodiscard]] uint32_t SectorBytes() const override { return m_SectorBytes; }
    /// Reads in transfers of 64 KiB, each asked about on its own when it fails.
    [[nodiscard]] bool ReadSectors(uint64_t first, uint32_t count, bool showErrors,
                                   std::byte* out) override;

private:
    std::shared_ptr<platform::TByteSource> m_Bytes;
    uint32_t m_SectorBytes;
    platform::TPrompter& m_Prompter;
    TReadAborts& m_Aborts;
};

} // namespace tw::diskio
