// Where PE programs end: their section table and signature table.
#include "content/structure_walk.h"

#include <algorithm>
#include <string_view>

namespace tw::content::structure {

/// PE executables: the furthest of the section data and the signature table. A DOS
/// program, or data appended after the sections (installers), is not told by it.
TSize ExecutableSize(TWindow& w) {
    if (w.At(0) != 'M' || w.At(1) != 'Z') {
        return std::nullopt;
    }
    const auto pe = w.LE32(0x3C);
    if (!pe || *pe < 0x40 || *pe > (1u << 20) ||
        !StartsWith(w, *pe, std::string_view("PE\0\0", 4))) {
        return TSize::Unknown();
    }
    const auto sections = w.LE16(*pe + 6);
    const auto optionalBytes = w.LE16(*pe + 20);
    const auto magic = w.LE16(*pe + 24);
    if (!sections || !optionalBytes || !magic || *sections == 0 || *sections > 96) {
        return std::nullopt;
    }
    uint64_t end = *pe + 24 + uint64_t{*optionalBytes} + 40 * uint64_t{*sections};
    const uint64_t table = *pe + 24 + uint64_t{*optionalBytes};
    for (uint32_t i = 0; i < *sections; ++i) {
        const auto rawBytes = w.LE32(table + 40 * uint64_t{i} + 16);
        const auto rawAt = w.LE32(table + 40 * uint64_t{i} + 20);
        if (!rawBytes || !rawAt) {
            return std::nullopt;
        }
        if (*rawBytes != 0) {
            end = std::max(end, uint64_t{*rawAt} + *rawBytes);
        }
    }
    // The certificate table's entry holds a file offset, not an address.
    const uint64_t directories = *magic == 0x20Bu ? 112 : *magic == 0x10Bu ? 96 : 0;
    if (directories != 0 && *optionalBytes >= directories + 5 * 8) {
        const auto certAt = w.LE32(*pe + 24 + directories + 4 * 8);
        const auto certBytes = w.LE32(*pe + 24 + directories + 4 * 8 + 4);
        if (certAt && certBytes && *certAt != 0 && *certBytes != 0) {
            end = std::max(end, uint64_t{*certAt} + *certBytes);
        }
    }
    return w.At(end - 1) ? TSize(end) : TSize(std::nullopt);
}

} // namespace tw::content::structure
