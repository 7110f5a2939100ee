#pragma once

#include "devices/device.h"
#include "devices/device_list.h"
#include "devices/drive_list.h"
#include "devices/read_ahead_cache.h"
#include "diskio/read_aborts.h"
#include "diskio/sector_access.h"
#include "models/log.h"
#include "models/options.h"
#include "models/session_context.h"
#include "platform/device_table.h"
#include "platform/prompter.h"

#include <string>
#include <vector>

namespace tw::models {
class TStatusDialog;
}

namespace tw::fat {

class TFATdrive;
class TFATDirectory;

/// One run of the program, and everything it would otherwise keep process-wide: the user's
/// options, the log, the prompter, the count of Abort answers, the device table and the
/// disk services over it, the read-ahead cache, and the devices and drives found. The CLI
/// and the window make one each; tests and fuzzers make as many as they like. What works
/// for the session gets what it needs at construction: devices get Devices, drives and long
/// operations Context. Not copyable; members refer to each other.
class TRecoverySession {
public:
    TRecoverySession();
    TRecoverySession(const TRecoverySession&) = delete;
    TRecoverySession& operator=(const TRecoverySession&) = delete;

    models::TOptions Options;
    /// Lines up to Options.DebugLevel go to the sink a front end installs.
    models::TLog Log{Options};
    /// Where questions go: the front end installs its prompter; until then, and after it
    /// takes it back, boxes are answered unattended.
    platform::TPromptPort Prompter;
    diskio::TReadAborts ReadAborts;
    /// The machine as the session sees it: images the user named, then its own disks. It
    /// tells a FAT volume's image by the FAT layer's boot-sector test (FatFileSystemName).
    platform::TDeviceTable DeviceTable;
    /// The disk services over DeviceTable, asking through Prompter.
    diskio::TSectorAccess SectorAccess{DeviceTable, Prompter, ReadAborts};
    /// The slots shared by the devices, and the cache's switch (see ApplyAccessOptions).
    devices::TReadAheadCache Cache;

    /// What the session lends to its drives and long operations.
    const models::TSessionContext Context{Options, Log, Prompter, ReadAborts};
    /// What the session lends to its devices.
    const devices::TDeviceContext Devices{Context, Cache, SectorAccess};

    devices::TDeviceList DeviceList{Devices};
    devices::TDriveList DriveList;

    /// Clears both lists, detects the devices and then the drives of each device under the
    /// progress dialog. False when the user cancelled.
    bool DetectAll(models::TStatusDialog& dialog);
    /// Attaches an image file to the device table (its kind told from its content), appends
    /// the devices it adds, named by their positions in the list, and then their drives. The
    /// devices and drives already listed stay, lost drives among them. unread: the image's
    /// areas its rescue copy did not read (see platform::TDeviceEntry::Unread), known before
    /// its first sector is read. False with a message when the file cannot be attached or
    /// adds no readable device.
    bool AttachImage(const std::string& path, std::string& error,
                     const std::vector<platform::TByteRange>& unread = {});
    /// The drive dialog's text of a drive: "NONAME   on fixed disk #1".
    [[nodiscard]] std::string DriveText(int index) const;
    /// Hands the options' switches to the disk services and the read-ahead cache.
    void ApplyAccessOptions();
};

/// "none", "FAT12", "FAT16", "FAT32" or "exFAT".
std::string FatTypeText(uint8_t fatType);

/// The item at a display path inside a drive, with backslashes, starting at a category:
/// "Root\DOCS\OLD\A.TXT", "Deleted\_EADME.TXT", "Lost". deletedMode tells whether the path
/// lies under "Deleted". Null when nothing has that path.
devices::TCustomItem* FindItemByPath(TFATdrive& drive, const std::string& path, bool& deletedMode);

} // namespace tw::fat
