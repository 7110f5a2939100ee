/*
 * Tests the read-ahead sector cache of a device and the calibration that sizes it. A device with
 * CacheEnabled, on a session whose Cache is Enabled, reads through slots, and each slot is filled
 * in one transfer from a fake source that logs its transfers. The tests count those transfers to
 * tell slot hits from fills. Slot choice and aging are checked on a standalone cache. Calibration
 * is checked with timed reads against a manual clock that the fake source advances on each read.
 */
#include "devices/device.h"
#include "devices/read_ahead_cache.h"
#include "platform/clock.h"
#include "support/fake_source.h"
#include "support/image_tools.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using devices::TDevice;
using test::TFakeSource;

/// A BIOS disk 128 over a fake source, cached with the given fill size.
struct TCachedDisk {
    test::TSessionScope Scope;
    std::shared_ptr<TFakeSource> Source;
    // Scope is declared first, and members are built in declaration order, so the session exists
    // when Device is built from its device set.
    TDevice Device{Scope.Session.Devices};

    TCachedDisk(uint32_t sectors, uint32_t readAhead)
        : Source(std::make_shared<TFakeSource>(TFakeSource::Pattern(sectors))) {
        Scope.AttachSource(Source, platform::TAttachAs::aaDisk);
        Device.DriveNumber = 128;
        Device.BytesPerSector = 512;
        Device.TotalSectors = sectors;
        Device.ReadAheadSectors = readAhead;
        Device.CacheEnabled = true;
        // Caching needs both the device's flag and the session's switch; a later test turns off
        // each one in turn.
        Scope.Session.Cache.Enabled = true;
    }
};

TEST(ReadAheadCache, FillsOnceAndServesFollowingSectorsFromTheSlot) {
    TCachedDisk disk(10000, 100);
    std::vector<std::byte> buffer(512);
    disk.Source->ClearTransfers();
    // Sector 0 misses and fills sectors 0 to 99 in one transfer; sectors 1 to 99 then come from
    // that slot.
    for (uint32_t s = 0; s < 100; ++s) {
        ASSERT_TRUE(disk.Device.ReadSectors(s, 1, false, buffer.data()));
        ASSERT_EQ(buffer[3], test::PatternByte(s, 3)) << s;
    }
    EXPECT_EQ(disk.Source->Transfers().size(), 1u) << "one 100-sector fill";
    // Sector 100 lies past the slot, so it starts a second fill.
    ASSERT_TRUE(disk.Device.ReadSectors(100, 1, false, buffer.data()));
    EXPECT_EQ(disk.Source->Transfers().size(), 2u);
}

TEST(ReadAheadCache, ARequestPartlyInASlotIsFinishedByAFillFromTheFirstMissingSector) {
    TCachedDisk disk(10000, 100);
    std::vector<std::byte> buffer(30 * 512);
    ASSERT_TRUE(disk.Device.ReadSectors(0, 1, false, buffer.data()));
    disk.Source->ClearTransfers();
    // Sectors 90 to 99 are in the slot filled for sector 0; the rest, 100 to 119, come from one
    // fill that starts at sector 100, byte offset 51,200.
    ASSERT_TRUE(disk.Device.ReadSectors(90, 30, false, buffer.data()));
    ASSERT_EQ(disk.Source->Transfers().size(), 1u);
    EXPECT_EQ(disk.Source->Transfers()[0].Offset, 100u * 512);
    for (uint32_t i = 0; i < 30; ++i) {
        EXPECT_EQ(buffer[i * 512 + 1], test::PatternByte(90 + i, 1)) << i;
    }
}

TEST(ReadAheadCache, FillsStopAtTheDeviceEndAndRequestsPastItFail) {
    TCachedDisk disk(1000, 4096);
    std::vector<std::byte> buffer(4 * 512);
    disk.Source->ClearTransfers();
    // Only sectors 990 to 999 remain, so the fill is cut to 10 sectors instead of 4096.
    ASSERT_TRUE(disk.Device.ReadSectors(990, 1, false, buffer.data()));
    ASSERT_EQ(disk.Source->Transfers().size(), 1u);
    EXPECT_EQ(disk.Source->Transfers()[0].Bytes, 10u * 512);
    // Sectors 998 to 1001 straddle the end, and the whole request fails.
    EXPECT_FALSE(disk.Device.ReadSectors(998, 4, false, buffer.data()));
    EXPECT_FALSE(disk.Device.ReadSectors(1000, 1, false, buffer.data()));
    // A start near 2^32 must fail instead of wrapping round when the count is added.
    EXPECT_FALSE(disk.Device.ReadSectors(0xFFFFFFFFu, 1, false, buffer.data()));
}

