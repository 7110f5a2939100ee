#pragma once

#include "output/target_folder.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tw::test {

/// A destination in memory that can run full, fail writes and refuse files: the disk
/// troubles no test machine has on demand. Paths are kept as saving gives them. A file that
/// replaces another is written under a temporary name beside it (".NAME.tarnwell-fake")
/// and takes the name at Commit, as on a real disk.
class TFakeTargetFolder final : public output::TTargetFolder {
public:
    /// One SetTimes call.
    struct TTimes {
        std::string Path;
        int64_t Modified = 0;
        int64_t Accessed = 0;
        bool operator==(const TTimes&) const = default;
    };

    /// Bytes the files may hold in all; writes past it fail as on a full disk.
    uint64_t Capacity = UINT64_MAX;
    /// The write that would bring the bytes written (in all) past this fails, as an I/O
    /// error would.
    std::optional<uint64_t> FailWritesAfter;
    /// File and folder names (the last path component) that cannot be created.
    std::set<std::string> RefusedNames;
    bool Network = false;
    /// What WriteProblem answers for every folder ("read-only file system").
    std::string Unwritable;
    /// What OnSource answers for every path: the destination lies on the disk being read.
    std::string SourceMount;

    std::map<std::string, std::vector<std::byte>> Files;
    std::set<std::string> Folders;
    uint64_t Written = 0;
    /// Every SetTimes call, in order.
    std::vector<TTimes> TimesSet;

    explicit TFakeTargetFolder(std::string root) { Folders.insert(std::move(root)); }

    [[nodiscard]] platform::TPathKind Kind(const std::string& path) override;
    bool CreateFolder(const std::string& path) override;
    [[nodiscard]] std::string LastError() const override { return "permission denied"; }
    [[nodiscard]] std::string WriteProblem(const std::string&) override { return Unwritable; }
    [[nodiscard]] std::unique_ptr<output::TTargetFile> CreateFile(const std::string& path) override;
    bool SetTimes(const std::string& path, int64_t modified, int64_t accessed) override;
    [[nodiscard]] size_t MaxPathBytes() override { return 4096; }
    [[nodiscard]] uint64_t FreeBytes(const std::string& path) override;
    [[nodiscard]] bool IsNetwork(const std::string&) override { return Network; }
    [[nodiscard]] std::string RootOf(const std::string&) override { return "/fake"; }
    [[nodiscard]] std::string OnSource(const std::string&, const std::string&) override {
        return SourceMount;
    }

    [[nodiscard]] uint64_t BytesHeld() const;
};

} // namespace tw::test
