// Where files of the RIFF family (WAV, AVI, CDR) end: the size their header gives.
#include "content/structure_walk.h"

namespace tw::content::structure {

TSize RiffSize(TWindow& w) {
    const auto size = w.LE32(4);
    if (w.At(0) != 'R' || w.At(1) != 'I' || w.At(2) != 'F' || w.At(3) != 'F' || !size ||
        *size < 4) {
        return std::nullopt;
    }
    return uint64_t{*size} + 8;
}

} // namespace tw::content::structure
