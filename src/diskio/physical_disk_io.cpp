/*
 * Reads whole disks by BIOS-style number: 0 and 1 for drives A: and B:, and 128 upward for
 * physical drives. The family is chosen when the unit starts. On NT it uses one device file per
 * disk, held open until another disk is read and read in 64 KiB chunks. On the 9x family it reads
 * one 512-byte sector at a time through INT13EXT.VXD, with plain INT 13h through VWIN32 for
 * geometry and resets. Failed reads may ask Abort, Retry or Ignore through one helper that notes
 * every Abort, and Ignore zero-fills and records the sectors in LastFilled. GeometryFromNt and
 * NtReadErrorText also serve the logical and direct readers.
 */
#include "diskio/physical_disk_io.h"

#include "platform/nt_device_file.h"
#include "platform/prompter.h"
#include "platform/system_family.h"
#include "platform/win9x_services.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace tw::diskio {

namespace nt = tw::platform::nt;
namespace w9x = tw::platform::w9x;
using tw::platform::TPrompt;
using tw::platform::TPromptAnswer;
using tw::platform::TPromptButtons;
using tw::platform::TPromptIcon;

namespace {

// The upper bound of one NT ReadFile call, whatever the sector size.
constexpr uint32_t TransferBytes = 65536;

std::string DevicePathOf(uint8_t disk) {
    // 128 opens PhysicalDrive0 and 129 PhysicalDrive1; numbers 2 to 127 get an empty path, which
    // callers treat as failure.
    if (disk >= 128) {
        return "\\\\.\\PhysicalDrive" + std::to_string(disk - 128);
    }
    if (disk == 0) {
        return "\\\\.\\A:";
    }
    if (disk == 1) {
        return "\\\\.\\B:";
    }
    return {};
}

/// The 11-byte packet of INT13EXT.VXD: disk, LBA, count, buffer address, one unused byte.
std::array<std::byte, 11> Int13ExtPacket(uint8_t disk, uint32_t lba, uint8_t count,
                                         uint32_t address) {
    std::array<std::byte, 11> packet{};
    // Byte 0 is the disk, bytes 1–4 the LBA, byte 5 the count, bytes 6–9 the buffer address, and
    // byte 10 stays zero.
    packet[0] = std::byte{disk};
    std::memcpy(&packet[1], &lba, 4);
    packet[5] = std::byte{count};
    std::memcpy(&packet[6], &address, 4);
    return packet;
}

} // namespace

TPhysicalDiskIo::TPhysicalDiskIo(nt::TDeviceFiles& files, w9x::TServices& services,
                                 tw::platform::TPrompter& prompter, TReadAborts& aborts)
    : m_Files(files), m_Services(services), m_Prompter(prompter), m_Aborts(aborts) {}

TPhysicalDiskIo::~TPhysicalDiskIo() {
    End();
}

void TPhysicalDiskIo::EnsureStarted() {
    if (!m_Started) {
        Start();
    }
}

TPromptAnswer TPhysicalDiskIo::AskAbortRetryIgnore(const std::string& caption,
                                                   const std::string& text) {
    // Folding every other answer into Abort lets callers test only Abort and Ignore and treat the
    // rest as Retry.
    const TPromptAnswer answer = m_Prompter.Ask(
        TPrompt{caption, text, TPromptIcon::piWarning, TPromptButtons::pbAbortRetryIgnore});
    // The box has no close button; a front end that closes it anyway means Abort.
    if (answer != TPromptAnswer::paRetry && answer != TPromptAnswer::paIgnore) {
        m_Aborts.Note();
        return TPromptAnswer::paAbort;
    }
    return answer;
}

bool TPhysicalDiskIo::QueryNtGeometry(nt::THandle handle, nt::TDiskGeometryOut& out) {
    uint32_t returned = 0;
    return m_Files.DeviceIoControl(handle, nt::IoctlDiskGetDriveGeometry, nullptr, 0, &out,
                                   sizeof out, returned);
}

