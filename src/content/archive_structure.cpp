// Where ZIP archives end: their local headers, central directory and end record.
#include "content/structure_walk.h"

namespace tw::content::structure {

TSize ZipSize(TWindow& w) {
    uint64_t pos = 0;
    const auto signature = [&](uint64_t at) { return w.LE32(at); };
    while (signature(pos) == 0x04034B50u) { // local file header and its data
        const auto flags = w.LE16(pos + 6);
        const auto packed = w.LE32(pos + 18);
        const auto name = w.LE16(pos + 26);
        const auto extra = w.LE16(pos + 28);
        if (!flags || !packed || !name || !extra || ((*flags & 8) != 0 && *packed == 0) ||
            *packed == 0xFFFFFFFFu) {
            // The size follows the data, or lies in a ZIP64 field: the walk cannot go on.
            return TSize::Unknown();
        }
        pos += 30 + uint64_t{*name} + *extra + *packed;
        if ((*flags & 8) != 0) {
            pos += signature(pos) == 0x08074B50u ? 16 : 12;
        }
    }
    while (signature(pos) == 0x02014B50u) { // central directory
        const auto name = w.LE16(pos + 28);
        const auto extra = w.LE16(pos + 30);
        const auto comment = w.LE16(pos + 32);
        if (!name || !extra || !comment) {
            return std::nullopt;
        }
        pos += 46 + uint64_t{*name} + *extra + *comment;
    }
    if (signature(pos) == 0x06064B50u) {
        return TSize::Unknown(); // a ZIP64 end record, not walked here
    }
    if (signature(pos) != 0x06054B50u) {
        return std::nullopt;
    }
    const auto comment = w.LE16(pos + 20);
    if (!comment) {
        return std::nullopt;
    }
    return pos + 22 + *comment;
}

} // namespace tw::content::structure
