#include "platform/output_files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tw::platform {

namespace {

/// How often Create tries another temporary name when one is taken.
constexpr int TemporaryNameTries = 100;

/// ".tarnwell-" and six random letters or digits: a name no one else picks by chance.
std::string TemporarySuffix() {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof Letters - 2);
    std::string suffix = ".tarnwell-";
    for (int i = 0; i < 6; ++i) {
        suffix += Letters[pick(random)];
    }
    return suffix;
}

/// ".<name><suffix>" in path's folder, the name cut at a character's start so that the
/// whole stays within the longest name a folder holds: the temporary file must lie in the
/// same folder, on the same file system, for the rename to replace the old name.
std::string TemporaryPathFor(const std::string& path, const std::string& suffix) {
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path.substr(nameStart);
    const size_t room = NAME_MAX - 1 - suffix.size();
    if (name.size() > room) {
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0u) == 0x80u) {
            --cut;
        }
        name.resize(cut);
    }
    return path.substr(0, nameStart) + "." + name + suffix;
}

int OpenNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

/// Writes all bytes to fd; false with errno set on a failed or short write.
bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            errno = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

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

size_t MaxPathBytes() {
    return PATH_MAX;
}

bool SetFileTimes(const std::string& path, int64_t modified, int64_t accessed) {
    struct timespec times[2]{};
    times[0].tv_sec = static_cast<time_t>(accessed);
    times[1].tv_sec = static_cast<time_t>(modified);
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, int& error) {
    int fd = -1;
    std::string temporary;
    for (int i = 0; i < TemporaryNameTries && fd < 0; ++i) {
        temporary = TemporaryPathFor(path, TemporarySuffix());
        fd = OpenNew(temporary);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        error = errno;
        return false;
    }
    // The rename must not reach the disk before the bytes do: a crash in between would leave
    // the new name on an empty file.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        error = errno;
        (void)::close(fd);
        (void)::unlink(temporary.c_str());
        return false;
    }
    if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        (void)::unlink(temporary.c_str());
        return false;
    }
    // The folder's entry for the new name goes to the disk as well; a failure here leaves
    // the file whole at its name all the same.
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        (void)::fsync(dir);
        (void)::close(dir);
    }
    error = 0;
    return true;
}

TOutputFile::~TOutputFile() {
    Abandon();
}

bool TOutputFile::Create(const std::string& path) {
    Abandon();
    m_Path = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Nothing there, or something no file may replace (O_EXCL refuses it, a link too).
        m_Fd = OpenNew(path);
        m_Error = m_Fd >= 0 ? 0 : errno;
    } else {
        // Writing through the old inode would change every hard link to it, outside the
        // destination too; removing it first would lose it if the save then fails.
        for (int i = 0; i < TemporaryNameTries && m_Fd < 0; ++i) {
            const std::string temporary = TemporaryPathFor(path, TemporarySuffix());
            m_Fd = OpenNew(temporary);
            m_Error = m_Fd >= 0 ? 0 : errno;
            if (m_Fd >= 0) {
                m_Temporary = temporary;
            } else if (m_Error != EEXIST) {
                break;
            }
        }
    }
    if (m_Fd < 0) {
        m_Path.clear();
    }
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

bool TOutputFile::Commit() {
    if (m_Fd < 0) {
        return false;
    }
    const int fd = std::exchange(m_Fd, -1);
    if (::close(fd) != 0) {
        m_Error = errno;
        Discard();
        return false;
    }
    if (!m_Temporary.empty() && ::rename(m_Temporary.c_str(), m_Path.c_str()) != 0) {
        m_Error = errno;
        Discard();
        return false;
    }
    m_Path.clear();
    m_Temporary.clear();
    return true;
}

void TOutputFile::Abandon() {
    if (m_Fd >= 0) {
        (void)::close(std::exchange(m_Fd, -1));
    }
    Discard();
}

void TOutputFile::Discard() {
    if (!m_Path.empty()) {
        // Only the file this object made is removed: the temporary one, or a new file.
        (void)::unlink(WritingPath().c_str());
    }
    m_Path.clear();
    m_Temporary.clear();
}

} // namespace tw::platform
