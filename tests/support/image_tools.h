#pragma once

#include "fat/session.h"
#include "platform/byte_source.h"
#include "platform/device_table.h"
#include "platform/system_family.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw::test {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    [[nodiscard]] const std::string& Path() const { return m_Path; }
    [[nodiscard]] std::string File(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

/// Runs a shell command of the test's own making; false when it exits nonzero.
bool Run(const std::string& command);
/// Single-quotes a path for the shell.
std::string Quote(const std::string& text);
/// FNV-1a, fed piece by piece.
class TFnv1a {
public:
    void Add(const std::byte* bytes, size_t count);
    [[nodiscard]] uint64_t Value() const { return m_Hash; }
    /// As 16 hexadecimal digits.
    [[nodiscard]] std::string Text() const;

private:
    uint64_t m_Hash = 1469598103934665603ull;
};

/// FNV-1a of a whole file.
uint64_t HashFile(const std::string& path);
/// FNV-1a of bytes, as 16 hexadecimal digits.
std::string HashText(const std::vector<std::byte>& bytes);
/// The open flags of every descriptor of this process that points at path.
std::vector<long> OpenFlagsOf(const std::string& path);
std::vector<std::byte> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<std::byte>& bytes);

/// A 1.44 MB FAT12 floppy image made by mkfs.fat.
bool MakeFloppyImage(const std::string& path, const std::string& label = "FLOPPY");
/// A partitioned disk image of sizeMiB made by sfdisk, with the given sfdisk script
/// (for example "start=2048, size=65536, type=c\n").
bool MakePartitionedImage(const std::string& path, unsigned sizeMiB, const std::string& script);

/// A FAT image mounted read-write by fusefat, which names itself as the mount's source, not
/// the image; unmounted again when it goes, before the folder that holds it is removed.
/// Mounted is false where that cannot be done: without root, /dev/fuse or fusefat.
class TFuseFatMount {
public:
    TFuseFatMount(const std::string& image, std::string folder);
    ~TFuseFatMount();
    TFuseFatMount(const TFuseFatMount&) = delete;
    TFuseFatMount& operator=(const TFuseFatMount&) = delete;
    [[nodiscard]] bool Mounted() const { return m_Mounted; }
    [[nodiscard]] const std::string& Folder() const { return m_Folder; }

private:
    std::string m_Folder;
    bool m_Mounted = false;
};

/// A fresh recovery session for a test. Made without a family, its devices read their
/// sources directly, as the program does; with one, through that family's emulated disk
/// services. The choice is forgotten afterwards.
class TSessionScope {
public:
    TSessionScope();
    explicit TSessionScope(platform::TSystemFamily family);
    ~TSessionScope();
    TSessionScope(const TSessionScope&) = delete;
    TSessionScope& operator=(const TSessionScope&) = delete;

    fat::TRecoverySession Session;

    /// Attach to the session's device table; a refusal throws.
    void AttachFile(const std::string& path, platform::TAttachAs as = platform::TAttachAs::aaAuto);
    void AttachSource(std::shared_ptr<platform::TByteSource> source,
                      platform::TAttachAs as = platform::TAttachAs::aaAuto);
};

} // namespace tw::test
