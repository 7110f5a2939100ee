// Tells the clusters of folders from file data by their records alone, and notes in each what
// ties it to the other clusters of its folder.
#include "fat/directory_clusters.h"

#include "fat/entry_plausibility.h"
#include "fat/fat_analyser.h"

#include <algorithm>
#include <array>

namespace tw::fat {

namespace {

constexpr size_t EntryBytes = 32;
constexpr uint8_t LastPartFlag = 0x40;

TEntryBytes RecordAt(std::span<const std::byte> records, size_t index) {
    TEntryBytes entry{};
    std::copy_n(records.begin() + static_cast<std::ptrdiff_t>(index * EntryBytes), EntryBytes,
                entry.begin());
    return entry;
}

/// The part of a cut name that a long-name record says comes after it.
TNameSplit NameAfter(const TEntryBytes& part) {
    const uint8_t sequence = ByteAt(part, LongEntry::Sequence);
    const uint8_t checksum = ByteAt(part, LongEntry::Checksum);
    if (sequence == DeletedMarker) {
        return {true, checksum, 0xFF};
    }
    return {true, checksum, static_cast<uint8_t>((sequence & 0x1F) - 1)};
}

/// Exactly one volume label among the records, as a root folder holds.
bool HasOneVolumeLabel(std::span<const std::byte> records, size_t count) {
    int labels = 0;
    for (size_t i = 0; i < count; ++i) {
        const TEntryBytes entry = RecordAt(records, i);
        const uint8_t attributes = AttributesOf(entry);
        if (attributes != Attribute::LongName && (attributes & Attribute::VolumeLabel) != 0 &&
            FirstClusterOf(entry) == 0 && (ByteAt(entry, 0) & 0x40) != 0 && ++labels > 1) {
            return false;
        }
    }
    return labels == 1;
}

/// The long-name part holds the end of its name: a 0 character, and only padding after it.
/// Only the part stored first can; the parts after it are full.
bool HoldsNameEnd(const TEntryBytes& part) {
    static constexpr std::array<size_t, 13> Units = {
        LongEntry::Chars1,     LongEntry::Chars1 + 2, LongEntry::Chars1 + 4,  LongEntry::Chars1 + 6,
        LongEntry::Chars1 + 8, LongEntry::Chars2,     LongEntry::Chars2 + 2,  LongEntry::Chars2 + 4,
        LongEntry::Chars2 + 6, LongEntry::Chars2 + 8, LongEntry::Chars2 + 10, LongEntry::Chars3,
        LongEntry::Chars3 + 2};
    const auto end = std::find_if(Units.begin(), Units.end(),
                                  [&](size_t at) { return LoadLE16(part, at) == 0; });
    return end != Units.end() && std::all_of(end + 1, Units.end(), [&](size_t at) {
               return LoadLE16(part, at) == 0xFFFF;
           });
}

/// What a continuation starts with, as the rest of a cut name.
TNameSplit LeadOf(const TEntryBytes& lead, bool& startsMidName, bool& startsWithDeletedShort) {
    if (IsLongNameEntry(lead)) {
        const uint8_t sequence = ByteAt(lead, LongEntry::Sequence);
        if (sequence == DeletedMarker) {
            // Deleting took the mark of the part stored first; its end still tells it, and
            // a name that starts with the cluster is the rest of none.
            if (HoldsNameEnd(lead)) {
                return {};
            }
            return {true, ByteAt(lead, LongEntry::Checksum), 0xFF};
        }
        if ((sequence & LastPartFlag) == 0) {
            startsMidName = true;
            return {true, ByteAt(lead, LongEntry::Checksum), static_cast<uint8_t>(sequence & 0x1F)};
        }
        return {};
    }
    if (!IsDeletedEntry(lead)) {
        return {true, ShortNameChecksum(lead), 0};
    }
    startsWithDeletedShort = true;
    return {};
}

/// Where the entries from record first on end (the end marker), where their data ends and
/// which subfolder they hold. Implausible records are passed over, or end the reading when
/// stopAtImplausible (a later cluster is judged only up to such a record).
void ReadEntryFacts(std::span<const std::byte> records, size_t first, bool stopAtImplausible,
                    const TVolumeBounds& bounds, TDirCluster& facts) {
    const size_t count = records.size() / EntryBytes;
    const uint64_t lastCluster = uint64_t{bounds.ClusterCount} + 1;
    for (size_t i = first; i < count; ++i) {
        const TEntryBytes entry = RecordAt(records, i);
        if (ByteAt(entry, 0) == 0) {
            facts.Ends = true;
            return;
        }
        if (!IsPlausibleRecord(entry, bounds.DataBytes(), bounds.ClusterCount)) {
            if (stopAtImplausible) {
                return;
            }
            continue;
        }
        const uint8_t attributes = AttributesOf(entry);
        const uint64_t start = FirstClusterOf(entry);
        if (IsLongNameEntry(entry) || (attributes & Attribute::VolumeLabel) != 0 || start < 2 ||
            start > lastCluster) {
            continue;
        }
        const uint64_t size = LoadLE32(entry, Entry::FileSize);
        const uint64_t clusters =
            std::max<uint64_t>(1, (size + bounds.BytesPerCluster - 1) / bounds.BytesPerCluster);
        facts.DataEnd = std::max(
            facts.DataEnd, static_cast<uint32_t>(std::min(start + clusters - 1, lastCluster)));
        if ((attributes & Attribute::Directory) != 0 && facts.Subfolder == 0 &&
            !IsDeletedEntry(entry)) {
            facts.Subfolder = static_cast<uint32_t>(start);
        }
    }
}

} // namespace

uint8_t ShortNameChecksum(const TEntryBytes& entry) {
    uint8_t sum = 0;
    for (size_t i = 0; i < 11; ++i) {
        sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + ByteAt(entry, Entry::Name + i));
    }
    return sum;
}

