// Where files of the common types end, told by their own structure (see StructureSize): the
// walk that checks each type, and how each type starts and is named.
#include "content/file_structure.h"

#include "content/structure_walk.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

namespace tw::content {

namespace {

/// The structure walk of a type.
struct TWalkOf {
    // Compared exactly with the type name that CheckStructure receives: the uppercase names that
    // StructureTypeOf returns.
    std::string_view Type;
    // Given a window over the file's bytes; the TSize it returns turns into the verdict through
    // Check().
    structure::TSize (*Walk)(structure::TWindow&);
    /// The walk finds the end by searching for a mark (see SearchLimit).
    bool Searched;
};

// Searched in order with find_if. Several types share one walk: RiffSize serves WAV, AVI, CDR and
// RIFF, and TextSize serves TXT and HTML. A type with no entry gets the Unknown verdict.
constexpr std::array<TWalkOf, 17> Walks = {{
    {"JPG", structure::JpegSize, false},
    {"PNG", structure::PngSize, false},
    {"WAV", structure::RiffSize, false},
    {"AVI", structure::RiffSize, false},
    {"CDR", structure::RiffSize, false},
    {"RIFF", structure::RiffSize, false},
    {"BMP", structure::BmpSize, false},
    {"GIF", structure::GifSize, false},
    {"ZIP", structure::ZipSize, false},
    {"MP3", structure::Mp3Size, false},
    {"PDF", structure::PdfSize, true},
    {"DOC", structure::CompoundSize, false},
    {"EXE", structure::ExecutableSize, false},
    {"RTF", structure::RtfSize, true},
    {"MPG", structure::MpegSize, false},
    {"TXT", structure::TextSize, false},
    {"HTML", structure::TextSize, false},
}};

} // namespace

// at() returns −1 past the end of first, so a short block fails a comparison instead of reading
// beyond it. The DOC test takes either the compound signature or the older Word first bytes, the
// same starts CompoundSize recognises.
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
    // A frame sync is 0xFF followed by a byte whose top three bits are set, such as FF FB.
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
    // Bytes of 0x80 and above pass, so UTF-8 and other 8-bit text count. DEL and most C0 controls
    // refuse, and an empty block refuses.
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

// Only searched types (PDF, RTF) get a window cut to SearchLimit; the others walk up to limit.
TStructureCheck CheckStructure(std::string_view type, const TFileBytes& read, uint64_t limit) {
    // Types found by searching for a mark stop at this much: a file whose end is gone
    // would otherwise send the search through the rest of the volume.
    constexpr uint64_t SearchLimit = uint64_t{256} << 20;
    const auto walk =
        std::find_if(Walks.begin(), Walks.end(), [&](const TWalkOf& w) { return w.Type == type; });
    if (walk == Walks.end()) {
        return {};
    }
    const bool searched = walk->Searched;
    structure::TWindow window(read, searched ? std::min(limit, SearchLimit) : limit);
    const structure::TSize size = walk->Walk(window);
    TStructureCheck check = size.Check();
    // An end past limit cannot lie in the bytes given, so it counts as Broken.
    if (check.Verdict == TStructureVerdict::Ends && check.Size > limit) {
        check = {TStructureVerdict::Broken, 0};
    }
    // Example: a PDF with a limit of 1 GiB is searched only through 256 MiB; finding no end there
    // gives Unknown, not Broken. At or under 256 MiB, Broken stands.
    if (searched && limit > SearchLimit && check.Verdict == TStructureVerdict::Broken) {
        check = {}; // its end may lie past where the search stopped
    }
    return check;
}

std::optional<uint64_t> StructureSize(std::string_view type, const TFileBytes& read,
                                      uint64_t limit) {
    const TStructureCheck check = CheckStructure(type, read, limit);
    // Broken and Unknown both give nothing.
    return check.Verdict == TStructureVerdict::Ends ? std::optional<uint64_t>(check.Size)
                                                    : std::nullopt;
}

bool IsWeakCheck(std::string_view type) {
    return type == "TXT" || type == "HTML";
}

// Takes the text after the last dot, lowercased: "Photo.JPEG" gives "jpeg", then "JPG". A name
// without a dot, or ending in one, gives empty, and so does "a.tar.gz", whose extension is "gz".
std::string StructureTypeOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The OOXML, OpenDocument and jar extensions are ZIP containers and get the ZIP walk. xls, ppt
    // and msg are compound files and get the DOC walk.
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

} // namespace tw::content
