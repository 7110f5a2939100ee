// The answers of a mounted file system: attributes, listings, reads through the core's file
// reader, and the extended attributes.
#include "mount/mounted_files.h"

#include "devices/device.h"
#include "fat/fat_choice.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "mount/mount_tree.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace tw::mount {

TMountedFiles::TMountedFiles(TMountTree& tree, TReportMaker makeReport)
    : m_Tree(tree), m_MakeReport(std::move(makeReport)) {}

// Built once per node and cached in node.Plan, so later Stat, Open, Read and grading calls reuse
// the same reader and size.
const TReadPlan& TMountedFiles::PlanOf(TMountNode& node) {
    if (!node.Plan) {
        // As saving prepares its reader; the size is where a save stops writing.
        fat::TFATdrive& drive = *node.Drive;
        const fat::TFATFile& file = *node.File;
        TReadPlan plan;
        drive.InitReader(plan.Reader, file.FirstCluster, file.Size);
        drive.PrepareRead(plan.Reader, file, node.FATChoice);
        // An empty file holds nothing, whatever its first cluster. Otherwise the size is what the
        // cluster chain holds under the chosen FAT, which can be less than file.Size when the
        // chain runs out early.
        plan.Bytes = file.Size == 0 ? 0 : drive.HeldBytes(plan.Reader, node.FATChoice);
        node.Plan = plan;
    }
    return *node.Plan;
}

// Returns 0 or a positive errno value.
int TMountedFiles::Stat(const std::string& path, TAttributes& attributes) {
    TMountNode* node = m_Tree.Find(path);
    if (node == nullptr) {
        return ENOENT;
    }
    attributes = TAttributes{};
    attributes.Folder = node->IsFolder();
    attributes.Modified = node->Modified;
    attributes.Accessed = node->Accessed;
    if (node->Kind == TNodeKind::nkFile) {
        // A file's size is the plan's held bytes rather than the entry's size, so a Stat on a file
        // already builds its plan.
        attributes.Size = PlanOf(*node).Bytes;
    } else if (node->Kind == TNodeKind::nkReport) {
        // A report not yet opened has no text and shows size 0; its real size appears only once
        // Open has made it.
        attributes.Size = node->Text ? node->Text->size() : 0;
    } else {
        attributes.Subfolders = static_cast<uint64_t>(
            std::count_if(node->Children.begin(), node->Children.end(),
                          [](const TMountNode* child) { return child->IsFolder(); }));
    }
    return 0;
}

// Names come in Children order, which is the order the save makes them.
int TMountedFiles::List(const std::string& path, std::vector<std::string>& names) {
    TMountNode* node = m_Tree.Find(path);
    if (node == nullptr) {
        return ENOENT;
    }
    if (!node->IsFolder()) {
        return ENOTDIR;
    }
    names.clear();
    names.reserve(node->Children.size());
    for (const TMountNode* child : node->Children) {
        names.push_back(child->Name);
    }
    return 0;
}

// A new handle for each open, each reading through its own open.Reader, which starts from the
// plan's reader; made tells the caller the opened node is a report.
int TMountedFiles::Open(const std::string& path, uint64_t& handle, bool& made) {
    TMountNode* node = m_Tree.Find(path);
    if (node == nullptr) {
        return ENOENT;
    }
    if (node->IsFolder()) {
        return EISDIR;
    }
    TOpenFile open;
    open.Node = node;
    made = node->Kind == TNodeKind::nkReport;
    if (!made) {
        open.Reader = PlanOf(*node).Reader;
    } else if (!node->Text) {
        // The report is made on its first open and kept in the node, so later opens and Stat see
        // the same text. Without a maker it is empty.
        node->Text = m_MakeReport ? m_MakeReport(*node) : std::string();
    }
    handle = m_NextHandle++;
    m_Open.emplace(handle, open);
    return 0;
}

