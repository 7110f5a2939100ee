#pragma once

#include "diskio/disk_geometry.h"
#include "diskio/read_aborts.h"
#include "platform/nt_device_file.h"
#include "platform/prompter.h"
#include "platform/sector_ranges.h"
#include "platform/win9x_services.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tw::diskio {

/// The box a failed read of a BIOS disk asks Abort, Retry or Ignore with.
constexpr const char* NtReadErrorCaption = "NT_read error";
[[nodiscard]] std::string NtReadErrorText(uint32_t error, uint8_t disk, uint64_t sector,
                                          uint64_t count);

/// True when the program runs on the NT family.
[[nodiscard]] bool IsWindowsNT();

/// The geometry record for what the NT geometry query answered: the media type decides the
/// kind and the removable flag; TotalSectors is the saturated product.
void GeometryFromNt(const platform::nt::TDiskGeometryOut& out, TDiskGeometry& geometry);

/// The physical access unit of one session: BIOS disks and floppies by number, read through
/// the NT device files or, on the 9x family, the INT13EXT driver and INT 13h. It keeps the
/// disk it read last open until it ends.
class TPhysicalDiskIo {
public:
    /// Error boxes go to prompter; an Abort answered to one is noted in aborts.
    TPhysicalDiskIo(platform::nt::TDeviceFiles& files, platform::w9x::TServices& services,
                    platform::TPrompter& prompter, TReadAborts& aborts);
    ~TPhysicalDiskIo();
    TPhysicalDiskIo(const TPhysicalDiskIo&) = delete;
    TPhysicalDiskIo& operator=(const TPhysicalDiskIo&) = delete;

    /// Reads count sectors of the disk with this BIOS number, from LBA sector on, into
    /// buffer, which holds count × the disk's sector size bytes (512 for every image). With
    /// showErrors a failed transfer asks Abort, Retry or Ignore; an ignored transfer is
    /// zero-filled, and Abort ends the read with false and notes the Abort.
    [[nodiscard]] bool ReadSectors(uint8_t disk, uint32_t sector, uint16_t count, bool showErrors,
                                   void* buffer);
    /// The sectors of the last ReadSectors call that were zero-filled after Ignore.
    platform::TSectorRanges LastFilled;
    /// Clears geometry, then fills it for the disk. False when there is no such disk.
    [[nodiscard]] bool GetGeometry(uint8_t disk, TDiskGeometry& geometry);

    /// Start and end of the unit: choose the family, load the 9x driver (a warning box when
    /// it cannot be loaded), close handles at the end. Reads start the unit on demand; front
    /// ends and tests call these to start afresh.
    void Start();
    void End();

    /// 9x switches, copied from the options when they are applied.
    void SetINT13Enabled(bool enabled);
    void SetINT13ExtEnabled(bool enabled);
    [[nodiscard]] bool INT13Enabled() const { return m_INT13Enabled; }
    [[nodiscard]] bool INT13ExtEnabled() const { return m_INT13ExtEnabled; }

private:
    void EnsureStarted();
    platform::TPromptAnswer AskAbortRetryIgnore(const std::string& caption,
                                                const std::string& text);
    bool QueryNtGeometry(platform::nt::THandle handle, platform::nt::TDiskGeometryOut& out);
    bool OpenNtDisk(uint8_t disk);
    bool SeekNt(uint64_t offset);
    bool ReadNt(uint8_t disk, uint32_t sector, uint16_t count, bool showErrors, std::byte* out);
    bool CallInt13(platform::w9x::TDiocRegisters& registers);
    void ResetDisk(uint8_t disk);
    bool Read9x(uint8_t disk, uint32_t sector, uint16_t count, bool showErrors, std::byte* out);

    platform::nt::TDeviceFiles& m_Files;
    platform::w9x::TServices& m_Services;
    platform::TPrompter& m_Prompter;
    TReadAborts& m_Aborts;

    bool m_Started = false;
    bool m_IsNT = true;
    bool m_INT13Enabled = true;
    bool m_INT13ExtEnabled = true;
    platform::w9x::THandle m_Driver = platform::w9x::InvalidHandleValue;
    platform::nt::THandle m_OpenDisk = platform::nt::InvalidHandleValue;
    int m_OpenDiskNumber = -1;
    uint32_t m_OpenDiskSectorBytes = 512;
};

} // namespace tw::diskio
