// Reads every sector of an image through TDevice.ReadSectors, one sector at a time with the
// read-ahead cache on and in 2 MiB requests, and compares with `cat IMAGE > /dev/null`.
// Usage: tw_bench_sector_read [IMAGE]   (default: a 1 GiB image made in /tmp)
#include "bench/bench_common.h"
#include "devices/device.h"
#include "devices/device_list.h"
#include "fat/session.h"
#include "platform/device_table.h"

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace tw;

int main(int argc, char** argv) {
    // The default image is used only when no argument is given. It is made once and reused on
    // later runs.
    std::string image = argc > 1 ? argv[1] : "/tmp/tarnwell-bench-1g.img";
    if (argc <= 1 && !std::filesystem::exists(image)) {
        bench::Shell("head -c 1G /dev/urandom > " + image);
    }
    fat::TRecoverySession session;
    std::string error;
    // Attached as a whole disk, so the device list below sees it as device 0 and every sector is
    // read raw.
    if (!session.DeviceTable.AttachPath(image, platform::TAttachAs::aaDisk, error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return 1;
    }
    session.SectorAccess.Start();
    devices::TDeviceList& list = session.DeviceList;
    list.Detect(nullptr);
    devices::TDevice& device = *list.Items(0);
    session.Cache.Enabled = true;
    const double bytes = double(device.TotalSectors) * device.BytesPerSector;

    // The best of three runs of cat is the baseline that both ratios below divide by.
    const double catSeconds =
        bench::BestSeconds(3, [&] { bench::Shell("cat " + image + " > /dev/null"); });

    std::vector<std::byte> buffer(2 * 1024 * 1024);
    bool ok = true;
    // For the single-sector pass the device's read-ahead cache is on. Each call asks for one
    // sector, and later sectors come from what the previous miss read ahead.
    device.SetCacheEnabled(true);
    const double singleSeconds = bench::BestSeconds(3, [&] {
        // ok is shared by both passes. A failed read ends the current pass and skips the rest, and
        // the failure is reported once both are done.
        for (uint32_t s = 0; s < device.TotalSectors && ok; ++s) {
            ok = device.ReadSectors(s, 1, false, buffer.data());
        }
    });
    // The cache is off for the big pass, so each 2 MiB request reads the device directly.
    device.SetCacheEnabled(false);
    // With 512-byte sectors this is 2,097,152 / 512 = 4,096 sectors a request, which fits the
    // uint16_t count that ReadSectors takes.
    const uint16_t perRequest = static_cast<uint16_t>(buffer.size() / device.BytesPerSector);
    const double bigSeconds = bench::BestSeconds(3, [&] {
        for (uint32_t s = 0; s < device.TotalSectors && ok; s += perRequest) {
            // Clips the last request to the sectors left. A 1 GiB image of 2,097,152 sectors needs
            // exactly 512 full requests, while an odd size ends on a shorter one.
            const uint16_t n =
                static_cast<uint16_t>(std::min<uint32_t>(perRequest, device.TotalSectors - s));
            ok = device.ReadSectors(s, n, false, buffer.data());
        }
    });
    if (!ok) {
        std::fprintf(stderr, "bench: a read failed\n");
        return 1;
    }
    const double mib = bytes / (1024 * 1024);
    std::printf("image: %s (%.0f MiB, read-ahead %u sectors)\n", image.c_str(), mib,
                device.ReadAheadSectors);
    std::printf("cat:                         %8.1f MiB/s\n", mib / catSeconds);
    // The ratio is cat's time over this pass's time, so 1.00 means as fast as cat and 0.50 means
    // twice as slow.
    std::printf("one sector per read, cached: %8.1f MiB/s  ratio %.2f (target >= 0.50)\n",
                mib / singleSeconds, catSeconds / singleSeconds);
    std::printf("2 MiB per read:              %8.1f MiB/s  ratio %.2f (target >= 0.80)\n",
                mib / bigSeconds, catSeconds / bigSeconds);
    // Clears the device list before sector access ends.
    list.Clear();
    session.SectorAccess.End();
    return 0;
}
