#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tw::platform {

/// The file a rescue copy writes a disk's sectors into. It is opened without truncation, so a
/// copy taken up again keeps what it copied, and only as a regular file reached by its own
/// name (not a link, a folder or a device). The program reads no source through it: the disk
/// being copied is opened by TFileSource alone, read-only.
class TImageFile {
public:
    /// Opens path for writing, making an empty file when nothing is there. Null with the
    /// reason in error ("is not a regular file", "permission denied") otherwise.
    static std::unique_ptr<TImageFile> Open(const std::string& path, std::string& error);
    ~TImageFile();
    TImageFile(const TImageFile&) = delete;
    TImageFile& operator=(const TImageFile&) = delete;

    [[nodiscard]] uint64_t SizeBytes() const { return m_SizeBytes; }
    /// Makes the file sizeBytes long when it is shorter. What was never written reads as
    /// zeros, and takes no room where the file system keeps holes.
    [[nodiscard]] bool Grow(uint64_t sizeBytes);
    /// Writes all of bytes at offset; false on a failed or short write.
    [[nodiscard]] bool WriteAt(uint64_t offset, std::span<const std::byte> bytes);
    /// Flushes what was written to the disk.
    [[nodiscard]] bool Sync();
    /// The reason of the last failure, as people read it ("no space left on device").
    [[nodiscard]] std::string ErrorText() const;

private:
    TImageFile() = default;
    int m_Fd = -1;
    int m_Error = 0;
    uint64_t m_SizeBytes = 0;
};

} // namespace tw::platform