// Unlike Stat, returns a byte count or a negative errno; 0 means the offset is at or past the end.
int64_t TMountedFiles::Read(uint64_t handle, uint64_t offset, std::span<std::byte> out) {
    const auto found = m_Open.find(handle);
    if (found == m_Open.end()) {
        return -EBADF;
    }
    TOpenFile& open = found->second;
    TMountNode& node = *open.Node;
    if (node.Kind == TNodeKind::nkReport) {
        // Text was set when this handle was opened, so it is present here.
        const std::string& text = *node.Text;
        if (offset >= text.size()) {
            return 0;
        }
        // A 100-byte text read at offset 90 into a 4096-byte buffer copies 10 bytes.
        const size_t n = std::min<uint64_t>(out.size(), text.size() - offset);
        std::memcpy(out.data(), text.data() + offset, n);
        return static_cast<int64_t>(n);
    }
    // The end is the held byte count, so a file whose chain ran out reads short of its entry's
    // size.
    const uint64_t size = PlanOf(node).Bytes;
    if (offset >= size) {
        return 0;
    }
    fat::TFATdrive& drive = *node.Drive;
    fat::TFATFileReader& reader = open.Reader;
    // Reads come in order mostly; a reader that stands elsewhere walks to the offset.
    if (reader.Position != offset && !drive.SeekFile(reader, offset, node.FATChoice)) {
        return -EIO;
    }
    // With size 5000, offset 4096 and a 4096-byte buffer, wanted is 904.
    const uint64_t wanted = std::min<uint64_t>(out.size(), size - offset);
    uint64_t got = 0;
    while (got < wanted) {
        // At most 1 MiB per ReadFile call, so each chunk fits the uint32_t count.
        const auto chunk = static_cast<uint32_t>(std::min<uint64_t>(wanted - got, 1u << 20));
        uint32_t n = 0;
        // The prompter answers Abort to a failed read: the read fails, and so does this
        // request, while every other file reads on.
        if (!drive.ReadFile(reader, chunk, n, node.FATChoice, out.data() + got)) {
            return -EIO;
        }
        // A read that gives nothing ends the loop, and the count so far is returned.
        if (n == 0) {
            break;
        }
        got += n;
    }
    return static_cast<int64_t>(got);
}

// Each source path is opened once and the result is kept, a failed open included. A path that
// would not open gives -1 on every later call without being tried again.
int TMountedFiles::SourceOf(const std::string& path) {
    auto [at, added] = m_Sources.try_emplace(path);
    if (added) {
        uint32_t error = 0;
        at->second = platform::TFileSource::Open(path, error);
    }
    return at->second ? at->second->Descriptor() : -1;
}

