/*
 * Emulates the 9x-family disk services in-process over a device table. CreateFileA hands out
 * integer handles for the three service paths. DeviceIoControl dispatches on the handle's service,
 * either to the VWIN32 register calls or to the INT13EXT and INT2F packet handlers, and these read
 * sectors through ReadEntry, which keeps one open byte source per device. Packets name buffers by
 * 32-bit addresses: TBufferToken lends a caller's span under a fresh address, Resolve maps the
 * address back with a size check, and the token's destructor returns it. Failures set the
 * last-error code, while VWIN32 interrupts report theirs in the carry flag.
 */
#include "platform/win9x_services.h"

#include "platform/device_table.h"
#include "platform/last_error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace tw::platform::w9x {

namespace {

// Splits the variable on commas with no trimming, so names must match CreateFileA's driver names
// exactly; "INT13EXT.VXD,INT2F.VXD" gives two entries, and an unset variable gives an empty set.
std::set<std::string> FailingDriversOfEnvironment() {
    std::set<std::string> names;
    if (const char* env = std::getenv("TARNWELL_FAIL_DRIVERS")) {
        std::istringstream items(env);
        std::string item;
        while (std::getline(items, item, ',')) {
            names.insert(item);
        }
    }
    return names;
}

// Packet fields sit at unaligned offsets (a count at 4, a buffer address at 6), so they are copied
// byte by byte in host order rather than read through a cast pointer.
uint32_t Load32(const std::byte* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t Load16(const std::byte* p) {
    uint16_t v = 0;
    std::memcpy(&v, p, 2);
    return v;
}
void Store16(std::byte* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}
void Store32(std::byte* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
void Store64(std::byte* p, uint64_t v) {
    std::memcpy(p, &v, 8);
}

// Sets the last-error code and returns false, so each handler can end a failing path with a single
// return.
bool Fail(uint32_t code) {
    SetLastErrorCode(code);
    return false;
}

/// The DOS device type byte of get-device-parameters for a floppy format.
uint8_t DosDeviceType(const TDeviceEntry& entry) {
    // Every entry that is not a floppy reports fixed-disk type 5, removable or not; a floppy
    // format missing from the switch reports 0.
    if (entry.Kind != TEntryKind::ekFloppy) {
        return 5; // fixed disk
    }
    switch (entry.Geometry.MediaType) {
    case MediaType::F5_1Pt2_512:
        return 1;
    case MediaType::F3_720_512:
        return 2;
    case MediaType::F3_2Pt88_512:
        return 9;
    case MediaType::F3_1Pt44_512:
        return 7;
    default:
        return 0;
    }
}

} // namespace

TBufferToken::TBufferToken(TServices& services, std::span<std::byte> buffer)
    : m_Services(services), m_Address(services.Lend(buffer)) {}

TBufferToken::~TBufferToken() {
    m_Services.Return(m_Address);
}

TServices::TServices(const TDeviceTable& table)
    : m_Table(table), m_FailingDrivers(FailingDriversOfEnvironment()) {}

// Addresses step by 0x1000 from 0x00410000, so each loan gets its own map key. When the counter
// wraps to 0 it restarts at the base, so 0 is never handed out.
uint32_t TServices::Lend(std::span<std::byte> buffer) {
    const uint32_t address = m_NextAddress;
    m_NextAddress += 0x1000;
    if (m_NextAddress == 0) {
        m_NextAddress = 0x00410000;
    }
    m_Buffers[address] = buffer;
    return address;
}

void TServices::Return(uint32_t address) {
    // Erasing an address the map does not hold does nothing.
    m_Buffers.erase(address);
}

// Gives an empty span when the address was never lent, was already returned, or names a buffer
// shorter than needed, and callers treat empty as failure. A longer buffer is cut to exactly the
// bytes needed: a 4096-byte buffer asked for two 512-byte sectors yields its first 1024.
std::span<std::byte> TServices::Resolve(uint32_t address, size_t needed) const {
    auto it = m_Buffers.find(address);
    if (it == m_Buffers.end() || it->second.size() < needed) {
        return {};
    }
    return it->second.first(needed);
}

bool TServices::ReadEntry(const TDeviceEntry& entry, uint64_t sector, uint32_t sectorBytes,
                          std::span<std::byte> out) {
    // Entries that share one byte source are keyed on the source's pointer value, so they reuse
    // one open source; all other entries are keyed on their path.
    const std::string key =
        entry.SharedSource ? std::to_string(reinterpret_cast<uintptr_t>(entry.SharedSource.get()))
                           : entry.SourcePath;
    auto& source = m_Sources[key];
    // Opens lazily on the first read and keeps the source for later calls. A failed open leaves a
    // null pointer under the key, so the next read tries to open again.
    if (!source) {
        uint32_t error = 0;
        source = entry.Open(error);
        if (!source) {
            SetLastErrorCode(error);
            return false;
        }
    }
    // The byte offset is computed in 64 bits as sector times sector size: sector 100 of 512 bytes
    // reads from offset 51200. Any nonzero code from ReadAt becomes the last error.
    const uint32_t error = source->ReadAt(sector * sectorBytes, out);
    if (error != ErrorCode::Success) {
        SetLastErrorCode(error);
        return false;
    }
    return true;
}

/// BIOS INT 13h: AH = 00h reset, AH = 08h get drive parameters.
void TServices::Int13(TDiocRegisters& r) const {
    // AH is bits 8-15 of EAX, and the BIOS drive number is DL.
    const uint8_t ah = static_cast<uint8_t>(r.EAX >> 8);
    const uint8_t disk = static_cast<uint8_t>(r.EDX);
    const TDeviceEntry* entry = m_Table.FindBios(disk);
    if (!entry) {
        // An unknown drive puts status 01h in AH and sets carry, leaving the other bytes of EAX as
        // they were.
        r.EAX = (r.EAX & 0xFFFF00FFu) | 0x0100u;
        r.Flags |= CarryFlag;
        return;
    }
    if (ah == 0x08) {
        // The CHS fields hold at most cylinder 1023, 63 sectors and 256 heads, so larger
        // geometries are clamped. A cylinder count of zero reports highest cylinder 0 instead of
        // underflowing.
        const uint64_t highestCylinder = std::min<uint64_t>(
            entry->Geometry.Cylinders == 0 ? 0 : entry->Geometry.Cylinders - 1, 1023);
        const uint32_t spt = std::min<uint32_t>(entry->Geometry.SectorsPerTrack, 63);
        const uint32_t heads = std::clamp<uint32_t>(entry->Geometry.Heads, 1, 256);
        // CL packs sectors per track into bits 0-5 and cylinder bits 8-9 into bits 6-7, while CH
        // takes the low 8 cylinder bits. For example, 1024 cylinders and 63 sectors give highest
        // cylinder 0x3FF, so CL = 0x3F | 0xC0 = 0xFF and CH = 0xFF.
        const uint32_t cl = (spt & 0x3F) | static_cast<uint32_t>((highestCylinder >> 8) & 3) << 6;
        const uint32_t ch = static_cast<uint32_t>(highestCylinder & 0xFF);
        r.ECX = (ch << 8) | cl;
        // DH is the highest head number, heads minus one; DL is 1 for either drive range.
        r.EDX = ((heads - 1) << 8) | (disk < 128 ? 1u : 1u);
        // BL reports drive type 4 for a floppy and 0 otherwise, and AH is cleared to report
        // success.
        r.EBX = entry->Kind == TEntryKind::ekFloppy ? 4u : 0u;
        r.EAX &= 0xFFFF00FFu;
    } else if (ah != 0x00) {
        // Any function other than 00h and 08h sets carry and returns before the clear below.
        r.Flags |= CarryFlag;
        return;
    }
    // Reached only for 08h and for 00h; the reset does nothing beyond clearing carry.
    r.Flags &= ~CarryFlag;
}

/// INT 21h 440Dh, CX = 0860h: get device parameters into the block at EDX.
void TServices::DosIoctl(TDiocRegisters& r) const {
    // Carry is set up front, so every early return below reports failure.
    r.Flags |= CarryFlag;
    // Only the 16-bit AX and CX are compared, so the upper halves of EAX and ECX do not matter.
    if ((r.EAX & 0xFFFF) != 0x440D || (r.ECX & 0xFFFF) != 0x0860) {
        return;
    }
    // BL is the drive number as FindLetter takes it. The block at EDX must hold at least 24 bytes,
    // and CD-ROM entries are refused.
    const TDeviceEntry* entry = m_Table.FindLetter(static_cast<uint8_t>(r.EBX));
    std::span<std::byte> block = Resolve(r.EDX, 24);
    if (!entry || entry->Kind == TEntryKind::ekCdRom || block.empty()) {
        return;
    }
    // DOS reports at most 65535 cylinders; the BIOS-style geometry of a large volume is
    // 255 heads by 63 sectors.
    uint64_t cylinders = entry->Geometry.Cylinders;
    uint32_t heads = entry->Geometry.Heads;
    uint32_t spt = entry->Geometry.SectorsPerTrack;
    // Example: a disk of 100,000,000 sectors with more than 65535 cylinders reports 255 heads, 63
    // sectors and 100,000,000 / 16065 = 6224 cylinders.
    if (cylinders > 0xFFFF || heads > 0xFFFF || spt > 0xFFFF) {
        heads = 255;
        spt = 63;
        cylinders = std::min<uint64_t>(entry->SectorCount() / (255 * 63), 0xFFFF);
    }
    // Offsets written: 1 device type, 2 attributes (1 when not removable), 4 cylinders, 7 bytes
    // per sector, 20 sectors per track, 22 heads. All other bytes of the block keep what the
    // caller put there.
    block[1] = std::byte{DosDeviceType(*entry)};
    Store16(&block[2], entry->Removable ? 0 : 1);
    Store16(&block[4], static_cast<uint16_t>(cylinders));
    Store16(&block[7], static_cast<uint16_t>(entry->Geometry.BytesPerSector));
    Store16(&block[20], static_cast<uint16_t>(spt));
    Store16(&block[22], static_cast<uint16_t>(heads));
    r.Flags &= ~CarryFlag;
}

/// The DISKIO packet of INT 25h and INT 21h 7305h: sector (32), count (16), buffer (32).
bool TServices::AbsoluteRead(uint8_t letterNumber, uint32_t packetAddress) {
    // Resolves the 10-byte packet first. A missing packet, an unknown letter or a CD-ROM entry all
    // fail with NotReady.
    std::span<std::byte> packet = Resolve(packetAddress, 10);
    const TDeviceEntry* entry = m_Table.FindLetter(letterNumber);
    if (packet.empty() || !entry || entry->Kind == TEntryKind::ekCdRom) {
        return Fail(ErrorCode::NotReady);
    }
    const uint32_t sector = Load32(&packet[0]);
    const uint16_t count = Load16(&packet[4]);
    const uint32_t sectorBytes = entry->Geometry.BytesPerSector;
    // The buffer must hold count whole sectors of the entry's size; 3 sectors of 512 bytes need
    // 1536 bytes. A count of zero succeeds without reading.
    std::span<std::byte> buffer = Resolve(Load32(&packet[6]), size_t{count} * sectorBytes);
    if (buffer.empty() && count != 0) {
        return Fail(ErrorCode::InvalidParameter);
    }
    return count == 0 || ReadEntry(*entry, sector, sectorBytes, buffer);
}

bool TServices::Vwin32Call(uint32_t code, TDiocRegisters& r) {
    switch (code) {
    case Vwin32DiocDosInt13:
        Int13(r);
        return true;
    case Vwin32DiocDosIoctl:
        DosIoctl(r);
        return true;
    case Vwin32DiocDosInt25:
        // The packet form requires CX = FFFFh. The drive number passed is AL plus one, wrapping
        // within a byte, and EBX is the packet address.
        if ((r.ECX & 0xFFFF) == 0xFFFF && AbsoluteRead(static_cast<uint8_t>(r.EAX + 1), r.EBX)) {
            r.Flags &= ~CarryFlag;
        } else {
            r.Flags |= CarryFlag;
        }
        // The DeviceIoControl itself succeeds even when the emulated interrupt fails; that failure
        // shows only in the returned carry flag.
        return true;
    case Vwin32DiocDosDriveInfo:
        // Accepts only AX = 7305h with ESI exactly 0. DL is passed as the drive number unchanged,
        // and EBX is the packet address.
        if ((r.EAX & 0xFFFF) == 0x7305 && r.ESI == 0 &&
            AbsoluteRead(static_cast<uint8_t>(r.EDX), r.EBX)) {
            r.Flags &= ~CarryFlag;
        } else {
            r.Flags |= CarryFlag;
        }
        return true;
    default:
        // An unknown VWIN32 code fails the whole call, so DeviceIoControl copies no registers
        // back.
        return Fail(ErrorCode::InvalidFunction);
    }
}

/// INT13EXT.VXD packet: disk (8), LBA (32), count (8), buffer (32), unused (8).
bool TServices::Int13ExtCall(uint32_t code, std::byte* packet, uint32_t size) {
    // Eleven bytes is the packet's full size, which places the LBA at offset 1, the count at 5 and
    // the buffer address at 6.
    if (size < 11 || packet == nullptr) {
        return Fail(ErrorCode::InvalidParameter);
    }
    const uint8_t disk = std::to_integer<uint8_t>(packet[0]);
    const TDeviceEntry* entry = m_Table.FindBios(disk);
    if (!entry) {
        return Fail(ErrorCode::NotReady);
    }
    // Service 2 reads 0-255 sectors of a fixed 512 bytes, whatever the entry's own sector size;
    // count 2 needs a 1024-byte buffer.
    if (code == 2) {
        const uint32_t lba = Load32(&packet[1]);
        const uint8_t count = std::to_integer<uint8_t>(packet[5]);
        std::span<std::byte> buffer = Resolve(Load32(&packet[6]), size_t{count} * 512);
        if (buffer.empty() && count != 0) {
            return Fail(ErrorCode::InvalidParameter);
        }
        return count == 0 || ReadEntry(*entry, lba, 512, buffer);
    }
    if (code == 4) {
        // Service 4 fills a block of at least 30 bytes whose first word, set by the caller, must
        // be at least 30. Offsets: 2 flags (4 if removable), 4 cylinders capped at 32 bits, 8
        // heads, 12 sectors per track, 16 the 64-bit sector count, 24 bytes per sector, 26
        // cleared.
        std::span<std::byte> block = Resolve(Load32(&packet[6]), 30);
        if (block.empty() || Load16(&block[0]) < 30) {
            return Fail(ErrorCode::InvalidParameter);
        }
        Store16(&block[2], entry->Removable ? 4 : 0);
        Store32(&block[4],
                static_cast<uint32_t>(std::min<uint64_t>(entry->Geometry.Cylinders, 0xFFFFFFFFu)));
        Store32(&block[8], entry->Geometry.Heads);
        Store32(&block[12], entry->Geometry.SectorsPerTrack);
        Store64(&block[16], entry->SectorCount());
        Store16(&block[24], static_cast<uint16_t>(entry->Geometry.BytesPerSector));
        Store32(&block[26], 0);
        return true;
    }
    return Fail(ErrorCode::InvalidFunction);
}

/// INT2F.VXD: service 1 asks whether a drive is a CD-ROM drive; service 2 reads one
/// 2048-byte sector with the packet drive − 1 (8), sector (32), count (8), buffer (32).
bool TServices::Int2fCall(uint32_t code, std::byte* in, uint32_t inSize, std::byte* out,
                          uint32_t outSize) {
    if (code == 1) {
        // in[0] plus one is the number FindLetter takes. The answer byte is 1 only for a CD-ROM
        // entry, and 0 for any other entry or for no entry.
        if (inSize < 1 || outSize < 1 || in == nullptr || out == nullptr) {
            return Fail(ErrorCode::InvalidParameter);
        }
        const TDeviceEntry* entry =
            m_Table.FindLetter(static_cast<uint8_t>(std::to_integer<unsigned>(in[0]) + 1));
        out[0] = std::byte{entry && entry->Kind == TEntryKind::ekCdRom ? uint8_t{1} : uint8_t{0}};
        return true;
    }
    if (code == 2) {
        // Service 2 needs all 10 packet bytes; it reads 2048-byte sectors, so count 2 needs a
        // 4096-byte buffer.
        if (inSize < 10 || in == nullptr) {
            return Fail(ErrorCode::InvalidParameter);
        }
        const TDeviceEntry* entry =
            m_Table.FindLetter(static_cast<uint8_t>(std::to_integer<unsigned>(in[0]) + 1));
        if (!entry || entry->Kind != TEntryKind::ekCdRom) {
            return Fail(ErrorCode::NotReady);
        }
        const uint32_t sector = Load32(&in[1]);
        const uint8_t count = std::to_integer<uint8_t>(in[5]);
        std::span<std::byte> buffer = Resolve(Load32(&in[6]), size_t{count} * 2048);
        if (buffer.empty() && count != 0) {
            return Fail(ErrorCode::InvalidParameter);
        }
        return count == 0 || ReadEntry(*entry, sector, 2048, buffer);
    }
    return Fail(ErrorCode::InvalidFunction);
}

THandle TServices::CreateFileA(const std::string& path, uint32_t /*access*/, uint32_t /*share*/,
                               uint32_t /*disposition*/, uint32_t /*flags*/) {
    TService service;
    std::string driver;
    // Paths match exactly, case included; the driver name beside each path is the name
    // TARNWELL_FAIL_DRIVERS and SetDriverLoadFails use.
    if (path == "\\\\.\\vwin32") {
        service = TService::Vwin32;
        driver = "VWIN32";
    } else if (path == "\\\\.\\INT13EXT.VXD") {
        service = TService::Int13Ext;
        driver = "INT13EXT.VXD";
    } else if (path == "\\\\.\\INT2F.VXD") {
        service = TService::Int2f;
        driver = "INT2F.VXD";
    } else {
        SetLastErrorCode(ErrorCode::FileNotFound);
        return InvalidHandleValue;
    }
    // A driver marked as failing reports FileNotFound, as if its file were absent. VWIN32 can be
    // marked too.
    if (m_FailingDrivers.count(driver) != 0) {
        SetLastErrorCode(ErrorCode::FileNotFound);
        return InvalidHandleValue;
    }
    // Handles count up from 1000, and closing a handle does not make its number available again.
    const THandle handle = m_NextHandle++;
    m_Handles[handle] = service;
    return handle;
}

bool TServices::CloseHandle(THandle handle) {
    // True only when the handle was open.
    return m_Handles.erase(handle) != 0;
}

bool TServices::DeleteFileA(const std::string& path) {
    // The unload paths lack the .VXD suffix of the load paths. Unloading closes every open handle
    // of that driver, and VWIN32 has no unload path.
    if (path != "\\\\.\\INT13EXT" && path != "\\\\.\\INT2F") {
        return Fail(ErrorCode::FileNotFound);
    }
    const TService service = path == "\\\\.\\INT13EXT" ? TService::Int13Ext : TService::Int2f;
    std::erase_if(m_Handles, [&](const auto& item) { return item.second == service; });
    return true;
}

bool TServices::DeviceIoControl(THandle handle, uint32_t code, void* in, uint32_t inSize, void* out,
                                uint32_t outSize, uint32_t* bytesReturned) {
    // Zeroed first, so bytesReturned stays 0 on every path except a successful VWIN32 call.
    if (bytesReturned) {
        *bytesReturned = 0;
    }
    auto it = m_Handles.find(handle);
    if (it == m_Handles.end()) {
        return Fail(ErrorCode::InvalidHandle);
    }
    // Every call on a valid handle is counted, including one that then fails its parameter checks.
    ++m_ServiceCalls;
    switch (it->second) {
    case TService::Vwin32: {
        // VWIN32 works on a copy of the 28-byte register block, so the input and the output must
        // each hold a whole block. The output is written only when the call code is known.
        if (in == nullptr || out == nullptr || inSize < sizeof(TDiocRegisters) ||
            outSize < sizeof(TDiocRegisters)) {
            return Fail(ErrorCode::InvalidParameter);
        }
        TDiocRegisters registers;
        std::memcpy(&registers, in, sizeof registers);
        if (!Vwin32Call(code, registers)) {
            return false;
        }
        std::memcpy(out, &registers, sizeof registers);
        if (bytesReturned) {
            *bytesReturned = sizeof registers;
        }
        return true;
    }
    case TService::Int13Ext:
        // The driver packet is used in place; INT13EXT writes results through buffer addresses in
        // the packet, not through the output pointer.
        return Int13ExtCall(code, static_cast<std::byte*>(in), inSize);
    case TService::Int2f:
        return Int2fCall(code, static_cast<std::byte*>(in), inSize, static_cast<std::byte*>(out),
                         outSize);
    }
    return false;
}

void TServices::SetDriverLoadFails(const std::string& name, bool fails) {
    // Affects only later CreateFileA calls; handles that are already open keep working.
    if (fails) {
        m_FailingDrivers.insert(name);
    } else {
        m_FailingDrivers.erase(name);
    }
}

} // namespace tw::platform::w9x
