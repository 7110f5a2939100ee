#pragma once

#include "platform/little_endian.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace tw::fat {

/// Classes of FAT entry values.
constexpr uint8_t FatLink = 1;
constexpr uint8_t FatFree = 2;
constexpr uint8_t FatBad = 4;
constexpr uint8_t FatEndOfChain = 8;
/// The entry could not be read (its FAT sector failed, or was read as zeros after an ignored
/// error): neither free nor a link.
constexpr uint8_t FatUnknown = 16;

/// What GetFAT answers for an entry it could not read; no FAT entry holds it (FAT32 entries
/// are 28 bits).
constexpr uint32_t FatUnreadable = 0xFFFFFFFF;

/// Raw 32-byte directory entry.
using TEntryBytes = std::array<std::byte, 32>;

/// Directory entry layout (offsets in bytes, little-endian).
namespace Entry {
constexpr size_t Name = 0;              // 8 bytes, space-padded; byte 0: 0x00 end, 0xE5 deleted
constexpr size_t Extension = 8;         // 3 bytes, space-padded
constexpr size_t Attributes = 11;       // 1 byte
constexpr size_t CaseFlags = 12;        // 1 byte, Windows NT: see CaseFlag
constexpr size_t CreationTime = 14;     // 16 bits
constexpr size_t CreationDate = 16;     // 16 bits
constexpr size_t LastAccessDate = 18;   // 16 bits
constexpr size_t FirstClusterHigh = 20; // 16 bits
constexpr size_t WriteTime = 22;        // 16 bits
constexpr size_t WriteDate = 24;        // 16 bits
constexpr size_t FirstClusterLow = 26;  // 16 bits
constexpr size_t FileSize = 28;         // 32 bits, bytes
} // namespace Entry

/// Long-name entry layout.
namespace LongEntry {
constexpr size_t Sequence = 0;    // bit 0x40: the entry holding the last part of the name
constexpr size_t Chars1 = 1;      // characters 1..5, 16-bit units
constexpr size_t Checksum = 13;   // checksum of the short name
constexpr size_t Chars2 = 14;     // characters 6..11
constexpr size_t ClusterLow = 26; // must be 0
constexpr size_t Chars3 = 28;     // characters 12..13
} // namespace LongEntry

namespace Attribute {
constexpr uint8_t ReadOnly = 0x01;
constexpr uint8_t Hidden = 0x02;
constexpr uint8_t System = 0x04;
constexpr uint8_t VolumeLabel = 0x08;
constexpr uint8_t Directory = 0x10;
constexpr uint8_t Archive = 0x20;
constexpr uint8_t LongName = 0x0F;
} // namespace Attribute

/// Bits of Entry::CaseFlags: a short name without a long name whose base or extension is
/// all lower case is stored upper case with these bits set (Windows NT, Linux).
namespace CaseFlag {
constexpr uint8_t LowerBase = 0x08;
constexpr uint8_t LowerExtension = 0x10;
} // namespace CaseFlag

constexpr uint8_t DeletedMarker = 0xE5;
/// A live name whose first byte really is 0xE5 stores 0x05 there.
constexpr uint8_t EscapedE5 = 0x05;

using platform::LoadLE16;
using platform::LoadLE32;

inline uint8_t ByteAt(const TEntryBytes& e, size_t at) {
    return std::to_integer<uint8_t>(e[at]);
}
inline uint8_t AttributesOf(const TEntryBytes& e) {
    return ByteAt(e, Entry::Attributes);
}
inline bool IsDeletedEntry(const TEntryBytes& e) {
    return ByteAt(e, 0) == DeletedMarker;
}
inline bool IsLongNameEntry(const TEntryBytes& e) {
    return AttributesOf(e) == Attribute::LongName;
}
inline uint32_t FirstClusterOf(const TEntryBytes& e) {
    return (static_cast<uint32_t>(LoadLE16(e, Entry::FirstClusterHigh)) << 16) |
           LoadLE16(e, Entry::FirstClusterLow);
}

/// The moment a FAT date word and time word name, in seconds since 1970. A volume keeps no
/// time zone: the words are read as local time, as the Linux vfat driver and mtools read
/// them. Nothing for a date or time no calendar has (a zero date, month 0 or past 12, day 0
/// or past the month's end, hour past 23, minute past 59, seconds past 58).
[[nodiscard]] std::optional<int64_t> FatLocalTime(uint16_t time, uint16_t date);

/// Where a stored time stands: FAT keeps local time; an exFAT entry may give its offset from
/// UTC.
struct TTimeZoneNote {
    bool Known = false;
    int16_t Minutes = 0;
};

/// The moment of a stored date and time word with the hundredths of a second an entry may
/// add (whole seconds kept), in seconds since 1970: read in the zone the entry gives, or as
/// local time (FatLocalTime) when it gives none. Nothing for a date or time no calendar has.
[[nodiscard]] std::optional<int64_t> StoredTime(uint16_t time, uint16_t date, uint8_t hundredths,
                                                TTimeZoneNote zone);

/// The 11 name bytes with every space dropped, base "." extension (or the base alone). A
/// leading 0xE5 stays: this is the raw form structural tests compare ("." and "..").
std::string ShortNameText(const TEntryBytes& entry);

/// A name as the user sees it: UTF-8 text, and whether its first character was lost to the
/// deleted marker.
struct TEntryName {
    std::string Text;
    bool FirstCharLost = false;
};

/// The short name decoded for display: a deleted entry's marker is dropped (and noted), a
/// live 0x05 stands for 0xE5, then the space rule, the OEM code page and the lower-case bits.
TEntryName DecodeShortName(const TEntryBytes& entry);

} // namespace tw::fat
