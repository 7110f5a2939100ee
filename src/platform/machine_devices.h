#pragma once

namespace tw::platform {

class TDeviceTable;

/// Adds this machine's devices that this process can read: /dev/fd0 and /dev/fd1 as BIOS 0
/// and 1, the whole disks of /sys/block as the next hard disk numbers, and the mounted FAT
/// file systems as the next drive letters, read through their source device. A device
/// this process may not read is noted as unreadable.
void AddMachineDevices(TDeviceTable& table);

} // namespace tw::platform
