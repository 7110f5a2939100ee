// Where a found file ends by its structure, for every checked type, over any bytes: the walks
// must end, stay inside the bytes and never report a size past them.

#include "content/file_structure.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tw;
    const content::TFileBytes read = [&](uint64_t offset, std::span<std::byte> out) -> size_t {
        if (offset >= size) {
            return 0;
        }
        const size_t n = std::min<size_t>(out.size(), size - static_cast<size_t>(offset));
        std::memcpy(out.data(), data + offset, n);
        return n;
    };
    for (const char* type : {"JPG", "PNG", "GIF", "BMP", "WAV", "AVI", "ZIP", "MP3", "PDF", "DOC",
                             "EXE", "RTF", "MPG", "TXT", "HTML"}) {
        const content::TStructureCheck check = content::CheckStructure(type, read, size);
        if (check.Verdict == content::TStructureVerdict::Ends && check.Size > size) {
            std::abort();
        }
    }
    const std::span<const std::byte> block(reinterpret_cast<const std::byte*>(data), size);
    if (content::PlainTextLength(block) > size) {
        std::abort();
    }
    (void)content::StartsWithId3Tag(block);
    (void)content::StartsAsPdf(block);
    return 0;
}
