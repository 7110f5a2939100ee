// Where documents end: PDF by its last end whose cross-reference is there, Word, Excel and
// other compound files by their allocation table, RTF by its braces.
#include "content/structure_walk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace tw::content {

namespace structure {

namespace {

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

} // namespace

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

} // namespace structure

bool StartsAsPdf(std::span<const std::byte> block) {
    // "%PDF-1.7", "%PDF-2.0": a digit, a dot and a digit.
    constexpr std::string_view Header = "%PDF-";
    const auto at = [&](size_t i) { return std::to_integer<uint8_t>(block[i]); };
    const auto digit = [&](size_t i) { return at(i) >= '0' && at(i) <= '9'; };
    return block.size() >= Header.size() + 3 &&
           std::memcmp(block.data(), Header.data(), Header.size()) == 0 && digit(5) &&
           at(6) == '.' && digit(7);
}

} // namespace tw::content