// Describes a read as pieces instead of copying it. Runs that lie in the device's source file
// become descriptor, offset and length pieces, joined when they are contiguous; bytes only the
// reader can make come as pieces holding those bytes.
int64_t TMountedFiles::ReadPieces(uint64_t handle, uint64_t offset, uint64_t size,
                                  std::vector<TPiece>& pieces) {
    const auto found = m_Open.find(handle);
    if (found == m_Open.end()) {
        return -EBADF;
    }
    TOpenFile& open = found->second;
    TMountNode& node = *open.Node;
    // -1 for reports and for drives with no device, which are read through Read below.
    const int source = node.Kind == TNodeKind::nkReport || node.Drive->Device == nullptr
                           ? -1
                           : SourceOf(node.Drive->Device->SourcePath());
    // Reports have no plan. Their end is checked by Read against the text instead.
    const uint64_t held = node.Kind == TNodeKind::nkReport ? 0 : PlanOf(node).Bytes;
    if (node.Kind != TNodeKind::nkReport && offset >= held) {
        return 0;
    }
    // The whole request is read into one buffer of size bytes; piece.Size keeps how many are good.
    // Nothing is added for 0 bytes or an error.
    if (source < 0) {
        // A report, or a file read from no file of its own.
        TPiece piece;
        piece.Bytes.resize(static_cast<size_t>(size));
        const int64_t got = Read(handle, offset, piece.Bytes);
        if (got > 0) {
            piece.Size = static_cast<uint64_t>(got);
            pieces.push_back(std::move(piece));
        }
        return got;
    }
    fat::TFATdrive& drive = *node.Drive;
    fat::TFATFileReader& reader = open.Reader;
    if (reader.Position != offset && !drive.SeekFile(reader, offset, node.FATChoice)) {
        return -EIO;
    }
    // Limited to the held bytes: with 5000 held, a request for 4096 at offset 4096 asks for 904.
    const uint64_t wanted = std::min<uint64_t>(size, held - offset);
    // At least 1, so the remainder below never divides by zero.
    const uint32_t clusterBytes = std::max<uint32_t>(drive.BytesPerCluster, 1);
    uint64_t got = 0;
    while (got < wanted) {
        const auto chunk = static_cast<uint32_t>(std::min<uint64_t>(wanted - got, 1u << 20));
        uint64_t at = 0;
        uint32_t n = 0;
        if (drive.RunOnDevice(reader, chunk, node.FATChoice, at, n)) {
            TPiece* last = pieces.empty() ? nullptr : &pieces.back();
            // A run that starts where the last piece ends extends it. A piece at 8192 of 4096
            // bytes followed by a run at 12288 becomes one piece of 8192 bytes.
            if (last != nullptr && last->Source == source && last->SourceByte + last->Size == at) {
                last->Size += n;
            } else {
                pieces.push_back(TPiece{source, at, n, {}});
            }
            got += n;
            continue;
        }
        // What only the reader can give (zeros past the chain, sectors that could not be
        // read) is read here, a cluster at most, so that the runs after it go on as places.
        // Past the valid data length only zeros come, with nothing read: all at once.
        const auto part = reader.Position >= reader.ValidEnd
                              ? chunk
                              : static_cast<uint32_t>(std::min<uint64_t>(
                                    chunk, clusterBytes - reader.Position % clusterBytes));
        // With 4096-byte clusters and Position 10000, part is 4096 - 10000 % 4096 = 2288, which
        // stops at the next cluster boundary.
        TPiece piece;
        piece.Bytes.resize(part);
        if (!drive.ReadFile(reader, part, n, node.FATChoice, piece.Bytes.data())) {
            return -EIO;
        }
        if (n == 0) {
            break;
        }
        piece.Size = n;
        // Trimmed to what was read, so Bytes and Size agree.
        piece.Bytes.resize(n);
        pieces.push_back(std::move(piece));
        got += n;
    }
    return static_cast<int64_t>(got);
}

// A handle that is not open is ignored.
void TMountedFiles::Close(uint64_t handle) {
    m_Open.erase(handle);
}

// Folders and reports have no attributes. Every file has its first cluster, and only files that
// are not live have a grade, which is worked out once and cached.
int TMountedFiles::Attribute(const std::string& path, const std::string& name, std::string& value) {
    TMountNode* node = m_Tree.Find(path);
    if (node == nullptr) {
        return ENOENT;
    }
    if (node->Kind != TNodeKind::nkFile) {
        return ENODATA;
    }
    if (name == FirstClusterAttribute) {
        value = std::to_string(node->File->FirstCluster);
        return 0;
    }
    // A live file has no grade, and any name other than the two known ones has nothing either.
    if (name != GradeAttribute || fat::StatusOf(*node->File) == fat::TItemStatus::isLive) {
        return ENODATA;
    }
    if (!node->Grade) {
        // Grading may read the file once more (its type's structure check).
        const TReadPlan& plan = PlanOf(*node);
        node->Grade =
            fat::GradeText(node->Drive->GradeOf(*node->File, node->FATChoice, &plan.Reader));
    }
    value = *node->Grade;
    // An empty grade is cached like any other and answered as no attribute, so the file is not
    // read again to find that out.
    return value.empty() ? ENODATA : 0;
}

// Lists the same names Attribute answers for. Folders and reports get an empty list with 0.
int TMountedFiles::AttributeNames(const std::string& path, std::vector<std::string>& names) {
    TMountNode* node = m_Tree.Find(path);
    if (node == nullptr) {
        return ENOENT;
    }
    names.clear();
    if (node->Kind == TNodeKind::nkFile) {
        names.emplace_back(FirstClusterAttribute);
        if (fat::StatusOf(*node->File) != fat::TItemStatus::isLive) {
            names.emplace_back(GradeAttribute);
        }
    }
    return 0;
}

} // namespace tw::mount
