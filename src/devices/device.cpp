/*
 * Sends every device read through the device's cache source, over one of three inner sources: a
 * source set with SetSource, the image or block device that its table entry opens, or the
 * session's disk services. Each read refreshes the cache's inner source and settings and records a
 * failure. Before the first read, the unread areas of a rescue map are noted as filled sectors.
 * Calibration times single-sector reads to choose how many sectors one cache fill reads.
 */
#include "devices/device.h"

#include "devices/read_ahead_cache.h"
#include "diskio/sector_access.h"
#include "platform/clock.h"
#include "platform/device_table.h"
#include "platform/system_family.h"

#include <algorithm>
#include <vector>

namespace tw::devices {

namespace {
constexpr uint32_t CalibrationMs = 100;
} // namespace

TDevice::TDevice(const TDeviceContext& context)
    : m_Context(context), m_Services(context.SectorAccess), m_Cache(context.Cache, this) {
    // Sectors that the disk services deliver as zeros are recorded in this device's Filled ranges.
    m_Services.Filled = &Filled;
}

TDevice::~TDevice() {
    DropCachedSectors();
}

void TDevice::DropCachedSectors() {
    m_Context.Cache.Drop(this);
}

void TDevice::SetSource(std::unique_ptr<platform::TSectorSource> source) {
    // Slots hold sectors of the old source, so they are dropped before the switch. A null source
    // leaves the sector size and count as they were.
    DropCachedSectors();
    m_Source = std::move(source);
    if (m_Source) {
        BytesPerSector = static_cast<uint16_t>(m_Source->SectorBytes());
        TotalSectors = m_Source->SectorCount();
    }
}

platform::TSectorSource& TDevice::Source() {
    if (m_Source) {
        return *m_Source;
    }
    if (platform::TSectorSource* direct = DirectSource()) {
        return *direct;
    }
    // The disk services address the device as it stands now: tests and the device list set
    // its number and size after construction.
    m_Services.Address = AccessKind == TAccessKind::akBIOS ? diskio::TServicesAddress::saBios
                                                           : diskio::TServicesAddress::saLetter;
    m_Services.Number = DriveNumber;
    // A device whose sector size is still unknown is read in 512-byte sectors.
    m_Services.Bytes = BytesPerSector == 0 ? 512 : BytesPerSector;
    m_Services.Count = TotalSectors;
    return m_Services;
}

platform::TSectorSource* TDevice::DirectSource() {
    if (platform::SystemFamilyChosen()) {
        return nullptr;
    }
    // The entry is opened only once. A failed open is not retried and its error code goes unused,
    // so later reads use the disk services.
    if (!m_DirectTried) {
        m_DirectTried = true;
        const platform::TDeviceEntry* entry = TableEntry();
        uint32_t error = 0;
        std::shared_ptr<platform::TByteSource> bytes = entry ? entry->Open(error) : nullptr;
        if (bytes) {
            m_Direct = std::make_unique<diskio::TDirectSectorSource>(
                std::move(bytes),
                BytesPerSector != 0 ? BytesPerSector : entry->Geometry.BytesPerSector,
                m_Context.Session.Prompter, m_Context.Session.ReadAborts);
            m_Direct->Filled = &Filled;
        }
    }
    if (!m_Direct) {
        return nullptr;
    }
    // Tests and the device list set the number and size after construction.
    m_Direct->DriveNumber = DriveNumber;
    // Only BIOS-addressed devices let the direct source ask the user on a read error.
    m_Direct->AsksOnError = AccessKind == TAccessKind::akBIOS;
    m_Direct->Count = TotalSectors;
    return m_Direct.get();
}

const platform::TDeviceEntry* TDevice::TableEntry() const {
    const platform::TDeviceTable& table = m_Context.SectorAccess.Table;
    return AccessKind == TAccessKind::akBIOS ? table.FindBios(DriveNumber)
                                             : table.FindLetter(DriveNumber);
}

std::string TDevice::SourcePath() const {
    if (m_Source) {
        return {};
    }
    const platform::TDeviceEntry* entry = TableEntry();
    return entry ? entry->SourcePath : std::string();
}

void TDevice::NoteUnreadAreas() {
    m_UnreadNoted = true;
    const platform::TDeviceEntry* entry = m_Source ? nullptr : TableEntry();
    const uint64_t bytes = BytesPerSector != 0 ? BytesPerSector : 512;
    if (entry == nullptr) {
        return;
    }
    for (const platform::TByteRange& area : entry->Unread) {
        if (area.Size == 0) {
            continue;
        }
        // Every sector that holds a byte of the area.
        const uint64_t first = area.Pos / bytes;
        // Example with 512-byte sectors: an area at byte 1000 of 100 bytes ends at byte 1099, so
        // first = 1, last = 1099 / 512 = 2, and sectors 1 and 2 are added.
        Filled.Add(first, (area.Pos + area.Size - 1) / bytes - first + 1);
    }
}

bool TDevice::ReadSectors(uint64_t sector, uint32_t count, bool showErrors, void* buffer) {
    if (!m_UnreadNoted) {
        NoteUnreadAreas();
    }
    // The inner source and the cache settings are set on every read, because SetSource, the first
    // direct open and later changes to the counts can alter them between reads. SectorLimit keeps
    // fills inside the device.
    m_Cache.Inner = &Source();
    m_Cache.Enabled = m_Context.Cache.Enabled && CacheEnabled && BytesPerSector != 0;
    m_Cache.ReadAheadSectors = ReadAheadSectors;
    m_Cache.SectorLimit = TotalSectors;
    if (m_Cache.ReadSectors(sector, count, showErrors, static_cast<std::byte*>(buffer))) {
        return true;
    }
    ++ReadFailures;
    LastFailedSector = sector;
    return false;
}

void TDevice::CalibrateReadAhead() {
    // Devices of fewer than 2048 sectors are never cached.
    if (TotalSectors < 2048) {
        ReadAheadSectors = 0;
        return;
    }
    std::vector<std::byte> buffer(std::max<size_t>(2048, BytesPerSector));
    CacheEnabled = false;
    // With the cache off, the timed reads reach the source rather than cache slots. A device whose
    // sector 0 cannot be read gets no read-ahead.
    if (!ReadSectors(0, 1, false, buffer.data())) {
        ReadAheadSectors = 0;
        return;
    }
    // The tick difference is taken in unsigned 32 bits, so a counter wrap during the run still
    // gives the elapsed time.
    const uint32_t t0 = platform::GetTickCount();
    uint64_t i = 0;
    bool lastOk = true;
    const uint64_t cap = BytesPerSector == 0 ? 1 : CacheSlotBytes / BytesPerSector;
    // Reaching the end of a fast device early counts as a successful timing run. Once ten
    // times the reads made reach the cap, reading on cannot change the result: a fast device
    // is measured in far less than the full 100 ms.
    while (static_cast<uint32_t>(platform::GetTickCount() - t0) < CalibrationMs && lastOk &&
           i < TotalSectors && 10 * i < cap) {
        lastOk = ReadSectors(i, 1, false, buffer.data());
        ++i;
    }
    if (!lastOk) {
        ReadAheadSectors = 0;
        return;
    }
    // Example: 300 reads within 100 ms give 3000 sectors, which the cap may then clip. The loop
    // stops once 10 × i reaches cap, so a fast device ends at cap. One read or none gives 1 before
    // the cap.
    const uint64_t sectors = i <= 1 ? 1 : 10 * i;
    ReadAheadSectors = static_cast<uint32_t>(std::min(sectors, cap));
}

} // namespace tw::devices
