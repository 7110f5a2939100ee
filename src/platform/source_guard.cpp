// The first rule of recovery: never save onto the disk being recovered. Saved files would
// take the very clusters the lost data still occupies.
#include "platform/source_guard.h"

#include "platform/file_system_info.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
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
    return {};
}

} // namespace tw::platform
