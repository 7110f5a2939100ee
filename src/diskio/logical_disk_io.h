#pragma once

#include "diskio/disk_geometry.h"
#include "diskio/read_aborts.h"
#include "platform/nt_device_file.h"
#include "platform/prompter.h"
#include "platform/sector_ranges.h"
#include "platform/win9x_services.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tw::diskio {

[[nodiscard]] bool IsWin95OSR2OrLater();

/// The logical access unit of one session: drive letters (A = 1 .. Z = 26), read through the
/// NT device files or, on the 9x family, absolute reads through VWIN32 and the CD-ROM driver
/// INT2F.VXD. It keeps the drive it read last open until it ends.
class TLogicalDiskIo {
public:
    /// Error boxes go to prompter; an Abort answered to one is noted in aborts.
    TLogicalDiskIo(platform::nt::TDeviceFiles& files, platform::w9x::TServices& services,
                   platform::TPrompter& prompter, TReadAborts& aborts);
    ~TLogicalDiskIo();
    TLogicalDiskIo(const TLogicalDiskIo&) = delete;
    TLogicalDiskIo& operator=(const TLogicalDiskIo&) = delete;

    /// Reads count sectors of the drive letter from sector on into buffer, which holds
    /// count × the drive's sector size (2048 on the CD-ROM path). Only the 9x CD-ROM path
    /// asks the user on a failure.
    [[nodiscard]] bool ReadSectors(uint8_t drive, uint32_t sector, uint16_t count, void* buffer);
    /// The sectors of the last ReadSectors call that were zero-filled after Ignore.
    platform::TSectorRanges LastFilled;
    /// Clears geometry, then fills it for the drive letter.
    [[nodiscard]] bool GetGeometry(uint8_t drive, TDiskGeometry& geometry);
    /// 9x family: whether the drive is a CD-ROM drive.
    [[nodiscard]] bool IsCDROMDrive(uint8_t drive);

    /// Start and end of the unit: choose the family and the absolute-read call, open the 9x
    /// drivers (a warning box for each that cannot be opened), close handles at the end.
    /// Reads start the unit on demand.
    void Start();
    void End();
    void SetINT25Enabled(bool enabled);
    [[nodiscard]] bool INT25Enabled() const { return m_INT25Enabled; }

private:
    void EnsureStarted();
    void WarnDriver(const std::string& text);
    bool CallVwin32(uint32_t code, platform::w9x::TDiocRegisters& registers);
    bool ReadCdRom9x(uint8_t drive, uint32_t sector, uint16_t count, std::byte* out);
    bool Read9x(uint8_t drive, uint32_t sector, uint16_t count, std::byte* out);
    bool OpenNtDrive(uint8_t drive);
    bool ReadNt(uint8_t drive, uint32_t sector, uint16_t count, std::byte* out);

    platform::nt::TDeviceFiles& m_Files;
    platform::w9x::TServices& m_Services;
    platform::TPrompter& m_Prompter;
    TReadAborts& m_Aborts;

    bool m_Started = false;
    bool m_IsNT = true;
    bool m_INT25Enabled = true;
    bool m_Use7305 = false;
    platform::w9x::THandle m_Vwin32 = platform::w9x::InvalidHandleValue;
    platform::w9x::THandle m_Int2f = platform::w9x::InvalidHandleValue;
    platform::nt::THandle m_OpenDrive = platform::nt::InvalidHandleValue;
    int m_OpenDriveNumber = -1;
    TDiskGeometry m_OpenGeometry;
    unsigned m_SectorShift = 9;
    std::array<uint32_t, 27> m_SectorBytes9x{};
};

} // namespace tw::diskio
