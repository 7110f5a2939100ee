// The first rule of recovery: never save onto the disk being recovered. Saved files would
// take the very clusters the lost data still occupies.
#include "platform/source_guard.h"

#include "platform/file_system_info.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace tw::platform {

namespace {

std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string BlockName(dev_t device) {
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

/// The block device a file system lives on and, for a partition, its whole disk: the
/// devices a destination on it would write to.
std::vector<dev_t> DeviceAndParent(dev_t device) {
    std::vector<dev_t> chain{device};
    char resolved[PATH_MAX];
    const std::string link = "/sys/dev/block/" + BlockName(device);
    if (::realpath(link.c_str(), resolved) != nullptr) {
        std::string parent = resolved;
        parent = parent.substr(0, parent.find_last_of('/'));
        unsigned parentMajor = 0;
        unsigned parentMinor = 0;
        if (std::sscanf(ReadFirstLine(parent + "/dev").c_str(), "%u:%u", &parentMajor,
                        &parentMinor) == 2) {
            chain.push_back(makedev(parentMajor, parentMinor));
        }
    }
    return chain;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

/// What a write into the source moves: an image file's size and times; for a block device
/// also the sectors written to it, as the kernel counts them.
struct TSourceMarks {
    bool Read = false;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};
    uint64_t SectorsWritten = 0;
};

bool SameMarks(const TSourceMarks& a, const TSourceMarks& b) {
    return a.Size == b.Size && SameTime(a.Modified, b.Modified) && SameTime(a.Changed, b.Changed) &&
           a.SectorsWritten == b.SectorsWritten;
}

/// The seventh field of the device's statistics: sectors written since it appeared.
uint64_t SectorsWrittenTo(dev_t device) {
    std::ifstream in("/sys/dev/block/" + BlockName(device) + "/stat");
    uint64_t field = 0;
    for (int i = 0; i < 7; ++i) {
        if (!(in >> field)) {
            return 0;
        }
    }
    return field;
}

/// The devices listed by their "dev" files in the subfolders of a sysfs folder that also
/// hold a file named marker ("partition"), or in all of them for an empty marker.
std::vector<dev_t> DevicesUnder(const std::string& folder, const std::string& marker) {
    std::vector<dev_t> devices;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string path = entry->path().string();
        unsigned deviceMajor = 0;
        unsigned deviceMinor = 0;
        if ((marker.empty() || ::access((path + "/" + marker).c_str(), F_OK) == 0) &&
            std::sscanf(ReadFirstLine(path + "/dev").c_str(), "%u:%u", &deviceMajor,
                        &deviceMinor) == 2) {
            devices.push_back(makedev(deviceMajor, deviceMinor));
        }
    }
    return devices;
}

/// Whether the kernel has a file system mounted from device, one of its partitions, or a
/// device stacked on either (device mapper, RAID): its write counters then move by
/// themselves and tell nothing about a probe.
bool InUseByMounts(dev_t device) {
    const std::string folder = "/sys/dev/block/" + BlockName(device);
    std::vector<dev_t> related = DevicesUnder(folder, "partition");
    related.push_back(device);
    for (size_t i = 0, count = related.size(); i < count; ++i) {
        for (const dev_t holder :
             DevicesUnder("/sys/dev/block/" + BlockName(related[i]) + "/holders", "")) {
            related.push_back(holder);
        }
    }
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        unsigned id = 0;
        unsigned parent = 0;
        unsigned mountedMajor = 0;
        unsigned mountedMinor = 0;
        if (std::sscanf(line.c_str(), "%u %u %u:%u", &id, &parent, &mountedMajor, &mountedMinor) ==
                4 &&
            std::find(related.begin(), related.end(), makedev(mountedMajor, mountedMinor)) !=
                related.end()) {
            return true;
        }
    }
    return false;
}

/// The marks of the source now. With counted, for a block device, its write counter too.
TSourceMarks MarksOf(const std::string& sourcePath, bool counted) {
    TSourceMarks marks;
    struct stat source {};
    if (::stat(sourcePath.c_str(), &source) != 0) {
        return marks;
    }
    if (S_ISBLK(source.st_mode) && counted) {
        // Writes through the device wait in its page cache, where the counter does not see
        // them; fsync flushes them, through a descriptor opened for reading too.
        const int device = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (device >= 0) {
            (void)::fsync(device);
            ::close(device);
        }
        marks.SectorsWritten = SectorsWrittenTo(source.st_rdev);
    }
    marks.Read = true;
    marks.Size = source.st_size;
    marks.Modified = source.st_mtim;
    marks.Changed = source.st_ctim;
    return marks;
}

/// File times come from a clock that moves on every few milliseconds: a write within the
/// tick of the source's last change would leave its times as they are. Waits, a few ticks at
/// most, until the clock has passed that change.
void WaitPastLastChange(const TSourceMarks& marks) {
    timespec tick{};
    if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        timespec now{};
        if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0 || Later(now, marks.Changed)) {
            return;
        }
        ::nanosleep(&tick, nullptr);
    }
}

