#pragma once

#include "platform/output_files.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tw::output {

/// One file being written by a save. A file that is destroyed before Commit is abandoned:
/// it was never finished.
class TTargetFile {
public:
    virtual ~TTargetFile() = default;
    /// Writes all bytes; false on a short or failed write (a full disk, an I/O error).
    virtual bool Write(std::span<const std::byte> bytes) = 0;
    /// Closes the file and puts it at its path, in place of the file that was there. False
    /// when that fails; the path then holds what it held before.
    virtual bool Commit() = 0;
    /// Drops what was written: the path holds what it held before, the old file or nothing.
    virtual void Abandon() = 0;
    /// Why the last Write or Commit failed ("no space left on device").
    [[nodiscard]] virtual std::string Error() const = 0;
};

/// Where a save writes: the folder the user chose and everything below it. Every file-system
/// operation of saving goes through it, so that a test can make the disk run full or a write
/// fail.
class TTargetFolder {
public:
    virtual ~TTargetFolder() = default;
    /// What a path names, without following a symbolic link at its end.
    [[nodiscard]] virtual platform::TPathKind Kind(const std::string& path) = 0;
    /// Creates one folder; true when it was created.
    virtual bool CreateFolder(const std::string& path) = 0;
    /// Why the last CreateFolder or CreateFile failed ("permission denied").
    [[nodiscard]] virtual std::string LastError() const = 0;
    /// Why no file can be saved into folder at all ("read-only file system"); empty when
    /// files can be.
    [[nodiscard]] virtual std::string WriteProblem(const std::string& folder) = 0;
    /// Starts a file for path, never through a link. A regular file there is never written
    /// through: it stays as it was until Commit puts the new file in its place, and stays
    /// for good when the new one is abandoned. Null when that fails.
    [[nodiscard]] virtual std::unique_ptr<TTargetFile> CreateFile(const std::string& path) = 0;
    /// Sets a saved file's or folder's modified and accessed times, in seconds since 1970,
    /// never through a link. False when the destination keeps no such times.
    virtual bool SetTimes(const std::string& path, int64_t modified, int64_t accessed) = 0;
    /// The longest path the destination accepts.
    [[nodiscard]] virtual size_t MaxPathBytes() = 0;
    /// Bytes free to this process where path lies; 0 when that cannot be told.
    [[nodiscard]] virtual uint64_t FreeBytes(const std::string& path) = 0;
    /// A network file system, whose free space is not tested.
    [[nodiscard]] virtual bool IsNetwork(const std::string& path) = 0;
    /// The mount point that holds path, for messages.
    [[nodiscard]] virtual std::string RootOf(const std::string& path) = 0;
    /// Where path lies on the disk whose image or block device is sourcePath (a description
    /// of the mount), or empty when it lies elsewhere (platform::DestinationOnSource).
    [[nodiscard]] virtual std::string OnSource(const std::string& path,
                                               const std::string& sourcePath) = 0;
};

/// The machine's own file systems.
class TLocalTargetFolder final : public TTargetFolder {
public:
    [[nodiscard]] platform::TPathKind Kind(const std::string& path) override;
    bool CreateFolder(const std::string& path) override;
    [[nodiscard]] std::string LastError() const override { return m_LastError; }
    [[nodiscard]] std::string WriteProblem(const std::string& folder) override;
    [[nodiscard]] std::unique_ptr<TTargetFile> CreateFile(const std::string& path) override;
    bool SetTimes(const std::string& path, int64_t modified, int64_t accessed) override;
    [[nodiscard]] size_t MaxPathBytes() override;
    [[nodiscard]] uint64_t FreeBytes(const std::string& path) override;
    [[nodiscard]] bool IsNetwork(const std::string& path) override;
    [[nodiscard]] std::string RootOf(const std::string& path) override;
    [[nodiscard]] std::string OnSource(const std::string& path,
                                       const std::string& sourcePath) override;

private:
    std::string m_LastError;
};

} // namespace tw::output
