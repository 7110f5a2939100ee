// Where files of the common types end, told by their own structure (see StructureSize).
#include "fat/file_structure.h"

#include "fat/file_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tw::fat {

namespace {

/// Bytes of a file read through a window, so that walks of small headers cost one read per
/// window and not one per header.
class TWindow {
public:
    TWindow(const TFileBytes& read, uint64_t limit) : m_Read(read), m_Limit(limit) {}

    /// The byte at offset, or nothing past the file or the limit.
    std::optional<uint8_t> At(uint64_t offset) {
        if (offset >= m_Limit || !Load(offset)) {
            return std::nullopt;
        }
        return std::to_integer<uint8_t>(m_Bytes[offset - m_Start]);
    }
    /// count bytes (at most 8) at offset into out; false when they are not all there.
    bool Get(uint64_t offset, size_t count, std::array<uint8_t, 8>& out) {
        for (size_t i = 0; i < count; ++i) {
            const auto b = At(offset + i);
            if (!b) {
                return false;
            }
            out[i] = *b;
        }
        return true;
    }
    /// No byte past this offset is read.
    [[nodiscard]] uint64_t Limit() const { return m_Limit; }
    std::optional<uint32_t> LE16(uint64_t at) { return Number(at, 2, false); }
    std::optional<uint32_t> LE32(uint64_t at) { return Number(at, 4, false); }
    std::optional<uint32_t> BE16(uint64_t at) { return Number(at, 2, true); }
    std::optional<uint32_t> BE32(uint64_t at) { return Number(at, 4, true); }
    /// The first offset from `from` on that holds value, or nothing.
    std::optional<uint64_t> Find(uint64_t from, uint8_t value) {
        for (uint64_t at = from; at < m_Limit && Load(at);) {
            const std::byte* begin = m_Bytes.data() + (at - m_Start);
            const size_t left = m_Bytes.size() - static_cast<size_t>(at - m_Start);
            if (const void* hit = std::memchr(begin, value, left)) {
                const uint64_t found =
                    at + static_cast<size_t>(static_cast<const std::byte*>(hit) - begin);
                return found < m_Limit ? std::optional<uint64_t>(found) : std::nullopt;
            }
            at += left;
        }
        return std::nullopt;
    }
    /// The bytes from offset on, at least count of them where the file has them, for a
    /// check that wants a run of bytes.
    std::span<const std::byte> From(uint64_t offset, size_t count) {
        if (offset >= m_Limit || !Load(offset)) {
            return {};
        }
        if (m_Start + m_Bytes.size() - offset < count) {
            m_Bytes.clear(); // the window ends too soon: read it again from here
            if (!Load(offset)) {
                return {};
            }
        }
        return std::span<const std::byte>(m_Bytes).subspan(static_cast<size_t>(offset - m_Start));
    }

private:
    static constexpr size_t WindowBytes = 64 * 1024;

    bool Load(uint64_t offset) {
        if (offset >= m_Start && offset < m_Start + m_Bytes.size()) {
            return true;
        }
        m_Start = offset - offset % 512;
        // No further than the sector that holds the limit: a walk of a small file (a found
        // file stops at the next one's start) reads what it may use, not a whole window.
        const uint64_t left = m_Limit - m_Start;
        m_Bytes.resize(left >= WindowBytes ? WindowBytes
                                           : static_cast<size_t>((left + 511) / 512 * 512));
        m_Bytes.resize(m_Read(m_Start, m_Bytes));
        return offset < m_Start + m_Bytes.size();
    }
    std::optional<uint32_t> Number(uint64_t at, size_t count, bool bigEndian) {
        std::array<uint8_t, 8> b{};
        if (!Get(at, count, b)) {
            return std::nullopt;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t k = bigEndian ? i : count - 1 - i;
            value = value << 8 | b[k];
        }
        return value;
    }

    const TFileBytes& m_Read;
    uint64_t m_Limit;
    uint64_t m_Start = 0;
    std::vector<std::byte> m_Bytes;
};

/// What a walk of a file's structure tells: where the file ends, that its bytes break the
/// structure (made from std::nullopt), or nothing either way (Unknown).
class TSize {
public:
    TSize() = default;
    TSize(std::nullopt_t) : m_Check{TStructureVerdict::Broken, 0} {}
    TSize(uint64_t size) : m_Check{TStructureVerdict::Ends, size} {}
    TSize(std::optional<uint64_t> size)
        : m_Check{size ? TStructureVerdict::Ends : TStructureVerdict::Broken, size.value_or(0)} {}
    static TSize Unknown() { return {}; }

