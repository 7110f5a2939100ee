#pragma once

// Disk images as reviewable text. A file holds comment lines ("# ..."), the attach kind
// ("attach volume" or "attach disk"), the image size in bytes ("size 32768"), and rows of
// the bytes that are not zero:
//
//   # boot sector
//   000000: eb 3c 90 54 41 52 4e 57 45 4c 4c 00 02 01 01 00
//   000200: f0 ff ff 00 00 00 00 00 00 00 00 00 00 00 00 00 x4
//
// A row holds up to 16 bytes from its offset (hexadecimal); "xN" at its end repeats the row
// N times, one after the other. Every byte no row names is zero.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tw::test {

struct THexImage {
    /// Lines written before everything else, each as one comment.
    std::vector<std::string> Description;
    std::string Attach = "volume";
    std::vector<std::byte> Bytes;
    /// Comments written before the first row at or after their offset.
    std::vector<std::pair<uint64_t, std::string>> Regions;
};

/// The text of an image: the description, the header lines and the nonzero rows.
std::string FormatHexImage(const THexImage& image);

/// Reads an image's text; false with a message naming the line on a malformed text.
bool ParseHexImage(const std::string& text, THexImage& image, std::string& error);

} // namespace tw::test
