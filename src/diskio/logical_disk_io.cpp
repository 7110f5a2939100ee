/*
 * Reads sectors of drive letters 1 to 26 through one of two system families chosen when the unit
 * starts. On NT it uses one device file per drive, kept open until another drive is read and read
 * in seek-then-read chunks. On the 9x family it uses VWIN32 absolute reads for disks and reads
 * CD-ROM drives one sector at a time through INT2F.VXD. Every public call starts the unit first if
 * needed, and Start always ends any earlier session. GetGeometry supplies the sector size that
 * both read paths use to size and place their transfers.
 */
#include "diskio/logical_disk_io.h"

#include "diskio/physical_disk_io.h"
#include "platform/last_error.h"
#include "platform/nt_device_file.h"
#include "platform/prompter.h"
#include "platform/system_family.h"
#include "platform/win9x_services.h"

#include <algorithm>
#include <array>
#include <bit>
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

constexpr uint32_t TransferBytes = 65536;
// The fixed sector size the code uses for any CD-ROM drive, on both families.
constexpr uint32_t CdSectorBytes = 2048;

std::string LetterText(uint8_t drive) {
    // Drive 1 gives "A" and 3 gives "C"; there is no range check here, and every caller has
    // already checked 1 to 26.
    return std::string(1, static_cast<char>('A' + drive - 1));
}

/// The DISKIO packet of INT 25h and INT 21h 7305h: start sector, count, buffer address.
std::array<std::byte, 10> DiskIoPacket(uint32_t sector, uint16_t count, uint32_t address) {
    std::array<std::byte, 10> packet{};
    // Fields are copied in host byte order with no padding: sector at bytes 0–3, count at 4–5,
    // address at 6–9.
    std::memcpy(&packet[0], &sector, 4);
    std::memcpy(&packet[4], &count, 2);
    std::memcpy(&packet[6], &address, 4);
    return packet;
}

} // namespace

TLogicalDiskIo::TLogicalDiskIo(nt::TDeviceFiles& files, w9x::TServices& services,
                               tw::platform::TPrompter& prompter, TReadAborts& aborts)
    : m_Files(files), m_Services(services), m_Prompter(prompter), m_Aborts(aborts) {}

TLogicalDiskIo::~TLogicalDiskIo() {
    End();
}

void TLogicalDiskIo::EnsureStarted() {
    // Lets reads and queries work without an explicit Start; the first of them chooses the family.
    if (!m_Started) {
        Start();
    }
}

void TLogicalDiskIo::WarnDriver(const std::string& text) {
    // The answer is not used, and Start carries on without the driver.
    m_Prompter.Ask(TPrompt{"Error", text, TPromptIcon::piWarning, TPromptButtons::pbOK});
}

bool TLogicalDiskIo::CallVwin32(uint32_t code, w9x::TDiocRegisters& registers) {
    uint32_t returned = 0;
    const bool ok = m_Services.DeviceIoControl(m_Vwin32, code, &registers, sizeof registers,
                                               &registers, sizeof registers, &returned);
    // Success needs both the call to go through and the carry flag in the returned registers to be
    // clear.
    return ok && (registers.Flags & w9x::CarryFlag) == 0;
}

bool TLogicalDiskIo::ReadCdRom9x(uint8_t drive, uint32_t sector, uint16_t count, std::byte* out) {
    // One 2048-byte bounce buffer, registered once through the token, serves every sector; each
    // sector is copied to out after it is read or zero-filled.
    std::vector<std::byte> bounce(CdSectorBytes);
    w9x::TBufferToken token(m_Services, bounce);
    for (uint32_t i = 0; i < count; ++i) {
        for (;;) {
            std::array<std::byte, 10> packet{};
            const uint32_t lba = sector + i;
            const uint32_t address = token.Address();
            // Packet: byte 0 the 0-based drive, bytes 1–4 the LBA, byte 5 a count of one, bytes
            // 6–9 the buffer address. It is rebuilt on each Retry.
            packet[0] = std::byte{static_cast<uint8_t>(drive - 1)};
            std::memcpy(&packet[1], &lba, 4);
            packet[5] = std::byte{1};
            std::memcpy(&packet[6], &address, 4);
            if (m_Services.DeviceIoControl(m_Int2f, 2, packet.data(), packet.size(), nullptr, 0,
                                           nullptr)) {
                break;
            }
            // The caption carries the last system error code; the text names the request's first
            // sector and count, not the sector that failed.
            const std::string caption =
                "MSCDEX/CDFS CD-ROM read error " + std::to_string(tw::platform::LastErrorCode());
            const std::string text = "Error reading sector, \r\ndrv:" + std::to_string(drive) +
                                     " LBA:" + std::to_string(sector) +
                                     " blocks:" + std::to_string(count) + "\r\n\r\n" +
                                     " Abort, Retry or Ignore?";
            const TPromptAnswer answer = m_Prompter.Ask(
                TPrompt{caption, text, TPromptIcon::piWarning, TPromptButtons::pbAbortRetryIgnore});
            if (answer == TPromptAnswer::paIgnore) {
                std::fill(bounce.begin(), bounce.end(), std::byte{0});
                // The sector recorded is the one that failed: sector 100 with i = 3 records 103.
                LastFilled.Add(uint64_t{sector} + i, 1);
                break;
            }
            // Any answer other than Ignore or Retry, a closed box included, counts as Abort.
            if (answer != TPromptAnswer::paRetry) {
                m_Aborts.Note();
                return false;
            }
        }
        std::memcpy(out, bounce.data(), CdSectorBytes);
        out += CdSectorBytes;
    }
    return true;
}