bool TPhysicalDiskIo::OpenNtDisk(uint8_t disk) {
    // A run of reads on the same disk reuses one handle; another disk closes it first.
    if (m_OpenDisk != nt::InvalidHandleValue && m_OpenDiskNumber == disk) {
        return true;
    }
    if (m_OpenDisk != nt::InvalidHandleValue) {
        m_Files.CloseHandle(m_OpenDisk);
        m_OpenDisk = nt::InvalidHandleValue;
        m_OpenDiskNumber = -1;
    }
    const std::string path = DevicePathOf(disk);
    if (path.empty()) {
        return false;
    }
    m_OpenDisk = m_Files.CreateFileA(path, nt::GenericRead, nt::FileShareRead | nt::FileShareWrite,
                                     nt::OpenExisting, nt::FileFlagWriteThrough);
    if (m_OpenDisk == nt::InvalidHandleValue) {
        return false;
    }
    m_OpenDiskNumber = disk;
    // Sector offsets follow the disk's own sector size (512 for every image).
    nt::TDiskGeometryOut geometry{};
    // A failed geometry query or a reported size of 0 falls back to 512, and the handle stays open
    // either way.
    m_OpenDiskSectorBytes = QueryNtGeometry(m_OpenDisk, geometry) && geometry.BytesPerSector != 0
                                ? geometry.BytesPerSector
                                : 512;
    return true;
}

bool TPhysicalDiskIo::SeekNt(uint64_t offset) {
    // Offset 0x100000200 is passed as low 0x200 and high 1.
    return m_Files.SetFilePointer(m_OpenDisk, static_cast<uint32_t>(offset),
                                  static_cast<uint32_t>(offset >> 32));
}

bool TPhysicalDiskIo::ReadNt(uint8_t disk, uint32_t sector, uint16_t count, bool showErrors,
                             std::byte* out) {
    if (!OpenNtDisk(disk)) {
        return false;
    }
    const uint64_t sectorBytes = m_OpenDiskSectorBytes;
    // Sector 2048 on 512-byte sectors starts at byte 1048576.
    uint64_t offset = uint64_t{sector} * sectorBytes;
    if (!SeekNt(offset)) {
        return false;
    }
    uint64_t remaining = uint64_t{count} * sectorBytes;
    while (remaining > 0) {
        // Every chunk but the last is 64 KiB: 200 sectors of 512 bytes read as 65536 and then
        // 36864 bytes.
        const uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(remaining, TransferBytes));
        bool failed = false;
        for (;;) {
            uint32_t got = 0;
            // 64 KiB at a time, straight into the caller's buffer.
            if (m_Files.ReadFile(m_OpenDisk, out, chunk, got) && got == chunk) {
                break;
            }
            failed = true;
            // Without showErrors a failed chunk ends the read at once, with nothing recorded in
            // LastFilled.
            if (!showErrors) {
                return false;
            }
            // The text names the whole request's first sector and count, not the failing chunk.
            const TPromptAnswer answer = AskAbortRetryIgnore(
                NtReadErrorCaption, NtReadErrorText(nt::GetLastError(), disk, sector, count));
            if (answer == TPromptAnswer::paAbort) {
                return false;
            }
            if (answer == TPromptAnswer::paIgnore) {
                // Whatever a failed transfer left there is no data: an ignored chunk reads as
                // zeros, and the caller learns which sectors those are.
                std::fill_n(out, chunk, std::byte{0});
                // offset still marks the chunk's start, so the record is exact: at offset 131072
                // with 512-byte sectors, a full chunk records sectors 256 to 383.
                LastFilled.Add(offset / sectorBytes, chunk / sectorBytes);
                break;
            }
            // Retry seeks back to the chunk's start before reading it again.
            if (!SeekNt(offset)) {
                return false;
            }
        }
        out += chunk;
        offset += chunk;
        remaining -= chunk;
        // A failed transfer leaves the position undefined; set it again for the next chunk.
        if (failed && remaining > 0 && !SeekNt(offset)) {
            return false;
        }
    }
    return true;
}

