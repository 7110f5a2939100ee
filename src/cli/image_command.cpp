// image: the rescue copy of a failing disk into an image file. Every search and save reads
// the disk again; a copy taken once, with a map of what could not be read, spares a disk that
// may not last, and the other commands then read the copy.
#include "cli/cli_context.h"
#include "cli/terminal_ports.h"
#include "devices/device.h"
#include "diskio/shared_helpers.h"
#include "imaging/rescue_copy.h"
#include "imaging/rescue_files.h"
#include "imaging/rescue_map_file.h"
#include "imaging/sector_window.h"
#include "models/operation.h"
#include "models/status_dialog.h"
#include "platform/byte_source.h"
#include "platform/image_file.h"
#include "platform/output_files.h"
#include "platform/sector_source.h"
#include "platform/source_guard.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace tw::cli {

namespace {

constexpr const char* ImageUsage = "usage: image SOURCE IMAGE [--map MAP] [--retries N]\n"
                                   "       image --drive DRIVE IMAGE [--map MAP] [--retries N]";

/// The most retry passes --retries takes.
constexpr uint64_t MaxRetries = 1000;

/// What is copied: its sectors, its name for messages, and the image file or block device
/// behind it (empty for one in memory), which nothing may be written to.
struct TCopySource {
    platform::TSectorSource* Sectors = nullptr;
    std::string Name;
    std::string Path;
    /// A source opened or cut out here.
    std::unique_ptr<platform::TSectorSource> Owned;
};

/// Two paths name one file, or would once it is made ("card.img" and "./card.img").
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) {
        return true;
    }
    // Made absolute first: a relative path none of whose parts exist yet stays as it was
    // written ("a.img" against "./a.img").
    const auto resolved = [&error](const std::string& path) {
        std::error_code ignored;
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), error);
    };
    const std::filesystem::path first = resolved(a);
    if (error) {
        return false;
    }
    const std::filesystem::path second = resolved(b);
    return !error && first == second;
}

/// A path names an image file or a block device, opened read-only as every source is.
int OpenPath(const std::string& path, TCopySource& source) {
    if (const std::string problem = platform::SourceProblem(path); !problem.empty()) {
        Fail(path + " " + problem);
        return ExitUsage;
    }
    uint32_t error = 0;
    std::shared_ptr<platform::TFileSource> file = platform::TFileSource::Open(path, error);
    if (!file) {
        Fail(path + ": cannot be opened for reading (error " + std::to_string(error) + ")");
        return ExitUsage;
    }
    const uint32_t sectorBytes = file->KernelSectorBytes();
    source.Owned = std::make_unique<platform::TByteSectorSource>(std::move(file), sectorBytes);
    source.Sectors = source.Owned.get();
    source.Name = path;
    source.Path = path;
    return ExitDone;
}