bool TLogicalDiskIo::Read9x(uint8_t drive, uint32_t sector, uint16_t count, std::byte* out) {
    // CD-ROM drives take the INT2F.VXD path even when INT 25h reads are disabled.
    if (IsCDROMDrive(drive)) {
        return ReadCdRom9x(drive, sector, count, out);
    }
    if (!m_INT25Enabled) {
        return false;
    }
    // The caller's buffer holds count sectors of the drive's own size, asked once per drive.
    uint32_t& sectorBytes = m_SectorBytes9x[drive];
    if (sectorBytes == 0) {
        TDiskGeometry geometry;
        // A failed query or a reported size of 0 falls back to 512, so the buffer below always has
        // a nonzero size.
        sectorBytes = GetGeometry(drive, geometry) && geometry.BytesPerSector != 0
                          ? geometry.BytesPerSector
                          : 512;
    }
    // The token registers the caller's buffer itself, count times the cached sector size: 4
    // sectors of 512 give 2048 bytes.
    w9x::TBufferToken data(m_Services, std::span<std::byte>(out, size_t{count} * sectorBytes));
    auto packet = DiskIoPacket(sector, count, data.Address());
    w9x::TBufferToken packetToken(m_Services, packet);
    w9x::TDiocRegisters registers;
    registers.EBX = packetToken.Address();
    // In the 7305h form EDX takes the 1-based drive; the older form below puts the 0-based drive
    // in EAX, so drive 3 becomes 2.
    if (m_Use7305) {
        registers.EAX = 0x7305;
        registers.ECX = 0xFFFFFFFFu;
        registers.EDX = drive;
        registers.ESI = 0;
        return CallVwin32(w9x::Vwin32DiocDosDriveInfo, registers);
    }
    registers.EAX = static_cast<uint32_t>(drive - 1);
    registers.ECX = 0xFFFF;
    return CallVwin32(w9x::Vwin32DiocDosInt25, registers);
}

bool TLogicalDiskIo::OpenNtDrive(uint8_t drive) {
    // A repeated drive reuses the open handle; a different drive closes it first, so only one
    // drive is open at a time.
    if (m_OpenDrive != nt::InvalidHandleValue && m_OpenDriveNumber == drive) {
        return true;
    }
    if (m_OpenDrive != nt::InvalidHandleValue) {
        m_Files.CloseHandle(m_OpenDrive);
        m_OpenDrive = nt::InvalidHandleValue;
        m_OpenDriveNumber = -1;
    }
    m_OpenDrive = m_Files.CreateFileA("\\\\.\\" + LetterText(drive) + ":", nt::GenericRead,
                                      nt::FileShareRead | nt::FileShareWrite, nt::OpenExisting,
                                      nt::FileFlagWriteThrough);
    if (m_OpenDrive == nt::InvalidHandleValue) {
        return false;
    }
    m_OpenDriveNumber = drive;
    // The sector size must be a nonzero power of two because offsets are formed by shifting.
    if (!GetGeometry(drive, m_OpenGeometry) || m_OpenGeometry.BytesPerSector == 0 ||
        !std::has_single_bit(m_OpenGeometry.BytesPerSector)) {
        return false;
    }
    // 512 gives a shift of 9 and 2048 a shift of 11; the default of 9 holds until a drive is
    // opened.
    m_SectorShift = static_cast<unsigned>(std::countr_zero(m_OpenGeometry.BytesPerSector));
    return true;
}

