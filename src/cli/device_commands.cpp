/*
 * Shared helpers of the command line, plus the devices and driveinfo commands. EnsureDetected
 * detects devices and drives once per context, warns about devices whose reads failed, and applies
 * --fat-in-use and --skip-bad-clusters to every listed drive. The index parsers check that the
 * text is a number before detecting anything, then check it against the list. TReadWatch records a
 * device's failure count when a command starts; Status later turns a success into ExitFailed if
 * that count grew. SplitOptions splits each command's words into options and positional arguments.
 */
#include "cli/cli_context.h"
#include "cli/terminal_ports.h"
#include "cli/text_output.h"
#include "devices/device.h"
#include "diskio/sector_access.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_drive.h"
#include "models/status_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tw::cli {

void Fail(const std::string& message) {
    std::fprintf(stderr, "tarnwell-cli: %s\n", message.c_str());
}

// Detected is set only after DetectAll returns, so later commands in a batch reuse the same lists
// and settings.
void EnsureDetected(TCliContext& context) {
    if (context.Detected) {
        return;
    }
    TTerminalProgress view(context.Quiet);
    models::TStatusDialog dialog(&view);
    context.Session.DetectAll(dialog);
    context.Detected = true;
    // A device whose partition table or boot sectors could not be read lists fewer drives
    // than it has: say so rather than let "no drive 0" be the only word.
    for (int i = 0; i < context.Session.DeviceList.Count(); ++i) {
        const devices::TDevice& device = *context.Session.DeviceList.Items(i);
        if (device.ReadFailures > 0) {
            Fail("sector " + std::to_string(device.LastFailedSector) + " of " + device.Name +
                 " could not be read; its drives may be missing from the list");
        }
    }
    for (int i = 0; i < context.Session.DriveList.Count(); ++i) {
        auto* drive = static_cast<fat::TFATdrive*>(context.Session.DriveList.Items(i));
        if (context.FatInUse) {
            // The requested FAT is clamped to the drive's count: --fat-in-use 3 on a drive with 2
            // FATs selects 2, and 0 stays 0.
            drive->FATInUse = std::min<uint8_t>(*context.FatInUse, drive->NumberOfFATs());
        }
        drive->SkipBadClusters = context.SkipBadClusters;
    }
}

namespace {
// The value must be below count: with 3 entries "2" is accepted and "3" refused, and with an empty
// list every number is refused. The 0x7FFFFFFF limit keeps the cast to int in range.
bool ParseIndex(const std::string& text, int count, int& index) {
    const std::optional<uint64_t> value = diskio::ParseDecimal(text, 0x7FFFFFFF);
    if (!value || *value >= static_cast<uint64_t>(count)) {
        return false;
    }
    index = static_cast<int>(*value);
    return true;
}
} // namespace

int ParseDeviceIndex(TCliContext& context, const std::string& text, devices::TDevice*& device) {
    // Checking the text first means "x" is reported as a usage error without scanning any disk.
    // ParseIndex then parses it again, this time against the list's size.
    if (!diskio::ParseDecimal(text, 0x7FFFFFFF)) {
        Fail("'" + text + "' is not a device number");
        return ExitUsage;
    }
    EnsureDetected(context);
    int index = 0;
    if (!ParseIndex(text, context.Session.DeviceList.Count(), index)) {
        Fail("no device " + text + " (the device list has " +
             std::to_string(context.Session.DeviceList.Count()) + ")");
        return ExitFailed;
    }
    device = context.Session.DeviceList.Items(index);
    return ExitDone;
}

int ParseDrive(TCliContext& context, const std::string& text, fat::TFATdrive*& drive) {
    if (!diskio::ParseDecimal(text, 0x7FFFFFFF)) {
        Fail("'" + text + "' is not a drive number");
        return ExitUsage;
    }
    EnsureDetected(context);
    int index = 0;
    if (!ParseIndex(text, context.Session.DriveList.Count(), index)) {
        Fail("no drive " + text + " (the drive list has " +
             std::to_string(context.Session.DriveList.Count()) + ")");
        return ExitFailed;
    }
    drive = static_cast<fat::TFATdrive*>(context.Session.DriveList.Items(index));
    // A drive without RootDir is one whose boot sector could not be read. Every caller needs its
    // folders, so it is refused here rather than in each command.
    if (!drive->RootDir) {
        Fail("drive " + text + " cannot be opened: its boot sector could not be read");
        return ExitFailed;
    }
    return ExitDone;
}

int ParseDrivePlace(TCliContext& context, const std::string& text, int& place) {
    place = -1;
    if (text == "all") {
        return ExitDone;
    }
    fat::TFATdrive* drive = nullptr;
    if (const int status = ParseDrive(context, text, drive); status != ExitDone) {
        return status;
    }
    // The loop has no break, so place ends at the last index holding this drive. Since drive came
    // from Items, it is found at least once.
    for (int i = 0; i < context.Session.DriveList.Count(); ++i) {
        place = context.Session.DriveList.Items(i) == drive ? i : place;
    }
    return ExitDone;
}

// With a null device the count starts at 0, and Status then returns its argument unchanged.
TReadWatch::TReadWatch(const devices::TDevice* device)
    : m_Device(device), m_FailuresAtStart(device ? device->ReadFailures : 0) {}

