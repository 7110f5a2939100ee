/*
 * Wraps a write-only descriptor for the rescue image, keeping its own record of the file's length
 * and the errno of the last failed call. Open builds the object; Grow, WriteAt and Sync report
 * failure as false and leave the reason for ErrorText; the destructor closes the descriptor.
 */
#include "platform/image_file.h"

#include "platform/output_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::platform {

std::unique_ptr<TImageFile> TImageFile::Open(const std::string& path, std::string& error) {
    // No O_TRUNC: the bytes of an earlier run are what its map calls finished.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    // O_NOFOLLOW makes a symbolic link at the last component fail with ELOOP, which gets its own
    // message; any other errno goes through ErrorText.
    if (fd < 0) {
        error =
            errno == ELOOP ? "is a symbolic link, not a regular file" : platform::ErrorText(errno);
        return nullptr;
    }
    struct stat st {};
    // A folder or device that opened anyway is closed again before null is returned.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        (void)::close(fd);
        return nullptr;
    }
    std::unique_ptr<TImageFile> file(new TImageFile);
    file->m_Fd = fd;
    file->m_SizeBytes = static_cast<uint64_t>(st.st_size);
    return file;
}

TImageFile::~TImageFile() {
    if (m_Fd >= 0) {
        (void)::close(m_Fd);
    }
}

bool TImageFile::Grow(uint64_t sizeBytes) {
    // Grow only lengthens; a size at or below the current length succeeds without touching the
    // file.
    if (sizeBytes <= m_SizeBytes) {
        return true;
    }
    if (::ftruncate(m_Fd, static_cast<off_t>(sizeBytes)) != 0) {
        m_Error = errno;
        return false;
    }
    m_SizeBytes = sizeBytes;
    return true;
}

bool TImageFile::WriteAt(uint64_t offset, std::span<const std::byte> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(m_Fd, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        // Interrupted writes are retried and a short write continues where it stopped; a write of
        // zero bytes is recorded as ENOSPC, since errno says nothing then.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            m_Error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Writing past the end extends the tracked size as well.
    if (offset + bytes.size() > m_SizeBytes) {
        m_SizeBytes = offset + bytes.size();
    }
    return true;
}

bool TImageFile::Sync() {
    if (::fdatasync(m_Fd) != 0) {
        m_Error = errno;
        return false;
    }
    return true;
}

std::string TImageFile::ErrorText() const {
    return platform::ErrorText(m_Error);
}

} // namespace tw::platform
