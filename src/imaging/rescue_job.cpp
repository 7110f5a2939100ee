/*
 * Opens copy sources and prepares rescue jobs: Prepare checks the image and map paths against each
 * other, the source and what is on disk, loads or makes the map, opens and grows the image, and
 * wires a TRescueFiles to them, returning a job only when every step succeeds. Run hands the job's
 * source, files and map to RescueCopy, which changes the map in place. The job owns the source
 * (through Owned when set), the image file and the files object that refers to it.
 */
#include "imaging/rescue_job.h"

#include "imaging/rescue_map_file.h"
#include "platform/byte_source.h"
#include "platform/image_file.h"
#include "platform/output_files.h"
#include "platform/sector_source.h"
#include "platform/source_guard.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace tw::imaging {

namespace {

/// Two paths name one file, or would once it is made ("card.img" and "./card.img").
bool SameFile(const std::string& a, const std::string& b) {
    // equivalent also fails when either path does not exist yet; the comparison below covers that
    // case.
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) {
        return true;
    }
    // Made absolute first: a relative path none of whose parts exist yet stays as it was
    // written ("a.img" against "./a.img").
    const auto resolved = [&error](const std::string& path) {
        // Only weakly_canonical's error counts; any error makes the paths count as different
        // files.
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

/// The map of the copy, checked against the image and the source: a fresh one when there is
/// none, the one there when it fits. Nothing with the reason in error otherwise.
std::optional<TRescueMap> MapFor(const TCopySource& source, const std::string& imagePath,
                                 const std::string& mapPath, std::string& error) {
    // Path kinds are read once, before anything is written.
    const platform::TPathKind image = platform::PathKind(imagePath);
    const platform::TPathKind map = platform::PathKind(mapPath);
    for (const auto& [path, kind] : {std::pair{imagePath, image}, std::pair{mapPath, map}}) {
        if (kind == platform::TPathKind::pkDirectory || kind == platform::TPathKind::pkOther) {
            error = "cannot write " + path + ": it is not a regular file";
            return std::nullopt;
        }
    }
    const uint32_t sectorBytes = source.Sectors->SectorBytes();
    const uint64_t sourceBytes = source.Sectors->SectorCount() * sectorBytes;
    // With no map a new copy may write only a missing or empty image; file_size failing returns
    // the all-ones value, which is not 0, so that image is refused too.
    if (map == platform::TPathKind::pkNone) {
        std::error_code sizeError;
        if (image == platform::TPathKind::pkFile &&
            std::filesystem::file_size(imagePath, sizeError) != 0) {
            error = imagePath + " exists, and no map " + mapPath +
                    " says what it holds: remove it, or choose another file";
            return std::nullopt;
        }
        return TRescueMap(sourceBytes);
    }
    std::optional<TRescueMap> loaded = ReadRescueMapFile(mapPath, error);
    if (!loaded) {
        error = mapPath + ": " + error;
        return std::nullopt;
    }
    if (loaded->SizeBytes() != sourceBytes) {
        error = mapPath + " is the map of " + std::to_string(loaded->SizeBytes()) + " bytes, and " +
                source.Name + " holds " + std::to_string(sourceBytes);
        return std::nullopt;
    }
    if (!loaded->AlignedTo(sectorBytes)) {
        error = mapPath + ": its blocks do not start on sectors of " + std::to_string(sectorBytes) +
                " bytes";
        return std::nullopt;
    }
    // A map without its image would call finished bytes that are no longer anywhere.
    if (image == platform::TPathKind::pkNone) {
        error = imagePath + " is missing, though its map " + mapPath +
                " tells what was copied into it: remove the map to start afresh";
        return std::nullopt;
    }
    return loaded;
}

} // namespace

bool OpenCopySource(const std::string& path, TCopySource& source, std::string& error) {
    if (const std::string problem = platform::SourceProblem(path); !problem.empty()) {
        error = path + " " + problem;
        return false;
    }
    uint32_t code = 0;
    std::shared_ptr<platform::TFileSource> file = platform::TFileSource::Open(path, code);
    if (!file) {
        error = path + ": cannot be opened for reading (error " + std::to_string(code) + ")";
        return false;
    }
    const uint32_t sectorBytes = file->KernelSectorBytes();
    // Sectors points at the object Owned holds, which stays where it is when the TCopySource is
    // moved.
    source.Owned = std::make_unique<platform::TByteSectorSource>(std::move(file), sectorBytes);
    source.Sectors = source.Owned.get();
    source.Name = path;
    source.Path = path;
    return true;
}

std::string DefaultMapPath(const std::string& imagePath) {
    return imagePath + ".map";
}

std::string SharedFileProblem(const std::string& imagePath, const std::string& mapPath) {
    return SameFile(mapPath, imagePath) ? "the map and the image need files of their own"
                                        : std::string();
}

// The heading lines go at the top of every map this job writes.
TRescueJob::TRescueJob(TCopySource source, std::string imagePath, std::string mapPath)
    : m_Source(std::move(source)), m_ImagePath(std::move(imagePath)),
      m_MapPath(std::move(mapPath)), m_Heading{"Source: " + m_Source.Name,
                                               "Image: " + m_ImagePath} {}

TRescueJob::~TRescueJob() = default;

std::unique_ptr<TRescueJob> TRescueJob::Prepare(TCopySource source, const std::string& imagePath,
                                                const std::string& mapPath, std::string& error) {
    // Every check runs before anything is written to either path.
    if (std::string problem = SharedFileProblem(imagePath, mapPath); !problem.empty()) {
        error = std::move(problem);
        return nullptr;
    }
    if (!source.Sectors || source.Sectors->SectorCount() == 0) {
        error = source.Name + " has no sectors to copy";
        return nullptr;
    }
    // The copy of a failing disk written onto that disk would take the very sectors it
    // rescues.
    for (const std::string& path : {imagePath, mapPath}) {
        if (const std::string where = platform::FileOnSource(path, source.Path); !where.empty()) {
            error = "cannot write " + path + ": it lies on the disk being copied (" + where + ")";
            return nullptr;
        }
    }
    // Whether the map is fresh is read before MapFor, and it sets both Resumed and whether a map
    // is written here.
    const bool fresh = platform::PathKind(mapPath) == platform::TPathKind::pkNone;
    std::optional<TRescueMap> map = MapFor(source, imagePath, mapPath, error);
    if (!map) {
        return nullptr;
    }
    std::unique_ptr<TRescueJob> job(new TRescueJob(std::move(source), imagePath, mapPath));
    job->m_Map = std::move(*map);
    job->m_Resumed = !fresh;
    // Only a fresh map is written here; a loaded one stays as on disk until the copy saves it.
    if (fresh && !WriteRescueMapFile(mapPath, job->m_Map, job->m_Heading, error)) {
        error = "cannot write " + mapPath + ": " + error;
        return nullptr;
    }
    job->m_Image = platform::TImageFile::Open(imagePath, error);
    // When Open fails its reason is already in error; when Grow fails the image's own error text
    // is used. The image grows to the map's size, which equals the source's bytes.
    if (!job->m_Image || !job->m_Image->Grow(job->m_Map.SizeBytes())) {
        error =
            "cannot write " + imagePath + ": " + (job->m_Image ? job->m_Image->ErrorText() : error);
        return nullptr;
    }
    // m_Files refers to *m_Image; being declared later, it is destroyed first.
    job->m_Files = std::make_unique<TRescueFiles>(*job->m_Image, mapPath, job->m_Heading);
    return job;
}

TRescueOutcome TRescueJob::Run(const TRescueOptions& options, models::TOperation& operation) {
    return RescueCopy(*m_Source.Sectors, *m_Files, m_Map, options, operation);
}

} // namespace tw::imaging
