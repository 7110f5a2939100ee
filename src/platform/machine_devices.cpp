// The enumeration of this machine's own disks, floppies and mounted FAT volumes.
#include "platform/machine_devices.h"

#include "platform/device_table.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <linux/hdreg.h>
#include <sstream>
#include <sys/ioctl.h>

namespace tw::platform {

namespace {

// Only the first line is returned; an unreadable file gives an empty string.
std::string ReadSysFile(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

// Picks whole disks by name: "sda", "vdb" and "mmcblk0" qualify, "loop0" does not; an nvme name
// needs an 'n' after its first four characters, as in "nvme0n1".
bool IsWholeDiskName(const std::string& name) {
    auto startsWith = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (startsWith("nvme")) {
        // nvme0n1 is a disk; nvme0n1p1 is a partition and never listed in /sys/block anyway.
        return name.find('n', 4) != std::string::npos;
    }
    return startsWith("sd") || startsWith("vd") || startsWith("xvd") || startsWith("hd") ||
           startsWith("mmcblk");
}

} // namespace

void AddMachineDevices(TDeviceTable& table) {
    namespace fs = std::filesystem;
    // Opens path as a source; a refusal for lack of permission is recorded in the table, while
    // other failures are dropped silently.
    auto tryOpen = [&](const std::string& path) -> std::unique_ptr<TFileSource> {
        uint32_t code = 0;
        auto source = TFileSource::Open(path, code);
        if (!source && code == ErrorCode::AccessDenied) {
            table.NoteUnreadable(path);
        }
        return source;
    };

    // Floppy drives fd0 and fd1 take BIOS numbers 0 and 1 and letter numbers n + 1 (A and B); a
    // BIOS number already in the table, or a missing device node, skips the drive.
    for (uint8_t n = 0; n <= 1; ++n) {
        const std::string path = "/dev/fd" + std::to_string(n);
        std::error_code ec;
        if (table.FindBios(n) || !fs::exists(path, ec)) {
            continue;
        }
        if (auto source = tryOpen(path)) {
            TDeviceEntry entry;
            entry.Kind = TEntryKind::ekFloppy;
            entry.SourcePath = path;
            entry.BiosNumber = n;
            entry.LetterNumber = static_cast<uint8_t>(n + 1);
            entry.Removable = true;
            entry.SizeBytes = source->SizeBytes();
            entry.Geometry = ImageGeometry(entry.SizeBytes, true);
            table.AddEntry(std::move(entry));
        }
    }

    std::vector<std::string> disks;
    std::error_code ec;
    for (const auto& dirEntry : fs::directory_iterator("/sys/block", ec)) {
        const std::string name = dirEntry.path().filename().string();
        if (IsWholeDiskName(name)) {
            disks.push_back(name);
        }
    }
    // Sorting makes hard disk numbers follow name order, so sda is numbered before sdb whatever
    // order the directory lists them in.
    std::sort(disks.begin(), disks.end());
    for (const auto& name : disks) {
        auto number = table.NextHardDiskNumber();
        // Once the table has no hard disk number left, no later disk is tried.
        if (!number) {
            break;
        }
        const std::string path = "/dev/" + name;
        auto source = tryOpen(path);
        // Disks that cannot be opened or that report zero size are left out.
        if (!source || source->SizeBytes() == 0) {
            continue;
        }
        TDeviceEntry entry;
        entry.Kind = TEntryKind::ekDisk;
        entry.SourcePath = path;
        entry.BiosNumber = *number;
        entry.SizeBytes = source->SizeBytes();
        entry.Removable = ReadSysFile("/sys/block/" + name + "/removable") == "1";
        entry.Geometry.BytesPerSector = source->KernelSectorBytes();
        hd_geometry geo{};
        // When HDIO_GETGEO fails or answers zero heads or sectors, 255 heads and 63 sectors per
        // track are assumed; cylinders are the whole sectors divided by their product, so
        // 16,065,000 sectors give 1000 cylinders.
        const bool answered = ::ioctl(source->Descriptor(), HDIO_GETGEO, &geo) == 0 &&
                              geo.heads != 0 && geo.sectors != 0;
        entry.Geometry.Heads = answered ? geo.heads : 255;
        entry.Geometry.SectorsPerTrack = answered ? geo.sectors : 63;
        entry.Geometry.Cylinders =
            entry.SectorCount() / (uint64_t{entry.Geometry.Heads} * entry.Geometry.SectorsPerTrack);
        entry.Geometry.MediaType =
            entry.Removable ? MediaType::RemovableMedia : MediaType::FixedMedia;
        table.AddEntry(std::move(entry));
    }

    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        fields >> device >> mountPoint >> type;
        // Only mounts of type vfat or msdos whose source is a /dev path become volumes.
        if ((type != "vfat" && type != "msdos") || device.rfind("/dev/", 0) != 0) {
            continue;
        }
        auto letter = table.NextLetter();
        // Running out of letters ends the scan of the remaining mounts.
        if (!letter) {
            break;
        }
        auto source = tryOpen(device);
        if (!source) {
            continue;
        }
        std::vector<std::byte> sector0(512);
        TDeviceEntry entry;
        entry.Kind = TEntryKind::ekVolume;
        entry.SourcePath = device;
        entry.LetterNumber = *letter;
        entry.SizeBytes = source->SizeBytes();
        // The file system name comes from the first 512 bytes through FileSystemOf, falling back
        // to the mount type when the read fails or it gives nothing.
        entry.FileSystemName = source->ReadAt(0, sector0) == ErrorCode::Success
                                   ? table.FileSystemOf(sector0)
                                   : std::string();
        if (entry.FileSystemName.empty()) {
            entry.FileSystemName = type;
        }
        entry.Geometry = ImageGeometry(entry.SizeBytes, false);
        // Set after ImageGeometry, which replaces the whole geometry, so the kernel's sector size
        // is the one kept.
        entry.Geometry.BytesPerSector = source->KernelSectorBytes();
        table.AddEntry(std::move(entry));
    }
}

// Empties both the entries and the list of paths noted as unreadable.
void TDeviceTable::Clear() {
    m_Entries.clear();
    m_Unreadable.clear();
}

const TDeviceEntry* TDeviceTable::FindBios(uint8_t number) const {
    for (const auto& entry : m_Entries) {
        // Only disks and floppies carry BIOS numbers; the first in insertion order wins.
        if ((entry.Kind == TEntryKind::ekDisk || entry.Kind == TEntryKind::ekFloppy) &&
            entry.BiosNumber == number) {
            return &entry;
        }
    }
    return nullptr;
}

const TDeviceEntry* TDeviceTable::FindLetter(uint8_t letterNumber) const {
    for (const auto& entry : m_Entries) {
        // Any entry but a whole disk can answer to a letter; the first match wins.
        if (entry.Kind != TEntryKind::ekDisk && entry.LetterNumber == letterNumber) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace tw::platform
