// Where pictures end: JPEG markers, PNG chunks, the BMP header's size and GIF blocks.
#include "content/structure_walk.h"
#include "platform/crc32.h"

#include <algorithm>
#include <array>

namespace tw::content::structure {

// The walk goes from marker to marker: 0xFF and a code. D9 ends the file, and RST0–7 and TEM have
// no body. Other segments give a big-endian length that counts its own two bytes, so a length of
// 16 at pos 2 moves pos to 20. After SOS (DA), the entropy-coded data is scanned.
TSize JpegSize(TWindow& w) {
    if (w.At(0) != 0xFF || w.At(1) != 0xD8) {
        return std::nullopt;
    }
    uint64_t pos = 2;
    for (;;) {
        if (w.At(pos) != 0xFF) {
            return std::nullopt;
        }
        // Extra 0xFF fill bytes before a code are stepped over, so that pos + 1 is always the
        // code.
        while (w.At(pos + 1) == 0xFF) { // fill bytes
            ++pos;
        }
        const auto marker = w.At(pos + 1);
        if (!marker) {
            return std::nullopt;
        }
        if (*marker == 0xD9) {
            return pos + 2;
        }
        if ((*marker >= 0xD0 && *marker <= 0xD7) || *marker == 0x01) {
            pos += 2;
            continue;
        }
        const auto length = w.BE16(pos + 2);
        if (!length || *length < 2) {
            return std::nullopt;
        }
        pos += 2 + *length;
        if (*marker != 0xDA) {
            continue;
        }
        // Entropy-coded data runs to the next marker: 0xFF followed by neither 0 (a stuffed
        // byte) nor a restart marker.
        for (;;) {
            const auto ff = w.Find(pos, 0xFF);
            if (!ff) {
                return std::nullopt;
            }
            const auto next = w.At(*ff + 1);
            if (!next) {
                return std::nullopt;
            }
            // A stuffed FF 00, a restart marker or FF FF do not end the data, so the search goes
            // on from the byte after this 0xFF.
            if (*next == 0x00 || (*next >= 0xD0 && *next <= 0xD7) || *next == 0xFF) {
                pos = *ff + 1;
                continue;
            }
            // pos is left on the marker's 0xFF, which the outer loop then expects.
            pos = *ff;
            break;
        }
    }
}

namespace {

/// The CRC-32 of count bytes from pos; nothing when they are not all there.
std::optional<uint32_t> ChunkCrc(TWindow& w, uint64_t pos, uint64_t count) {
    // The window may hand back fewer bytes than count, so the CRC is fed piece by piece.
    uint32_t crc = 0xFFFFFFFFu;
    while (count > 0) {
        const std::span<const std::byte> bytes = w.From(pos, 1);
        if (bytes.empty()) {
            return std::nullopt;
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes.size(), count));
        crc = platform::UpdateCrc32(crc, bytes.first(n));
        pos += n;
        count -= n;
    }
    return crc ^ 0xFFFFFFFFu;
}

} // namespace

// Each chunk is a big-endian length, a 4-byte type, the data and a CRC over type and data. An IEND
// of length 0 at P has its CRC at P + 8 and ends the file at P + 12.
TSize PngSize(TWindow& w) {
    constexpr std::array<uint8_t, 8> Signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::array<uint8_t, 8> head{};
    if (!w.Get(0, 8, head) || head != Signature) {
        return std::nullopt;
    }
    for (uint64_t pos = 8;;) {
        const auto length = w.BE32(pos);
        std::array<uint8_t, 8> type{};
        if (!length || *length > 0x7FFFFFFFu || !w.Get(pos + 4, 4, type)) {
            return std::nullopt;
        }
        for (size_t i = 0; i < 4; ++i) {
            // Setting bit 0x20 folds upper case onto lower, so each type byte must be an ASCII
            // letter.
            const uint8_t c = type[i] | 0x20;
            if (c < 'a' || c > 'z') {
                return std::nullopt;
            }
        }
        const auto stored = w.BE32(pos + 8 + *length);
        // A CRC over bytes that are not there is nothing, which never equals stored.
        if (!stored || ChunkCrc(w, pos + 4, uint64_t{*length} + 4) != *stored) {
            return std::nullopt;
        }
        pos += 12 + uint64_t{*length};
        if (type[0] == 'I' && type[1] == 'E' && type[2] == 'N' && type[3] == 'D') {
            return pos;
        }
    }
}

TSize BmpSize(TWindow& w) {
    const auto size = w.LE32(2);
    const auto pixels = w.LE32(10);
    // The size is taken from the header alone. The pixel offset must lie inside it.
    if (w.At(0) != 'B' || w.At(1) != 'M' || !size || !pixels || *size < 26 || *pixels >= *size) {
        return std::nullopt;
    }
    return uint64_t{*size};
}

namespace {

/// Sub-blocks from pos: a length byte, that many bytes, until a length of 0.
std::optional<uint64_t> SkipGifBlocks(TWindow& w, uint64_t pos) {
    for (;;) {
        const auto n = w.At(pos);
        if (!n) {
            return std::nullopt;
        }
        // For 03 a b c 00 at P, this returns P + 5.
        pos += 1 + uint64_t{*n};
        if (*n == 0) {
            return pos;
        }
    }
}

} // namespace

TSize GifSize(TWindow& w) {
    std::array<uint8_t, 8> head{};
    if (!w.Get(0, 6, head) || head[0] != 'G' || head[1] != 'I' || head[2] != 'F') {
        return std::nullopt;
    }
    const auto flags = w.At(10);
    if (!flags) {
        return std::nullopt;
    }
    uint64_t pos = 13;
    if ((*flags & 0x80) != 0) {
        // Bit 0x80 of the screen flags adds a global colour table of 3 × 2^(k+1) bytes after the
        // 13-byte header. Flags 0x87 give 768 bytes, so the blocks start at 781.
        pos += 3u << ((*flags & 7) + 1);
    }
    for (;;) {
        const auto block = w.At(pos);
        if (!block) {
            return std::nullopt;
        }
        if (*block == 0x3B) {
            return pos + 1;
        }
        std::optional<uint64_t> next;
        if (*block == 0x21) { // extension: label, then sub-blocks
            // This skips the introducer and the label byte.
            next = SkipGifBlocks(w, pos + 2);
        } else if (*block == 0x2C) { // image: descriptor, local table, code size, sub-blocks
            const auto local = w.At(pos + 9);
            if (!local) {
                return std::nullopt;
            }
            uint64_t at = pos + 10;
            if ((*local & 0x80) != 0) {
                at += 3u << ((*local & 7) + 1);
            }
            // The descriptor is 10 bytes, with its flags at 9. The local table follows, then one
            // LZW code-size byte.
            next = SkipGifBlocks(w, at + 1);
        }
        // A block byte other than 21, 2C or 3B leaves next empty, so the file is broken.
        if (!next) {
            return std::nullopt;
        }
        pos = *next;
    }
}

} // namespace tw::content::structure
