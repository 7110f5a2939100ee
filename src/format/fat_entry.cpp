#include "format/fat_entry.h"

#include "format/directory_entry.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <ctime>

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

std::optional<int64_t> StoredTime(uint16_t time, uint16_t date, uint8_t hundredths,
                                  TTimeZoneNote zone) {
    const std::optional<int64_t> local = FatLocalTime(time, date);
    if (!local) {
        return std::nullopt;
    }
    const int64_t extra = std::min<int64_t>(hundredths, 199) / 100;
    if (!zone.Known) {
        return *local + extra;
    }
    // The words name a time in a zone the entry gives: read as UTC, then moved by it.
    std::tm utc{};
    utc.tm_year = 1980 + (date >> 9) - 1900;
    utc.tm_mon = ((date >> 5) & 0x0F) - 1;
    utc.tm_mday = date & 0x1F;
    utc.tm_hour = time >> 11;
    utc.tm_min = (time >> 5) & 0x3F;
    utc.tm_sec = (time & 0x1F) * 2;
    return static_cast<int64_t>(::timegm(&utc)) - int64_t{zone.Minutes} * 60 + extra;
}

std::optional<int64_t> FatLocalTime(uint16_t time, uint16_t date) {
    const int year = 1980 + (date >> 9);
    const int month = (date >> 5) & 0x0F;
    const int day = date & 0x1F;
    const int hour = time >> 11;
    const int minute = (time >> 5) & 0x3F;
    const int second = (time & 0x1F) * 2;
    static constexpr int MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 58) {
        return std::nullopt;
    }
    // mktime would carry 30 February into March: a date no calendar has is no time at all.
    if (day < 1 || day > MonthDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
        return std::nullopt;
    }
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1; // whether summer time held then is for the zone's rules to tell
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) {
        return std::nullopt; // every FAT year lies after 1970: -1 is a failure, not a time
    }
    return static_cast<int64_t>(seconds);
}

TDirectoryEntry FatDirectoryEntry(const TEntryName& name, const TEntryBytes& entry) {
    TDirectoryEntry e;
    e.Name = name;
    e.Attributes = AttributesOf(entry);
    e.Deleted = IsDeletedEntry(entry);
    const std::string shortName = ShortNameText(entry);
    e.DotEntry = shortName == "." || shortName == "..";
    e.FirstCluster = FirstClusterOf(entry);
    e.Size = LoadLE32(entry, Entry::FileSize);
    e.WriteTime = LoadLE16(entry, Entry::WriteTime);
    e.WriteDate = LoadLE16(entry, Entry::WriteDate);
    e.AccessDate = LoadLE16(entry, Entry::LastAccessDate);
    e.Record = entry;
    return e;
}

} // namespace tw::fat
