// The rescue copy's passes through a source that fails chosen sectors, and heals some of
// them for a later run.
#include "diskio/read_aborts.h"
#include "imaging/rescue_copy.h"
#include "imaging/rescue_map_file.h"
#include "models/log.h"
#include "models/operation.h"
#include "models/options.h"
#include "models/status_dialog.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/sector_source.h"
#include "support/fake_source.h"
#include "support/image_tools.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace tw::imaging {
namespace {

using enum TBlockStatus;

// One read the source saw, as first sector and sector count; the defaulted == lets a test compare
// the whole log with an expected vector.
struct TRead {
    uint64_t First;
    uint32_t Count;
    bool operator==(const TRead&) const = default;
};

/// A disk of the test pattern whose Bad sectors fail every read that touches them, until a
/// test heals them; it logs every read and calls AfterRead after each.
class TFlakySource final : public platform::TSectorSource {
public:
    // The sector count comes from the pattern's length, so a TFlakySource of n sectors holds n *
    // 512 bytes.
    explicit TFlakySource(uint64_t sectors) : m_Bytes(test::TFakeSource::Pattern(sectors)) {}
    [[nodiscard]] uint64_t SectorCount() const override { return m_Bytes.size() / 512; }
    [[nodiscard]] uint32_t SectorBytes() const override { return 512; }
    [[nodiscard]] bool ReadSectors(uint64_t first, uint32_t count, bool showErrors,
                                   std::byte* out) override {
        EXPECT_FALSE(showErrors) << "a rescue asks no questions";
        Reads.push_back({first, count});
        // The read succeeds only when no Bad sector lies in [first, first + count): both bounds
        // then land on the same element. With Bad = {5, 6}, a read of {0, 2048} fails because
        // lower_bound(0) finds 5 while lower_bound(2048) finds the end; a read of {7, 1} finds the
        // end both times and succeeds.
        const bool good = Bad.lower_bound(first) == Bad.lower_bound(first + count);
        if (good) {
            // A failed read leaves out untouched, which ExpectImageFollowsMap relies on. Widening
            // count to 64 bits before the multiply keeps large reads from wrapping.
            std::memcpy(out, m_Bytes.data() + first * 512, uint64_t{count} * 512);
        }
        // The hook runs after the read is logged, so it sees Reads.size() already counting this
        // read; the cancel test depends on that.
        if (AfterRead) {
            AfterRead();
        }
        return good;
    }
    [[nodiscard]] const std::vector<std::byte>& Bytes() const { return m_Bytes; }

    // Sector numbers that fail; tests reassign or clear the set between runs to heal sectors.
    std::set<uint64_t> Bad;
    std::vector<TRead> Reads;
    // Left empty, no hook runs.
    std::function<void()> AfterRead;

private:
    std::vector<std::byte> m_Bytes;
};

/// An image in memory, the maps saved, and a write that fails at one offset.
class TMemoryTarget final : public TRescueTarget {
public:
    explicit TMemoryTarget(uint64_t bytes) : Image(bytes) {}
    bool WriteImage(uint64_t offsetBytes, std::span<const std::byte> bytes) override {
        // The whole write is refused when FailAt lies anywhere in [offsetBytes, offsetBytes +
        // size), and nothing is copied. With FailAt = 1 MiB + 5, a 1 MiB write at offset 1 MiB
        // fails and the first MiB stays written.
        if (FailAt && *FailAt >= offsetBytes && *FailAt < offsetBytes + bytes.size()) {
            return false;
        }
        std::memcpy(Image.data() + offsetBytes, bytes.data(), bytes.size());
        return true;
    }
    bool SaveMap(const TRescueMap& map) override {
        // Each save is kept as the text FormatRescueMap makes, so a test can parse the last one as
        // a new run would, or compare it with the final map.
        Saved.push_back(FormatRescueMap(map, {}));
        return true;
    }
    // A fixed message; the write-failure test expects RescueCopy to report it after "the image: ".
    std::string LastError() const override { return "no space left on device"; }

    // Value-initialized to zeros, so bytes no write reached compare as zero.
    std::vector<std::byte> Image;
    std::vector<std::string> Saved;
    std::optional<uint64_t> FailAt;
};

/// What a copy runs in: a session's context and its progress dialog.
struct RescueCopying : ::testing::Test {
    models::TOptions Options;
    // Log is built from Options, and Context from the four members above it. C++ initializes
    // members in declaration order, so those members must stay declared before the ones built from
    // them.
    models::TLog Log{Options};
    platform::TPromptPort Prompter;
    diskio::TReadAborts Aborts;
    const models::TSessionContext Context{Options, Log, Prompter, Aborts};
    models::TStatusDialog Progress;

