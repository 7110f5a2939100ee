#pragma once

#include "fat/file_reader.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tw::fat {
class TFATdrive;
class TFATFile;
} // namespace tw::fat

namespace tw::mount {

/// What a mounted path is.
enum class TNodeKind : uint8_t {
    nkFolder,
    /// A file of a drive, read as saving reads it.
    nkFile,
    /// A drive's report.csv, made when it is first opened.
    nkReport,
};

/// How a mounted file is read, worked out on its first lookup: the reader as saving prepares
/// it, and the bytes a save writes (up to where its clusters run out).
struct TReadPlan {
    fat::TFATFileReader Reader;
    uint64_t Bytes = 0;
};

/// One folder or file of a mount, where saving its category would put it.
struct TMountNode {
    /// From the mount's root, as the file system is asked for it: "/", "/0",
    /// "/0/Deleted/_EADME.TXT".
    std::string Path;
    /// The last component of Path (empty for the root).
    std::string Name;
    TNodeKind Kind = TNodeKind::nkFolder;
    /// Folders: their items, in the order a save makes them.
    std::vector<TMountNode*> Children;
    /// Seconds since 1970: the entry's times as a save gives them, or the mount's start for
    /// what has no date of its own.
    int64_t Modified = 0;
    int64_t Accessed = 0;
    /// Files and reports: the drive; files: the file, kept loaded in its folder, and the FAT
    /// choice a save of its category reads it with.
    fat::TFATdrive* Drive = nullptr;
    fat::TFATFile* File = nullptr;
    uint8_t FATChoice = 0;
    /// Files: made on first need.
    std::optional<TReadPlan> Plan;
    /// Files: the grade text, once asked for (reading a file to grade it is not repeated).
    std::optional<std::string> Grade;
    /// Reports: the drive's index and, once made, the report's text.
    int DriveIndex = -1;
    std::optional<std::string> Text;

    [[nodiscard]] bool IsFolder() const { return Kind == TNodeKind::nkFolder; }
};

/// The folders and files of a mount: under the root one folder per drive, named by its index
/// in the drive list, and in it the drive's categories as a save of each category into that
/// folder makes them, with the same names (hostile ones made safe, repeated ones numbered,
/// the deleted character in place of a lost first one), the same folders, the same files
/// (none for a file that starts outside its volume) and the same times. The drive's folders
/// stay loaded for the life of the tree, which holds their files.
class TMountTree {
public:
    /// now: the time a save would give what has no date of its own (seconds since 1970).
    explicit TMountTree(int64_t now);
    TMountTree(const TMountTree&) = delete;
    TMountTree& operator=(const TMountTree&) = delete;

    /// Adds the folder of drive index under the root ("/0"), with its report when report is
    /// set; the categories go into it with AddCategory.
    TMountNode& AddDrive(int index, fat::TFATdrive& drive, bool report);
    /// Adds category ("Deleted", "Lost" or "Root") of drive into driveFolder, walked as a
    /// save of the category walks it, read with the FAT choice that save preselects. The
    /// front end prepares the category first as it does for a save ("Deleted"'s folders, a
    /// lost-data search for "Lost"). Nothing for a category the drive does not have.
    void AddCategory(TMountNode& driveFolder, fat::TFATdrive& drive, const std::string& category);

    /// The node at path, or null.
    [[nodiscard]] TMountNode* Find(const std::string& path);
    [[nodiscard]] TMountNode& Root() { return m_Nodes.front(); }
    /// The time of what has no date of its own.
    [[nodiscard]] int64_t Now() const { return m_Now; }

    /// Adds a node under parent (a folder) at path, which nothing holds yet.
    TMountNode& Add(TMountNode& parent, const std::string& path, TNodeKind kind);

private:
    int64_t m_Now;
    /// A deque keeps every node where it is: folders and the index point at them.
    std::deque<TMountNode> m_Nodes;
    std::unordered_map<std::string, TMountNode*> m_ByPath;
};

} // namespace tw::mount
