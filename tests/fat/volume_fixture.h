#pragma once

#include "devices/device.h"
#include "devices/device_list.h"
#include "devices/drive_list.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/fat_stream.h"
#include "support/fake_source.h"
#include "support/image_tools.h"

#include <memory>
#include <string>
#include <vector>

namespace tw::test {

/// A volume opened straight from image bytes in a session of its own: BIOS disk 128 over a
/// fake source (with its transfer log), the volume starting at sector 0. The boxes of the
/// opening go to prompter when one is given.
struct TBuiltVolume {
    TSessionScope Scope;
    std::shared_ptr<TFakeSource> Source;
    devices::TDevice Device{Scope.Session.Devices};
    fat::TFATdrive Drive{Scope.Session.Context};
    bool Opened = false;

    explicit TBuiltVolume(std::vector<std::byte> bytes, bool quiet = true,
                          platform::TPrompter* prompter = nullptr) {
        const uint64_t sectors = bytes.size() / 512;
        Source = std::make_shared<TFakeSource>(std::move(bytes));
        Scope.AttachSource(Source, platform::TAttachAs::aaDisk);
        Scope.Session.Prompter.Install(prompter);
        Device.DriveNumber = 128;
        Device.BytesPerSector = 512;
        Device.TotalSectors = static_cast<uint32_t>(sectors);
        Drive.Device = &Device;
        Drive.VolumeSectors = Device.TotalSectors;
        Opened = Drive.Open(quiet);
    }
    fat::TFATDirectory& Root() { return Drive.Root(); }
    fat::TFATDirectory& Deleted() { return static_cast<fat::TFATDirectory&>(*Drive.DeletedDir); }
};

/// The volumes of one image file, found the way the program finds them: device detection,
/// then the drive list of the first device.
struct TImageVolumes {
    TSessionScope Scope;
    devices::TDeviceList& Devices = Scope.Session.DeviceList;
    devices::TDriveList& Drives = Scope.Session.DriveList;

    explicit TImageVolumes(const std::string& path,
                           platform::TAttachAs as = platform::TAttachAs::aaAuto) {
        Scope.AttachFile(path, as);
        Devices.Detect(nullptr);
        if (Devices.Count() > 0) {
            Drives.DetectDrives(*Devices.Items(0));
        }
    }
    fat::TFATdrive& Drive(int index) { return static_cast<fat::TFATdrive&>(*Drives.Items(index)); }
};

/// One item met by a walk: its path of display names below the category ("\" between
/// folders), and what the list would show of it.
struct TSeenItem {
    std::string Path;
    bool Folder = false;
    bool Deleted = false;
    uint8_t Condition = devices::ConditionNotJudged;
    uint32_t Size = 0;
    uint32_t FirstCluster = 0;
    std::vector<std::byte> Bytes; ///< files: the content read with the walk's FAT choice
    uint64_t BytesRead = 0;       ///< files: how much of the content could be read
    std::string Hash;             ///< files: FNV-1a of the content read
};

/// Whether a walk keeps the files' content or only counts and hashes it (for volumes whose
/// files may not all fit into memory together).
enum class TWalkContent { Keep, HashOnly };

/// The whole file through the viewers' stream, in pieces; each piece goes to the item.
inline void ReadInto(TSeenItem& item, fat::TFATdrive& drive, uint8_t fatChoice,
                     TWalkContent content, const fat::TFATFile& file) {
    fat::TFATStream stream(drive, file, fatChoice);
    stream.Seek(0, 0);
    TFnv1a hash;
    std::vector<std::byte> piece(64 * 1024);
    while (item.BytesRead < stream.Size()) {
        const uint32_t got = stream.Read(piece.data(), static_cast<uint32_t>(piece.size()));
        if (got == 0) {
            break;
        }
        hash.Add(piece.data(), got);
        if (content == TWalkContent::Keep) {
            item.Bytes.insert(item.Bytes.end(), piece.begin(), piece.begin() + got);
        }
        item.BytesRead += got;
    }
    item.Hash = hash.Text();
}

/// The whole file through the viewers' stream.
inline std::vector<std::byte> ReadThroughStream(fat::TFATdrive& drive, uint32_t firstCluster,
                                                uint32_t size, uint8_t fatChoice) {
    fat::TFATStream stream(drive, firstCluster, size, fatChoice);
    std::vector<std::byte> bytes(stream.Size());
    stream.Seek(0, 0);
    bytes.resize(bytes.empty() ? 0 : stream.Read(bytes.data(), stream.Size()));
    return bytes;
}

/// Every item below a category, recursively, in the order of the folders' entries; files
/// are read whole.
inline std::vector<TSeenItem> Walk(fat::TFATDirectory& category, bool deletedMode,
                                   uint8_t fatChoice, TWalkContent content = TWalkContent::Keep) {
    std::vector<TSeenItem> seen;
    fat::TFATdrive& drive = category.FatDrive();
    category.ForEach(
        [&](devices::TCustomItem& item) {
            TSeenItem s;
            s.Folder = item.IsDirectory();
            s.Deleted = item.IsDeleted();
            s.Condition = item.Condition;
            const std::string folderPath = item.GetPath(&category);
            if (s.Folder) {
                s.Path = folderPath;
                s.FirstCluster = static_cast<fat::TFATDirectory&>(item).FirstCluster;
            } else {
                const std::string name = devices::ReplaceDeletedChar(item);
                s.Path = folderPath.empty() ? name : folderPath + "\\" + name;
                auto& file = static_cast<fat::TFATFile&>(item);
                s.Size = file.Size;
                s.FirstCluster = file.FirstCluster;
                ReadInto(s, drive, fatChoice, content, file);
            }
            seen.push_back(std::move(s));
            return true;
        },
        deletedMode, deletedMode, true);
    return seen;
}

inline const TSeenItem* Find(const std::vector<TSeenItem>& items, const std::string& path) {
    for (const TSeenItem& item : items) {
        if (item.Path == path) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace tw::test
