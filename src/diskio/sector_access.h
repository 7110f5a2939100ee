#pragma once

#include "diskio/logical_disk_io.h"
#include "diskio/physical_disk_io.h"
#include "diskio/read_aborts.h"
#include "platform/device_table.h"
#include "platform/nt_device_file.h"
#include "platform/prompter.h"
#include "platform/win9x_services.h"

namespace tw::diskio {

/// The system's disk services as one session reaches them: the NT device files and the 9x
/// services emulated over the session's device table, and the physical (BIOS number) and
/// logical (drive letter) access units that read through them. Error boxes go to the
/// session's prompter, and Abort answers are noted in its read-abort state.
class TSectorAccess {
public:
    TSectorAccess(const platform::TDeviceTable& table, platform::TPrompter& prompter,
                  TReadAborts& aborts)
        : Table(table), DeviceFiles(table), Services9x(table),
          Physical(DeviceFiles, Services9x, prompter, aborts),
          Logical(DeviceFiles, Services9x, prompter, aborts) {}
    TSectorAccess(const TSectorAccess&) = delete;
    TSectorAccess& operator=(const TSectorAccess&) = delete;

    const platform::TDeviceTable& Table;
    platform::nt::TDeviceFiles DeviceFiles;
    platform::w9x::TServices Services9x;
    TPhysicalDiskIo Physical;
    TLogicalDiskIo Logical;

    /// Starts both units afresh (family, drivers, handle caches).
    void Start() {
        Physical.Start();
        Logical.Start();
    }
    /// Ends both units: closes cached handles and unloads the 9x drivers.
    void End() {
        Physical.End();
        Logical.End();
    }
};

} // namespace tw::diskio
