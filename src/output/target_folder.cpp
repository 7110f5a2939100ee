/*
 * Carries out each step of a save on the machine's own file systems by passing it to the platform
 * functions. A failed CreateFolder or CreateFile keeps its error text in m_LastError, which
 * LastError gives back until the next failure. Saved files are written through TLocalFile, which
 * wraps a platform::TOutputFile.
 */
#include "output/target_folder.h"

#include "diskio/shared_helpers.h"
#include "platform/file_system_info.h"
#include "platform/output_files.h"
#include "platform/source_guard.h"

#include <cerrno>

namespace tw::output {

namespace {

// Fits a platform::TOutputFile to TTargetFile. Open is not part of the interface, so a file can
// only be started through TLocalTargetFolder::CreateFile.
class TLocalFile final : public TTargetFile {
public:
    bool Open(const std::string& path) { return m_File.Create(path); }
    bool Write(std::span<const std::byte> bytes) override { return m_File.Write(bytes); }
    bool Commit() override { return m_File.Commit(); }
    void Abandon() override { m_File.Abandon(); }
    [[nodiscard]] std::string Error() const override { return platform::ErrorText(m_File.Error()); }
    // The raw error number, so that CreateFile can store its text when Open fails.
    [[nodiscard]] int ErrorNumber() const { return m_File.Error(); }

private:
    platform::TOutputFile m_File;
};

} // namespace

platform::TPathKind TLocalTargetFolder::Kind(const std::string& path) {
    return platform::PathKind(path);
}

bool TLocalTargetFolder::CreateFolder(const std::string& path) {
    if (platform::CreateFolder(path)) {
        return true;
    }
    // errno is read straight after the failed call, before another call can overwrite it.
    m_LastError = platform::ErrorText(errno);
    return false;
}

std::string TLocalTargetFolder::WriteProblem(const std::string& folder) {
    return platform::WriteProblem(folder);
}

std::unique_ptr<TTargetFile> TLocalTargetFolder::CreateFile(const std::string& path) {
    auto file = std::make_unique<TLocalFile>();
    // When Open fails, the half-made TLocalFile is destroyed on return and the caller gets null.
    if (file->Open(path)) {
        return file;
    }
    // The text is stored before the file is destroyed, because the error number lives in the file
    // object.
    m_LastError = platform::ErrorText(file->ErrorNumber());
    return nullptr;
}

bool TLocalTargetFolder::SetTimes(const std::string& path, int64_t modified, int64_t accessed) {
    return platform::SetFileTimes(path, modified, accessed);
}

size_t TLocalTargetFolder::MaxPathBytes() {
    return platform::MaxPathBytes();
}

uint64_t TLocalTargetFolder::FreeBytes(const std::string& path) {
    return platform::FreeBytesAt(path);
}

bool TLocalTargetFolder::IsNetwork(const std::string& path) {
    return platform::IsNetworkFileSystem(path);
}

std::string TLocalTargetFolder::RootOf(const std::string& path) {
    return diskio::DriveRootOf(path);
}

std::string TLocalTargetFolder::OnSource(const std::string& path, const std::string& sourcePath) {
    return platform::DestinationOnSource(path, sourcePath);
}

} // namespace tw::output
