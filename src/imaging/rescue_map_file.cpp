/*
 * Turns a TRescueMap into ddrescue mapfile text and back, and moves that text to and from files.
 * FormatRescueMap writes the heading as comments, the status line from map.Position, then one hex
 * line per block. ParseRescueMap splits lines with Words and reads numbers with ParseNumber, takes
 * the first line with words as the status line and every later one as a block, checks that blocks
 * follow on from 0, and rebuilds the map through TRescueMap::Set.
 */
#include "imaging/rescue_map_file.h"

#include "platform/output_files.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tw::imaging {

namespace {

std::string Hex(uint64_t value) {
    char text[24];
    // At least eight upper-case hex digits after 0x: 512 gives 0x00000200; a value past 32 bits
    // takes more, up to 16, which the buffer holds.
    std::snprintf(text, sizeof text, "0x%08" PRIX64, value);
    return text;
}

/// An integer as C++ writes its constants: "0x1F", "017", "15".
std::optional<uint64_t> ParseNumber(const std::string& text) {
    unsigned base = 10;
    size_t at = 0;
    // The prefix needs a digit after it, so "0x" alone goes to the octal branch and fails on the
    // 'x', while a lone "0" stays decimal.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        at = 2;
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        at = 1;
    }
    if (at >= text.size()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // Refuses a digit too large for the base, such as the 8 in "08", and, before multiplying,
        // any value that would pass UINT64_MAX.
        if (digit >= base || value > (UINT64_MAX - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

/// The words of a line before its comment.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    // Extraction splits at spaces, tabs and carriage returns, so a line ending in CR LF gives the
    // same words.
    for (std::string word; in >> word;) {
        // A "#" starts a comment at the start of a word only: "0x10#" is no number.
        if (word[0] == '#') {
            break;
        }
        words.push_back(word);
    }
    return words;
}

bool IsBlockStatus(const std::string& word) {
    return word.size() == 1 && std::string_view("?*/-+").find(word[0]) != std::string_view::npos;
}

} // namespace

std::string FormatRescueMap(const TRescueMap& map, const std::vector<std::string>& heading) {
    std::string text = "# Rescue map of tarnwell-cli, in the mapfile format of GNU ddrescue\n";
    for (const std::string& line : heading) {
        // A path may hold a line break: it must not start a line of the map of its own.
        std::string comment = line;
        std::replace(comment.begin(), comment.end(), '\n', ' ');
        // A carriage return is turned into a blank as well.
        std::replace(comment.begin(), comment.end(), '\r', ' ');
        text += "# " + comment + "\n";
    }
    text += "# current_pos  current_status  current_pass\n";
    text += Hex(map.Position.PosBytes) + "     " + map.Position.Status + "               " +
            std::to_string(map.Position.Pass) + "\n";
    text += "#      pos        size  status\n";
    for (const TMapBlock& block : map.Blocks()) {
        text += Hex(block.PosBytes) + "  " + Hex(block.SizeBytes) + "  " +
                static_cast<char>(block.Status) + "\n";
    }
    return text;
}

std::optional<TRescueMap> ParseRescueMap(std::string_view text, std::string& error) {
    std::istringstream in{std::string(text)};
    std::optional<TMapPosition> position;
    std::vector<TMapBlock> blocks;
    uint64_t end = 0;
    // Counts every line, blank and comment lines too, so an error names the line as it stands in
    // the file.
    size_t lineNumber = 0;
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const std::vector<std::string> words = Words(line);
        if (words.empty()) {
            continue;
        }
        // The first line with words must be the status line; a missing pass counts as 1, as in
        // "0x0 ?", and a pass of 0 or past 32 bits is refused.
        if (!position) {
            const std::optional<uint64_t> pos = ParseNumber(words[0]);
            const std::optional<uint64_t> pass =
                words.size() == 3 ? ParseNumber(words[2]) : std::optional<uint64_t>(1);
            if (words.size() < 2 || words.size() > 3 || !pos || words[1].size() != 1 ||
                std::string_view("?*/-FG+").find(words[1][0]) == std::string_view::npos || !pass ||
                *pass == 0 || *pass > UINT32_MAX) {
                return fail("'" + line + "' is not a status line (position, status, pass)");
            }
            position = TMapPosition{*pos, words[1][0], static_cast<uint32_t>(*pass)};
            continue;
        }
        const std::optional<uint64_t> pos = ParseNumber(words[0]);
        const std::optional<uint64_t> size =
            words.size() > 1 ? ParseNumber(words[1]) : std::nullopt;
        if (words.size() != 3 || !pos || !size || !IsBlockStatus(words[2])) {
            return fail("'" + line + "' is not a block (position, size, status)");
        }
        // Testing the size against UINT64_MAX - pos keeps pos + size from wrapping below.
        if (*size == 0 || *size > UINT64_MAX - *pos) {
            return fail("block at " + Hex(*pos) + " has no size or reaches past 2^64");
        }
        // end starts at 0, so the first block must start at 0 and each later one exactly where the
        // one before ended.
        if (*pos != end) {
            return fail("block at " + Hex(*pos) +
                        (*pos < end ? " overlaps the one before" : " leaves a gap before it") +
                        ", which ends at " + Hex(end));
        }
        blocks.push_back({*pos, *size, static_cast<TBlockStatus>(words[2][0])});
        end = *pos + *size;
    }
    if (!position) {
        error = "no status line";
        return std::nullopt;
    }
    if (blocks.empty()) {
        error = "no blocks";
        return std::nullopt;
    }
    // The size is where the last block ends; Set merges neighbouring lines of one status, so "0x0
    // 0x200 +" and "0x200 0x200 +" become one block of 0x400 bytes.
    TRescueMap map(end);
    for (const TMapBlock& block : blocks) {
        map.Set(block.PosBytes, block.SizeBytes, block.Status);
    }
    map.Position = *position;
    return map;
}

std::optional<TRescueMap> ReadRescueMapFile(const std::string& path, std::string& error) {
    // Binary mode keeps the bytes as they are; a trailing carriage return is dropped by Words as a
    // blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return ParseRescueMap(text, error);
}

bool WriteRescueMapFile(const std::string& path, const TRescueMap& map,
                        const std::vector<std::string>& heading, std::string& error) {
    int code = 0;
    // ReplaceFile reports a failure through code, which ErrorText turns into the message.
    if (!platform::ReplaceFile(path, FormatRescueMap(map, heading), code)) {
        error = platform::ErrorText(code);
        return false;
    }
    return true;
}

} // namespace tw::imaging