    explicit operator bool() const { return m_Check.Verdict == TStructureVerdict::Ends; }
    uint64_t operator*() const { return m_Check.Size; }
    [[nodiscard]] const TStructureCheck& Check() const { return m_Check; }

private:
    TStructureCheck m_Check;
};

TSize JpegSize(TWindow& w) {
    if (w.At(0) != 0xFF || w.At(1) != 0xD8) {
        return std::nullopt;
    }
    uint64_t pos = 2;
    for (;;) {
        if (w.At(pos) != 0xFF) {
            return std::nullopt;
        }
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
            if (*next == 0x00 || (*next >= 0xD0 && *next <= 0xD7) || *next == 0xFF) {
                pos = *ff + 1;
                continue;
            }
            pos = *ff;
            break;
        }
    }
}

/// Tables of the CRC-32 (ISO 3309, as PNG uses it) eight bytes at a time: a picture's
/// chunks are most of its bytes, and a table a byte would make the check the search's
/// slowest step.
using TCrcTables = std::array<std::array<uint32_t, 256>, 8>;

const TCrcTables& CrcTables() {
    static const TCrcTables tables = [] {
        TCrcTables t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; ++n) {
            for (size_t k = 1; k < 8; ++k) {
                t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
            }
        }
        return t;
    }();
    return tables;
}

uint32_t UpdateCrc(uint32_t crc, std::span<const std::byte> bytes) {
    const TCrcTables& t = CrcTables();
    size_t i = 0;
    const auto at = [&](size_t k) { return std::to_integer<uint32_t>(bytes[k]); };
    for (; i + 8 <= bytes.size(); i += 8) {
        const uint32_t low = crc ^ (at(i) | at(i + 1) << 8 | at(i + 2) << 16 | at(i + 3) << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
              t[4][low >> 24] ^ t[3][at(i + 4)] ^ t[2][at(i + 5)] ^ t[1][at(i + 6)] ^
              t[0][at(i + 7)];
    }
    for (; i < bytes.size(); ++i) {
        crc = t[0][(crc ^ at(i)) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

/// The CRC-32 of count bytes from pos; nothing when they are not all there.
std::optional<uint32_t> ChunkCrc(TWindow& w, uint64_t pos, uint64_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    while (count > 0) {
        const std::span<const std::byte> bytes = w.From(pos, 1);
        if (bytes.empty()) {
            return std::nullopt;
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes.size(), count));
        crc = UpdateCrc(crc, bytes.first(n));
        pos += n;
        count -= n;
    }
    return crc ^ 0xFFFFFFFFu;
}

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
            const uint8_t c = type[i] | 0x20;
            if (c < 'a' || c > 'z') {
                return std::nullopt;
            }
        }
        const auto stored = w.BE32(pos + 8 + *length);
        if (!stored || ChunkCrc(w, pos + 4, uint64_t{*length} + 4) != *stored) {
            return std::nullopt;
        }
        pos += 12 + uint64_t{*length};
        if (type[0] == 'I' && type[1] == 'E' && type[2] == 'N' && type[3] == 'D') {
            return pos;
        }
    }
}

TSize RiffSize(TWindow& w) {
    const auto size = w.LE32(4);
    if (w.At(0) != 'R' || w.At(1) != 'I' || w.At(2) != 'F' || w.At(3) != 'F' || !size ||
        *size < 4) {
        return std::nullopt;
    }
    return uint64_t{*size} + 8;
}

TSize BmpSize(TWindow& w) {
    const auto size = w.LE32(2);
    const auto pixels = w.LE32(10);
    if (w.At(0) != 'B' || w.At(1) != 'M' || !size || !pixels || *size < 26 || *pixels >= *size) {
        return std::nullopt;
    }
    return uint64_t{*size};
}

