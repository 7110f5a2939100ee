// Where text ends, and whether a block is text.
#include "content/structure_walk.h"

#include <algorithm>

namespace tw::content {

namespace {

/// Bytes of a UTF-8 character that starts at i (its lead byte is above 0x7F), 0 when none;
/// a character cut by the block's end counts as whole.
size_t Utf8Length(std::span<const std::byte> block, size_t i) {
    const uint8_t lead = std::to_integer<uint8_t>(block[i]);
    const size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                          : lead >= 0xE0                 ? 3
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                                                         : 0;
    if (length == 0 || lead > 0xF4) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if (i + k >= block.size()) {
            return length;
        }
        if ((std::to_integer<uint8_t>(block[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

/// Bytes of a CP936 character that starts at i (its lead byte is above 0x80), 0 when none.
size_t Cp936Length(std::span<const std::byte> block, size_t i) {
    const uint8_t lead = std::to_integer<uint8_t>(block[i]);
    if (lead < 0x81 || lead > 0xFE) {
        return 0;
    }
    if (i + 1 >= block.size()) {
        return 2;
    }
    const uint8_t trail = std::to_integer<uint8_t>(block[i + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 0;
}

} // namespace

namespace structure {

/// Plain text to the end (the window's limit, which for text is the file's): UTF-8 or CP936
/// characters, tabs and line ends, no NUL or other control bytes. Text of another code page (or
/// UTF-16) is not told from other data: it is unknown, not broken.
TSize TextSize(TWindow& w) {
    constexpr size_t Block = 32 * 1024;
    const uint64_t limit = w.Limit();
    if ((w.At(0) == 0xFF && w.At(1) == 0xFE) || (w.At(0) == 0xFE && w.At(1) == 0xFF)) {
        return TSize::Unknown(); // UTF-16 by its byte-order mark
    }
    bool otherCodePage = false;
    uint64_t pos = 0;
    while (pos < limit) {
        const std::span<const std::byte> bytes = w.From(pos, 1);
        if (bytes.empty()) {
            return std::nullopt;
        }
        const size_t n =
            static_cast<size_t>(std::min<uint64_t>({bytes.size(), Block, limit - pos}));
        size_t i = 0;
        while (i < n) {
            const uint8_t b = std::to_integer<uint8_t>(bytes[i]);
            if (b >= 0x80) {
                size_t length = Utf8Length(bytes.first(n), i);
                if (length == 0) {
                    length = Cp936Length(bytes.first(n), i);
                }
                otherCodePage = otherCodePage || length == 0;
                i += std::max<size_t>(length, 1);
            } else if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A &&
                        b != 0x1B) ||
                       b == 0x7F) {
                return std::nullopt;
            } else {
                ++i;
            }
        }
        pos += i; // past a character cut by the block's end too
    }
    return otherCodePage ? TSize::Unknown() : TSize(limit);
}

} // namespace structure

size_t PlainTextLength(std::span<const std::byte> block) {
    // Fewer characters than this tell nothing: any data may start with a few of them.
    constexpr size_t MinText = 64;
    size_t i = 0;
    size_t letters = 0;
    while (i < block.size()) {
        const uint8_t b = std::to_integer<uint8_t>(block[i]);
        if (b == 0) {
            break;
        }
        if (b >= 0x80) {
            size_t n = Utf8Length(block, i);
            if (n == 0) {
                n = Cp936Length(block, i);
            }
            if (n == 0) {
                return 0;
            }
            i += n;
            ++letters;
            continue;
        }
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
            return 0;
        }
        if (b == 0x7F) {
            return 0;
        }
        letters += (b | 0x20) >= 'a' && (b | 0x20) <= 'z' ? 1 : 0;
        ++i;
    }
    const size_t text = std::min(i, block.size());
    // Mostly letters, as text is: a block of digits or punctuation may be anything.
    if (text < MinText || letters * 4 < text) {
        return 0;
    }
    const bool zerosAfter = std::all_of(block.begin() + static_cast<std::ptrdiff_t>(text),
                                        block.end(), [](std::byte b) { return b == std::byte{0}; });
    return zerosAfter ? text : 0;
}

} // namespace tw::content