int TReadWatch::Status(int status, const std::string& what) const {
    // Only a success is turned into a failure; a status that already failed is returned as it is.
    // For example, 5 failures at start and 7 now with ExitDone prints "2 reads of NAME failed, the
    // last at sector S: the list is incomplete" and returns ExitFailed.
    if (status != ExitDone || !m_Device || m_Device->ReadFailures == m_FailuresAtStart) {
        return status;
    }
    Fail(std::to_string(m_Device->ReadFailures - m_FailuresAtStart) + " read" +
         (m_Device->ReadFailures - m_FailuresAtStart == 1 ? "" : "s") + " of " + m_Device->Name +
         " failed, the last at sector " + std::to_string(m_Device->LastFailedSector) + ": " + what +
         " is incomplete");
    return ExitFailed;
}

int StoppedStatus(const std::string& message) {
    Fail(message);
    // The message is printed first; only then does the status choose between 130 for Ctrl+C and 1
    // for anything else.
    return InterruptRequested() ? ExitInterrupted : ExitFailed;
}

bool SplitOptions(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                  const std::vector<std::string>& flags, std::vector<std::string>& positional,
                  std::vector<std::pair<std::string, std::string>>& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A word is an option when "-" is followed by "-" or by a non-digit. "-r" and "--json" are
        // options, while "-5" and a lone "-" are positional. Flags are checked before valued
        // options, and a valued option with no word after it fails as incomplete. Options keep
        // their order and repeats, so each caller decides which one wins.
        if (arg.size() > 1 && arg[0] == '-' &&
            (arg[1] == '-' || !std::isdigit(static_cast<unsigned char>(arg[1])))) {
            if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
                options.emplace_back(arg, "");
            } else if (std::find(valued.begin(), valued.end(), arg) != valued.end() &&
                       i + 1 < args.size()) {
                options.emplace_back(arg, args[++i]);
            } else {
                Fail("unknown or incomplete option '" + arg + "'");
                return false;
            }
        } else {
            positional.push_back(arg);
        }
    }
    return true;
}

int CommandDevices(TCliContext& context, const std::vector<std::string>& args) {
    // Only a single, exact "--json" is accepted; any other argument, or more than one, is a usage
    // error.
    const bool json = args.size() == 1 && args[0] == "--json";
    if (!args.empty() && !json) {
        Fail("usage: devices [--json]");
        return ExitUsage;
    }
    EnsureDetected(context);
    if (!json) {
        std::printf("%-3s %-34s %-6s %6s %10s %6s %9s\n", "#", "Name", "Access", "Number",
                    "Sectors", "Bytes", "ReadAhead");
    }
    const devices::TDeviceList& list = context.Session.DeviceList;
    for (int i = 0; i < list.Count(); ++i) {
        const devices::TDevice& device = *list.Items(i);
        // Access reads "BIOS" for akBIOS and "Letter" for every other kind.
        const bool bios = device.AccessKind == devices::TAccessKind::akBIOS;
        if (json) {
            // JSON mode prints one object per line and no header; the name and source go through
            // JsonString.
            std::printf("{\"index\":%d,\"name\":%s,\"source\":%s,\"access\":\"%s\","
                        "\"number\":%u,\"sectors\":%llu,\"bytes_per_sector\":%u,"
                        "\"read_ahead\":%u}\n",
                        i, JsonString(device.Name).c_str(), JsonString(device.SourcePath()).c_str(),
                        bios ? "BIOS" : "Letter", static_cast<unsigned>(device.DriveNumber),
                        static_cast<unsigned long long>(device.TotalSectors),
                        static_cast<unsigned>(device.BytesPerSector), device.ReadAheadSectors);
            continue;
        }
        // The name column is padded with PadToWidth, while the other columns use printf widths.
        std::printf("%-3d %s %-6s %6u %10llu %6u %9u\n", i, PadToWidth(device.Name, 34).c_str(),
                    bios ? "BIOS" : "Letter", static_cast<unsigned>(device.DriveNumber),
                    static_cast<unsigned long long>(device.TotalSectors),
                    static_cast<unsigned>(device.BytesPerSector), device.ReadAheadSectors);
    }
    return ExitDone;
}

int CommandDriveInfo(TCliContext& context, const std::vector<std::string>& args) {
    if (args.size() != 1) {
        Fail("usage: driveinfo DEVICE");
        return ExitUsage;
    }
    devices::TDevice* device = nullptr;
    if (const int status = ParseDeviceIndex(context, args[0], device); status != ExitDone) {
        return status;
    }
    // The numbers are read afresh from the geometry query; a failed query shows zeros.
    diskio::TDiskGeometry geometry;
    // BIOS devices are asked through physical access and the others through logical access, both
    // by DriveNumber. The query's result is discarded, so a failed query still prints and returns
    // ExitDone.
    if (device->AccessKind == devices::TAccessKind::akBIOS) {
        (void)context.Session.SectorAccess.Physical.GetGeometry(device->DriveNumber, geometry);
    } else {
        (void)context.Session.SectorAccess.Logical.GetGeometry(device->DriveNumber, geometry);
    }
    std::printf("Drive: %s\n", device->Name.c_str());
    std::printf("Physical cylinders: %u\n", geometry.Cylinders);
    std::printf("Physical heads: %u\n", geometry.Heads);
    std::printf("Physical sectors per track: %u\n", geometry.SectorsPerTrack);
    std::printf("Physical sectors: %u\n", geometry.TotalSectors);
    std::printf("Bytes in a sector: %u\n", geometry.BytesPerSector);
    return ExitDone;
}

} // namespace tw::cli
