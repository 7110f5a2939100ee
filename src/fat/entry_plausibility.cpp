// Plausibility tests of directory entries read where no chain says a folder is: the lost-data
// search, and folders read as consecutive clusters.
#include "fat/entry_plausibility.h"

#include <algorithm>

namespace tw::fat {

namespace {

constexpr size_t EntryBytes = 32;
/// A long name has at most 20 parts; bit 0x40 marks the last one.
constexpr uint8_t MaxLongNamePart = 20;
constexpr size_t LongEntryType = 12; // 0 for a name part

// Checks the 11 bytes of the 8.3 name. Control bytes fail, except the escape byte in the first
// place, which stands for a first name byte of 0xE5. Bytes above 0x7F pass unchecked.
bool HasPlausibleNameBytes(const TEntryBytes& e) {
    for (size_t i = 0; i < 11; ++i) {
        const uint8_t b = ByteAt(e, Entry::Name + i);
        if (b < 0x20) {
            if (!(i == 0 && b == EscapedE5)) {
                return false;
            }
        } else if (b <= 0x7F && IsForbiddenNameByte(b)) {
            return false;
        }
    }
    return true;
}

bool HasPlausibleTimes(const TEntryBytes& e) {
    return IsPlausibleTime(LoadLE16(e, Entry::WriteTime)) &&
           IsPlausibleTime(LoadLE16(e, Entry::CreationTime)) &&
           IsPlausibleDate(LoadLE16(e, Entry::WriteDate)) &&
           IsPlausibleDate(LoadLE16(e, Entry::CreationDate)) &&
           IsPlausibleDate(LoadLE16(e, Entry::LastAccessDate));
}

/// A part of a long name, live or deleted (0xE5 in place of its sequence number).
bool IsPlausibleLongNamePart(const TEntryBytes& e) {
    const uint8_t sequence = ByteAt(e, LongEntry::Sequence);
    // The low five bits give the part's number, bits 0x80 and 0x20 must be clear, and 0x40 may
    // mark the last part; for example 0x43 gives 0x43 & 0xA0 = 0 and part 3, the last one.
    const uint8_t part = sequence & 0x1F;
    const bool sequenceOk = sequence == DeletedMarker ||
                            ((sequence & 0xA0) == 0 && part >= 1 && part <= MaxLongNamePart);
    // Every name part keeps zero in both the type byte and the cluster field, so a short entry
    // read as a part must match both to pass.
    return sequenceOk && ByteAt(e, LongEntryType) == 0 && LoadLE16(e, LongEntry::ClusterLow) == 0;
}

/// A short entry of a folder as any system writes it, live or deleted.
bool IsPlausibleFolderEntry(const TEntryBytes& e, uint64_t dataBytes, uint32_t clusterCount) {
    // The size only has to fit the whole data area, a looser bound than the sector limit of
    // IsPlausibleShortEntry.
    if (!HasPlausibleNameBytes(e) || (AttributesOf(e) & 0xC0) != 0 ||
        LoadLE32(e, Entry::FileSize) > dataBytes || !HasPlausibleTimes(e)) {
        return false;
    }
    const uint64_t cluster = FirstClusterOf(e);
    if ((AttributesOf(e) & Attribute::VolumeLabel) != 0) {
        return cluster == 0;
    }
    // Clusters are numbered from 2, so 1000 clusters give 2..1001; adding in 64 bits keeps
    // clusterCount + 1 from wrapping.
    const bool inVolume = cluster >= 2 && cluster <= uint64_t{clusterCount} + 1;
    // An empty file has no cluster; a folder always has one.
    const bool emptyFile = cluster == 0 && LoadLE32(e, Entry::FileSize) == 0 &&
                           (AttributesOf(e) & Attribute::Directory) == 0;
    return inVolume || emptyFile;
}

} // namespace

bool IsPlausibleTime(uint16_t time) {
    // Packs seconds/2 in bits 0-4, minutes in bits 5-10 and hours in bits 11-15; for example
    // 0x8C6A gives hour 17, minute 35 and seconds/2 of 10, so it passes.
    return time == 0 || ((time & 0x1F) <= 29 && ((time >> 5) & 0x3F) <= 59 && (time >> 11) <= 23);
}

bool IsPlausibleDate(uint16_t date) {
    if (date == 0) {
        return true;
    }
    // Day is bits 0-4 and month is bits 5-8, while the year in bits 9-15 is left unchecked; a day
    // of 31 passes in any month.
    const unsigned day = date & 0x1F;
    const unsigned month = (date >> 5) & 0x0F;
    return day >= 1 && month >= 1 && month <= 12;
}

bool IsForbiddenNameByte(uint8_t b) {
    return b == 0x22 || (b >= 0x2A && b <= 0x2C) || b == 0x2E || b == 0x2F ||
           (b >= 0x3A && b <= 0x3F) || (b >= 0x5B && b <= 0x5D) || b == 0x7C;
}

bool IsPlausibleShortEntry(const TEntryBytes& e, uint64_t dataSectorLimit, uint32_t clusterCount) {
    if (!HasPlausibleNameBytes(e)) {
        return false;
    }
    const uint8_t attributes = AttributesOf(e);
    const uint64_t cluster = FirstClusterOf(e);
    // Unlike IsPlausibleFolderEntry, a file without a cluster fails here, because cluster 0 is
    // below 2.
    if ((attributes & Attribute::VolumeLabel) != 0) {
        if (cluster != 0) {
            return false;
        }
    } else if (cluster < 2 || cluster > uint64_t{clusterCount} + 1) {
        return false;
    }
    if ((attributes & 0xC0) != 0) {
        return false;
    }
    // The division rounds down, so a size of up to dataSectorLimit * 512 + 511 bytes still passes.
    if (LoadLE32(e, Entry::FileSize) / 512 > dataSectorLimit) {
        return false;
    }
    return HasPlausibleTimes(e);
}

bool IsPlausibleDotEntry(const TEntryBytes& e, std::string_view name) {
    for (size_t i = 0; i < 11; ++i) {
        // Compares all 11 name bytes with name padded by blanks, so ".." must be followed by nine
        // blanks.
        if (ByteAt(e, Entry::Name + i) != static_cast<uint8_t>(i < name.size() ? name[i] : ' ')) {
            return false;
        }
    }
    const uint8_t attributes = AttributesOf(e);
    return (attributes & Attribute::Directory) != 0 &&
           (attributes & (Attribute::VolumeLabel | 0xC0)) == 0 &&
           LoadLE32(e, Entry::FileSize) == 0 && HasPlausibleTimes(e);
}

bool StartsFolderAt(const TEntryBytes& dot, const TEntryBytes& dotDot, uint32_t cluster,
                    uint32_t clusterCount) {
    if (!IsPlausibleDotEntry(dot, ".") || !IsPlausibleDotEntry(dotDot, "..")) {
        return false;
    }
    if (cluster == 0) {
        return true;
    }
    const uint64_t parent = FirstClusterOf(dotDot);
    return FirstClusterOf(dot) == cluster &&
           (parent == 0 || (parent >= 2 && parent <= uint64_t{clusterCount} + 1));
}

bool IsPlausibleRecord(const TEntryBytes& e, uint64_t dataBytes, uint32_t clusterCount) {
    return IsLongNameEntry(e) ? IsPlausibleLongNamePart(e)
                              : IsPlausibleFolderEntry(e, dataBytes, clusterCount);
}

TRecordScan ScanRecords(std::span<const std::byte> records, uint64_t dataBytes,
                        uint32_t clusterCount) {
    TRecordScan scan;
    TEntryBytes entry{};
    size_t at = 0;
    // Only whole 32-byte records are read; a shorter tail is judged only by the zeros test below.
    for (; at + EntryBytes <= records.size(); at += EntryBytes) {
        std::copy_n(records.begin() + static_cast<std::ptrdiff_t>(at), EntryBytes, entry.begin());
        // A first byte of 0 is the end marker; from there on, the bytes are only tested for being
        // zero.
        if (ByteAt(entry, 0) == 0) {
            scan.Ends = true;
            break;
        }
        if (!IsPlausibleRecord(entry, dataBytes, clusterCount)) {
            // Returning here leaves Ends and ZerosAfter false, and Used counts only the records
            // before the failing one.
            scan.Plausible = false;
            return scan;
        }
        ++scan.Used;
        scan.ShortEntries += IsLongNameEntry(entry) ? 0 : 1;
    }
    // Without an end marker, at is the size rounded down to whole records, so only a short tail is
    // tested, and an exact run of records gives true.
    scan.ZerosAfter = std::all_of(records.begin() + static_cast<std::ptrdiff_t>(at), records.end(),
                                  [](std::byte b) { return b == std::byte{0}; });
    return scan;
}

TDirEvidence JudgeDirectoryRecords(std::span<const std::byte> records, uint64_t dataBytes,
                                   uint32_t clusterCount) {
    const TRecordScan scan = ScanRecords(records, dataBytes, clusterCount);
    if (!scan.Plausible) {
        return TDirEvidence::NotEntries;
    }
    // Used is 0 for a run that opens with the end marker, and also for one shorter than a record,
    // which likewise counts as EndMarker.
    return scan.Used > 0 ? TDirEvidence::Entries : TDirEvidence::EndMarker;
}

} // namespace tw::fat
