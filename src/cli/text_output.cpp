/*
 * Escapes text for JSON output and measures UTF-8 text in terminal columns, counting code points
 * in certain ranges as two columns and combining marks as none. PadToWidth uses that width to
 * align columns, and ProgressLine uses it to cut a line.
 */
#include "cli/text_output.h"

#include <cstdint>
#include <cstdio>

namespace tw::cli {

namespace {

/// The code point at text[i] and its length in bytes; a stray byte stands for itself.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length. For C3 A9 the length is 2, the lead keeps 0xC3 &
    // (0xFF >> 3) = 3, and the result is (3 << 6) | 0x29 = 0xE9.
    const size_t length = b < 0x80           ? 1
                          : (b >> 5) == 0x6  ? 2
                          : (b >> 4) == 0xE  ? 3
                          : (b >> 3) == 0x1E ? 4
                                             : 1;
    // A sequence cut off by the end of text, or one with a bad continuation byte below, advances
    // one byte and returns the lead byte itself.
    if (length == 1 || i + length > text.size()) {
        ++i;
        return b;
    }
    char32_t c = b & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += length;
    return c;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

} // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // Bytes from 0x80 up are copied unchanged, so UTF-8 text passes through.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

size_t DisplayWidth(std::string_view text) {
    size_t width = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        // Bytes that do not decode count as one column each.
        width += IsWide(c) ? 2 : IsCombining(c) ? 0 : 1;
    }
    return width;
}

std::string PadToWidth(const std::string& text, size_t width, bool alignRight) {
    const size_t used = DisplayWidth(text);
    // Text already wider than width is returned whole, not cut.
    const std::string fill(used < width ? width - used : 0, ' ');
    return alignRight ? fill + text : text + fill;
}

} // namespace tw::cli
