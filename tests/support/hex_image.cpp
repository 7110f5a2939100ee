/*
 * Converts disk images to and from their text form. FormatHexImage writes the header lines, then
 * walks the bytes in 16-byte rows: it skips zero rows, folds runs of equal rows into one row with
 * "xN", and prints each region's name before its first nonzero row. ParseHexImage reads the text
 * back line by line and ignores comments, so descriptions and regions are not restored.
 */
#include "support/hex_image.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sstream>

namespace tw::test {

namespace {

constexpr size_t RowBytes = 16;

bool RowIsZero(const std::vector<std::byte>& bytes, size_t at) {
    // A short last row is judged only on the bytes that exist.
    const size_t end = std::min(at + RowBytes, bytes.size());
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(end),
                       [](std::byte b) { return b == std::byte{0}; });
}

bool SameRow(const std::vector<std::byte>& bytes, size_t a, size_t b) {
    // The compared row must fit whole, so a short last row is never folded into a repeat.
    return b + RowBytes <= bytes.size() &&
           std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(a),
                      bytes.begin() + static_cast<std::ptrdiff_t>(a + RowBytes),
                      bytes.begin() + static_cast<std::ptrdiff_t>(b));
}

} // namespace

std::string FormatHexImage(const THexImage& image) {
    std::string text;
    for (const std::string& line : image.Description) {
        text += "# " + line + "\n";
    }
    text += "attach " + image.Attach + "\n";
    text += "size " + std::to_string(image.Bytes.size()) + "\n";
    auto regions = image.Regions;
    // Stable, so regions at the same offset keep their order.
    std::stable_sort(regions.begin(), regions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t nextRegion = 0;
    const std::vector<std::byte>& bytes = image.Bytes;
    char cell[32];
    for (size_t at = 0; at < bytes.size();) {
        if (RowIsZero(bytes, at)) {
            at += RowBytes;
            continue;
        }
        // The region this row lies in; regions whose rows are all zero are not named.
        const std::string* region = nullptr;
        // Takes every region that starts at or before this row and prints only the last of them.
        while (nextRegion < regions.size() && regions[nextRegion].first <= at) {
            region = &regions[nextRegion++].second;
        }
        if (region) {
            text += "# " + *region + "\n";
        }
        size_t repeats = 1;
        // Extends the run while the next whole row matches and no unprinted region starts before
        // that row ends, so each region's comment still lands before its row. Example: four equal
        // rows from 0x200 become one row ending "x4", and at moves on by 64.
        while (at + RowBytes * (repeats + 1) <= bytes.size() &&
               SameRow(bytes, at, at + RowBytes * repeats) &&
               (nextRegion >= regions.size() ||
                regions[nextRegion].first >= at + RowBytes * (repeats + 1))) {
            ++repeats;
        }
        // At least six hex digits, the "offset:" form the parser reads back in base 16.
        std::snprintf(cell, sizeof cell, "%06zx:", at);
        text += cell;
        const size_t end = std::min(at + RowBytes, bytes.size());
        for (size_t i = at; i < end; ++i) {
            std::snprintf(cell, sizeof cell, " %02x", std::to_integer<unsigned>(bytes[i]));
            text += cell;
        }
        if (repeats > 1) {
            text += " x" + std::to_string(repeats);
        }
        text += "\n";
        at += RowBytes * repeats;
    }
    return text;
}

bool ParseHexImage(const std::string& text, THexImage& image, std::string& error) {
    image = THexImage{};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool sized = false;
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // number counts every line, comments included, so an error names the line as it stands in
        // the text.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "attach") {
            words >> image.Attach;
            continue;
        }
        if (first == "size") {
            uint64_t size = 0;
            if (!(words >> size) || size > (uint64_t{1} << 30)) {
                return fail("a size from 0 to 1 GiB");
            }
            // A later size line replaces the bytes with a fresh zeroed image, dropping any rows
            // read before it.
            image.Bytes.assign(size, std::byte{0});
            sized = true;
            continue;
        }
        if (!sized || first.size() < 2 || first.back() != ':') {
            return fail("a row \"offset: bytes\" after the size line");
        }
        uint64_t offset = 0;
        std::vector<std::byte> row;
        uint64_t repeats = 1;
        try {
            offset = std::stoull(first.substr(0, first.size() - 1), nullptr, 16);
            std::string word;
            while (words >> word) {
                if (word[0] == 'x') {
                    // The repeat count is decimal and ends the row; any words after it are
                    // ignored.
                    repeats = std::stoull(word.substr(1));
                    break;
                }
                // Each byte must be exactly two characters, and a row holds at most 16 of them.
                if (word.size() != 2 || row.size() == RowBytes) {
                    return fail("up to 16 bytes of two hex digits");
                }
                row.push_back(static_cast<std::byte>(std::stoul(word, nullptr, 16)));
            }
        } catch (const std::exception&) {
            return fail("not a hexadecimal number");
        }
        // Repeats are packed row.size() apart, so a 4-byte row repeated 3 times fills 12 bytes.
        if (offset + row.size() * repeats > image.Bytes.size()) {
            return fail("row past the size");
        }
        for (uint64_t r = 0; r < repeats; ++r) {
            std::copy(row.begin(), row.end(),
                      image.Bytes.begin() + static_cast<std::ptrdiff_t>(offset + r * row.size()));
        }
    }
    if (!sized) {
        error = "no size line";
        return false;
    }
    return true;
}

} // namespace tw::test
