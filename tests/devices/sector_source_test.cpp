// Every sector source the program reads through keeps the same contract: its size, the exact
// bytes of any run of sectors, and a failure (never stale or invented bytes) past its end.
#include "devices/cached_sector_source.h"
#include "devices/device.h"
#include "devices/read_ahead_cache.h"
#include "diskio/services_sector_source.h"
#include "platform/sector_source.h"
#include "support/fake_source.h"
#include "support/image_tools.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// 3000 sectors, more than the cache's 700-sector slots, so the runs below cross slot edges.
constexpr uint64_t Sectors = 3000;

/// One implementation over the pattern image, with whatever it needs kept alive.
struct TSourceUnderTest {
    virtual ~TSourceUnderTest() = default;
    virtual platform::TSectorSource& Source() = 0;
};

// The pattern image held in memory, read as 512-byte sectors.
struct TMemoryBacked final : TSourceUnderTest {
    platform::TByteSectorSource Sectors{
        std::make_shared<platform::TMemorySource>(test::TFakeSource::Pattern(tw::Sectors))};
    platform::TSectorSource& Source() override { return Sectors; }
};

struct TFileBacked final : TSourceUnderTest {
    test::TTempDir Dir;
    std::unique_ptr<platform::TByteSectorSource> Sectors;
    TFileBacked() {
        test::WriteWholeFile(Dir.File("image"), test::TFakeSource::Pattern(tw::Sectors));
        // Filled in by Open as its failure report; the test relies on the open succeeding.
        uint32_t error = 0;
        Sectors =
            std::make_unique<platform::TByteSectorSource>(std::shared_ptr<platform::TByteSource>(
                platform::TFileSource::Open(Dir.File("image"), error)));
    }
    platform::TSectorSource& Source() override { return *Sectors; }
};

/// The disk services of BIOS disk 128, on the NT family or through the emulated 9x services.
template <platform::TSystemFamily Family> struct TServicesBacked final : TSourceUnderTest {
    // Declared before Sectors so that the session whose sector access Sectors reads through is
    // built first.
    test::TSessionScope Scope{Family};
    diskio::TServicesSectorSource Sectors{Scope.Session.SectorAccess,
                                          diskio::TServicesAddress::saBios, 128, 512, tw::Sectors};
    TServicesBacked() {
        // The disk is attached in the constructor body, after Sectors is built and before any
        // read.
        Scope.AttachSource(
            std::make_shared<test::TFakeSource>(test::TFakeSource::Pattern(tw::Sectors)),
            platform::TAttachAs::aaDisk);
    }
    platform::TSectorSource& Source() override { return Sectors; }
};

/// The read-ahead cache over memory, filling slots of 700 sectors.
struct TCacheBacked final : TSourceUnderTest {
    TMemoryBacked Inner;
    devices::TReadAheadCache Slots;
    // Built from Slots, which is declared just above it; Inner is wired in the constructor body.
    devices::TCachedSectorSource Sectors{Slots, this};
    TCacheBacked() {
        Slots.Enabled = true;
        Sectors.Inner = &Inner.Source();
        Sectors.Enabled = true;
        Sectors.ReadAheadSectors = 700;
        // Fills must stop at sector 3000, as the runs near the end of the image need.
        Sectors.SectorLimit = tw::Sectors;
    }
    platform::TSectorSource& Source() override { return Sectors; }
};

template <typename T> class SectorSource : public ::testing::Test {
protected:
    T Under;
};

using TImplementations =
    ::testing::Types<TMemoryBacked, TFileBacked, TServicesBacked<platform::TSystemFamily::sfNT>,
                     TServicesBacked<platform::TSystemFamily::sf98>, TCacheBacked>;
// Each typed test runs once for each of the five implementations.
TYPED_TEST_SUITE(SectorSource, TImplementations);

TYPED_TEST(SectorSource, ReportsItsSizeAndReadsAnyRunByteExact) {
    platform::TSectorSource& source = this->Under.Source();
    EXPECT_EQ(source.SectorCount(), Sectors);
    EXPECT_EQ(source.SectorBytes(), 512u);
    const std::vector<std::byte> image = test::TFakeSource::Pattern(Sectors);
    struct TRun {
        uint64_t First;
        uint32_t Count;
    };
    // The runs are the first sector, a short run, sectors 650 to 769 across the edge at 700, the
    // last sector, the last 300, and the whole image in one call.
    for (const TRun run : {TRun{0, 1}, TRun{1, 7}, TRun{650, 120}, TRun{Sectors - 1, 1},
                           TRun{Sectors - 300, 300}, TRun{0, static_cast<uint32_t>(Sectors)}}) {
        // Filled with 0xEE first, so any bytes a source fails to write show up as a mismatch.
        std::vector<std::byte> out(size_t{run.Count} * 512, std::byte{0xEE});
        ASSERT_TRUE(source.ReadSectors(run.First, run.Count, false, out.data()))
            << run.First << "+" << run.Count;
        EXPECT_TRUE(std::equal(out.begin(), out.end(),
                               image.begin() + static_cast<std::ptrdiff_t>(run.First * 512)))
            << run.First << "+" << run.Count;
    }
}

TYPED_TEST(SectorSource, FailsForSectorsPastItsEnd) {
    platform::TSectorSource& source = this->Under.Source();
    std::vector<std::byte> out(8 * 512);
    // Reads at the end exactly, across the end by two sectors, and at 2^40, far beyond any 32-bit
    // sector number.
    EXPECT_FALSE(source.ReadSectors(Sectors, 1, false, out.data()));
    EXPECT_FALSE(source.ReadSectors(Sectors - 2, 4, false, out.data()));
    EXPECT_FALSE(source.ReadSectors(uint64_t{1} << 40, 1, false, out.data()));
    // The source is still sound after the failures.
    ASSERT_TRUE(source.ReadSectors(Sectors - 1, 1, false, out.data()));
    EXPECT_EQ(out[5], test::PatternByte(Sectors - 1, 5));
}

} // namespace
} // namespace tw
