#pragma once

#include "imaging/rescue_map.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tw::models {
class TOperation;
}

namespace tw::platform {
class TSectorSource;
}

namespace tw::imaging {

/// Where a rescue copy puts what it reads: the image, and now and then the map.
class TRescueTarget {
public:
    virtual ~TRescueTarget() = default;
    /// Writes bytes read from the source at offsetBytes of the image.
    [[nodiscard]] virtual bool WriteImage(uint64_t offsetBytes,
                                          std::span<const std::byte> bytes) = 0;
    /// Keeps the map, once what was written to the image is safe on its disk: after a crash
    /// the map never calls finished a byte the image lost.
    [[nodiscard]] virtual bool SaveMap(const TRescueMap& map) = 0;
    /// Why the last write or save failed ("no space left on device").
    [[nodiscard]] virtual std::string LastError() const = 0;
};

struct TRescueOptions {
    /// The reads of the copying pass, each within one stretch of this size from the start.
    uint32_t CopyBytes = 1024 * 1024;
    /// The reads of the trimming pass, likewise.
    uint32_t TrimBytes = 64 * 1024;
    /// What the copying pass passes over after a failed read. It doubles with every failed
    /// read in a row, up to a hundredth of the source (or this, when more), and starts
    /// again from this after a good read.
    uint32_t SkipBytes = 64 * 1024;
    /// Passes over the bad sectors after scraping.
    uint32_t Retries = 1;
    /// The map is saved at least this often while the copy runs.
    uint32_t SaveEveryMs = 5000;
};

enum class TRescueEnd : uint8_t {
    /// Every pass ran: what the map does not call finished could not be read.
    reCompleted,
    /// The user cancelled (Cancel, Ctrl+C).
    reCancelled,
    /// The image or the map could not be written, or the map does not fit the source.
    reFailed,
};

struct TRescueOutcome {
    TRescueEnd End = TRescueEnd::reCompleted;
    /// For reFailed: what failed and why ("the image: no space left on device").
    std::string Error;
};

/// Copies source into target as far as its sectors can be read, in the passes that map does
/// not show done:
///   1. copying: the non-tried blocks in reads of CopyBytes; a failed read is marked
///      non-trimmed, and the area after it is passed over (left non-tried), since a failing
///      disk's bad sectors come in areas and each failed read may take long;
///   2. trimming: the blocks left non-tried and the non-trimmed ones in reads of TrimBytes;
///      a failed read is marked non-scraped;
///   3. scraping: the non-scraped blocks sector by sector; a failed sector is a bad sector;
///   4. Retries passes over the bad sectors, sector by sector.
/// Bytes the map calls finished are never read again, so a copy stopped and started anew
/// with its map goes on where it stopped; bytes never read are never written. The map is
/// saved every SaveEveryMs, after each pass, and when the copy ends, however it ends; its
/// status line tells the pass and position. Each pass shows its progress (the bytes
/// rescued, the bad areas and the time the pass has left) in the operation's dialog, and a
/// Cancel stops the copy after the read under way. The source is asked for no error box.
/// map must be the source's size, its blocks on the source's sector boundaries.
[[nodiscard]] TRescueOutcome RescueCopy(platform::TSectorSource& source, TRescueTarget& target,
                                        TRescueMap& map, const TRescueOptions& options,
                                        models::TOperation& operation);

} // namespace tw::imaging
