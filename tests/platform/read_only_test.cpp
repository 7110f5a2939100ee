/*
 * Runs for both system families, named NT and Win9x. It attaches a partitioned disk image and a
 * FAT volume, runs device detection and reads one sector through the physical and the logical
 * path. It then checks that every descriptor open on each image is read-only and close-on-exec.
 * Hashes are compared after the session scope closes, so any write to either file would show.
 */
#include "devices/device_list.h"
#include "diskio/sector_access.h"
#include "platform/nt_device_file.h"
#include "support/image_tools.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tw {
namespace {

class ReadOnly : public ::testing::TestWithParam<platform::TSystemFamily> {};

INSTANTIATE_TEST_SUITE_P(BothFamilies, ReadOnly,
                         ::testing::Values(platform::TSystemFamily::sfNT,
                                           platform::TSystemFamily::sf98),
                         [](const auto& info) {
                             return info.param == platform::TSystemFamily::sfNT ? "NT" : "Win9x";
                         });

TEST_P(ReadOnly, EverySourceIsOpenedReadOnlyAndStaysUnchanged) {
    test::TTempDir dir;
    const std::string disk = dir.File("disk.img");
    const std::string volume = dir.File("volume.img");
    ASSERT_TRUE(test::MakePartitionedImage(disk, 8, "start=2048, type=6\n"));
    ASSERT_TRUE(test::Run("mkfs.fat -C " + test::Quote(volume) + " 8192 >/dev/null"));
    const uint64_t diskHash = test::HashFile(disk);
    const uint64_t volumeHash = test::HashFile(volume);
    {
        test::TSessionScope scope(GetParam());
        scope.AttachFile(disk);
        scope.AttachFile(volume);
        devices::TDeviceList& list = scope.Session.DeviceList;
        list.Detect(nullptr);
        ASSERT_GE(list.Count(), 2);
        std::vector<std::byte> buffer(512);
        diskio::TSectorAccess& access = scope.Session.SectorAccess;
        // BIOS number 128 is the first hard disk and logical drive 3 is C:. These reads make sure
        // both files are open before their flags are listed.
        ASSERT_TRUE(access.Physical.ReadSectors(128, 0, 1, false, buffer.data()));
        ASSERT_TRUE(access.Logical.ReadSectors(3, 0, 1, buffer.data()));
        for (const std::string& path : {disk, volume}) {
            const auto flags = test::OpenFlagsOf(path);
            ASSERT_FALSE(flags.empty()) << path << " should be open now";
            for (long f : flags) {
                EXPECT_EQ(f & O_ACCMODE, O_RDONLY) << path;
                EXPECT_NE(f & O_CLOEXEC, 0) << path;
            }
        }
    }
    EXPECT_EQ(test::HashFile(disk), diskHash);
    EXPECT_EQ(test::HashFile(volume), volumeHash);
}

} // namespace
} // namespace tw
