/*
 * Keeps a rescue map as an ordered std::map from each block's first byte to its end and status, so
 * the blocks tile 0..SizeBytes. Set changes a range by cutting blocks at both its ends with
 * SplitAt, replacing the blocks between with one, and merging that one with same-status
 * neighbours. The queries walk the blocks in order, and MapColumns reduces them to one status per
 * bar column, ranked by Weight.
 */
#include "imaging/rescue_map.h"

#include <algorithm>
#include <iterator>

namespace tw::imaging {

namespace {

/// How much a status tells on a bar: a failed read more than bytes not tried, which tell
/// more than finished ones.
int Weight(TBlockStatus status) {
    // This order decides which status a MapColumns column shows when several meet in it: the
    // highest number wins.
    switch (status) {
    case TBlockStatus::bsFinished:
        return 0;
    case TBlockStatus::bsNonTried:
        return 1;
    case TBlockStatus::bsNonTrimmed:
        return 2;
    case TBlockStatus::bsNonScraped:
        return 3;
    case TBlockStatus::bsBadSector:
        return 4;
    }
    return 0;
}

} // namespace

TRescueMap::TRescueMap(uint64_t sizeBytes) : m_SizeBytes(sizeBytes) {
    if (sizeBytes != 0) {
        // An empty map holds no blocks, which is why SplitAt and StatusAt return before searching
        // when the size rules out any position.
        m_Blocks.emplace(0, TExtent{sizeBytes, TBlockStatus::bsNonTried});
    }
}

void TRescueMap::SplitAt(uint64_t posBytes) {
    // Position 0 is always a block start and the end is never one, so neither is split.
    if (posBytes == 0 || posBytes >= m_SizeBytes) {
        return;
    }
    // The blocks cover the map, so one starts at or before every position inside it.
    auto holder = std::prev(m_Blocks.upper_bound(posBytes));
    if (holder->first == posBytes) {
        return;
    }
    // Copies the end and status before cutting: one block [0,100) split at 40 becomes [0,40) plus
    // a new [40,100) with the same status.
    const TExtent tail = holder->second;
    holder->second.EndBytes = posBytes;
    m_Blocks.emplace_hint(std::next(holder), posBytes, tail);
}

void TRescueMap::Set(uint64_t posBytes, uint64_t sizeBytes, TBlockStatus status) {
    if (posBytes >= m_SizeBytes || sizeBytes == 0) {
        return;
    }
    // Compared by subtraction so posBytes + sizeBytes cannot wrap: with size 100, Set(90, 50) ends
    // at 100.
    const uint64_t end = sizeBytes > m_SizeBytes - posBytes ? m_SizeBytes : posBytes + sizeBytes;
    SplitAt(posBytes);
    SplitAt(end);
    // SplitAt made posBytes a block start, and end too unless it is the map's end, so this removes
    // exactly the blocks inside the range.
    m_Blocks.erase(m_Blocks.find(posBytes), m_Blocks.lower_bound(end));
    auto block = m_Blocks.emplace(posBytes, TExtent{end, status}).first;
    // The next block is merged first, because merging into the previous one erases block; [0,10)+
    // [10,30)? [30,40)+ with Set(10, 20, +) ends as one block [0,40)+.
    if (auto next = std::next(block); next != m_Blocks.end() && next->second.Status == status) {
        block->second.EndBytes = next->second.EndBytes;
        m_Blocks.erase(next);
    }
    if (block != m_Blocks.begin()) {
        if (auto previous = std::prev(block); previous->second.Status == status) {
            previous->second.EndBytes = block->second.EndBytes;
            m_Blocks.erase(block);
        }
    }
}

TBlockStatus TRescueMap::StatusAt(uint64_t posBytes) const {
    if (posBytes >= m_SizeBytes) {
        return TBlockStatus::bsFinished;
    }
    // Below the size the map is not empty, so a block starting at or before posBytes exists.
    return std::prev(m_Blocks.upper_bound(posBytes))->second.Status;
}

std::vector<TMapBlock> TRescueMap::Blocks() const {
    std::vector<TMapBlock> blocks;
    blocks.reserve(m_Blocks.size());
    for (const auto& [pos, extent] : m_Blocks) {
        blocks.push_back({pos, extent.EndBytes - pos, extent.Status});
    }
    return blocks;
}

std::vector<TMapBlock> TRescueMap::BlocksWith(std::initializer_list<TBlockStatus> statuses) const {
    std::vector<TMapBlock> blocks;
    for (const auto& [pos, extent] : m_Blocks) {
        if (std::find(statuses.begin(), statuses.end(), extent.Status) != statuses.end()) {
            blocks.push_back({pos, extent.EndBytes - pos, extent.Status});
        }
    }
    return blocks;
}

uint64_t TRescueMap::BytesWith(TBlockStatus status) const {
    uint64_t bytes = 0;
    for (const auto& [pos, extent] : m_Blocks) {
        bytes += extent.Status == status ? extent.EndBytes - pos : 0;
    }
    return bytes;
}

uint64_t TRescueMap::FailedAreas() const {
    // Failed blocks of different statuses side by side are one area to the user.
    uint64_t areas = 0;
    bool inArea = false;
    for (const auto& [pos, extent] : m_Blocks) {
        const bool failed = IsFailed(extent.Status);
        // Counts a run only where it starts: statuses + * / + - give 2 areas.
        areas += failed && !inArea ? 1 : 0;
        inArea = failed;
    }
    return areas;
}

uint64_t TRescueMap::FailedBytes() const {
    uint64_t bytes = 0;
    for (const auto& [pos, extent] : m_Blocks) {
        bytes += IsFailed(extent.Status) ? extent.EndBytes - pos : 0;
    }
    return bytes;
}

bool TRescueMap::AlignedTo(uint32_t sectorBytes) const {
    if (sectorBytes == 0 || m_SizeBytes % sectorBytes != 0) {
        return false;
    }
    return std::all_of(m_Blocks.begin(), m_Blocks.end(),
                       [&](const auto& block) { return block.first % sectorBytes == 0; });
}

std::vector<TBlockStatus> MapColumns(const TRescueMap& map, size_t columns) {
    std::vector<TBlockStatus> shown;
    const uint64_t size = map.SizeBytes();
    if (size == 0 || columns == 0) {
        return shown;
    }
    const std::vector<TMapBlock> blocks = map.Blocks();
    // Column c starts at byte c × size / columns, rounded down, without the product (which
    // overflows for a disk of many terabytes).
    const uint64_t whole = size / columns;
    const uint64_t rest = size % columns;
    const auto start = [&](uint64_t column) { return whole * column + rest * column / columns; };
    shown.reserve(columns);
    size_t block = 0;
    for (uint64_t column = 0; column < columns; ++column) {
        const uint64_t first = start(column);
        // Each column covers at least one byte, so size 3 over 5 columns starts them at 0, 0, 1,
        // 1, 2, and each shows the byte it starts on.
        const uint64_t end = std::max(start(column + 1), first + 1);
        // Column starts only grow, so the search resumes from the previous column's block instead
        // of starting over.
        while (blocks[block].EndBytes() <= first) {
            ++block;
        }
        TBlockStatus status = blocks[block].Status;
        // Every later block that starts before the column's end lies partly in it and may outweigh
        // the first one.
        for (size_t next = block + 1; next < blocks.size() && blocks[next].PosBytes < end; ++next) {
            if (Weight(blocks[next].Status) > Weight(status)) {
                status = blocks[next].Status;
            }
        }
        shown.push_back(status);
    }
    return shown;
}

} // namespace tw::imaging
