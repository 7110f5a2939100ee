#pragma once

#include "format/fat_entry.h"

#include <cstdint>
#include <span>

namespace tw::fat {

/// What a cluster holds, judged from its 32-byte records alone.
enum class TDirClusterKind : uint8_t {
    /// Not part of a folder as far as its records tell.
    None,
    /// The first cluster of a folder: "." naming this cluster, ".." naming 0 or a cluster of
    /// the volume (see StartsFolderAt), and at least one entry more.
    FolderStart,
    /// The first cluster of a root folder: entries with exactly one volume label, no dots.
    RootStart,
    /// A later cluster of some folder: two records or more, every one a plausible entry
    /// (live, deleted or a long-name part) up to the end marker, and only zeros after it.
    Continuation,
};

/// The part of a long name that a cluster boundary cuts: which entry must come next. A
/// long name is stored last part first, so a run cut at the end of one cluster goes on at
/// the start of the folder's next cluster with the part before it, down to part 1 and then
/// the short entry the run's checksum was computed from.
struct TNameSplit {
    bool Present = false;
    uint8_t Checksum = 0;
    /// The part number the next record carries; 0 for the short entry; 0xFF when the run
    /// is deleted and its part numbers are gone.
    uint8_t Part = 0;
    bool operator==(const TNameSplit&) const = default;
};

/// Everything the linking of folder clusters needs to know about one directory cluster. The
/// search keeps one for each directory cluster of the volume, where every cluster may be one:
/// the fields are laid out to take 24 bytes.
struct TDirCluster {
    uint32_t Cluster = 0;
    /// FolderStart: the cluster that its ".." names (0 for the root).
    uint32_t Parent = 0;
    /// The highest cluster that the data of its entries takes, read as consecutive runs:
    /// where the volume allocated last before the folder needed another cluster.
    uint32_t DataEnd = 0;
    /// The first cluster of a subfolder it holds (0 for none): ties it to the folder that
    /// the subfolder's ".." names.
    uint32_t Subfolder = 0;
    /// A long name runs over the cluster's end: what the next cluster must start with.
    TNameSplit OpenName;
    /// What the cluster starts with, as a continuation of a cut name.
    TNameSplit LeadName;
    TDirClusterKind Kind = TDirClusterKind::None;
    /// Holds the end marker: the last cluster of its folder.
    bool Ends : 1 = false;
    /// Starts inside a long name (a part other than the last one, or the short entry that
    /// ends a run): it cannot follow a cluster that ended between two entries.
    bool StartsMidName : 1 = false;
    /// Starts with a deleted short entry: it may end a deleted long name cut by the cluster
    /// before, whose checksum it no longer shows (its first name byte is gone).
    bool StartsWithDeletedShort : 1 = false;
};
static_assert(sizeof(TDirCluster) <= 24, "one record for each directory cluster of the volume");

/// The bounds an entry must keep to be plausible on this volume.
struct TVolumeBounds {
    uint32_t ClusterCount = 0;
    uint32_t BytesPerCluster = 0;
    uint64_t DataSectors = 0;
    [[nodiscard]] uint64_t DataBytes() const { return uint64_t{ClusterCount} * BytesPerCluster; }
};

/// The checksum of a short name that its long-name parts carry.
[[nodiscard]] uint8_t ShortNameChecksum(const TEntryBytes& entry);

/// Judges one cluster's records. Strict: text, pictures and zeros are None.
[[nodiscard]] TDirCluster ReadDirCluster(uint32_t cluster, std::span<const std::byte> records,
                                         const TVolumeBounds& bounds);

} // namespace tw::fat