/// INT 13h through VWIN32, on a handle of its own. Success means the carry flag is clear.
bool TPhysicalDiskIo::CallInt13(w9x::TDiocRegisters& registers) {
    // Each call opens a fresh VWIN32 handle and closes it before returning, independent of what
    // Start opened.
    const w9x::THandle vwin32 =
        m_Services.CreateFileA("\\\\.\\vwin32", 0, 0, 0, w9x::FileFlagDeleteOnClose);
    if (vwin32 == w9x::InvalidHandleValue) {
        return false;
    }
    // Carry is preset, so a call that leaves the flags untouched counts as a failure.
    registers.Flags = w9x::CarryFlag;
    uint32_t returned = 0;
    const bool ok =
        m_Services.DeviceIoControl(vwin32, w9x::Vwin32DiocDosInt13, &registers, sizeof registers,
                                   &registers, sizeof registers, &returned);
    m_Services.CloseHandle(vwin32);
    return ok && (registers.Flags & w9x::CarryFlag) == 0;
}

// Runs between a failed 9x read and its Retry; its own result is discarded.
void TPhysicalDiskIo::ResetDisk(uint8_t disk) {
    w9x::TDiocRegisters registers;
    registers.EAX = 0x0000;
    registers.EDX = disk;
    (void)CallInt13(registers);
}

bool TPhysicalDiskIo::Read9x(uint8_t disk, uint32_t sector, uint16_t count, bool showErrors,
                             std::byte* out) {
    // Every 9x read, whatever the disk number, goes through INT13EXT.VXD, so disabling it stops
    // all 9x reads.
    if (!m_INT13ExtEnabled) {
        return false;
    }
    // The bounce buffer is 512 bytes and is registered once; each sector is copied from it to out,
    // so this path moves 512 bytes per sector.
    std::array<std::byte, 512> bounce{};
    w9x::TBufferToken token(m_Services, bounce);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t lba = sector + i;
        for (;;) {
            // Request code 2 reads one sector per packet; the packet is rebuilt on every attempt.
            auto packet = Int13ExtPacket(disk, lba, 1, token.Address());
            if (m_Services.DeviceIoControl(m_Driver, 2, packet.data(), packet.size(), nullptr, 0,
                                           nullptr)) {
                break;
            }
            if (!showErrors) {
                return false;
            }
            // This text names the failing sector as LBA, together with the request's count.
            const std::string text = "Error reading sector, \r\ndrv:" + std::to_string(disk) +
                                     " LBA:" + std::to_string(lba) +
                                     " blocks:" + std::to_string(count) + "\r\n\r\n" +
                                     " Abort, Retry or Ignore?";
            const TPromptAnswer answer = AskAbortRetryIgnore("ExtendedRead error", text);
            if (answer == TPromptAnswer::paAbort) {
                return false;
            }
            if (answer == TPromptAnswer::paIgnore) {
                bounce.fill(std::byte{0});
                // Each Ignore records only the failing sector.
                LastFilled.Add(lba, 1);
                break;
            }
            // Retry resets the disk, then repeats the same sector.
            ResetDisk(disk);
        }
        std::memcpy(out, bounce.data(), bounce.size());
        out += bounce.size();
    }
    return true;
}

void GeometryFromNt(const nt::TDiskGeometryOut& out, TDiskGeometry& geometry) {
    // Starts as fixed with MediaKind 0; only the media types below change that.
    geometry.Removable = 0;
    geometry.MediaKind = 0;
    geometry.Heads = out.TracksPerCylinder;
    // Cylinders are cut to 32 bits here, while the total below uses the full 64-bit count.
    geometry.Cylinders = static_cast<uint32_t>(out.Cylinders);
    geometry.SectorsPerTrack = out.SectorsPerTrack;
    geometry.BytesPerSector = out.BytesPerSector;
    geometry.TotalSectors = SaturatedSectors(static_cast<uint64_t>(out.Cylinders) *
                                             out.TracksPerCylinder * out.SectorsPerTrack);
    // Type 11 gives MediaKind 2 and removable, and type 12 gives 3. Types 1–10 and 13–22 give 1
    // and removable. Any other type stays fixed with kind 0.
    if (out.MediaType == 11) {
        geometry.MediaKind = 2;
        geometry.Removable = 1;
    } else if (out.MediaType == 12) {
        geometry.MediaKind = 3;
    } else if ((out.MediaType >= 1 && out.MediaType <= 10) ||
               (out.MediaType >= 13 && out.MediaType <= 22)) {
        geometry.MediaKind = 1;
        geometry.Removable = 1;
    }
}

