/*
 * Gives tests the real system. It provides a temporary folder removed with its contents, shell
 * commands with single-quoted arguments, whole-file reads and writes, and FNV-1a hashes. It also
 * reads the open flags of this process's descriptors for a path, makes images with mkfs.fat and
 * sfdisk, mounts with fusefat where possible, and offers a scope that starts sector access for a
 * test and ends it.
 */
#include "support/image_tools.h"

#include "diskio/sector_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace tw::test {

TTempDir::TTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarnwell-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside pattern's own buffer, so pattern then holds the created
    // folder's name.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_Path = pattern;
}

TTempDir::~TTempDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_Path, ec);
}

bool Run(const std::string& command) {
    // True only when the shell runs the command and it exits with status 0.
    return std::system(command.c_str()) == 0;
}

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // Closes the quoted run, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::vector<std::byte> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A path that cannot be opened yields an empty vector.
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::vector<std::byte>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void TFnv1a::Add(const std::byte* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Each byte is xored into the hash, and the result is multiplied by the 64-bit FNV prime.
        m_Hash = (m_Hash ^ std::to_integer<uint64_t>(bytes[i])) * 1099511628211ull;
    }
}

std::string TFnv1a::Text() const {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_Hash));
    return text;
}

uint64_t HashFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    TFnv1a hash;
    char buffer[65536];
    // The second test catches the last, partial block: read fails on it, yet gcount holds the
    // bytes it did read.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        hash.Add(reinterpret_cast<const std::byte*>(buffer), static_cast<size_t>(in.gcount()));
    }
    return hash.Value();
}

std::string HashText(const std::vector<std::byte>& bytes) {
    TFnv1a hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Text();
}

std::vector<long> OpenFlagsOf(const std::string& path) {
    std::vector<long> flags;
    // canonical resolves links so the path compares equal to the descriptor link targets; it
    // throws if the path does not exist.
    const auto target = std::filesystem::canonical(path);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto link = std::filesystem::read_symlink(fd.path(), ec);
        if (ec || link != target) {
            continue;
        }
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        std::string key;
        // fdinfo is read as key and value lines. Only the octal number after "flags:" is kept and
        // every other line is skipped whole, so each descriptor open on the path adds one entry.
        while (info >> key) {
            if (key == "flags:") {
                std::string octal;
                info >> octal;
                flags.push_back(std::stol(octal, nullptr, 8));
                break;
            }
            std::string value;
            std::getline(info, value);
        }
    }
    return flags;
}

bool MakeFloppyImage(const std::string& path, const std::string& label) {
    return Run("mkfs.fat -C -n " + Quote(label) + " " + Quote(path) + " 1440 >/dev/null 2>&1");
}

bool MakePartitionedImage(const std::string& path, unsigned sizeMiB, const std::string& script) {
    return Run("truncate -s " + std::to_string(sizeMiB) + "M " + Quote(path)) &&
           Run("printf %s " + Quote("label: dos\n" + script) + " | sfdisk -q " + Quote(path) +
               " >/dev/null 2>&1");
}

TFuseFatMount::TFuseFatMount(const std::string& image, std::string folder)
    : m_Folder(std::move(folder)) {
    // Without root, read-write access to /dev/fuse, or fusefat on the PATH, the constructor
    // returns without mounting anything.
    if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0 ||
        !Run("command -v fusefat >/dev/null 2>&1")) {
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(m_Folder, ec);
    // Mounted only when fusefat succeeds and the folder is then a mount point.
    m_Mounted =
        Run("fusefat -o rw+ " + Quote(image) + " " + Quote(m_Folder) + " >/dev/null 2>&1") &&
        Run("mountpoint -q " + Quote(m_Folder));
}

TFuseFatMount::~TFuseFatMount() {
    // A lazy unmount where a plain one finds the mount busy: the folder must be empty of the
    // image's files before it is removed.
    if (m_Mounted) {
        (void)Run("fusermount -u " + Quote(m_Folder) + " 2>/dev/null || fusermount -u -z " +
                  Quote(m_Folder) + " 2>/dev/null || umount -l " + Quote(m_Folder) +
                  " 2>/dev/null");
    }
}

TSessionScope::TSessionScope() {
    platform::ForgetSystemFamily();
    Session.SectorAccess.Start();
}

TSessionScope::TSessionScope(platform::TSystemFamily family) {
    platform::SetSystemFamily(family);
    Session.SectorAccess.Start();
}

TSessionScope::~TSessionScope() {
    // Ends sector access before forgetting the system family, the reverse of the constructors'
    // order.
    Session.SectorAccess.End();
    platform::ForgetSystemFamily();
}

void TSessionScope::AttachFile(const std::string& path, platform::TAttachAs as) {
    std::string error;
    // A failed attach throws with the device table's message, so the test stops at the step that
    // failed.
    if (!Session.DeviceTable.AttachPath(path, as, error)) {
        throw std::runtime_error(error);
    }
}

void TSessionScope::AttachSource(std::shared_ptr<platform::TByteSource> source,
                                 platform::TAttachAs as) {
    std::string error;
    if (!Session.DeviceTable.AttachMemory(std::move(source), as, error)) {
        throw std::runtime_error(error);
    }
}

} // namespace tw::test