/// Sub-blocks from pos: a length byte, that many bytes, until a length of 0.
std::optional<uint64_t> SkipGifBlocks(TWindow& w, uint64_t pos) {
    for (;;) {
        const auto n = w.At(pos);
        if (!n) {
            return std::nullopt;
        }
        pos += 1 + uint64_t{*n};
        if (*n == 0) {
            return pos;
        }
    }
}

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
            next = SkipGifBlocks(w, at + 1);
        }
        if (!next) {
            return std::nullopt;
        }
        pos = *next;
    }
}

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

/// The bytes at pos start with text.
bool StartsWith(TWindow& w, uint64_t pos, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (w.At(pos + i) != static_cast<uint8_t>(text[i])) {
            return false;
        }
    }
    return true;
}

bool IsPdfSpace(std::optional<uint8_t> b) {
    return b && (*b == ' ' || *b == '\r' || *b == '\n' || *b == '\t' || *b == '\f' || *b == 0);
}

bool IsDigit(std::optional<uint8_t> b) {
    return b && *b >= '0' && *b <= '9';
}

/// The offset that "startxref" names when it stands just before the "%%EOF" at eof.
std::optional<uint64_t> StartXref(TWindow& w, uint64_t eof) {
    constexpr uint64_t Lookback = 48;
    const uint64_t from = eof > Lookback ? eof - Lookback : 0;
    for (uint64_t at = eof; at-- > from;) {
        if (!StartsWith(w, at, "startxref")) {
            continue;
        }
        uint64_t pos = at + 9;
        while (pos < eof && IsPdfSpace(w.At(pos))) {
            ++pos;
        }
        uint64_t value = 0;
        bool any = false;
        for (; pos < eof && IsDigit(w.At(pos)); ++pos) {
            value = value * 10 + (*w.At(pos) - '0');
            any = true;
            if (value > (uint64_t{1} << 40)) {
                return std::nullopt;
            }
        }
        return any ? std::optional<uint64_t>(value) : std::nullopt;
    }
    return std::nullopt;
}

/// At pos stands a cross-reference table ("xref") or an object ("12 0 obj", a
/// cross-reference stream).
bool XrefAt(TWindow& w, uint64_t pos) {
    if (StartsWith(w, pos, "xref")) {
        return true;
    }
    // An object number and a generation: a few digits each, a few spaces after.
    constexpr int MaxDigits = 10;
    constexpr int MaxSpaces = 16;
    uint64_t at = pos;
    for (int field = 0; field < 2; ++field) {
        int digits = 0;
        for (; digits < MaxDigits && IsDigit(w.At(at)); ++digits) {
            ++at;
        }
        if (digits == 0 || IsDigit(w.At(at))) {
            return false;
        }
        int spaces = 0;
        for (; spaces < MaxSpaces && IsPdfSpace(w.At(at)); ++spaces) {
            ++at;
        }
        if (spaces == 0) {
            return false;
        }
    }
    return StartsWith(w, at, "obj");
}

/// PDF: the last "%%EOF" whose "startxref" names a cross-reference within the file; an
/// incremental update (objects or a table after an end) moves the end on.
TSize PdfSize(TWindow& w) {
    if (!StartsWith(w, 0, "%PDF-")) {
        return std::nullopt;
    }
    // Ends whose table is not where their "startxref" says are passed over up to this many:
    // a file of nothing but such ends would send the walk back and forth for each.
    constexpr int MaxFalseEnds = 256;
    int falseEnds = 0;
    // Many ends may name one table: each place is looked at once.
    std::map<uint64_t, bool> tables;
    const auto tableAt = [&](uint64_t at) {
        const auto [it, added] = tables.try_emplace(at, false);
        if (added) {
            it->second = XrefAt(w, at);
        }
        return it->second;
    };
    std::optional<uint64_t> end;
    for (std::optional<uint64_t> at = w.Find(5, '%'); at; at = w.Find(*at + 1, '%')) {
        if (!StartsWith(w, *at, "%%EOF")) {
            continue;
        }
        // An update's table lies after the end before it.
        const auto xref = StartXref(w, *at);
        if (!xref || *xref >= *at || (end && *xref < *end) || !tableAt(*xref)) {
            if (++falseEnds > MaxFalseEnds) {
                break;
            }
            continue; // "%%EOF" inside a stream, or an end whose table is gone
        }
        uint64_t after = *at + 5;
        if (w.At(after) == '\r') {
            ++after;
        }
        if (w.At(after) == '\n') {
            ++after;
        }
        end = after;
        // What follows an end is an update only when it starts as one.
        uint64_t next = after;
        while (IsPdfSpace(w.At(next)) && w.At(next) != 0 && next < after + 16) {
            ++next;
        }
        if (!XrefAt(w, next) && !StartsWith(w, next, "%")) {
            break;
        }
    }
    return end;
}

