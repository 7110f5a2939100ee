#pragma once

#include "platform/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tw::platform {

/// The sectors of one disk or volume, read by number: the one shape in which every reader
/// of the program gets its bytes. Implementations: a byte source (image file, block device,
/// memory), the system's disk services, and the read-ahead cache over any of them.
class TSectorSource {
public:
    virtual ~TSectorSource() = default;
    [[nodiscard]] virtual uint64_t SectorCount() const = 0;
    [[nodiscard]] virtual uint32_t SectorBytes() const = 0;
    /// Reads count sectors from first on into out, which holds count × SectorBytes() bytes.
    /// True when every sector was delivered. With showErrors a source that can ask the user
    /// (Abort, Retry, Ignore) does; an ignored sector reads as zeros.
    [[nodiscard]] virtual bool ReadSectors(uint64_t first, uint32_t count, bool showErrors,
                                           std::byte* out) = 0;
};

/// A byte source seen as sectors of sectorBytes bytes. It never asks: a sector it cannot read,
/// or one past the end, makes the read fail.
class TByteSectorSource final : public TSectorSource {
public:
    explicit TByteSectorSource(std::shared_ptr<TByteSource> bytes, uint32_t sectorBytes = 512)
        : m_Bytes(std::move(bytes)), m_SectorBytes(sectorBytes == 0 ? 512 : sectorBytes) {}
    [[nodiscard]] uint64_t SectorCount() const override {
        return m_Bytes->SizeBytes() / m_SectorBytes;
    }
    [[nodiscard]] uint32_t SectorBytes() const override { return m_SectorBytes; }
    [[nodiscard]] bool ReadSectors(uint64_t first, uint32_t count, bool showErrors,
                                   std::byte* out) override;

private:
    std::shared_ptr<TByteSource> m_Bytes;
    uint32_t m_SectorBytes;
};

} // namespace tw::platform