std::string NtReadErrorText(uint32_t error, uint8_t disk, uint64_t sector, uint64_t count) {
    // Error 21 on disk 128 at sector 2048 with count 16 gives "error no.21", then "drv:128
    // LBA:2048 blocks:16", then the question, separated by CRLF breaks.
    return "error no." + std::to_string(error) + "\r\n" + "drv:" + std::to_string(disk) +
           " LBA:" + std::to_string(sector) + " blocks:" + std::to_string(count) + "\r\n\r\n" +
           "Abort, Retry or Ignore?";
}

bool IsWindowsNT() {
    tw::platform::TOsVersionInfo info;
    // True only when the version query succeeds and reports the NT platform id.
    return tw::platform::GetVersionExA(info) && info.PlatformId == tw::platform::VerPlatformWin32NT;
}

void TPhysicalDiskIo::Start() {
    // Ending first closes an earlier session's handles, and then both INT 13h paths are
    // re-enabled.
    End();
    m_Started = true;
    m_INT13Enabled = true;
    m_INT13ExtEnabled = true;
    m_IsNT = IsWindowsNT();
    if (!m_IsNT) {
        // Only the 9x family opens the driver; a failure shows a box, but Start still completes
        // with the handle invalid.
        m_Driver =
            m_Services.CreateFileA("\\\\.\\INT13EXT.VXD", 0, 0, 0, w9x::FileFlagDeleteOnClose);
        if (m_Driver == w9x::InvalidHandleValue) {
            m_Prompter.Ask(TPrompt{"Error", "Error loading \"INT13EXT.VXD\"",
                                   TPromptIcon::piWarning, TPromptButtons::pbOK});
        }
    }
}

void TPhysicalDiskIo::End() {
    if (m_OpenDisk != nt::InvalidHandleValue) {
        m_Files.CloseHandle(m_OpenDisk);
    }
    if (m_Driver != w9x::InvalidHandleValue) {
        // The driver is released through DeleteFileA on its device name.
        m_Services.DeleteFileA("\\\\.\\INT13EXT");
    }
    // Flags set by the enable setters survive End; only Start resets them.
    m_OpenDisk = nt::InvalidHandleValue;
    m_OpenDiskNumber = -1;
    m_Driver = w9x::InvalidHandleValue;
    m_Started = false;
}

bool TPhysicalDiskIo::ReadSectors(uint8_t disk, uint32_t sector, uint16_t count, bool showErrors,
                                  void* buffer) {
    EnsureStarted();
    // Cleared before anything else, so LastFilled lists only this call's ignored sectors.
    LastFilled.Clear();
    // Count 0 succeeds at once; no disk number is checked here, and on NT a number without a path
    // fails in OpenNtDisk.
    if (count == 0) {
        return true;
    }
    auto* out = static_cast<std::byte*>(buffer);
    return m_IsNT ? ReadNt(disk, sector, count, showErrors, out)
                  : Read9x(disk, sector, count, showErrors, out);
}