/// OLE2 compound files (Word, Excel, PowerPoint, Outlook items): the highest sector that
/// the sector allocation table marks used ends the file.
TSize CompoundSize(TWindow& w) {
    constexpr std::array<uint8_t, 8> Signature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::array<uint8_t, 8> head{};
    if (!w.Get(0, 8, head)) {
        return std::nullopt;
    }
    if (head != Signature) {
        // Word 2 to 6 files are no compound files: their structure is not checked here.
        const bool oldWord =
            (head[0] == 0xDB || head[0] == 0xDC || head[0] == 0xEC) && head[1] == 0xA5;
        return oldWord ? TSize::Unknown() : TSize(std::nullopt);
    }
    const auto order = w.LE16(0x1C);
    const auto shift = w.LE16(0x1E);
    const auto fatSectors = w.LE32(0x2C);
    const auto difatFirst = w.LE32(0x44);
    const auto difatCount = w.LE32(0x48);
    if (order != 0xFFFEu || (shift != 9u && shift != 12u) || !fatSectors || !difatFirst ||
        !difatCount || *fatSectors == 0 || *fatSectors > (1u << 20)) {
        return std::nullopt;
    }
    const uint64_t sectorBytes = uint64_t{1} << *shift;
    const uint64_t perSector = sectorBytes / 4;
    if (uint64_t{*fatSectors} * sectorBytes > w.Limit()) {
        return std::nullopt; // its allocation table alone would not fit the bytes
    }
    const auto sectorAt = [&](uint32_t sector) { return (uint64_t{sector} + 1) * sectorBytes; };
    // Where the allocation table's own sectors lie: 109 in the header, the rest in a chain
    // of DIFAT sectors.
    std::vector<uint32_t> fat;
    for (uint32_t i = 0; i < 109 && fat.size() < *fatSectors; ++i) {
        const auto s = w.LE32(0x4C + 4 * uint64_t{i});
        if (!s) {
            return std::nullopt;
        }
        fat.push_back(*s);
    }
    uint32_t difat = *difatFirst;
    for (uint32_t n = 0; fat.size() < *fatSectors; ++n) {
        if (n >= *difatCount || difat >= 0xFFFFFFFAu) {
            return std::nullopt;
        }
        for (uint64_t i = 0; i + 1 < perSector && fat.size() < *fatSectors; ++i) {
            const auto s = w.LE32(sectorAt(difat) + 4 * i);
            if (!s) {
                return std::nullopt;
            }
            fat.push_back(*s);
        }
        const auto next = w.LE32(sectorAt(difat) + sectorBytes - 4);
        if (!next) {
            return std::nullopt;
        }
        difat = *next;
    }
    // The last entry not free (0xFFFFFFFF) in the table. Its sectors are read in the order
    // they lie in the file, each once: a table that names a sector twice is no table.
    std::vector<std::pair<uint32_t, uint64_t>> byPlace; // sector, its part of the table
    byPlace.reserve(fat.size());
    for (size_t k = 0; k < fat.size(); ++k) {
        if (fat[k] >= 0xFFFFFFFAu) {
            return std::nullopt;
        }
        byPlace.emplace_back(fat[k], k);
    }
    std::sort(byPlace.begin(), byPlace.end());
    std::optional<uint64_t> lastUsed;
    for (size_t j = 0; j < byPlace.size(); ++j) {
        const auto [sector, k] = byPlace[j];
        if (j > 0 && byPlace[j - 1].first == sector) {
            return std::nullopt;
        }
        for (uint64_t i = 0; i < perSector; ++i) {
            const auto entry = w.LE32(sectorAt(sector) + 4 * i);
            if (!entry) {
                return std::nullopt;
            }
            if (*entry != 0xFFFFFFFFu) {
                lastUsed = std::max(lastUsed.value_or(0), k * perSector + i);
            }
        }
    }
    if (!lastUsed) {
        return std::nullopt;
    }
    const uint64_t size = (*lastUsed + 2) * sectorBytes;
    // The last sector must be there to be read.
    return w.At(size - 1) ? TSize(size) : TSize(std::nullopt);
}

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

