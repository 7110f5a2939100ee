#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

namespace tw::imaging {

/// What a rescue copy knows of a stretch of its source, with the characters GNU ddrescue's
/// mapfile gives each.
enum class TBlockStatus : char {
    /// Not read yet.
    bsNonTried = '?',
    /// A large read failed here: to be read again in smaller pieces.
    bsNonTrimmed = '*',
    /// A smaller read failed here: to be read sector by sector.
    bsNonScraped = '/',
    /// A read of a single sector failed here.
    bsBadSector = '-',
    /// Read, and in the image.
    bsFinished = '+',
};

struct TMapBlock {
    uint64_t PosBytes = 0;
    uint64_t SizeBytes = 0;
    TBlockStatus Status = TBlockStatus::bsNonTried;
    [[nodiscard]] uint64_t EndBytes() const { return PosBytes + SizeBytes; }
    bool operator==(const TMapBlock&) const = default;
};

/// Where a rescue stood when its map was written: the map's status line. Status is one of
/// the phase characters "?*/-FG+" (copying, trimming, scraping, retrying, filling,
/// generating, finished); Pass counts from 1 within the phase.
struct TMapPosition {
    uint64_t PosBytes = 0;
    char Status = '?';
    uint32_t Pass = 1;
    bool operator==(const TMapPosition&) const = default;
};

/// The status of every byte of a source of SizeBytes bytes, as blocks that cover it from 0
/// without gaps or overlaps. Neighbouring blocks never share a status: a change merges them,
/// so a map holds as many blocks as the source has areas of one kind.
class TRescueMap {
public:
    /// A map of sizeBytes bytes, none of them tried.
    explicit TRescueMap(uint64_t sizeBytes = 0);

    [[nodiscard]] uint64_t SizeBytes() const { return m_SizeBytes; }
    /// Gives the bytes posBytes .. posBytes + sizeBytes - 1 the status, splitting the blocks
    /// it cuts and merging it with neighbours of the same status. Bytes past the map's end
    /// are left out.
    void Set(uint64_t posBytes, uint64_t sizeBytes, TBlockStatus status);
    /// The status of the byte at posBytes; bsFinished past the end, where nothing is to do.
    [[nodiscard]] TBlockStatus StatusAt(uint64_t posBytes) const;
    /// Every block, in order.
    [[nodiscard]] std::vector<TMapBlock> Blocks() const;
    /// The blocks of these statuses, in order: what a pass has to read, taken before it
    /// begins so that the blocks it makes are left for the next.
    [[nodiscard]] std::vector<TMapBlock>
    BlocksWith(std::initializer_list<TBlockStatus> statuses) const;
    [[nodiscard]] uint64_t BytesWith(TBlockStatus status) const;
    /// The blocks that were read and failed (non-trimmed, non-scraped or bad sectors).
    [[nodiscard]] uint64_t FailedAreas() const;
    [[nodiscard]] uint64_t FailedBytes() const;
    /// Every block starts at a multiple of sectorBytes, and so does the end.
    [[nodiscard]] bool AlignedTo(uint32_t sectorBytes) const;

    TMapPosition Position;

private:
    struct TExtent {
        uint64_t EndBytes;
        TBlockStatus Status;
    };
    /// Makes posBytes the start of a block.
    void SplitAt(uint64_t posBytes);

    /// By the position of each block's first byte.
    std::map<uint64_t, TExtent> m_Blocks;
    uint64_t m_SizeBytes = 0;
};

/// A block the copy read and could not: every status but non-tried and finished.
[[nodiscard]] constexpr bool IsFailed(TBlockStatus status) {
    return status == TBlockStatus::bsNonTrimmed || status == TBlockStatus::bsNonScraped ||
           status == TBlockStatus::bsBadSector;
}

/// What each of columns equal stretches of a map shows on a bar columns pixels wide: the
/// status of its bytes that tells most, a bad sector before a read to be tried again in
/// smaller pieces, before bytes not tried, before finished bytes, so that no failed area is
/// too small to be seen. A stretch of less than a byte (a map of fewer bytes than columns)
/// shows the byte it starts on. Nothing for an empty map.
[[nodiscard]] std::vector<TBlockStatus> MapColumns(const TRescueMap& map, size_t columns);

} // namespace tw::imaging
