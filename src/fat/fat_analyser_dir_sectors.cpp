// Whether a sector holds directory entries: the "." and ".." of a folder's start, the root's
// single volume label, and plausible entries throughout.
#include "fat/entry_plausibility.h"
#include "fat/fat_analyser.h"

#include <algorithm>

namespace tw::fat {

namespace {

/// Entries LooksLikeDirEntries examines: one 512-byte sector of them.
constexpr uint32_t DirTestEntries = 16;
constexpr uint32_t EntryBytes = 32;

// Counts as a label only if it is not a long-name entry, has the volume-label bit set, names no
// cluster at all, and has bit 0x40 set in its first name byte.
bool IsLabelLike(const TEntryBytes& e) {
    const uint8_t attributes = AttributesOf(e);
    return attributes != Attribute::LongName && (attributes & Attribute::VolumeLabel) != 0 &&
           LoadLE16(e, Entry::FirstClusterHigh) == 0 && LoadLE16(e, Entry::FirstClusterLow) == 0 &&
           (ByteAt(e, Entry::Name) & 0x40) != 0;
}

} // namespace

// Copies entry number index and advances index only when all 32 bytes lie inside data. The offset
// is computed in 64 bits: on 512 bytes, index 15 (offset 480) fits, while index 16 returns false
// and leaves index unchanged.
bool TFATAnalyser::NextDirEntry(std::span<const std::byte> data, TEntryBytes& entry,
                                uint32_t& index) {
    const uint64_t at = uint64_t{index} * EntryBytes;
    if (at + EntryBytes > data.size()) {
        return false;
    }
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), EntryBytes, entry.begin());
    ++index;
    return true;
}

bool TFATAnalyser::IsDotDirectorySector(std::span<const std::byte> data, uint32_t& cluster) {
    TEntryBytes dot{};
    TEntryBytes dotDot{};
    uint32_t index = 0;
    if (!NextDirEntry(data, dot, index) || !NextDirEntry(data, dotDot, index)) {
        return false;
    }
    // Text shaped like dot entries would give the rebuild a cluster from its letters.
    if (!IsPlausibleDotEntry(dot, ".") || !IsPlausibleDotEntry(dotDot, "..")) {
        return false;
    }
    // cluster is written only on success and comes from the "." entry, the folder's own.
    cluster = FirstClusterOf(dot);
    return true;
}

bool TFATAnalyser::LooksLikeShortFolderSector(std::span<const std::byte> data, uint64_t dataBytes,
                                              uint32_t clusterCount) {
    // A zero first byte marks the end of a directory, so an empty listing never passes.
    if (data.size() < DirTestEntries * EntryBytes || data[0] == std::byte{0}) {
        return false;
    }
    const TRecordScan scan =
        ScanRecords(data.first(DirTestEntries * EntryBytes), dataBytes, clusterCount);
    return scan.Used >= 2 && scan.ZerosAfter;
}

// Reads every whole entry of data, not only the first 16; an empty span has no label and returns
// false.
bool TFATAnalyser::HasSingleVolumeLabel(std::span<const std::byte> data) {
    TEntryBytes entry{};
    uint32_t index = 0;
    int labels = 0;
    while (NextDirEntry(data, entry, index)) {
        if (IsLabelLike(entry) && ++labels > 1) {
            return false;
        }
    }
    return labels == 1;
}

bool TFATAnalyser::LooksLikeDirEntries(std::span<const std::byte> data, uint64_t dataSectorLimit,
                                       uint32_t clusterCount) {
    if (data.size() < DirTestEntries * EntryBytes || data[0] == std::byte{0}) {
        return false;
    }
    TEntryBytes entry{};
    uint32_t index = 0;
    bool longNameRun = false;
    for (uint32_t i = 0; i < DirTestEntries; ++i) {
        (void)NextDirEntry(data, entry, index);
        if (IsLongNameEntry(entry) && LoadLE16(entry, LongEntry::ClusterLow) == 0) {
            // The 0x40 flag in the sequence byte marks the first stored entry of a long name,
            // which starts a run; fragments without that start fall through to the short-entry
            // test and fail.
            if ((ByteAt(entry, LongEntry::Sequence) & 0x40) != 0) {
                longNameRun = true;
            }
            if (longNameRun) {
                continue;
            }
        }
        // Any entry that is not a long-name entry ends the run, so a later long-name fragment
        // needs its own starting entry.
        longNameRun = false;
        if (!IsPlausibleShortEntry(entry, dataSectorLimit, clusterCount)) {
            return false;
        }
    }
    return true;
}

} // namespace tw::fat