TEST(ReadAheadCache, NeverServesAnotherDeviceOrADisabledOne) {
    TCachedDisk disk(10000, 100);
    // Same drive number and source as disk.Device, but a separate device with caching off.
    TDevice other(disk.Scope.Session.Devices);
    other.DriveNumber = 128;
    other.BytesPerSector = 512;
    other.TotalSectors = 10000;
    other.ReadAheadSectors = 100;
    std::vector<std::byte> buffer(512);
    ASSERT_TRUE(disk.Device.ReadSectors(0, 1, false, buffer.data()));
    disk.Source->ClearTransfers();
    ASSERT_TRUE(other.ReadSectors(5, 1, false, buffer.data()));
    EXPECT_EQ(disk.Source->Transfers().size(), 1u) << "not cached: read directly";
    other.CacheEnabled = true;
    // Sector 5 sits in disk.Device's slot for sectors 0 to 99, yet slots match by owning device,
    // not by drive number.
    ASSERT_TRUE(other.ReadSectors(5, 1, false, buffer.data()));
    EXPECT_EQ(disk.Source->Transfers().size(), 2u) << "the other device's slots don't serve it";

    disk.Scope.Session.Cache.Enabled = false;
    disk.Source->ClearTransfers();
    ASSERT_TRUE(disk.Device.ReadSectors(1, 1, false, buffer.data()));
    EXPECT_EQ(disk.Source->Transfers().size(), 1u) << "the session's switch bypasses the cache";
}

TEST(ReadAheadCache, VictimIsTheLowestAgeBelow15AndAgesMoveOnEveryLookup) {
    // A cache on its own, so slot ages and owners can be set by hand.
    devices::TReadAheadCache cache;
    auto& slots = cache.Slots();
    for (auto& slot : slots) {
        slot.Age = 15;
    }
    // Every slot at 15 still yields a victim, and it is the first one.
    EXPECT_EQ(cache.ChooseVictim(), 0u) << "all 15: slot 0";
    slots[2].Age = 3;
    slots[3].Age = 3;
    EXPECT_EQ(cache.ChooseVictim(), 2u) << "ties go to the lower slot";

    test::TSessionScope scope;
    TDevice device(scope.Session.Devices);
    device.BytesPerSector = 512;
    // A slot that holds only sector 10, owned by device, with one 512-byte sector of data.
    slots[1].Owner = &device;
    slots[1].FirstSector = 10;
    slots[1].LastSector = 10;
    slots[1].Data.resize(512);
    slots[1].Age = 14;
    std::vector<std::byte> buffer(512);
    uint64_t sector = 10;
    uint32_t count = 1;
    std::byte* out = buffer.data();
    // A hit on slot 1 sets its age to 15 and lowers the other slots checked here by one: slot 0
    // goes from 15 to 14 and slot 2 from 3 to 2.
    EXPECT_TRUE(cache.Lookup(device, sector, count, out));
    EXPECT_EQ(slots[0].Age, 14);
    EXPECT_EQ(slots[1].Age, 15);
    EXPECT_EQ(slots[2].Age, 2);
    // Cleared so that no slot of this cache still names device once device is destroyed at scope
    // end.
    slots[1].Owner = nullptr;
}

TEST(ReadAheadCache, DestroyingADeviceFreesItsSlots) {
    TCachedDisk disk(10000, 100);
    std::vector<std::byte> buffer(512);
    {
        // Shares drive 128 with disk.Device; its read fills a slot that it owns until it goes out
        // of scope.
        TDevice temporary(disk.Scope.Session.Devices);
        temporary.DriveNumber = 128;
        temporary.BytesPerSector = 512;
        temporary.TotalSectors = 10000;
        temporary.ReadAheadSectors = 100;
        temporary.CacheEnabled = true;
        ASSERT_TRUE(temporary.ReadSectors(0, 1, false, buffer.data()));
    }
    // After the temporary device's destructor has run, no slot may still name it.
    for (const auto& slot : disk.Scope.Session.Cache.Slots()) {
        EXPECT_TRUE(slot.Owner == nullptr || slot.Owner == &disk.Device);
    }
}

