#pragma once

#include "format/fat_entry.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tw::fat {

/// Seconds / 2, minutes and hours of a packed time are in range (0 = not set).
[[nodiscard]] bool IsPlausibleTime(uint16_t time);
/// Day and month of a packed date are in range (0 = not set); the year is not tested.
[[nodiscard]] bool IsPlausibleDate(uint16_t date);
/// Name bytes a short entry cannot hold: the quote, * + , . / : ; < = > ? [ \ ] and |.
[[nodiscard]] bool IsForbiddenNameByte(uint8_t b);

/// The strict test of the lost-data search: name bytes a FAT name can hold, no unknown
/// attribute bits, a first cluster inside the volume (none for a volume label), a size that
/// fits dataSectorLimit sectors, and plausible times and dates. Entries of empty files and
/// the "." entries fail it.
[[nodiscard]] bool IsPlausibleShortEntry(const TEntryBytes& e, uint64_t dataSectorLimit,
                                         uint32_t clusterCount);

/// A record of a folder as any system writes it: a live or deleted short entry (an empty
/// file may have no cluster) or a long-name part. The "." entries fail.
[[nodiscard]] bool IsPlausibleRecord(const TEntryBytes& e, uint64_t dataBytes,
                                     uint32_t clusterCount);

/// A "." or ".." entry (name "." or ".." padded with blanks) as systems write them: the
/// directory bit without the label bit or unknown bits, no size and plausible times. Text
/// shaped like one fails on its attribute and size bytes.
[[nodiscard]] bool IsPlausibleDotEntry(const TEntryBytes& e, std::string_view name);

/// The first two records of a folder that starts at cluster on a volume of clusterCount
/// clusters: plausible "." and ".." entries, the "." naming cluster itself and the ".." 0
/// (the root, on FAT32 also its cluster) or a cluster of the volume. A folder of another
/// volume, such as one of an image kept as a file, names its own clusters and fails; so do
/// the dot entries of a directory read at the wrong place. Cluster 0 (a sector of a fixed
/// root directory) tests the entries alone.
[[nodiscard]] bool StartsFolderAt(const TEntryBytes& dot, const TEntryBytes& dotDot,
                                  uint32_t cluster, uint32_t clusterCount);

/// What the records of a folder part say up to its end marker.
struct TRecordScan {
    /// Records before the end marker (or before the first implausible one).
    size_t Used = 0;
    /// Of them, short entries rather than long-name parts.
    size_t ShortEntries = 0;
    /// Every record before the end marker passed IsPlausibleRecord.
    bool Plausible = true;
    /// The end marker was met (before any implausible record).
    bool Ends = false;
    /// Plausible, and only zeros from the end marker on (true without an end marker).
    bool ZerosAfter = false;
};

/// Reads records up to the end marker and stops at the first one that no folder holds.
[[nodiscard]] TRecordScan ScanRecords(std::span<const std::byte> records, uint64_t dataBytes,
                                      uint32_t clusterCount);

/// What a run of 32-byte records says about being part of a folder.
enum class TDirEvidence {
    /// At least one used entry, and every entry up to the end marker plausible.
    Entries,
    /// Starts with the end marker: nothing more of a folder, and nothing against it.
    EndMarker,
    /// Some record before the end marker cannot be a directory entry (file data).
    NotEntries,
};

/// Judges the records of a cluster that would continue a folder read without a chain. Live
/// and deleted entries count, long-name parts too; an empty file may have no cluster. The
/// "." entries fail: they start another folder. dataBytes bounds the sizes, clusterCount the
/// first clusters.
[[nodiscard]] TDirEvidence JudgeDirectoryRecords(std::span<const std::byte> records,
                                                 uint64_t dataBytes, uint32_t clusterCount);

} // namespace tw::fat