/// RTF: text whose braces balance, from "{\rtf" to the brace that closes it.
TSize RtfSize(TWindow& w) {
    if (!StartsWith(w, 0, "{\\rtf")) {
        return std::nullopt;
    }
    uint64_t depth = 0;
    for (uint64_t pos = 0;; ++pos) {
        const auto b = w.At(pos);
        if (!b) {
            return std::nullopt;
        }
        if (*b == '\\') {
            ++pos; // an escaped brace or backslash is text
            if (StartsWith(w, pos, "bin")) {
                // Binary data: \binN and N bytes.
                uint64_t count = 0;
                for (pos += 3; IsDigit(w.At(pos)); ++pos) {
                    count = count * 10 + (*w.At(pos) - '0');
                    if (count > (uint64_t{1} << 32)) {
                        return std::nullopt;
                    }
                }
                pos += count + (w.At(pos) == ' ' ? 1 : 0) - 1;
            }
        } else if (*b == '{') {
            ++depth;
        } else if (*b == '}') {
            if (depth == 0) {
                return std::nullopt;
            }
            if (--depth == 0) {
                uint64_t end = pos + 1;
                // Writers end the file with a line end or a NUL after the last brace.
                for (int i = 0; i < 2 && (w.At(end) == '\r' || w.At(end) == '\n' || w.At(end) == 0);
                     ++i) {
                    ++end;
                }
                return end;
            }
        } else if (*b < 0x20 && *b != '\r' && *b != '\n' && *b != '\t') {
            return std::nullopt; // RTF is 7-bit text
        }
    }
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

/// Plain text to the end: UTF-8 or CP936 characters, tabs and line ends, no NUL or other
/// control bytes. Text of another code page (or UTF-16) is not told from other data: it is
/// unknown, not broken.
TSize TextSize(TWindow& w, uint64_t limit) {
    constexpr size_t Block = 32 * 1024;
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

} // namespace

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

bool StartsAsType(std::string_view type, std::span<const std::byte> first) {
    const auto at = [&](size_t i) {
        return i < first.size() ? std::to_integer<int>(first[i]) : -1;
    };
    const auto starts = [&](std::string_view text) {
        return first.size() >= text.size() &&
               std::memcmp(first.data(), text.data(), text.size()) == 0;
    };
    if (type == "JPG") {
        return at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF;
    }
    if (type == "PNG") {
        return starts("\x89PNG");
    }
    if (type == "GIF") {
        return starts("GIF8");
    }
    if (type == "BMP") {
        return starts("BM");
    }
    if (type == "WAV" || type == "AVI" || type == "CDR" || type == "RIFF") {
        return starts("RIFF");
    }
    if (type == "ZIP") {
        return starts("PK\x03\x04");
    }
    if (type == "MP3") {
        return StartsWithId3Tag(first) || (at(0) == 0xFF && (at(1) & 0xE0) == 0xE0);
    }
    if (type == "PDF") {
        return starts("%PDF-");
    }
    if (type == "DOC") {
        return starts("\xD0\xCF\x11\xE0") ||
               ((at(0) == 0xDB || at(0) == 0xDC || at(0) == 0xEC) && at(1) == 0xA5);
    }
    if (type == "EXE") {
        return starts("MZ");
    }
    if (type == "RTF") {
        return starts("{\\rtf");
    }
    if (type == "MPG") {
        return at(0) == 0 && at(1) == 0 && at(2) == 1 && (at(3) == 0xBA || at(3) == 0xB3);
    }
    if (type == "TXT" || type == "HTML") {
        return !first.empty() && std::none_of(first.begin(), first.end(), [](std::byte b) {
            const auto c = std::to_integer<uint8_t>(b);
            return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A &&
                    c != 0x1B) ||
                   c == 0x7F;
        });
    }
    return true;
}

