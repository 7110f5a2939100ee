#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tw::platform {

/// What a path names, without following a symbolic link at its end.
enum class TPathKind : uint8_t { pkNone, pkFile, pkDirectory, pkOther };
TPathKind PathKind(const std::string& path);

/// The reason of a failed call, as people read it: "no space left on device",
/// "read-only file system", "permission denied".
std::string ErrorText(int errorNumber);

/// Creates one folder (mode 0755). True when it was created; errno tells why not.
bool CreateFolder(const std::string& path);
/// Why files cannot be created in folder (read-only file system, permission denied, not a
/// folder); empty when they can.
std::string WriteProblem(const std::string& folder);
/// The longest path the machine accepts.
size_t MaxPathBytes();
/// Sets what path names (a file or a folder, never a symbolic link's target) to have been
/// last modified and last read at these times, in seconds since 1970.
bool SetFileTimes(const std::string& path, int64_t modified, int64_t accessed);

/// Puts bytes at path in one step: they go into a temporary file beside it, which is flushed to
/// the disk and then renamed over path. Whoever reads path, after a crash too, finds the old
/// file or the new one whole, never a part of either. False with errno in error when the
/// bytes could not be written; path then holds what it held before.
bool ReplaceFile(const std::string& path, std::string_view bytes, int& error);

/// A file written by saving, never through a symbolic link. A new file is made at its path.
/// An existing regular file is replaced only once its successor is whole: the bytes go into
/// a temporary file beside it, which takes the name at Commit. Until then the old file stays
/// as it was, and a hard link to it elsewhere keeps its bytes for good, since the rename
/// replaces the name, not the file.
class TOutputFile {
public:
    TOutputFile() = default;
    /// A file neither committed nor abandoned is abandoned: it was never finished.
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    /// Starts the file for path: at path itself when nothing is there, in a temporary file
    /// beside it when a regular file is. Anything else there (a folder, a link) is refused.
    bool Create(const std::string& path);
    /// Writes all bytes; false on a short or failed write.
    bool Write(std::span<const std::byte> bytes);
    /// Closes the file and gives it its path, in place of the file that was there. False
    /// when the close or the rename fails; the path then holds what it held before.
    bool Commit();
    /// Closes and removes what was written; the path holds what it held before.
    void Abandon();
    [[nodiscard]] bool IsOpen() const { return m_Fd >= 0; }
    /// Where the bytes go until Commit: the temporary file, or the path itself.
    [[nodiscard]] const std::string& WritingPath() const {
        return m_Temporary.empty() ? m_Path : m_Temporary;
    }
    /// The errno of the last failed Create, Write or Commit.
    [[nodiscard]] int Error() const { return m_Error; }

private:
    /// Removes the file being written, once it is closed.
    void Discard();

    int m_Fd = -1;
    int m_Error = 0;
    std::string m_Path;
    /// Empty when the file is written at its path.
    std::string m_Temporary;
};

} // namespace tw::platform
