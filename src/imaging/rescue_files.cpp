/*
 * Writes a rescue copy's image through a TImageFile and saves its map to a file, flushing the
 * image first; a failure keeps its error text for LastError.
 */
#include "imaging/rescue_files.h"

#include "imaging/rescue_map_file.h"
#include "platform/image_file.h"

namespace tw::imaging {

TRescueFiles::TRescueFiles(platform::TImageFile& image, std::string mapPath,
                           std::vector<std::string> heading)
    : m_Image(image), m_MapPath(std::move(mapPath)), m_Heading(std::move(heading)) {}

bool TRescueFiles::WriteImage(uint64_t offsetBytes, std::span<const std::byte> bytes) {
    if (!m_Image.WriteAt(offsetBytes, bytes)) {
        m_Error = m_Image.ErrorText();
        return false;
    }
    return true;
}

bool TRescueFiles::SaveMap(const TRescueMap& map) {
    // A failed flush writes no map.
    if (!m_Image.Sync()) {
        m_Error = m_Image.ErrorText();
        return false;
    }
    return WriteRescueMapFile(m_MapPath, map, m_Heading, m_Error);
}

} // namespace tw::imaging
