#pragma once

#include "imaging/rescue_copy.h"

#include <string>
#include <vector>

namespace tw::platform {
class TImageFile;
}

namespace tw::imaging {

/// A rescue copy's image file and map file on this machine's disks. The map is written
/// whole in one step, and only once the image's bytes before it are flushed to their disk.
class TRescueFiles final : public TRescueTarget {
public:
    /// heading: the map's comment lines (what was copied where).
    TRescueFiles(platform::TImageFile& image, std::string mapPath,
                 std::vector<std::string> heading);
    [[nodiscard]] bool WriteImage(uint64_t offsetBytes, std::span<const std::byte> bytes) override;
    [[nodiscard]] bool SaveMap(const TRescueMap& map) override;
    [[nodiscard]] std::string LastError() const override { return m_Error; }

private:
    platform::TImageFile& m_Image;
    std::string m_MapPath;
    std::vector<std::string> m_Heading;
    std::string m_Error;
};

} // namespace tw::imaging
