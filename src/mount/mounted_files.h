#pragma once

#include "fat/file_reader.h"
#include "platform/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tw::mount {

class TMountTree;
struct TMountNode;
struct TReadPlan;

/// The extended attributes of a mounted file: the first cluster its entry names, and for a
/// deleted or found file its grade as `ls --json` gives it.
constexpr const char* FirstClusterAttribute = "user.tarnwell.first_cluster";
constexpr const char* GradeAttribute = "user.tarnwell.grade";

/// What a file system over a mount tree answers, by path, in plain terms: the FUSE operations
/// hand each request on to it. Failures are errno values. Not thread-safe, as the core below
/// it is not: one request at a time.
class TMountedFiles {
public:
    /// Makes a report's text when it is first opened: the report of the drive at index, for
    /// the node's categories (see TMountTree::AddDrive).
    using TReportMaker = std::function<std::string(const TMountNode& report)>;

    TMountedFiles(TMountTree& tree, TReportMaker makeReport);

    struct TAttributes {
        bool Folder = false;
        /// Files: the bytes a save writes. A report not made yet tells 0, and is read to
        /// its end all the same (see Open).
        uint64_t Size = 0;
        /// Folders: how many folders they hold.
        uint64_t Subfolders = 0;
        int64_t Modified = 0;
        int64_t Accessed = 0;
    };

    /// 0, or ENOENT.
    int Stat(const std::string& path, TAttributes& attributes);
    /// The names in a folder, in the order a save makes them: 0, ENOENT or ENOTDIR.
    int List(const std::string& path, std::vector<std::string>& names);
    /// Opens a file for reading with a reader of its own: 0, ENOENT or EISDIR. A report is
    /// made now if it was not made before; made says the file is one whose size may have
    /// been told (as 0) before it was made, so that reads are to go to its end whatever
    /// size was told.
    int Open(const std::string& path, uint64_t& handle, bool& made);
    /// Up to out.size() bytes from offset of an open file: the count (0 at its end), or
    /// -EIO when a sector it needs cannot be read; the other files read on.
    int64_t Read(uint64_t handle, uint64_t offset, std::span<std::byte> out);

    /// A stretch of a read: Size bytes of the file that lie as they are at SourceByte of the
    /// open descriptor Source (the device's image file or block device, read-only), or,
    /// where Source is -1, the bytes read here.
    struct TPiece {
        int Source = -1;
        uint64_t SourceByte = 0;
        uint64_t Size = 0;
        std::vector<std::byte> Bytes;
    };
    /// As Read, up to size bytes from offset, in pieces: the runs that lie whole on the
    /// device's source are told by place, for the caller to hand on without copying them;
    /// the rest is read here. The count, or -EIO.
    int64_t ReadPieces(uint64_t handle, uint64_t offset, uint64_t size,
                       std::vector<TPiece>& pieces);
    void Close(uint64_t handle);
    /// An extended attribute's value: 0, ENOENT, or ENODATA for one the item does not have.
    int Attribute(const std::string& path, const std::string& name, std::string& value);
    /// The names of the extended attributes the item has: 0 or ENOENT.
    int AttributeNames(const std::string& path, std::vector<std::string>& names);

private:
    struct TOpenFile {
        TMountNode* Node = nullptr;
        fat::TFATFileReader Reader;
    };
    /// The node's read plan, made on first need.
    const TReadPlan& PlanOf(TMountNode& node);

    TMountTree& m_Tree;
    TReportMaker m_MakeReport;
    /// The descriptor of a device's source, opened read-only on first need; -1 when it
    /// cannot be.
    int SourceOf(const std::string& path);

    std::map<uint64_t, TOpenFile> m_Open;
    std::map<std::string, std::unique_ptr<platform::TFileSource>> m_Sources;
    uint64_t m_NextHandle = 1;
};

} // namespace tw::mount
