/*
 * Opens image files and block devices read-only and reads bytes from them, or from a buffer held
 * in memory. SourceProblem runs on a path first and turns stat, access and open failures into a
 * short phrase. TFileSource::Open then keeps only regular files and block devices, and records
 * their size and, for a device, the kernel's sector size. Each ReadAt either fills the whole span
 * or returns an ErrorCode, and ErrnoToCode folds errno values into those codes.
 */
#include "platform/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::platform {

namespace {
// Any errno not listed here becomes ReadFault, and EIO is reported as Crc.
uint32_t ErrnoToCode(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
        return ErrorCode::FileNotFound;
    case EACCES:
    case EPERM:
        return ErrorCode::AccessDenied;
    case ENOMEDIUM:
        return ErrorCode::NotReady;
    case EIO:
        return ErrorCode::Crc;
    default:
        return ErrorCode::ReadFault;
    }
}
} // namespace

std::string SourceProblem(const std::string& path) {
    // Said in the words of the user's mistake, before any sector is asked for: a read that
    // fails later would only show as a sector error.
    static const std::string PermissionDenied =
        "cannot be read: permission denied: run with permission to read disks";
    // stat follows symbolic links, so a link to a device is judged by the device it names.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? "does not exist"
               : errno == EACCES                   ? PermissionDenied
                                 : std::string("cannot be read: ") + std::strerror(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return "is a folder, not a disk image";
    }
    if (S_ISFIFO(st.st_mode)) {
        return "is a pipe, not a disk image";
    }
    if (S_ISSOCK(st.st_mode)) {
        return "is a socket, not a disk image";
    }
    if (S_ISCHR(st.st_mode)) {
        return "is a character device, not a disk";
    }
    if (S_ISREG(st.st_mode) && st.st_size == 0) {
        return "is empty";
    }
    // Example: a 100-byte file gives "is empty: its 100 bytes do not make one sector of 512".
    if (S_ISREG(st.st_mode) && st.st_size < static_cast<off_t>(MinSourceBytes)) {
        return "is empty: its " + std::to_string(st.st_size) + " bytes do not make one sector of " +
               std::to_string(MinSourceBytes);
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return PermissionDenied;
    }
    // The access test trusts the mode bits; opening also meets what they do not show
    // (a device without its medium, a file even root may not read).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == EACCES || errno == EPERM ? PermissionDenied
               : errno == ENOMEDIUM              ? std::string("holds no medium")
                                    : std::string("cannot be read: ") + std::strerror(errno);
    }
    uint64_t bytes = 0;
    // Only a size the kernel reports as zero counts as empty; if the ioctl fails, the device is
    // not counted as empty.
    const bool emptyDevice =
        S_ISBLK(st.st_mode) && ::ioctl(fd, BLKGETSIZE64, &bytes) == 0 && bytes == 0;
    ::close(fd);
    return emptyDevice ? "is empty" : std::string();
}

std::unique_ptr<TFileSource> TFileSource::Open(const std::string& path, uint32_t& error) {
    // Non-blocking, so that a pipe named in place of an image never blocks the open; only
    // regular files and block devices are kept.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = ErrnoToCode(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = ErrnoToCode(errno);
        ::close(fd);
        return nullptr;
    }
    // The descriptor is stored before the type check, so the early return for other file types
    // closes it through the destructor.
    std::unique_ptr<TFileSource> source(new TFileSource());
    source->m_Fd = fd;
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (S_ISBLK(st.st_mode)) {
        source->m_IsBlockDevice = true;
        uint64_t bytes = 0;
        // If either ioctl fails, the size stays 0 and the sector size stays 512.
        if (::ioctl(fd, BLKGETSIZE64, &bytes) == 0) {
            source->m_SizeBytes = bytes;
        }
        int sectorBytes = 0;
        if (::ioctl(fd, BLKSSZGET, &sectorBytes) == 0 && sectorBytes > 0) {
            source->m_KernelSectorBytes = static_cast<uint32_t>(sectorBytes);
        }
    } else if (S_ISREG(st.st_mode)) {
        source->m_SizeBytes = static_cast<uint64_t>(st.st_size);
    } else {
        // Character devices, pipes, sockets and folders end here with InvalidFunction.
        error = ErrorCode::InvalidFunction;
        return nullptr;
    }
    error = ErrorCode::Success;
    return source;
}

TFileSource::~TFileSource() {
    if (m_Fd >= 0) {
        ::close(m_Fd);
    }
}

uint32_t TFileSource::ReadAt(uint64_t offset, std::span<std::byte> out) {
    size_t done = 0;
    // pread may return fewer bytes than asked for, so the loop continues from offset + done until
    // the span is full.
    while (done < out.size()) {
        ssize_t got =
            ::pread(m_Fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ErrnoToCode(errno);
        }
        // Zero bytes means the end of the file came before the span was full; the bytes already
        // read stay in out.
        if (got == 0) {
            return ErrorCode::SectorNotFound;
        }
        done += static_cast<size_t>(got);
    }
    return ErrorCode::Success;
}

uint32_t TMemorySource::ReadAt(uint64_t offset, std::span<std::byte> out) {
    // An offset at or past the end copies nothing.
    if (offset >= m_Bytes.size()) {
        return ErrorCode::SectorNotFound;
    }
    const uint64_t available = m_Bytes.size() - offset;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(available, out.size()));
    std::memcpy(out.data(), m_Bytes.data() + offset, n);
    // Example: with 1024 bytes held, offset 768 and a 512-byte span, 256 bytes are copied and
    // SectorNotFound is returned.
    return n == out.size() ? ErrorCode::Success : ErrorCode::SectorNotFound;
}

} // namespace tw::platform