bool TPhysicalDiskIo::GetGeometry(uint8_t disk, TDiskGeometry& geometry) {
    EnsureStarted();
    geometry = TDiskGeometry{};
    if (m_IsNT) {
        const std::string path = DevicePathOf(disk);
        if (path.empty()) {
            return false;
        }
        // The handle has no access rights and is closed right after the geometry query.
        const nt::THandle handle = m_Files.CreateFileA(
            path, 0, nt::FileShareRead | nt::FileShareWrite, nt::OpenExisting, 0);
        if (handle == nt::InvalidHandleValue) {
            return false;
        }
        // Disks 0 and 1 get a verify request first, and its result is ignored.
        if (disk < 2) {
            uint32_t returned = 0;
            (void)m_Files.DeviceIoControl(handle, nt::IoctlStorageCheckVerify, nullptr, 0, nullptr,
                                          0, returned);
        }
        nt::TDiskGeometryOut out{};
        const bool ok = QueryNtGeometry(handle, out);
        m_Files.CloseHandle(handle);
        if (!ok) {
            return false;
        }
        GeometryFromNt(out, geometry);
        return true;
    }

    // 9x disks from 128 up ask INT13EXT.VXD, with request code 4, for a 30-byte block whose first
    // word holds its own size.
    if (disk >= 128) {
        if (!m_INT13ExtEnabled) {
            return false;
        }
        std::array<std::byte, 30> block{};
        const uint16_t blockSize = 30;
        std::memcpy(block.data(), &blockSize, 2);
        w9x::TBufferToken token(m_Services, block);
        // The LBA and count are not used by this query, so both are 0.
        auto packet = Int13ExtPacket(disk, 0, 0, token.Address());
        if (!m_Services.DeviceIoControl(m_Driver, 4, packet.data(), packet.size(), nullptr, 0,
                                        nullptr)) {
            return false;
        }
        uint16_t flags = 0, bytesPerSector = 0;
        uint64_t total = 0;
        // Offsets in the returned block: 2 flags, 4 cylinders, 8 heads, 12 sectors per track, 16
        // total sectors, 24 bytes per sector. The geometry fields are copied into directly.
        std::memcpy(&flags, &block[2], 2);
        std::memcpy(&geometry.Cylinders, &block[4], 4);
        std::memcpy(&geometry.Heads, &block[8], 4);
        std::memcpy(&geometry.SectorsPerTrack, &block[12], 4);
        std::memcpy(&total, &block[16], 8);
        std::memcpy(&bytesPerSector, &block[24], 2);
        geometry.Removable = 0;
        geometry.MediaKind = 3;
        // Flag bit 2 marks removable media, giving MediaKind 2 instead of 3.
        if ((flags & 4) != 0) {
            geometry.MediaKind = 2;
            geometry.Removable = 1;
        }
        geometry.BytesPerSector = bytesPerSector;
        geometry.TotalSectors = SaturatedSectors(total);
        return true;
    }

    if (!m_INT13Enabled) {
        return false;
    }
    // Disks below 128 ask plain INT 13h, whose answer comes back packed in CL, CH and DH.
    w9x::TDiocRegisters registers;
    registers.EAX = 0x0800;
    registers.EDX = disk;
    if (!CallInt13(registers)) {
        return false;
    }
    // Example: CL 0xFF and CH 0xFE give 63 sectors per track and a highest cylinder of 254 + 3 ×
    // 256 = 1022; DH 0xFE gives 255 heads.
    const uint32_t cl = registers.ECX & 0xFF;
    const uint32_t ch = (registers.ECX >> 8) & 0xFF;
    const uint32_t sectorsPerTrack = cl & 0x3F;
    const uint32_t highestCylinder = ch + ((cl >> 6) & 3) * 256;
    const uint32_t heads = ((registers.EDX >> 8) & 0xFF) + 1;
    // Zero sectors per track is treated as no usable answer.
    if (sectorsPerTrack == 0) {
        return false;
    }
    // Always reported removable; disks 0 and 1 get MediaKind 1 and others 2.
    geometry.MediaKind = disk <= 1 ? 1 : 2;
    geometry.Removable = 1;
    geometry.Heads = heads;
    geometry.Cylinders = highestCylinder + 1;
    geometry.SectorsPerTrack = sectorsPerTrack;
    // This call reports no sector size, so 512 is used.
    geometry.BytesPerSector = 512;
    // Continuing the example, 1023 × 255 × 63 = 16434495 sectors, multiplied in 32 bits.
    geometry.TotalSectors = geometry.Cylinders * geometry.Heads * geometry.SectorsPerTrack;
    return true;
}

void TPhysicalDiskIo::SetINT13Enabled(bool enabled) {
    // Starting first keeps the choice, since Start sets both INT 13h flags back to true.
    EnsureStarted();
    m_INT13Enabled = enabled;
}
void TPhysicalDiskIo::SetINT13ExtEnabled(bool enabled) {
    EnsureStarted();
    m_INT13ExtEnabled = enabled;
}

} // namespace tw::diskio
