/*
 * Holds a destination in memory: Files maps paths to bytes, Folders lists known folders, and
 * CreateFile hands out writers that append into Files under their writing path. Commit moves the
 * bytes to the final path, while Abandon (also run on destruction) erases them, so a replaced file
 * keeps its old bytes until Commit.
 */
#include "support/fake_target_folder.h"

namespace tw::test {

namespace {

class TFakeFile final : public output::TTargetFile {
public:
    /// writing is path itself for a new file, a temporary path for one that replaces it.
    TFakeFile(TFakeTargetFolder& folder, std::string path, std::string writing)
        : m_Folder(folder), m_Path(std::move(path)), m_Writing(std::move(writing)) {}
    ~TFakeFile() override { Abandon(); }
    bool Write(std::span<const std::byte> bytes) override {
        // Written counts every byte accepted across all files and is never lowered, so bytes of an
        // abandoned file still count toward FailWritesAfter. Example: with FailWritesAfter 100 and
        // Written 90, a 20-byte write fails and a 10-byte write succeeds.
        const uint64_t after = m_Folder.Written + bytes.size();
        // Capacity is checked first, against all bytes held, including an old file still waiting
        // to be replaced, so a full disk is reported ahead of an I/O failure.
        if (m_Folder.BytesHeld() + bytes.size() > m_Folder.Capacity) {
            m_Error = "no space left on device";
            return false;
        }
        if (m_Folder.FailWritesAfter && after > *m_Folder.FailWritesAfter) {
            m_Error = "input/output error";
            return false;
        }
        m_Folder.Written = after;
        auto& content = m_Folder.Files[m_Writing];
        content.insert(content.end(), bytes.begin(), bytes.end());
        return true;
    }
    bool Commit() override {
        // A second Commit, or a Commit after Abandon, returns false and moves nothing.
        if (m_Done) {
            return false;
        }
        m_Done = true;
        if (m_Writing != m_Path) {
            m_Folder.Files[m_Path] = std::move(m_Folder.Files[m_Writing]);
            m_Folder.Files.erase(m_Writing);
        }
        return true;
    }
    void Abandon() override {
        // After Commit the bytes belong to the final path and must stay.
        if (!m_Done) {
            m_Folder.Files.erase(m_Writing);
        }
        m_Done = true;
    }
    [[nodiscard]] std::string Error() const override { return m_Error; }

private:
    std::string m_Error;
    TFakeTargetFolder& m_Folder;
    std::string m_Path;
    std::string m_Writing;
    /// Committed or abandoned.
    bool m_Done = false;
};

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

/// Where a file that replaces the one at path is written until it is committed.
std::string TemporaryPathFor(const std::string& path) {
    const std::string parent = ParentOf(path);
    // Example: "/out/a.txt" is written as "/out/.a.txt.tarnwell-fake".
    return parent + "/." + path.substr(parent.size() + 1) + ".tarnwell-fake";
}

} // namespace

platform::TPathKind TFakeTargetFolder::Kind(const std::string& path) {
    if (Files.count(path) != 0) {
        return platform::TPathKind::pkFile;
    }
    return Folders.count(path) != 0 ? platform::TPathKind::pkDirectory
                                    : platform::TPathKind::pkNone;
}

bool TFakeTargetFolder::CreateFolder(const std::string& path) {
    const std::string parent = ParentOf(path);
    // Fails on an existing file or folder, on a parent that is not a known folder, or on a refused
    // last component.
    if (Kind(path) != platform::TPathKind::pkNone || Folders.count(parent) == 0 ||
        RefusedNames.count(path.substr(parent.size() + 1)) != 0) {
        return false;
    }
    Folders.insert(path);
    return true;
}

std::unique_ptr<output::TTargetFile> TFakeTargetFolder::CreateFile(const std::string& path) {
    const std::string parent = ParentOf(path);
    if (Folders.count(parent) == 0 || Folders.count(path) != 0 ||
        RefusedNames.count(path.substr(parent.size() + 1)) != 0) {
        return nullptr;
    }
    // An existing file is not touched yet: the new bytes go to the temporary path and replace it
    // at Commit. An existing folder at path refuses the file.
    const std::string writing = Files.count(path) != 0 ? TemporaryPathFor(path) : path;
    // Opens the writing path empty, so it counts as a file of zero bytes before the first write.
    Files[writing].clear();
    return std::make_unique<TFakeFile>(*this, path, writing);
}

bool TFakeTargetFolder::SetTimes(const std::string& path, int64_t modified, int64_t accessed) {
    if (Kind(path) == platform::TPathKind::pkNone) {
        return false;
    }
    TimesSet.push_back(TTimes{path, modified, accessed});
    return true;
}

uint64_t TFakeTargetFolder::FreeBytes(const std::string&) {
    const uint64_t held = BytesHeld();
    // Clamps at zero because a test can set Capacity below the bytes already held.
    return held >= Capacity ? 0 : Capacity - held;
}

uint64_t TFakeTargetFolder::BytesHeld() const {
    uint64_t held = 0;
    for (const auto& [path, bytes] : Files) {
        held += bytes.size();
    }
    return held;
}

} // namespace tw::test
