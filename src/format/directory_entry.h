#pragma once

#include "format/fat_entry.h"

#include <cstdint>

namespace tw::fat {

/// One file or folder as a folder of the volume names it, whatever the file system stores:
/// FAT's short entry with its long name, or exFAT's entry set. What the listing, the tree
/// and the lost-data search read.
struct TDirectoryEntry {
    TEntryName Name;
    uint8_t Attributes = 0;
    bool Deleted = false;
    /// FAT's "." or "..", told by the stored bytes (a long name may read ".." too).
    bool DotEntry = false;
    uint32_t FirstCluster = 0;
    uint64_t Size = 0;
    uint16_t WriteTime = 0;
    uint16_t WriteDate = 0;
    uint16_t AccessDate = 0;
    /// exFAT: hundredths of a second past WriteTime's even second, and its zone.
    uint8_t WriteHundredths = 0;
    TTimeZoneNote WriteZone;
    /// The data lies in consecutive clusters with nothing in the FAT (exFAT's NoFatChain).
    bool Contiguous = false;
    /// exFAT's valid data length: the bytes from it to Size were never written and read as
    /// zeros, whatever the clusters hold. FAT: all of them.
    uint64_t ValidSize = UINT64_MAX;
    /// FAT: the short entry as stored. exFAT: zeros.
    TEntryBytes Record{};

    [[nodiscard]] bool IsFolder() const {
        return (Attributes & Attribute::Directory) != 0 &&
               (Attributes & Attribute::VolumeLabel) == 0;
    }
    [[nodiscard]] bool IsFile() const {
        return (Attributes & (Attribute::Directory | Attribute::VolumeLabel)) == 0;
    }
};

/// The entry a FAT short entry and its name make.
[[nodiscard]] TDirectoryEntry FatDirectoryEntry(const TEntryName& name, const TEntryBytes& entry);

} // namespace tw::fat
