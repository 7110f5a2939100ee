// image: the rescue copy of a failing disk into an image file. Every search and save reads
// the disk again; a copy taken once, with a map of what could not be read, spares a disk that
// may not last, and the other commands then read the copy.
#include "cli/cli_context.h"
#include "cli/terminal_ports.h"
#include "devices/device.h"
#include "diskio/shared_helpers.h"
#include "imaging/rescue_copy.h"
#include "imaging/rescue_job.h"
#include "imaging/sector_window.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "platform/sector_source.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace tw::cli {

namespace {

constexpr const char* ImageUsage = "usage: image SOURCE IMAGE [--map MAP] [--retries N]\n"
                                   "       image --drive DRIVE IMAGE [--map MAP] [--retries N]";

/// The most retry passes --retries takes.
constexpr uint64_t MaxRetries = 1000;

/// A path names an image file or a block device, opened read-only as every source is.
int OpenPath(const std::string& path, imaging::TCopySource& source) {
    std::string error;
    if (!imaging::OpenCopySource(path, source, error)) {
        Fail(error);
        return ExitUsage;
    }
    return ExitDone;
}

/// A drive of the drive list: its volume's sectors of its device. Its boot sector need not
/// be readable; a volume that cannot be opened is the one most in need of a copy.
int OpenDrive(TCliContext& context, const std::string& text, imaging::TCopySource& source) {
    const std::optional<uint64_t> index = diskio::ParseDecimal(text, 0x7FFFFFFF);
    if (!index) {
        Fail("'" + text + "' is not a drive number");
        return ExitUsage;
    }
    EnsureDetected(context);
    const int count = context.Session.DriveList.Count();
    if (*index >= static_cast<uint64_t>(count)) {
        Fail("no drive " + text + " (the drive list has " + std::to_string(count) + ")");
        return ExitFailed;
    }
    const devices::TCustomDrive& drive = *context.Session.DriveList.Items(static_cast<int>(*index));
    if (drive.Device == nullptr || drive.VolumeSectors == 0) {
        Fail("drive " + text + " has no sectors to copy");
        return ExitFailed;
    }
    source.Owned = std::make_unique<imaging::TSectorWindow>(drive.Device->Source(),
                                                            drive.VolumeStart, drive.VolumeSectors);
    source.Sectors = source.Owned.get();
    source.Name =
        "drive " + text + " (" + context.Session.DriveText(static_cast<int>(*index)) + ")";
    source.Path = drive.Device->SourcePath();
    return ExitDone;
}

int OpenDevice(TCliContext& context, const std::string& text, imaging::TCopySource& source) {
    devices::TDevice* device = nullptr;
    if (const int status = ParseDeviceIndex(context, text, device); status != ExitDone) {
        return status;
    }
    source.Sectors = &device->Source();
    source.Name = device->Name;
    source.Path = device->SourcePath();
    return ExitDone;
}

} // namespace

int CommandImage(TCliContext& context, const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
    if (!SplitOptions(args, {"--map", "--retries", "--drive"}, {}, positional, options)) {
        Fail(ImageUsage);
        return ExitUsage;
    }
    std::string mapPath;
    std::optional<std::string> drive;
    imaging::TRescueOptions rescue;
    for (const auto& [name, value] : options) {
        if (name == "--map") {
            mapPath = value;
        } else if (name == "--drive") {
            drive = value;
        } else if (const std::optional<uint64_t> n = diskio::ParseDecimal(value, MaxRetries)) {
            rescue.Retries = static_cast<uint32_t>(*n);
        } else {
            Fail("--retries takes a number from 0 to " + std::to_string(MaxRetries) + ", not '" +
                 value + "'");
            return ExitUsage;
        }
    }
    if (positional.size() != (drive ? 1u : 2u)) {
        Fail(ImageUsage);
        return ExitUsage;
    }
    const std::string imagePath = positional.back();
    mapPath = mapPath.empty() ? imaging::DefaultMapPath(imagePath) : mapPath;
    if (const std::string problem = imaging::SharedFileProblem(imagePath, mapPath);
        !problem.empty()) {
        Fail(problem);
        return ExitUsage;
    }

    // A device by its number in the device list, as the other commands name it; anything
    // else is the path of an image file or a block device ("./0" for a file named 0).
    imaging::TCopySource source;
    const int opened = drive ? OpenDrive(context, *drive, source)
                       : diskio::ParseDecimal(positional[0], 0x7FFFFFFF)
                           ? OpenDevice(context, positional[0], source)
                           : OpenPath(positional[0], source);
    if (opened != ExitDone) {
        return opened;
    }
    std::string error;
    const std::unique_ptr<imaging::TRescueJob> job =
        imaging::TRescueJob::Prepare(std::move(source), imagePath, mapPath, error);
    if (!job) {
        Fail(error);
        return ExitFailed;
    }

    TTerminalProgress view(context.Quiet);
    models::TStatusDialog dialog(&view);
    view.Dialog = &dialog;
    view.UnitBytes = job->Source().Sectors->SectorBytes();
    models::TOperation operation(context.Session.Context, dialog);
    const imaging::TRescueOutcome outcome = job->Run(rescue, operation);

    const imaging::TRescueMap& map = job->Map();
    const uint64_t rescued = map.BytesWith(imaging::TBlockStatus::bsFinished);
    std::printf("%llu of %llu bytes of %s rescued into %s; the map is %s\n",
                static_cast<unsigned long long>(rescued),
                static_cast<unsigned long long>(map.SizeBytes()), job->Source().Name.c_str(),
                imagePath.c_str(), mapPath.c_str());
    std::fflush(stdout);
    switch (outcome.End) {
    case imaging::TRescueEnd::reFailed:
        Fail("the copy stopped: " + outcome.Error);
        return ExitFailed;
    case imaging::TRescueEnd::reCancelled:
        return StoppedStatus("the copy was stopped; " + mapPath +
                             " keeps what was copied, and the same command goes on from there");
    case imaging::TRescueEnd::reCompleted:
        break;
    }
    if (rescued != map.SizeBytes()) {
        const uint64_t areas = map.FailedAreas();
        Fail(std::to_string(map.SizeBytes() - rescued) + " bytes in " + std::to_string(areas) +
             (areas == 1 ? " area" : " areas") +
             " could not be read and are zeros in the image; the map lists them (ddrescuelog -l- " +
             mapPath + ")");
        return ExitFailed;
    }
    return ExitDone;
}

} // namespace tw::cli
