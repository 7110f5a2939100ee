// The first rule of recovery: never save onto the disk being recovered. Saved files would
// take the very clusters the lost data still occupies.
#include "platform/source_guard.h"

#include "platform/file_system_info.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/statfs.h>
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

/// The open file a descriptor of another process names may be written through: the access
/// mode in its fdinfo ("flags:\t0100002") is not read-only.
bool OpenForWriting(const std::string& fdinfo) {
    std::ifstream in(fdinfo);
    std::string key;
    while (in >> key) {
        if (key == "flags:") {
            std::string octal;
            in >> octal;
            const unsigned long flags = std::strtoul(octal.c_str(), nullptr, 8);
            return (flags & O_ACCMODE) != O_RDONLY;
        }
        std::getline(in, key);
    }
    return false;
}

/// The open file is the source, or a partition of it, or a loop device over it.
bool ReachesSource(const struct stat& open, const struct stat& source) {
    if (S_ISREG(open.st_mode)) {
        return SameFile(open, source);
    }
    if (!S_ISBLK(open.st_mode)) {
        return false;
    }
    for (const dev_t device : DeviceAndParent(open.st_rdev)) {
        if (S_ISBLK(source.st_mode) && device == source.st_rdev) {
            return true;
        }
        const std::string backing =
            ReadFirstLine("/sys/dev/block/" + BlockName(device) + "/loop/backing_file");
        struct stat backed {};
        if (!backing.empty() && ::stat(backing.c_str(), &backed) == 0 && SameFile(backed, source)) {
            return true;
        }
    }
    return false;
}

/// A program that serves FUSE file systems (it holds /dev/fuse open) and holds the source
/// open for writing: what is saved into its mount may land in the source. Found without a
/// write of our own: a probe file would take a folder entry of the source, and a FAT driver
/// in user space may give it the slot of a deleted file that is still to be recovered.
/// Empty when there is none, or when other processes cannot be looked into (no permission).
std::string FuseWriterOf(const struct stat& source) {
    std::error_code error;
    for (std::filesystem::directory_iterator process("/proc", error), end; !error && process != end;
         process.increment(error)) {
        const std::string pid = process->path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string base = process->path().string();
        bool servesFuse = false;
        bool writesSource = false;
        std::error_code fdError;
        for (std::filesystem::directory_iterator fd(base + "/fd", fdError), fdEnd;
             !fdError && fd != fdEnd; fd.increment(fdError)) {
            struct stat open {};
            if (::stat(fd->path().c_str(), &open) != 0) {
                continue;
            }
            if (S_ISCHR(open.st_mode) && open.st_rdev == makedev(10, 229)) {
                servesFuse = true; // /dev/fuse
            } else if (!writesSource && ReachesSource(open, source) &&
                       OpenForWriting(base + "/fdinfo/" + fd->path().filename().string())) {
                writesSource = true;
            }
        }
        if (servesFuse && writesSource) {
            return ReadFirstLine(base + "/comm");
        }
    }
    return {};
}

/// The folder's file system is served by a program in user space (FUSE).
bool OnFuse(const std::string& folder) {
    struct statfs info {};
    constexpr decltype(info.f_type) FuseMagic = 0x65735546;
    return ::statfs(folder.c_str(), &info) == 0 && info.f_type == FuseMagic;
}

/// The file a loop device (or a partition of one) reads and writes: empty for other devices.
std::string LoopBackingOf(dev_t device) {
    for (const dev_t each : DeviceAndParent(device)) {
        std::string backing =
            ReadFirstLine("/sys/dev/block/" + BlockName(each) + "/loop/backing_file");
        if (!backing.empty()) {
            return backing;
        }
    }
    return {};
}

} // namespace

std::string FileOnSource(const std::string& path, const std::string& sourcePath) {
    struct stat source {};
    if (sourcePath.empty() || ::stat(sourcePath.c_str(), &source) != 0) {
        return {};
    }
    struct stat file {};
    if (::stat(path.c_str(), &file) == 0) {
        if (SameFile(file, source) || ReachesSource(file, source)) {
            return path + ", the source itself";
        }
        // Writing the file behind a loop device writes the device.
        struct stat backed {};
        if (S_ISBLK(source.st_mode) && S_ISREG(file.st_mode)) {
            if (const std::string backing = LoopBackingOf(source.st_rdev);
                !backing.empty() && ::stat(backing.c_str(), &backed) == 0 &&
                SameFile(backed, file)) {
                return path + ", the file behind " + sourcePath;
            }
        }
    }
    return DestinationOnSource(path, sourcePath);
}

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
    // A FUSE program may name itself as the source ("fusefat"): what tells is the program
    // behind the mount holding the source open for writing.
    if (OnFuse(folder.empty() ? "/" : folder)) {
        if (const std::string program = FuseWriterOf(source); !program.empty()) {
            return where + ", a file system that writes into " + sourcePath;
        }
    }
    return {};
}

} // namespace tw::platform