TDirCluster ReadDirCluster(uint32_t cluster, std::span<const std::byte> records,
                           const TVolumeBounds& bounds) {
    TDirCluster facts;
    facts.Cluster = cluster;
    const size_t count = records.size() / EntryBytes;
    if (count < 3 || bounds.BytesPerCluster == 0) {
        return facts;
    }
    // Only dot entries that name this very cluster start a folder of this volume: those of a
    // volume image kept as a file name the image's clusters, and text may be shaped like them.
    const bool folderStart =
        StartsFolderAt(RecordAt(records, 0), RecordAt(records, 1), cluster, bounds.ClusterCount);
    if (folderStart) {
        // The dot entries are evidence enough; a folder of only its dots lists nothing.
        if (records[2 * EntryBytes] == std::byte{0}) {
            return facts;
        }
        facts.Kind = TDirClusterKind::FolderStart;
        facts.Parent = FirstClusterOf(RecordAt(records, 1));
    } else {
        const TRecordScan scan = ScanRecords(records, bounds.DataBytes(), bounds.ClusterCount);
        const size_t end = scan.Ends ? scan.Used : count;
        if (TFATAnalyser::LooksLikeDirEntries(records.first(std::min<size_t>(records.size(), 512)),
                                              bounds.DataSectors, bounds.ClusterCount) &&
            HasOneVolumeLabel(records, end)) {
            facts.Kind = TDirClusterKind::RootStart;
        } else if (scan.Plausible && scan.ZerosAfter && scan.Used >= 2 && scan.ShortEntries >= 1) {
            facts.Kind = TDirClusterKind::Continuation;
            bool midName = false;
            bool deletedShort = false;
            facts.LeadName = LeadOf(RecordAt(records, 0), midName, deletedShort);
            facts.StartsMidName = midName;
            facts.StartsWithDeletedShort = deletedShort;
        } else {
            return facts;
        }
    }
    ReadEntryFacts(records, folderStart ? 2 : 0, !folderStart, bounds, facts);
    if (!facts.Ends) {
        const TEntryBytes last = RecordAt(records, count - 1);
        if (IsLongNameEntry(last)) {
            facts.OpenName = NameAfter(last);
        }
    }
    return facts;
}

} // namespace tw::fat
