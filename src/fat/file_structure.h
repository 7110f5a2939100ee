#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace tw::fat {

/// Reads up to out.size() bytes of a file from offset; fewer (0) where the file cannot be
/// read further.
using TFileBytes = std::function<size_t(uint64_t offset, std::span<std::byte> out)>;

/// The size a file's own structure gives it, for the types whose format tells where they
/// end: JPG (markers from SOI to EOI), PNG (chunks to IEND), GIF (blocks to the trailer),
/// BMP and the RIFF family (WAV, AVI, CDR, RIFF: the header's size), ZIP (local headers,
/// central directory, end record) and MP3 (ID3 tags and a walk of frame headers). Nothing
/// when the type has no such structure or the bytes break it before an end, and nothing
/// past limit.
[[nodiscard]] std::optional<uint64_t> StructureSize(std::string_view type, const TFileBytes& read,
                                                    uint64_t limit);

/// The length of the text a block starts with when the block is plain text: printable ASCII,
/// tabs and line ends, UTF-8 or CP936 characters, then nothing but zeros (the end of a text
/// file in its last cluster). 0 for a block that is not text, or holds too little of it to
/// tell.
[[nodiscard]] size_t PlainTextLength(std::span<const std::byte> block);

/// The block starts with an ID3v2 tag: the start of an MP3 file.
[[nodiscard]] bool StartsWithId3Tag(std::span<const std::byte> block);

} // namespace tw::fat