/// A drive of the drive list: its volume's sectors of its device. Its boot sector need not
/// be readable; a volume that cannot be opened is the one most in need of a copy.
int OpenDrive(TCliContext& context, const std::string& text, TCopySource& source) {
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

int OpenDevice(TCliContext& context, const std::string& text, TCopySource& source) {
    devices::TDevice* device = nullptr;
    if (const int status = ParseDeviceIndex(context, text, device); status != ExitDone) {
        return status;
    }
    source.Sectors = &device->Source();
    source.Name = device->Name;
    source.Path = device->SourcePath();
    return ExitDone;
}

/// Checks the image and the map against what is there already: a map goes on with the copy
/// it describes; without one, only a missing or empty image is written, since nothing tells
/// what another file holds. Loads the map into map. An exit status.
int PrepareFiles(const TCopySource& source, const std::string& imagePath,
                 const std::string& mapPath, imaging::TRescueMap& map) {
    const platform::TPathKind image = platform::PathKind(imagePath);
    const platform::TPathKind mapKind = platform::PathKind(mapPath);
    for (const auto& [path, kind] : {std::pair{imagePath, image}, std::pair{mapPath, mapKind}}) {
        if (kind == platform::TPathKind::pkDirectory || kind == platform::TPathKind::pkOther) {
            Fail("cannot write " + path + ": it is not a regular file");
            return ExitFailed;
        }
    }
    const uint32_t sectorBytes = source.Sectors->SectorBytes();
    const uint64_t sourceBytes = source.Sectors->SectorCount() * sectorBytes;
    if (mapKind == platform::TPathKind::pkNone) {
        std::error_code sizeError;
        if (image == platform::TPathKind::pkFile &&
            std::filesystem::file_size(imagePath, sizeError) != 0) {
            Fail(imagePath + " exists, and no map " + mapPath +
                 " says what it holds: remove it, or name its map with --map");
            return ExitFailed;
        }
        map = imaging::TRescueMap(sourceBytes);
        return ExitDone;
    }
    std::string error;
    std::optional<imaging::TRescueMap> loaded = imaging::ReadRescueMapFile(mapPath, error);
    if (!loaded) {
        Fail(mapPath + ": " + error);
        return ExitFailed;
    }
    if (loaded->SizeBytes() != sourceBytes) {
        Fail(mapPath + " is the map of " + std::to_string(loaded->SizeBytes()) + " bytes, and " +
             source.Name + " holds " + std::to_string(sourceBytes));
        return ExitFailed;
    }
    if (!loaded->AlignedTo(sectorBytes)) {
        Fail(mapPath + ": its blocks do not start on sectors of " + std::to_string(sectorBytes) +
             " bytes");
        return ExitFailed;
    }
    if (image == platform::TPathKind::pkNone) {
        Fail(imagePath + " is missing, though its map " + mapPath +
             " tells what was copied into it: remove the map to start afresh");
        return ExitFailed;
    }
    map = std::move(*loaded);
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
    mapPath = mapPath.empty() ? imagePath + ".map" : mapPath;
    if (SameFile(mapPath, imagePath)) {
        Fail("the map and the image need files of their own");
        return ExitUsage;
    }

    // A device by its number in the device list, as the other commands name it; anything
    // else is the path of an image file or a block device ("./0" for a file named 0).
    TCopySource source;
    const int opened = drive ? OpenDrive(context, *drive, source)
                       : diskio::ParseDecimal(positional[0], 0x7FFFFFFF)
                           ? OpenDevice(context, positional[0], source)
                           : OpenPath(positional[0], source);
    if (opened != ExitDone) {
        return opened;
    }
    if (source.Sectors->SectorCount() == 0) {
        Fail(source.Name + " has no sectors to copy");
        return ExitFailed;
    }
    // The copy of a failing disk written onto that disk would take the very sectors it
    // rescues.
    for (const std::string& path : {imagePath, mapPath}) {
        if (const std::string where = platform::FileOnSource(path, source.Path); !where.empty()) {
            Fail("cannot write " + path + ": it lies on the disk being copied (" + where + ")");
            return ExitFailed;
        }
    }
    const bool fresh = platform::PathKind(mapPath) == platform::TPathKind::pkNone;
    imaging::TRescueMap map;
    if (const int status = PrepareFiles(source, imagePath, mapPath, map); status != ExitDone) {
        return status;
    }
    const std::vector<std::string> heading{"Source: " + source.Name, "Image: " + imagePath};
    std::string error;
    // The map comes before the image: an image this command made is never left without a map
    // that accounts for it, so a copy killed at any moment, before its first save too, is
    // taken up again like any other.
    if (fresh && !imaging::WriteRescueMapFile(mapPath, map, heading, error)) {
        Fail("cannot write " + mapPath + ": " + error);
        return ExitFailed;
    }
    const std::unique_ptr<platform::TImageFile> image =
        platform::TImageFile::Open(imagePath, error);
    if (!image || !image->Grow(map.SizeBytes())) {
        Fail("cannot write " + imagePath + ": " + (image ? image->ErrorText() : error));
        return ExitFailed;
    }
    imaging::TRescueFiles files(*image, mapPath, heading);

    TTerminalProgress view(context.Quiet);
    models::TStatusDialog dialog(&view);
    view.Dialog = &dialog;
    view.UnitBytes = source.Sectors->SectorBytes();
    models::TOperation operation(context.Session.Context, dialog);
    const imaging::TRescueOutcome outcome =
        imaging::RescueCopy(*source.Sectors, files, map, rescue, operation);

    const uint64_t rescued = map.BytesWith(imaging::TBlockStatus::bsFinished);
    std::printf("%llu of %llu bytes of %s rescued into %s; the map is %s\n",
                static_cast<unsigned long long>(rescued),
                static_cast<unsigned long long>(map.SizeBytes()), source.Name.c_str(),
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