/// A name no file of folder has yet: hidden, and unlike the probes of another run.
std::string ProbeName(unsigned attempt) {
    static std::atomic<uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mix = (static_cast<uint64_t>(::getpid()) << 32) ^ static_cast<uint64_t>(now.tv_nsec) ^
                   (counter.fetch_add(1) << 20) ^ attempt;
    // splitmix64's finaliser: every input bit moves every output bit.
    mix = (mix ^ (mix >> 30)) * 0xbf58476d1ce4e5b9ull;
    mix = (mix ^ (mix >> 27)) * 0x94d049bb133111ebull;
    mix ^= mix >> 31;
    std::string name = ".tw";
    for (int i = 0; i < 6; ++i) {
        name += "0123456789abcdefghijklmnopqrstuvwxyz"[mix % 36];
        mix /= 36;
    }
    return name;
}

/// Whether a file made in folder is written into the source, however the file system of
/// folder names its source: it makes an empty probe file there, flushes it and its folder,
/// and looks whether the source moved; the probe is removed again. On the disk being read
/// the probe itself writes: its folder entry, which removing it marks free again but may
/// leave in place, and whatever the driver marks on a first write (FAT's dirty flag). That
/// small write, undone as far as the driver undoes it, is accepted to rule out the many a
/// save would make. A folder that cannot take a file is not probed: nothing can be saved
/// there either.
bool WritesReachSource(const std::string& folder, const std::string& sourcePath) {
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return false;
    }
    if (::faccessat(directory, ".", W_OK, AT_EACCESS) != 0) {
        ::close(directory);
        return false;
    }
    // A write through a device node moves the node's times as it moves an image's; another
    // node of the same disk (a partition's) moves only the disk's counter.
    struct stat source {};
    const bool counted = ::stat(sourcePath.c_str(), &source) == 0 && S_ISBLK(source.st_mode) &&
                         !InUseByMounts(source.st_rdev);
    const TSourceMarks before = MarksOf(sourcePath, counted);
    if (!before.Read) {
        ::close(directory);
        return false;
    }
    WaitPastLastChange(before);
    std::string name;
    int probe = -1;
    for (unsigned attempt = 0; attempt < 8 && probe < 0; ++attempt) {
        name = ProbeName(attempt);
        probe = ::openat(directory, name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (probe < 0 && errno != EEXIST) {
            break;
        }
    }
    if (probe < 0) {
        ::close(directory);
        return false;
    }
    // Empty: on the source a probe with data would take a cluster, perhaps a lost file's.
    (void)::fsync(probe);
    ::close(probe);
    (void)::fsync(directory);
    const TSourceMarks after = MarksOf(sourcePath, counted);
    ::unlinkat(directory, name.c_str(), 0);
    (void)::fsync(directory);
    ::close(directory);
    return after.Read && !SameMarks(before, after);
}

} // namespace

std::string DestinationOnSource(const std::string& destination, const std::string& sourcePath) {
    struct stat source {};
    if (sourcePath.empty() || ::stat(sourcePath.c_str(), &source) != 0) {
        return {};
    }
    const std::string resolved = ResolvePath(destination);
    // A destination that does not exist yet is judged by its nearest existing folder.
    struct stat target {};
    std::string folder = resolved;
    while (!folder.empty() && ::stat(folder.c_str(), &target) != 0) {
        folder = folder.substr(0, folder.find_last_of('/'));
    }
    if (folder.empty() && ::stat("/", &target) != 0) {
        return {};
    }
    const TMount mount = MountOf(resolved);
    const std::string where = mount.MountPoint.empty() ? resolved : mount.MountPoint;
    for (const dev_t device : DeviceAndParent(target.st_dev)) {
        if (S_ISBLK(source.st_mode) && device == source.st_rdev) {
            return where + ", on " + sourcePath;
        }
        const std::string backing =
            ReadFirstLine("/sys/dev/block/" + BlockName(device) + "/loop/backing_file");
        struct stat backed {};
        if (!backing.empty() && ::stat(backing.c_str(), &backed) == 0 && SameFile(backed, source)) {
            return where + ", a loop device backed by " + sourcePath;
        }
    }
    // FUSE and other mounts that name their image or device as their source.
    struct stat mounted {};
    if (!mount.Source.empty() && ::stat(mount.Source.c_str(), &mounted) == 0 &&
        (SameFile(mounted, source) || (S_ISBLK(source.st_mode) && S_ISBLK(mounted.st_mode) &&
                                       mounted.st_rdev == source.st_rdev))) {
        return where + ", mounted from " + sourcePath;
    }
    // A FUSE program may name itself as the source ("fusefat"): the one check that does not
    // depend on names is a write. It is made last, where the others found nothing.
    if (WritesReachSource(folder.empty() ? "/" : folder, sourcePath)) {
        return where + ", a file system that writes into " + sourcePath;
    }
    return {};
}

} // namespace tw::platform
