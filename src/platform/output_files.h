#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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
/// Removes a file (never a folder).
bool RemoveFile(const std::string& path);
/// The longest path the machine accepts.
size_t MaxPathBytes();

/// A file written by saving: created or truncated, never through a symbolic link.
class TOutputFile {
public:
    TOutputFile() = default;
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    /// Creates path; an existing regular file there is removed first (never truncated, so a
    /// hard link to it elsewhere keeps its bytes).
    bool Create(const std::string& path);
    /// Writes all bytes; false on a short or failed write.
    bool Write(std::span<const std::byte> bytes);
    bool Close();
    [[nodiscard]] bool IsOpen() const { return m_Fd >= 0; }
    /// The errno of the last failed Create, Write or Close.
    [[nodiscard]] int Error() const { return m_Error; }

private:
    int m_Fd = -1;
    int m_Error = 0;
};

} // namespace tw::platform
