// Where sound and video end: MP3 by its ID3 tags and frame headers, MPEG program streams by
// their packs.
#include "content/file_type.h"
#include "content/structure_walk.h"

#include <array>
#include <tuple>
#include <utility>

namespace tw::content {

namespace structure {

namespace {

/// The length of the MPEG audio frame whose header starts bytes, as decoders read it (a
/// Layer III frame of MPEG-2 and 2.5 holds half the samples of an MPEG-1 one); 0 for no
/// header.
uint32_t FrameLength(std::span<const std::byte> bytes) {
    // A valid header by the detection's rules; the length is decoded here.
    if (AudioFrameLength(bytes, 0) == 0) {
        return 0;
    }
    static constexpr std::array<std::array<uint16_t, 16>, 5> Rates = {{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}, // 1 I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},    // 1 II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},     // 1 III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},    // 2 I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},         // 2 II, III
    }};
    static constexpr std::array<std::array<uint32_t, 3>, 4> Sampling = {
        {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}}};
    const uint8_t b1 = std::to_integer<uint8_t>(bytes[1]);
    const uint8_t b2 = std::to_integer<uint8_t>(bytes[2]);
    const unsigned version = (b1 >> 3) & 3;
    const unsigned layer = 4 - ((b1 >> 1) & 3); // 1, 2 or 3
    const bool mpeg1 = version == 3;
    const size_t row = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const uint32_t rate = Rates[row][b2 >> 4] * 1000u;
    const uint32_t sampling = Sampling[version][(b2 >> 2) & 3];
    const uint32_t padding = (b2 >> 1) & 1;
    if (rate == 0 || sampling == 0) {
        return 0;
    }
    if (layer == 1) {
        return (12 * rate / sampling + padding) * 4;
    }
    const uint32_t samplesPerEighth = layer == 3 && !mpeg1 ? 72 : 144;
    return samplesPerEighth * rate / sampling + padding;
}

/// Walks frame headers from pos: where the frames end, and how many there were.
std::pair<uint64_t, uint64_t> WalkFrames(TWindow& w, uint64_t pos) {
    uint64_t frames = 0;
    for (;;) {
        const uint32_t length = FrameLength(w.From(pos, 4));
        // A frame whose data the bytes do not hold ends the walk before it.
        if (length == 0 || pos + length > w.Limit()) {
            return {pos, frames};
        }
        pos += length;
        ++frames;
    }
}

} // namespace

TSize Mp3Size(TWindow& w) {
    constexpr uint64_t MinFrames = 3;
    uint64_t end = 0;
    uint64_t frames = 0;
    if (w.At(0) == 'I' && w.At(1) == 'D' && w.At(2) == '3') {
        std::array<uint8_t, 8> b{};
        if (!w.Get(5, 5, b) || ((b[1] | b[2] | b[3] | b[4]) & 0x80) != 0) {
            return std::nullopt;
        }
        const uint64_t size = uint64_t{b[1]} << 21 | uint64_t{b[2]} << 14 | b[3] << 7 | b[4];
        std::tie(end, frames) = WalkFrames(w, 10 + size + ((b[0] & 0x10) != 0 ? 10 : 0));
    } else {
        // A file found by its frames may start inside one: its first whole frame lies
        // within the longest frame's length, and a run of frames follows it.
        constexpr uint64_t LongestFrame = 2881;
        for (std::optional<uint64_t> at = uint64_t{0};
             at && *at < LongestFrame && frames < MinFrames; at = w.Find(*at + 1, 0xFF)) {
            std::tie(end, frames) = WalkFrames(w, *at);
        }
    }
    if (frames < MinFrames) {
        return std::nullopt;
    }
    if (w.At(end) == 'T' && w.At(end + 1) == 'A' && w.At(end + 2) == 'G') {
        end += 128;
    }
    return end;
}

/// MPEG program streams: packs and packets by their start codes, to the end code or to
/// the last whole packet before bytes that continue none.
TSize MpegSize(TWindow& w) {
    constexpr uint64_t MinPacks = 2;
    uint64_t pos = 0;
    uint64_t packs = 0;
    uint64_t lastWhole = 0;
    for (;;) {
        if (w.At(pos) != 0 || w.At(pos + 1) != 0 || w.At(pos + 2) != 1) {
            break;
        }
        const auto code = w.At(pos + 3);
        if (!code) {
            break;
        }
        if (*code == 0xB9) {
            return pos + 4; // the program end code
        }
        if (*code == 0xBA) {
            const auto mode = w.At(pos + 4);
            if (!mode) {
                break;
            }
            if ((*mode & 0xC0) == 0x40) { // MPEG-2: 14 bytes and stuffing
                const auto stuffing = w.At(pos + 13);
                if (!stuffing) {
                    break;
                }
                pos += 14 + (*stuffing & 7);
            } else if ((*mode & 0xF0) == 0x20) { // MPEG-1
                pos += 12;
            } else {
                return std::nullopt;
            }
            ++packs;
        } else if (*code == 0xB3 && packs == 0) {
            return TSize::Unknown(); // a video elementary stream: no packs to walk
        } else if (*code >= 0xBB) {
            const auto length = w.BE16(pos + 4);
            if (!length) {
                break;
            }
            pos += 6 + uint64_t{*length};
        } else {
            return std::nullopt;
        }
        if (!w.At(pos - 1)) {
            break;
        }
        lastWhole = pos;
    }
    if (packs < MinPacks) {
        return std::nullopt;
    }
    return lastWhole;
}

} // namespace structure

bool StartsWithId3Tag(std::span<const std::byte> block) {
    if (block.size() < 10) {
        return false;
    }
    const auto at = [&](size_t i) { return std::to_integer<uint8_t>(block[i]); };
    return at(0) == 'I' && at(1) == 'D' && at(2) == '3' && at(3) >= 2 && at(3) <= 4 &&
           at(4) != 0xFF && ((at(6) | at(7) | at(8) | at(9)) & 0x80) == 0;
}

} // namespace tw::content