TEST(ReadAheadCache, AFailedFillAsksOnlyAboutTheRequestedSectors) {
    TCachedDisk disk(10000, 100);
    test::TScriptedPrompter prompter(disk.Scope.Session.Prompter,
                                     platform::TPromptAnswer::paIgnore);
    // Sector 50 lies inside the fill of sectors 0 to 99 made for sector 0.
    disk.Source->FailSector(50);
    std::vector<std::byte> buffer(512);
    // The fill fails at sector 50, yet the read of sector 0 succeeds with the right bytes and no
    // prompt, because sector 50 was not asked for.
    EXPECT_TRUE(disk.Device.ReadSectors(0, 1, true, buffer.data()));
    EXPECT_EQ(buffer[1], test::PatternByte(0, 1));
    EXPECT_TRUE(prompter.Shown().empty()) << "sector 50 was only read ahead";
    // Real bytes for sector 49 show that the failed fill left nothing in a slot for a later read
    // to be served from.
    EXPECT_TRUE(disk.Device.ReadSectors(49, 1, true, buffer.data()));
    EXPECT_EQ(buffer[1], test::PatternByte(49, 1)) << "no ignored zeros were kept in a slot";
    // Now sector 50 itself is asked for: it brings one prompt, answered Ignore, and its bytes come
    // back as zeros.
    EXPECT_TRUE(disk.Device.ReadSectors(50, 1, true, buffer.data()));
    EXPECT_EQ(prompter.Shown().size(), 1u);
    EXPECT_EQ(buffer[1], std::byte{0});
}

TEST(CalibrateReadAhead, SizesTheFillFromReadsIn100Ms) {
    struct TCase {
        uint32_t Sectors;
        uint32_t MsPerRead;
        uint32_t Expected;
        const char* What;
    };
    // Under 2048 sectors gives 0. At 200 ms a read, only one read fits in 100 ms, giving 1. At 2
    // ms, 50 reads fit, and the expected 500 counts 10 sectors a read. When no time passes, the
    // fill is capped at 4096 sectors (4096 × 512 = 2 MiB), and this holds even when a 3000-sector
    // device ends first.
    const TCase cases[] = {
        {1000, 1, 0, "fewer than 2048 sectors are never cached"},
        {100000, 200, 1, "one read in 100 ms"},
        {100000, 2, 500, "50 reads give 500"},
        {100000, 0, 4096, "a fast disk is capped at 2 MiB"},
        {3000, 0, 4096, "a page-cached image reaches its end: success"},
    };
    for (const TCase& c : cases) {
        test::TSessionScope scope;
        // Starts 256 ms before the 32-bit tick count wraps, so elapsed time must be taken across
        // the wrap.
        platform::TManualClock clock(0xFFFFFF00u); // the tick count wraps during the run
        platform::SetClock(&clock);
        auto source = std::make_shared<TFakeSource>(TFakeSource::Pattern(c.Sectors));
        source->SetSlowness(&clock, c.MsPerRead);
        scope.AttachSource(source, platform::TAttachAs::aaDisk);
        TDevice device(scope.Session.Devices);
        device.DriveNumber = 128;
        device.BytesPerSector = 512;
        device.TotalSectors = c.Sectors;
        if (c.MsPerRead == 0) {
            // A clock that never moves: the end of the device stops the run.
            source->SetSlowness(nullptr, 0);
        }
        device.CalibrateReadAhead();
        // Unset before the local clock goes out of scope at the end of each case.
        platform::SetClock(nullptr);
        EXPECT_EQ(device.ReadAheadSectors, c.Expected) << c.What;
    }
}

TEST(CalibrateReadAhead, AFailedTimingReadLeavesTheDeviceUncached) {
    test::TSessionScope scope;
    auto source = std::make_shared<TFakeSource>(TFakeSource::Pattern(5000));
    // The first timing read fails, and calibration leaves ReadAheadSectors at 0.
    source->FailSector(0);
    scope.AttachSource(source, platform::TAttachAs::aaDisk);
    TDevice device(scope.Session.Devices);
    device.DriveNumber = 128;
    device.BytesPerSector = 512;
    device.TotalSectors = 5000;
    device.CalibrateReadAhead();
    EXPECT_EQ(device.ReadAheadSectors, 0u);
}

} // namespace
} // namespace tw