bool TLogicalDiskIo::ReadNt(uint8_t drive, uint32_t sector, uint16_t count, std::byte* out) {
    if (!OpenNtDrive(drive)) {
        return false;
    }
    // Sector 1000 with a shift of 9 gives offset 512000, passed as low and high 32-bit halves.
    const uint64_t offset = uint64_t{sector} << m_SectorShift;
    if (!m_Files.SetFilePointer(m_OpenDrive, static_cast<uint32_t>(offset),
                                static_cast<uint32_t>(offset >> 32))) {
        return false;
    }
    const uint64_t sectorBytes = m_OpenGeometry.BytesPerSector;
    // Chunks are at most 128 sectors and at most 64 KiB, so both 512-byte and 4096-byte sectors
    // give 64 KiB.
    const uint64_t maxChunk = std::min<uint64_t>(128 * sectorBytes, TransferBytes);
    uint64_t remaining = uint64_t{count} * sectorBytes;
    while (remaining > 0) {
        const uint32_t chunk = static_cast<uint32_t>(std::min(remaining, maxChunk));
        uint32_t got = 0;
        // A short read counts as a failure; this path shows no prompt.
        if (!m_Files.ReadFile(m_OpenDrive, out, chunk, got) || got != chunk) {
            return false;
        }
        out += chunk;
        remaining -= chunk;
    }
    return true;
}

bool IsWin95OSR2OrLater() {
    tw::platform::TOsVersionInfo info;
    if (!tw::platform::GetVersionExA(info) ||
        info.PlatformId != tw::platform::VerPlatformWin32Windows) {
        return false;
    }
    // Any major version above 3 with a nonzero minor, such as 4.10, qualifies at once.
    if (info.MajorVersion > 3 && info.MinorVersion != 0) {
        return true;
    }
    // Otherwise only 4.0 qualifies, when its service text trimmed of spaces at both ends is
    // exactly "B"; " B " trims to "B", and an all-space text trims to empty.
    std::string service = info.CSDVersion;
    service.erase(0, service.find_first_not_of(' '));
    service.erase(service.find_last_not_of(' ') + 1);
    return info.MajorVersion == 4 && info.MinorVersion == 0 && service == "B";
}

void TLogicalDiskIo::Start() {
    // Ending first closes an earlier session's handles, so Start can be called again.
    End();
    m_Started = true;
    // Every Start re-enables INT 25h reads, dropping an earlier SetINT25Enabled(false).
    m_INT25Enabled = true;
    m_Use7305 = IsWin95OSR2OrLater();
    m_IsNT = IsWindowsNT();
    if (!m_IsNT) {
        // On the 9x family both drivers are opened; a failure shows a warning, but Start still
        // completes with that handle left invalid.
        m_Vwin32 = m_Services.CreateFileA("\\\\.\\vwin32", 0, 0, 0, w9x::FileFlagDeleteOnClose);
        if (m_Vwin32 == w9x::InvalidHandleValue) {
            WarnDriver("Error loading \"VWIN32.VXD (INT25/26)\"");
        }
        m_Int2f = m_Services.CreateFileA("\\\\.\\INT2F.VXD", 0, 0, 0, w9x::FileFlagDeleteOnClose);
        if (m_Int2f == w9x::InvalidHandleValue) {
            WarnDriver("Error loading \"INT2F.VXD\" (MSCDEX/CDFS)");
        }
    }
}

void TLogicalDiskIo::End() {
    if (m_OpenDrive != nt::InvalidHandleValue) {
        m_Files.CloseHandle(m_OpenDrive);
    }
    if (m_Vwin32 != w9x::InvalidHandleValue) {
        m_Services.CloseHandle(m_Vwin32);
    }
    if (m_Int2f != w9x::InvalidHandleValue) {
        m_Services.CloseHandle(m_Int2f);
    }
    // Handles are reset whether or not they were open, and the cached per-drive sector sizes are
    // forgotten, so the next session asks again.
    m_OpenDrive = nt::InvalidHandleValue;
    m_OpenDriveNumber = -1;
    m_SectorBytes9x.fill(0);
    m_Vwin32 = w9x::InvalidHandleValue;
    m_Int2f = w9x::InvalidHandleValue;
    m_Started = false;
}

bool TLogicalDiskIo::IsCDROMDrive(uint8_t drive) {
    EnsureStarted();
    // Request code 1 on INT2F.VXD takes the 0-based drive; a reply byte of 1 marks a CD-ROM drive.
    std::array<std::byte, 1> in{std::byte{static_cast<uint8_t>(drive - 1)}};
    std::array<std::byte, 1> out{};
    return m_Services.DeviceIoControl(m_Int2f, 1, in.data(), 1, out.data(), 1, nullptr) &&
           out[0] == std::byte{1};
}

