#pragma once

#include "imaging/rescue_copy.h"
#include "imaging/rescue_files.h"
#include "imaging/rescue_map.h"

#include <memory>
#include <string>
#include <vector>

namespace tw::models {
class TOperation;
}

namespace tw::platform {
class TImageFile;
class TSectorSource;
} // namespace tw::platform

namespace tw::imaging {

/// What a rescue copy reads: its sectors, its name for messages (a device's name, a path),
/// and the image file or block device behind it (empty for one in memory), which nothing may
/// be written to.
struct TCopySource {
    platform::TSectorSource* Sectors = nullptr;
    std::string Name;
    std::string Path;
    /// A source opened or cut out for the copy.
    std::unique_ptr<platform::TSectorSource> Owned;
};

/// An image file or a block device by its path, opened read-only as every source is. False
/// with the reason in error ("/a.img does not exist") when it cannot be read.
[[nodiscard]] bool OpenCopySource(const std::string& path, TCopySource& source, std::string& error);

/// Where the map of an image goes when nobody names it: beside it, as IMAGE.map.
[[nodiscard]] std::string DefaultMapPath(const std::string& imagePath);

/// Why an image and its map cannot have these paths: both name one file, or would once it
/// is made ("a.img" and "./a.img"). Empty when they name two.
[[nodiscard]] std::string SharedFileProblem(const std::string& imagePath,
                                            const std::string& mapPath);

/// A rescue copy of a source into an image file with its map, checked against what is on
/// the disks and ready to run. A map there already goes on with the copy it describes;
/// without one, only a missing or empty image is written, since nothing tells what another
/// file holds.
class TRescueJob {
public:
    /// Checks the copy and makes its files, or refuses it with the reason in error (as both
    /// front ends tell it): the image and the map one file; a source of no sectors; an image
    /// or a map on the source itself, on one of its partitions or behind its loop device; a
    /// path that is not a regular file; an image that holds bytes no map accounts for; a map
    /// that cannot be read, is another source's size or cuts its sectors; a map whose image
    /// is gone. A new copy's map is written before its image is made, so that an image made
    /// here is never without a map that accounts for it, whenever the copy is stopped. The
    /// image grows to the source's size.
    [[nodiscard]] static std::unique_ptr<TRescueJob> Prepare(TCopySource source,
                                                             const std::string& imagePath,
                                                             const std::string& mapPath,
                                                             std::string& error);
    ~TRescueJob();
    TRescueJob(const TRescueJob&) = delete;
    TRescueJob& operator=(const TRescueJob&) = delete;

    /// Copies what the map does not call finished (see RescueCopy), under operation.
    [[nodiscard]] TRescueOutcome Run(const TRescueOptions& options, models::TOperation& operation);

    [[nodiscard]] const TCopySource& Source() const { return m_Source; }
    /// The map as the copy leaves it: the copy changes it as it goes.
    [[nodiscard]] const TRescueMap& Map() const { return m_Map; }
    [[nodiscard]] const std::string& ImagePath() const { return m_ImagePath; }
    [[nodiscard]] const std::string& MapPath() const { return m_MapPath; }
    /// The map was there before: the copy goes on from it.
    [[nodiscard]] bool Resumed() const { return m_Resumed; }

private:
    TRescueJob(TCopySource source, std::string imagePath, std::string mapPath);

    TCopySource m_Source;
    std::string m_ImagePath;
    std::string m_MapPath;
    std::vector<std::string> m_Heading;
    TRescueMap m_Map;
    bool m_Resumed = false;
    std::unique_ptr<platform::TImageFile> m_Image;
    std::unique_ptr<TRescueFiles> m_Files;
};

} // namespace tw::imaging
