#include "platform/output_files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::platform {

TPathKind PathKind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return TPathKind::pkNone;
    }
    if (S_ISREG(st.st_mode)) {
        return TPathKind::pkFile;
    }
    if (S_ISDIR(st.st_mode)) {
        return TPathKind::pkDirectory;
    }
    return TPathKind::pkOther;
}

std::string ErrorText(int errorNumber) {
    std::string text = std::strerror(errorNumber);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

std::string WriteProblem(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        return ErrorText(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return "not a folder";
    }
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return ErrorText(errno);
    }
    return {};
}

bool CreateFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

size_t MaxPathBytes() {
    return PATH_MAX;
}

TOutputFile::~TOutputFile() {
    (void)Close();
}

bool TOutputFile::Create(const std::string& path) {
    (void)Close();
    // Replacing a file removes its name and makes a new file: writing through the old inode
    // would also change every hard link to it, outside the destination too.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) != 0) {
        m_Error = errno;
        return false;
    }
    m_Fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    m_Error = m_Fd >= 0 ? 0 : errno;
    return m_Fd >= 0;
}

bool TOutputFile::Write(std::span<const std::byte> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_Fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            m_Error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool TOutputFile::Close() {
    if (m_Fd < 0) {
        return true;
    }
    const int fd = m_Fd;
    m_Fd = -1;
    if (::close(fd) != 0) {
        m_Error = errno;
        return false;
    }
    return true;
}

} // namespace tw::platform