    TRescueOutcome Copy(TFlakySource& source, TMemoryTarget& target, TRescueMap& map,
                        const TRescueOptions& options = {}) {
        // Each call builds a fresh operation. The cancel test builds its own instead, because it
        // needs the operation in hand to cancel it.
        models::TOperation operation(Context, Progress);
        return RescueCopy(source, target, map, options, operation);
    }
    /// The image holds the source's bytes where the map says finished and zeros elsewhere.
    static void ExpectImageFollowsMap(const TFlakySource& source, const TMemoryTarget& target,
                                      const TRescueMap& map) {
        // For every block, the byte range [PosBytes, EndBytes()) of the image is checked against
        // that block's status.
        for (const TMapBlock& block : map.Blocks()) {
            const auto from = static_cast<std::ptrdiff_t>(block.PosBytes);
            const auto to = static_cast<std::ptrdiff_t>(block.EndBytes());
            const auto image = target.Image.begin();
            if (block.Status == bsFinished) {
                EXPECT_TRUE(std::equal(image + from, image + to, source.Bytes().begin() + from))
                    << "finished block at " << block.PosBytes;
            } else {
                // Any status other than finished must leave zeros. Only successful reads are
                // written, and Image starts zeroed.
                EXPECT_TRUE(std::all_of(image + from, image + to,
                                        [](std::byte b) { return b == std::byte{0}; }))
                    << static_cast<char>(block.Status) << " block at " << block.PosBytes;
            }
        }
    }
};

/// The map's blocks of one status, as sector numbers.
std::set<uint64_t> SectorsWith(const TRescueMap& map, TBlockStatus status) {
    // Each block of the status is expanded into 512-byte sector numbers; a block at 1024 of 1024
    // bytes gives {2, 3}.
    std::set<uint64_t> sectors;
    for (const TMapBlock& block : map.BlocksWith({status})) {
        for (uint64_t s = block.PosBytes / 512; s < block.EndBytes() / 512; ++s) {
            sectors.insert(s);
        }
    }
    return sectors;
}

TEST_F(RescueCopying, CopiesAroundBadSectorsAndMapsEachOneAsBad) {
    // 4096 sectors make a 2 MiB source; the bad sectors sit at both ends and in the second MiB.
    TFlakySource source(4096);
    source.Bad = {5, 6, 2000, 2300, 4095};
    TMemoryTarget target(source.Bytes().size());
    TRescueMap map(source.Bytes().size());
    const TRescueOutcome outcome = Copy(source, target, map);
    EXPECT_EQ(outcome.End, TRescueEnd::reCompleted) << outcome.Error;
    EXPECT_EQ(SectorsWith(map, bsBadSector), source.Bad);
    // Every sector except the five bad ones ends finished.
    EXPECT_EQ(map.BytesWith(bsFinished), (4096u - 5) * 512);
    EXPECT_EQ(map.Position.Status, '+');
    ExpectImageFollowsMap(source, target, map);
    // The final save must match the final map, so a later run resumes from the true end state.
    EXPECT_EQ(target.Saved.back(), FormatRescueMap(map, {})) << "the last map saved is the end";

    // The first MiB fails: the 64 KiB after it are passed over, not read into at once.
    ASSERT_GE(source.Reads.size(), 2u);
    // The first read asks for 2048 sectors, that is 1 MiB, and fails on sectors 5 and 6.
    EXPECT_EQ(source.Reads[0], (TRead{0, 2048}));
    // 128 sectors of 512 bytes are the 64 KiB passed over. The next read starts at 2176 and its
    // 1920 sectors reach sector 4096, the end of the source.
    EXPECT_EQ(source.Reads[1], (TRead{2048 + 128, 2048 - 128}));

    // ddrescuelog names the same sectors from the map file.
    if (!test::Run("command -v ddrescuelog >/dev/null")) {
        // The skip comes after all the checks above, so they still count where ddrescuelog is
        // missing.
        GTEST_SKIP() << "ddrescuelog (gddrescue) is not installed";
    }
    const test::TTempDir dir;
    std::string error;
    ASSERT_TRUE(WriteRescueMapFile(dir.File("map"), map, {}, error)) << error;
    // "ddrescuelog -l-" prints, one per line, the 512-byte sectors of the map file's blocks whose
    // status is '-'.
    ASSERT_TRUE(test::Run("ddrescuelog -l- " + test::Quote(dir.File("map")) + " >" +
                          test::Quote(dir.File("bad"))));
    const std::vector<std::byte> listed = test::ReadWholeFile(dir.File("bad"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(listed.data()), listed.size()),
              "5\n6\n2000\n2300\n4095\n");
}

TEST_F(RescueCopying, ACopyTakenUpAgainReadsOnlyWhatItsMapLeftAndEndsLikeTheSource) {
    TFlakySource source(3000);
    source.Bad = {0, 1, 1500, 2999};
    TMemoryTarget target(source.Bytes().size());
    TRescueMap map(source.Bytes().size());
    // With Retries = 0 the four bad sectors stay bad after the first run.
    ASSERT_EQ(Copy(source, target, map, {.Retries = 0}).End, TRescueEnd::reCompleted);
    EXPECT_EQ(SectorsWith(map, bsBadSector), source.Bad);

    // The next run starts from the map file, as the command does; three sectors now read.
    std::string error;
    // The map is rebuilt from the last saved text, not taken from the map object.
    std::optional<TRescueMap> again = ParseRescueMap(target.Saved.back(), error);
    ASSERT_TRUE(again) << error;
    // Sectors 0, 1 and 2999 are healed; only 1500 still fails.
    source.Bad = {1500};
    source.Reads.clear();
    ASSERT_EQ(Copy(source, target, *again, {.Retries = 2}).End, TRescueEnd::reCompleted);
    // The second run reads only the four bad sectors, one sector at a time, then reads 1500 once
    // more. No finished byte is read again.
    EXPECT_EQ(source.Reads, (std::vector<TRead>{{0, 1}, {1, 1}, {1500, 1}, {2999, 1}, {1500, 1}}))
        << "one pass over the bad sectors, then one over the sector still bad";
    EXPECT_EQ(SectorsWith(*again, bsBadSector), std::set<uint64_t>{1500});

    source.Bad.clear();
    // With every sector healed, the map collapses to one finished block and the image equals the
    // source byte for byte.
    ASSERT_EQ(Copy(source, target, *again).End, TRescueEnd::reCompleted);
    EXPECT_EQ(again->Blocks(), (std::vector<TMapBlock>{{0, 3000 * 512, bsFinished}}));
    EXPECT_EQ(target.Image, source.Bytes());
}

TEST_F(RescueCopying, ACancelLeavesASavedMapTheImageAgreesWithAndTheNextRunFinishes) {
    platform::TManualClock clock;
    // The copy reads time through this global clock. It is reset to nullptr before the first
    // ASSERT, so an early return cannot leave it installed.
    platform::SetClock(&clock);
    TFlakySource source(16 * 2048); // 16 MiB
    // The one bad sector lies in the fourth MiB.
    source.Bad = {3 * 2048 + 7};
    TMemoryTarget target(source.Bytes().size());
    TRescueMap map(source.Bytes().size());
    models::TOperation operation(Context, Progress);
    // Each read takes two seconds; the user cancels during the tenth.
    source.AfterRead = [&] {
        // Ten reads advance the clock by 20 seconds. Saves every five seconds plus the save at the
        // end give the four saves expected below.
        clock.Advance(2000);
        if (source.Reads.size() == 10) {
            operation.Cancel();
        }
    };
    const TRescueOutcome outcome = RescueCopy(source, target, map, {}, operation);
    platform::SetClock(nullptr);
    EXPECT_EQ(outcome.End, TRescueEnd::reCancelled);
    EXPECT_GE(target.Saved.size(), 4u) << "saved every five seconds while it ran, and at the end";
    std::string error;
    std::optional<TRescueMap> saved = ParseRescueMap(target.Saved.back(), error);
    ASSERT_TRUE(saved) << error;
    // The last saved text parses back into exactly the in-memory blocks, so nothing changed after
    // the final save.
    EXPECT_EQ(saved->Blocks(), map.Blocks());
    EXPECT_EQ(saved->Position.Status, '?') << "stopped while copying";
    EXPECT_GT(saved->BytesWith(bsNonTried), 0u);
    // The image agrees with the saved map, which is what lets the next run resume from it.
    ExpectImageFollowsMap(source, target, *saved);

    source.Bad.clear();
    source.AfterRead = nullptr;
    ASSERT_EQ(Copy(source, target, *saved).End, TRescueEnd::reCompleted);
    EXPECT_EQ(target.Image, source.Bytes());
}

TEST_F(RescueCopying, AFailedImageWriteStopsTheCopyAndItsBytesStayUnfinished) {
    TFlakySource source(4096);
    TMemoryTarget target(source.Bytes().size());
    // The offset falls inside the second 1 MiB write, after the first MiB has been written.
    target.FailAt = 1024 * 1024 + 5;
    TRescueMap map(source.Bytes().size());
    const TRescueOutcome outcome = Copy(source, target, map);
    EXPECT_EQ(outcome.End, TRescueEnd::reFailed);
    // The failed write's bytes stay non-tried rather than finished, so a resumed run would copy
    // them again.
    EXPECT_EQ(outcome.Error, "the image: no space left on device");
    EXPECT_EQ(map.Blocks(), (std::vector<TMapBlock>{{0, 1024 * 1024, bsFinished},
                                                    {1024 * 1024, 1024 * 1024, bsNonTried}}));
    EXPECT_EQ(target.Saved.back(), FormatRescueMap(map, {}));
}

TEST_F(RescueCopying, RefusesAMapOfAnotherSize) {
    TFlakySource source(100);
    TMemoryTarget target(source.Bytes().size());
    // A map one sector short of the 100-sector source is refused before any read and before any
    // save.
    TRescueMap map(99 * 512);
    const TRescueOutcome outcome = Copy(source, target, map);
    EXPECT_EQ(outcome.End, TRescueEnd::reFailed);
    EXPECT_TRUE(source.Reads.empty());
    EXPECT_TRUE(target.Saved.empty()) << "the map of another source is left as it was";
}

} // namespace
} // namespace tw::imaging