bool TLogicalDiskIo::ReadSectors(uint8_t drive, uint32_t sector, uint16_t count, void* buffer) {
    EnsureStarted();
    // LastFilled is cleared before any check, so it lists only this call's ignored sectors and is
    // empty after a rejected call.
    LastFilled.Clear();
    // The drive range is checked before the count, so count 0 on a valid drive succeeds without
    // touching the device.
    if (drive < 1 || drive > 26) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    auto* out = static_cast<std::byte*>(buffer);
    return m_IsNT ? ReadNt(drive, sector, count, out) : Read9x(drive, sector, count, out);
}

bool TLogicalDiskIo::GetGeometry(uint8_t drive, TDiskGeometry& geometry) {
    EnsureStarted();
    // Cleared first, so a failure leaves geometry at its defaults.
    geometry = TDiskGeometry{};
    if (drive < 1 || drive > 26) {
        return false;
    }
    if (m_IsNT) {
        // The handle has no access rights; it is used only for queries and is closed before
        // returning.
        const nt::THandle handle = m_Files.CreateFileA("\\\\.\\" + LetterText(drive) + ":", 0,
                                                       nt::FileShareWrite, nt::OpenExisting, 0);
        if (handle == nt::InvalidHandleValue) {
            return false;
        }
        bool ok = true;
        // CD-ROM drives get a fixed description without a device query: MediaKind 4, removable,
        // 2048-byte sectors.
        if (m_Files.GetDriveTypeA(LetterText(drive) + ":\\") == nt::DriveCdRom) {
            geometry.MediaKind = 4;
            geometry.Removable = 1;
            geometry.BytesPerSector = CdSectorBytes;
        } else {
            nt::TDiskGeometryOut out{};
            uint32_t returned = 0;
            ok = m_Files.DeviceIoControl(handle, nt::IoctlDiskGetDriveGeometry, nullptr, 0, &out,
                                         sizeof out, returned);
            if (ok) {
                GeometryFromNt(out, geometry);
            }
        }
        m_Files.CloseHandle(handle);
        return ok;
    }

    if (IsCDROMDrive(drive)) {
        geometry.MediaKind = 4;
        geometry.Removable = 1;
        geometry.BytesPerSector = CdSectorBytes;
        return true;
    }
    // Disabling INT 25h also disables the 9x geometry query for non-CD drives.
    if (!m_INT25Enabled) {
        return false;
    }
    std::array<std::byte, 64> block{};
    w9x::TBufferToken token(m_Services, block);
    w9x::TDiocRegisters registers;
    registers.EAX = 0x440D;
    registers.ECX = 0x0860;
    registers.EBX = drive;
    registers.EDX = token.Address();
    // Carry is set before the call, so a call that leaves the flags alone reads as a failure in
    // CallVwin32.
    registers.Flags = w9x::CarryFlag;
    if (!CallVwin32(w9x::Vwin32DiocDosIoctl, registers)) {
        return false;
    }
    uint16_t attributes = 0, cylinders = 0, bytesPerSector = 0, sectorsPerTrack = 0, heads = 0;
    // Offsets in the returned 64-byte block: 1 device type, 2 attributes, 4 cylinders, 7 bytes per
    // sector, 20 sectors per track, 22 heads.
    const uint8_t deviceType = std::to_integer<uint8_t>(block[1]);
    std::memcpy(&attributes, &block[2], 2);
    std::memcpy(&cylinders, &block[4], 2);
    std::memcpy(&bytesPerSector, &block[7], 2);
    std::memcpy(&sectorsPerTrack, &block[20], 2);
    std::memcpy(&heads, &block[22], 2);
    geometry.Heads = heads;
    geometry.Cylinders = cylinders;
    geometry.SectorsPerTrack = sectorsPerTrack;
    geometry.BytesPerSector = bytesPerSector;
    // The product is widened to 64 bits before multiplying: 1024 × 255 × 63 = 16450560.
    geometry.TotalSectors = SaturatedSectors(uint64_t{cylinders} * heads * sectorsPerTrack);
    const bool fixed = (attributes & 1) != 0;
    geometry.Removable = fixed ? 0 : 1;
    // Device types 0–4, 7 and 8 give MediaKind 1, and type 5 gives 3. Types 6 and 9 give 0 when
    // fixed and 2 otherwise. Any other type leaves MediaKind at its default.
    if (deviceType <= 4 || deviceType == 7 || deviceType == 8) {
        geometry.MediaKind = 1;
    } else if (deviceType == 5) {
        geometry.MediaKind = 3;
    } else if (deviceType == 6 || deviceType == 9) {
        geometry.MediaKind = fixed ? 0 : 2;
    }
    return true;
}

void TLogicalDiskIo::SetINT25Enabled(bool enabled) {
    // Starting first keeps the setting, since an on-demand Start later would reset it to true.
    EnsureStarted();
    m_INT25Enabled = enabled;
}

} // namespace tw::diskio
