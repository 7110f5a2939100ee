/*
 * Imitates a few Win32 device calls over the device table. CreateFileA resolves
 * "\\.\PhysicalDriveN" or "\\.\X:" to an entry, opens it for reading when asked, and hands back a
 * numbered handle; SetFilePointer, ReadFile and DeviceIoControl then work on that handle's copy of
 * the entry and its position until CloseHandle drops it. The drive-type and volume calls take a
 * root such as "C:\" instead of a handle. Failures show as false or an invalid handle, with a code
 * kept per thread and read through GetLastError.
 */
#include "platform/nt_device_file.h"

#include "platform/device_table.h"
#include "platform/last_error.h"

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <span>

namespace tw::platform {

namespace {
// Each thread keeps its own code, so one thread's failure cannot change what another reads.
thread_local uint32_t g_LastError = 0;
}

void SetLastErrorCode(uint32_t code) {
    g_LastError = code;
}
uint32_t LastErrorCode() {
    return g_LastError;
}

} // namespace tw::platform

namespace tw::platform::nt {

const TDeviceEntry* TDeviceFiles::Resolve(const std::string& path) const {
    const std::string prefix = "\\\\.\\";
    if (path.rfind(prefix, 0) != 0) {
        return nullptr;
    }
    const std::string name = path.substr(prefix.size());
    const std::string physical = "PhysicalDrive";
    if (name.rfind(physical, 0) == 0) {
        // PhysicalDriveN takes one to three decimal digits up to 127 and maps to BIOS number 128 +
        // N, so "\\.\PhysicalDrive1" finds 129; leading zeros are accepted, "007" being 7.
        const std::string digits = name.substr(physical.size());
        if (digits.empty() || digits.size() > 3 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            return nullptr;
        }
        const int index = std::stoi(digits);
        if (index > 127) {
            return nullptr;
        }
        const TDeviceEntry* entry = m_Table.FindBios(static_cast<uint8_t>(128 + index));
        return entry;
    }
    // A drive path is exactly a letter and a colon, in either case; "\\.\c:" becomes letter number
    // 3.
    if (name.size() == 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        const int letter = std::toupper(static_cast<unsigned char>(name[0])) - 'A' + 1;
        return m_Table.FindLetter(static_cast<uint8_t>(letter));
    }
    return nullptr;
}

const TDeviceEntry* TDeviceFiles::ResolveRoot(const std::string& root) const {
    // Only the first two characters count, so "C:" and "C:\" both give letter C and anything after
    // them is ignored.
    if (root.size() < 2 || root[1] != ':' || !std::isalpha(static_cast<unsigned char>(root[0]))) {
        return nullptr;
    }
    const int letter = std::toupper(static_cast<unsigned char>(root[0])) - 'A' + 1;
    return m_Table.FindLetter(static_cast<uint8_t>(letter));
}

TDeviceFiles::TOpenHandle* TDeviceFiles::Find(THandle handle) {
    auto it = m_Handles.find(handle);
    if (it == m_Handles.end()) {
        // Setting InvalidHandle here lets callers that just return false keep this code.
        SetLastErrorCode(ErrorCode::InvalidHandle);
        return nullptr;
    }
    return &it->second;
}

// The share, disposition and flags arguments are ignored.
THandle TDeviceFiles::CreateFileA(const std::string& path, uint32_t access, uint32_t /*share*/,
                                  uint32_t /*disposition*/, uint32_t /*flags*/) {
    const TDeviceEntry* entry = Resolve(path);
    if (!entry) {
        SetLastErrorCode(ErrorCode::FileNotFound);
        return InvalidHandleValue;
    }
    TOpenHandle open;
    // The handle keeps its own copy of the entry, so later changes to the table do not reach it.
    open.Entry = *entry;
    // A source is opened only when GenericRead is asked for; without it the handle exists, but
    // seeks and reads fail with InvalidHandle while DeviceIoControl still answers.
    if ((access & GenericRead) != 0) {
        uint32_t error = 0;
        open.Source = entry->Open(error);
        if (!open.Source) {
            SetLastErrorCode(error);
            return InvalidHandleValue;
        }
    }
    const THandle handle = m_NextHandle++;
    m_Handles.emplace(handle, std::move(open));
    SetLastErrorCode(ErrorCode::Success);
    return handle;
}

bool TDeviceFiles::CloseHandle(THandle handle) {
    // An unknown or already closed handle fails with InvalidHandle.
    if (m_Handles.erase(handle) == 0) {
        SetLastErrorCode(ErrorCode::InvalidHandle);
        return false;
    }
    return true;
}

bool TDeviceFiles::SetFilePointer(THandle handle, uint32_t low, uint32_t high) {
    TOpenHandle* open = Find(handle);
    if (!open || !open->Source) {
        SetLastErrorCode(ErrorCode::InvalidHandle);
        return false;
    }
    // The position is absolute, high word above low: high 1 and low 512 give byte 4,294,967,808.
    open->Position = (uint64_t{high} << 32) | low;
    return true;
}

bool TDeviceFiles::ReadFile(THandle handle, void* buffer, uint32_t bytes, uint32_t& bytesRead) {
    bytesRead = 0;
    TOpenHandle* open = Find(handle);
    if (!open || !open->Source) {
        SetLastErrorCode(ErrorCode::InvalidHandle);
        return false;
    }
    // A read is all or nothing: on any error the position stays put and bytesRead stays 0, and on
    // success both advance by the full count.
    const uint32_t error = open->Source->ReadAt(
        open->Position, std::span<std::byte>(static_cast<std::byte*>(buffer), bytes));
    if (error != ErrorCode::Success) {
        SetLastErrorCode(error);
        return false;
    }
    open->Position += bytes;
    bytesRead = bytes;
    return true;
}

bool TDeviceFiles::DeviceIoControl(THandle handle, uint32_t code, const void* /*in*/,
                                   uint32_t /*inSize*/, void* out, uint32_t outSize,
                                   uint32_t& bytesReturned) {
    bytesReturned = 0;
    TOpenHandle* open = Find(handle);
    if (!open) {
        return false;
    }
    const TDeviceEntry& entry = open->Entry;
    switch (code) {
    // Reports the medium as present for any open handle.
    case IoctlStorageCheckVerify:
        return true;
    case IoctlDiskGetDriveGeometry: {
        // Refused for CD-ROM entries and for output buffers smaller than TDiskGeometryOut; the
        // entry's heads become TracksPerCylinder.
        if (outSize < sizeof(TDiskGeometryOut) || entry.Kind == TEntryKind::ekCdRom) {
            SetLastErrorCode(ErrorCode::InvalidParameter);
            return false;
        }
        TDiskGeometryOut geometry{};
        geometry.Cylinders = static_cast<int64_t>(entry.Geometry.Cylinders);
        geometry.MediaType = entry.Geometry.MediaType;
        geometry.TracksPerCylinder = entry.Geometry.Heads;
        geometry.SectorsPerTrack = entry.Geometry.SectorsPerTrack;
        geometry.BytesPerSector = entry.Geometry.BytesPerSector;
        std::memcpy(out, &geometry, sizeof geometry);
        bytesReturned = sizeof geometry;
        return true;
    }
    default:
        // Any other control code fails with InvalidFunction.
        SetLastErrorCode(ErrorCode::InvalidFunction);
        return false;
    }
}

// Only CreateFileA resets the code on success; the other calls leave it as it was when they
// succeed.
uint32_t GetLastError() {
    return LastErrorCode();
}

uint32_t TDeviceFiles::GetDriveTypeA(const std::string& root) const {
    const TDeviceEntry* entry = ResolveRoot(root);
    if (!entry) {
        return DriveNoRootDir;
    }
    // Floppies are always removable; disks and volumes follow their Removable flag.
    switch (entry->Kind) {
    case TEntryKind::ekCdRom:
        return DriveCdRom;
    case TEntryKind::ekFloppy:
        return DriveRemovable;
    default:
        return entry->Removable ? DriveRemovable : DriveFixed;
    }
}

bool TDeviceFiles::GetVolumeInformationA(const std::string& root,
                                         std::string& fileSystemName) const {
    const TDeviceEntry* entry = ResolveRoot(root);
    if (!entry) {
        SetLastErrorCode(ErrorCode::FileNotFound);
        return false;
    }
    if (entry->Kind == TEntryKind::ekFloppy) {
        // A floppy answers with what its boot sector says, like any volume.
        uint32_t error = 0;
        // The boot sector is read afresh at each call, so the answer follows the disk in the drive
        // at that moment rather than a stored name; an open failure passes on its own code, and a
        // failed read gives NotReady.
        auto source = entry->Open(error);
        std::vector<std::byte> sector(512);
        if (!source || source->ReadAt(0, sector) != ErrorCode::Success) {
            SetLastErrorCode(source ? ErrorCode::NotReady : error);
            return false;
        }
        fileSystemName = m_Table.FileSystemOf(sector);
        if (fileSystemName.empty()) {
            SetLastErrorCode(ErrorCode::NotReady);
            return false;
        }
        return true;
    }
    // Other entries answer with their stored FileSystemName; an empty one counts as NotReady.
    fileSystemName = entry->FileSystemName;
    if (fileSystemName.empty()) {
        SetLastErrorCode(ErrorCode::NotReady);
        return false;
    }
    return true;
}

} // namespace tw::platform::nt
