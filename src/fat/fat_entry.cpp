#include "fat/fat_entry.h"

#include "platform/text_codec.h"

namespace tw::fat {

namespace {

struct TShortNameParts {
    std::string Base;
    std::string Extension;
};

TShortNameParts SplitWithoutSpaces(const TEntryBytes& entry, bool dropFirst, bool unescapeFirst) {
    TShortNameParts parts;
    for (size_t i = 0; i < 11; ++i) {
        char c = static_cast<char>(entry[i]);
        if (i == 0 && dropFirst) {
            continue;
        }
        if (i == 0 && unescapeFirst && static_cast<uint8_t>(c) == EscapedE5) {
            c = static_cast<char>(DeletedMarker);
        }
        if (c == ' ') {
            continue;
        }
        (i < 8 ? parts.Base : parts.Extension) += c;
    }
    return parts;
}

std::string Joined(const std::string& base, const std::string& extension) {
    return extension.empty() ? base : base + "." + extension;
}

/// ASCII letters only: UTF-8 sequences hold no ASCII bytes, and Windows NT lower-cases no
/// other characters for these flags.
std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

std::string ShortNameText(const TEntryBytes& entry) {
    const TShortNameParts parts = SplitWithoutSpaces(entry, false, false);
    return Joined(parts.Base, parts.Extension);
}

TEntryName DecodeShortName(const TEntryBytes& entry) {
    TEntryName name;
    name.FirstCharLost = IsDeletedEntry(entry);
    const TShortNameParts parts = SplitWithoutSpaces(entry, name.FirstCharLost, true);
    const uint8_t caseFlags = ByteAt(entry, Entry::CaseFlags);
    if ((caseFlags & (CaseFlag::LowerBase | CaseFlag::LowerExtension)) == 0) {
        name.Text = platform::DecodeOemText(Joined(parts.Base, parts.Extension));
        return name;
    }
    // The code page decodes each part on its own, so that a lower-cased base never touches
    // the extension's letters, nor the other way round.
    std::string base = platform::DecodeOemText(parts.Base);
    std::string extension = platform::DecodeOemText(parts.Extension);
    if ((caseFlags & CaseFlag::LowerBase) != 0) {
        base = AsciiLower(std::move(base));
    }
    if ((caseFlags & CaseFlag::LowerExtension) != 0) {
        extension = AsciiLower(std::move(extension));
    }
    name.Text = Joined(base, extension);
    return name;
}

} // namespace tw::fat
