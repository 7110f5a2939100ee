#pragma once

#include "devices/cached_sector_source.h"
#include "diskio/direct_sector_source.h"
#include "diskio/services_sector_source.h"
#include "models/session_context.h"
#include "platform/sector_source.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tw::diskio {
class TSectorAccess;
}

namespace tw::platform {
struct TDeviceEntry;
}

namespace tw::devices {

class TReadAheadCache;

/// What a session lends to its devices: its context (options, log, prompter, read-abort
/// state), the read-ahead cache its devices share, and its disk services, which read the
/// devices that have no source of their own.
struct TDeviceContext {
    models::TSessionContext Session;
    TReadAheadCache& Cache;
    diskio::TSectorAccess& SectorAccess;
};

/// How a device is addressed: by BIOS disk number or by drive letter.
enum class TAccessKind : uint8_t { akBIOS = 0, akWindowsDrive = 1 };

/// One readable disk or FAT drive letter, with the one sector read every volume, folder and
/// file reader ends in. Its sectors come from its source: one it was given (an image, a
/// block device, memory), or else its session's disk services for its AccessKind and
/// DriveNumber. The session's small read-ahead cache serves it while a long scan has switched
/// CacheEnabled on.
class TDevice {
public:
    explicit TDevice(const TDeviceContext& context);
    /// Releases this device's cache slots, so that no slot names a freed device.
    ~TDevice();
    TDevice(const TDevice&) = delete;
    TDevice& operator=(const TDevice&) = delete;

    bool CacheEnabled = false;
    std::string Name;
    TAccessKind AccessKind = TAccessKind::akBIOS;
    /// 0 unknown, 1 floppy, 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk.
    uint8_t DriveType = 0;
    /// Bit 0: removable media.
    uint16_t MediaFlags = 0;
    uint64_t TotalSectors = 0;
    uint16_t BytesPerSector = 0;
    /// 1 when sector 0 holds a partition table.
    uint16_t Partitioned = 0;
    /// BIOS disk number, or drive letter number (A = 1).
    uint8_t DriveNumber = 0;
    /// Sectors per cache fill; 0 means never cached.
    uint32_t ReadAheadSectors = 0;
    /// Reads that failed (also after Ignore or Abort), and the first sector of the last one:
    /// what a front end tells the user when a list or a file came out incomplete.
    uint64_t ReadFailures = 0;
    uint64_t LastFailedSector = 0;
    /// The sectors that reads delivered as zeros because they could not be read and the
    /// error was ignored: bytes that look like data but are not the disk's.
    platform::TSectorRanges Filled;

    /// Reads count device sectors from sector on into buffer (count × BytesPerSector bytes).
    /// True when every sector was delivered.
    [[nodiscard]] bool ReadSectors(uint64_t sector, uint32_t count, bool showErrors, void* buffer);
    /// Some sector of first .. first + count - 1 was delivered as zeros (see Filled).
    [[nodiscard]] bool WasFilled(uint64_t first, uint64_t count) const {
        return Filled.Overlaps(first, count);
    }
    void SetCacheEnabled(bool on) { CacheEnabled = on; }
    /// Times 100 ms of single-sector reads and sizes ReadAheadSectors from it.
    void CalibrateReadAhead();
    /// Every slot this device owns becomes empty.
    void DropCachedSectors();
    /// Reads from source from now on (null: the disk services again). The device takes its
    /// sector size and count from it.
    void SetSource(std::unique_ptr<platform::TSectorSource> source);
    /// The source the device reads, without the cache.
    [[nodiscard]] platform::TSectorSource& Source();
    /// The image file or block device behind the device; empty for one read from memory.
    [[nodiscard]] std::string SourcePath() const;
    /// The device table's entry the device's access kind and number name; null for none.
    [[nodiscard]] const platform::TDeviceEntry* TableEntry() const;
    /// What the device's session lends it (and the drives and searches on it).
    [[nodiscard]] const TDeviceContext& Context() const { return m_Context; }

private:
    TDeviceContext m_Context;
    std::unique_ptr<platform::TSectorSource> m_Source;
    diskio::TServicesSectorSource m_Services;
    /// The image file or block device read straight, made at the first read (see
    /// platform::SystemFamilyChosen); null while the disk services serve.
    std::unique_ptr<diskio::TDirectSectorSource> m_Direct;
    bool m_DirectTried = false;
    bool m_UnreadNoted = false;
    /// Adds the areas the image's rescue map calls unread (see platform::TDeviceEntry) to
    /// Filled, once.
    void NoteUnreadAreas();
    /// The direct source of the device table's entry for this device, or null.
    platform::TSectorSource* DirectSource();
    TCachedSectorSource m_Cache;
};

/// Keeps the device's cache switched on for a scope, and off again however the scope ends.
class TCacheScope {
public:
    TCacheScope(TDevice& device, bool on) : m_Device(device) { m_Device.SetCacheEnabled(on); }
    ~TCacheScope() { m_Device.SetCacheEnabled(false); }
    TCacheScope(const TCacheScope&) = delete;
    TCacheScope& operator=(const TCacheScope&) = delete;

private:
    TDevice& m_Device;
};

} // namespace tw::devices
