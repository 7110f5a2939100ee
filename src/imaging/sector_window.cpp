/*
 * Presents a stretch of another sector source as a source of its own, shifting sector numbers by
 * m_First and refusing reads past the window's end.
 */
#include "imaging/sector_window.h"

#include <algorithm>

namespace tw::imaging {

TSectorWindow::TSectorWindow(platform::TSectorSource& inner, uint64_t first, uint64_t count)
    : m_Inner(inner), m_First(first),
      m_Count(first >= inner.SectorCount() ? 0 : std::min(count, inner.SectorCount() - first)) {}

bool TSectorWindow::ReadSectors(uint64_t first, uint32_t count, bool showErrors, std::byte* out) {
    // Written as count > m_Count - first so that first + count cannot wrap.
    if (count == 0 || first >= m_Count || count > m_Count - first) {
        return false;
    }
    return m_Inner.ReadSectors(m_First + first, count, showErrors, out);
}

} // namespace tw::imaging