bool StartsAsPdf(std::span<const std::byte> block) {
    // "%PDF-1.7", "%PDF-2.0": a digit, a dot and a digit.
    constexpr std::string_view Header = "%PDF-";
    const auto at = [&](size_t i) { return std::to_integer<uint8_t>(block[i]); };
    const auto digit = [&](size_t i) { return at(i) >= '0' && at(i) <= '9'; };
    return block.size() >= Header.size() + 3 &&
           std::memcmp(block.data(), Header.data(), Header.size()) == 0 && digit(5) &&
           at(6) == '.' && digit(7);
}

bool StartsWithId3Tag(std::span<const std::byte> block) {
    if (block.size() < 10) {
        return false;
    }
    const auto at = [&](size_t i) { return std::to_integer<uint8_t>(block[i]); };
    return at(0) == 'I' && at(1) == 'D' && at(2) == '3' && at(3) >= 2 && at(3) <= 4 &&
           at(4) != 0xFF && ((at(6) | at(7) | at(8) | at(9)) & 0x80) == 0;
}

TStructureCheck CheckStructure(std::string_view type, const TFileBytes& read, uint64_t limit) {
    // Types found by searching for a mark stop at this much: a file whose end is gone
    // would otherwise send the search through the rest of the volume.
    constexpr uint64_t SearchLimit = uint64_t{256} << 20;
    const bool searched = type == "PDF" || type == "RTF";
    TWindow window(read, searched ? std::min(limit, SearchLimit) : limit);
    TSize size;
    if (type == "JPG") {
        size = JpegSize(window);
    } else if (type == "PNG") {
        size = PngSize(window);
    } else if (type == "WAV" || type == "AVI" || type == "CDR" || type == "RIFF") {
        size = RiffSize(window);
    } else if (type == "BMP") {
        size = BmpSize(window);
    } else if (type == "GIF") {
        size = GifSize(window);
    } else if (type == "ZIP") {
        size = ZipSize(window);
    } else if (type == "MP3") {
        size = Mp3Size(window);
    } else if (type == "PDF") {
        size = PdfSize(window);
    } else if (type == "DOC") {
        size = CompoundSize(window);
    } else if (type == "EXE") {
        size = ExecutableSize(window);
    } else if (type == "RTF") {
        size = RtfSize(window);
    } else if (type == "MPG") {
        size = MpegSize(window);
    } else if (type == "TXT" || type == "HTML") {
        size = TextSize(window, limit);
    }
    TStructureCheck check = size.Check();
    if (check.Verdict == TStructureVerdict::Ends && check.Size > limit) {
        check = {TStructureVerdict::Broken, 0};
    }
    if (searched && limit > SearchLimit && check.Verdict == TStructureVerdict::Broken) {
        check = {}; // its end may lie past where the search stopped
    }
    return check;
}

std::optional<uint64_t> StructureSize(std::string_view type, const TFileBytes& read,
                                      uint64_t limit) {
    const TStructureCheck check = CheckStructure(type, read, limit);
    return check.Verdict == TStructureVerdict::Ends ? std::optional<uint64_t>(check.Size)
                                                    : std::nullopt;
}

bool IsWeakCheck(std::string_view type) {
    return type == "TXT" || type == "HTML";
}

std::string StructureTypeOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 33> Types = {{
        {"jpg", "JPG"}, {"jpeg", "JPG"}, {"jpe", "JPG"},   {"png", "PNG"},  {"gif", "GIF"},
        {"bmp", "BMP"}, {"wav", "WAV"},  {"avi", "AVI"},   {"cdr", "CDR"},  {"riff", "RIFF"},
        {"zip", "ZIP"}, {"docx", "ZIP"}, {"xlsx", "ZIP"},  {"pptx", "ZIP"}, {"odt", "ZIP"},
        {"ods", "ZIP"}, {"jar", "ZIP"},  {"mp3", "MP3"},   {"pdf", "PDF"},  {"doc", "DOC"},
        {"xls", "DOC"}, {"ppt", "DOC"},  {"msg", "DOC"},   {"exe", "EXE"},  {"dll", "EXE"},
        {"rtf", "RTF"}, {"mpg", "MPG"},  {"mpeg", "MPG"},  {"txt", "TXT"},  {"csv", "TXT"},
        {"log", "TXT"}, {"htm", "HTML"}, {"html", "HTML"},
    }};
    for (const auto& [ext, type] : Types) {
        if (extension == ext) {
            return std::string(type);
        }
    }
    return {};
}

} // namespace tw::fat
