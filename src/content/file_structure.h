#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tw::content {

/// Reads up to out.size() bytes of a file from offset; fewer (0) where the file cannot be
/// read further.
using TFileBytes = std::function<size_t(uint64_t offset, std::span<std::byte> out)>;

/// What a check of a file's structure found: the file ends at Size, its bytes break the
/// structure, or the check cannot tell (no check for the type, or a form it does not walk).
enum class TStructureVerdict { Unknown, Ends, Broken };

struct TStructureCheck {
    TStructureVerdict Verdict = TStructureVerdict::Unknown;
    uint64_t Size = 0;
};

/// The size a file's own structure gives it, for the types whose format tells where they
/// end: JPG (markers from SOI to EOI), PNG (chunks to IEND), GIF (blocks to the trailer),
/// BMP and the RIFF family (WAV, AVI, CDR, RIFF: the header's size), ZIP (local headers,
/// central directory, end record), MP3 (ID3 tags and a walk of frame headers), PDF (the
/// last "%%EOF" whose "startxref" names a cross-reference), DOC (OLE2 compound files: the
/// last sector the allocation table uses), EXE (PE section table and signatures), RTF
/// (balanced braces), MPG (program-stream packs to the end code) and TXT and HTML (text to
/// the end of limit). Nothing past limit.
[[nodiscard]] TStructureCheck CheckStructure(std::string_view type, const TFileBytes& read,
                                             uint64_t limit);

/// CheckStructure's size, or nothing when the check does not find an end.
[[nodiscard]] std::optional<uint64_t> StructureSize(std::string_view type, const TFileBytes& read,
                                                    uint64_t limit);

/// The check of type passes for any bytes of its kind (TXT, HTML: any text holds together):
/// it tells a file's bytes from others of another kind, not from another file of its own.
[[nodiscard]] bool IsWeakCheck(std::string_view type);

/// The checked type for a file name's extension ("photo.jpeg" is "JPG", "memo.docx" is
/// "ZIP"); empty when its type has no check.
[[nodiscard]] std::string StructureTypeOf(std::string_view name);

/// The length of the text a block starts with when the block is plain text: printable ASCII,
/// tabs and line ends, UTF-8 or CP936 characters, then nothing but zeros (the end of a text
/// file in its last cluster). 0 for a block that is not text, or holds too little of it to
/// tell.
[[nodiscard]] size_t PlainTextLength(std::span<const std::byte> block);

/// The first bytes of a file (at most its size) start as files of the checked type do: its
/// signature, or for TXT and HTML no control bytes. True for a type without a check.
[[nodiscard]] bool StartsAsType(std::string_view type, std::span<const std::byte> first);

/// The block starts with a PDF header ("%PDF-1.7").
[[nodiscard]] bool StartsAsPdf(std::span<const std::byte> block);

/// The block starts with an ID3v2 tag: the start of an MP3 file.
[[nodiscard]] bool StartsWithId3Tag(std::span<const std::byte> block);

} // namespace tw::content
