#pragma once

#include <cstdint>
#include <vector>

namespace tw::fat {

class TRunOverlaps;

/// Clusters first .. first + count - 1 of a file, read one after the other.
struct TClusterRun {
    uint32_t First = 0;
    uint32_t Count = 0;
    bool operator==(const TClusterRun&) const = default;
};

/// Bytes Offset .. Offset + Length - 1 of a file.
struct TFileRange {
    uint64_t Offset = 0;
    uint64_t Length = 0;
    bool operator==(const TFileRange&) const = default;
};

/// The read position of one file: start cluster, current cluster, position and size.
struct TFATFileReader {
    uint32_t StartCluster = 0;
    uint32_t CurrentCluster = 0;
    uint64_t Position = 0;
    uint64_t Size = 0;
    /// The chain or the volume ended before Size: the rest reads as zeros.
    bool PastEnd = false;
    /// With PastEnd: the position from which the file reads as zeros.
    uint64_t ZerosFrom = 0;
    /// The file's clusters follow each other with nothing in the FAT (exFAT's NoFatChain).
    bool Contiguous = false;
    /// From this position on the file reads as zeros, its clusters read all the same (exFAT's
    /// valid data length).
    uint64_t ValidEnd = UINT64_MAX;
    /// When set, every cluster the reader moves on to is added (the first one is the
    /// caller's to add): the runs a saved file was read from.
    std::vector<TClusterRun>* Runs = nullptr;
    /// A deleted file read without a chain on a volume whose FAT is in use: it goes on at
    /// the next cluster that the FAT does not give to another file, since a cluster taken
    /// now was not the deleted file's last (or was written over since).
    bool SkipTaken = false;
    /// With SkipTaken: the runs of the volume's other deleted files are passed over too, all
    /// but Owner's own (see TFATdrive::PrepareRead).
    const TRunOverlaps* OtherDeleted = nullptr;
    uint32_t Owner = 0;
    /// When set, the ranges of the file read from sectors that could not be read and were
    /// delivered as zeros (an ignored read error) are added, in file order.
    std::vector<TFileRange>* Filled = nullptr;
};

} // namespace tw::fat
