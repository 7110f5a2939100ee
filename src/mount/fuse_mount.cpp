// The FUSE operations of a mount, over TMountedFiles, and its mount and loop.
#define FUSE_USE_VERSION 31
#include "mount/fuse_mount.h"

#include "mount/mounted_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tw::mount {

namespace {

constexpr unsigned LargestRequest = 1024 * 1024;

TMountedFiles& Files() {
    return *static_cast<TMountedFiles*>(fuse_get_context()->private_data);
}

void* Init(fuse_conn_info* connection, fuse_config* config) {
    // Nothing on a mount ever changes: what the kernel has read of a file stays good.
    config->kernel_cache = 1;
    // Requests of 1 MiB rather than the kernel's 128 KiB: each costs two switches between
    // the kernel and this process whatever its size. The kernel sizes its requests by the
    // largest write too, although a write never comes.
    connection->max_readahead = LargestRequest;
    connection->max_write = LargestRequest;
    // The runs of a file that lie as they are in the image go from the image's pages to the
    // reader's without a copy through this process (see ReadBuf).
    connection->want |= connection->capable & FUSE_CAP_SPLICE_WRITE;
    connection->want |= connection->capable & FUSE_CAP_SPLICE_MOVE;
    return fuse_get_context()->private_data;
}

int GetAttr(const char* path, struct stat* attributes, fuse_file_info* /*file*/) {
    TMountedFiles::TAttributes found;
    if (const int error = Files().Stat(path, found); error != 0) {
        return -error;
    }
    *attributes = {};
    attributes->st_mode = found.Folder ? (S_IFDIR | 0555) : (S_IFREG | 0444);
    attributes->st_nlink = found.Folder ? 2 + found.Subfolders : 1;
    attributes->st_uid = ::getuid();
    attributes->st_gid = ::getgid();
    attributes->st_size = static_cast<off_t>(found.Size);
    attributes->st_blocks = static_cast<blkcnt_t>((found.Size + 511) / 512);
    attributes->st_mtim.tv_sec = found.Modified;
    attributes->st_atim.tv_sec = found.Accessed;
    attributes->st_ctim.tv_sec = found.Modified;
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t /*offset*/,
            fuse_file_info* /*file*/, fuse_readdir_flags /*flags*/) {
    std::vector<std::string> names;
    if (const int error = Files().List(path, names); error != 0) {
        return -error;
    }
    const auto none = static_cast<fuse_fill_dir_flags>(0);
    fill(buffer, ".", nullptr, 0, none);
    fill(buffer, "..", nullptr, 0, none);
    for (const std::string& name : names) {
        fill(buffer, name.c_str(), nullptr, 0, none);
    }
    return 0;
}

int Open(const char* path, fuse_file_info* file) {
    if ((file->flags & O_ACCMODE) != O_RDONLY || (file->flags & O_TRUNC) != 0) {
        return -EROFS;
    }
    uint64_t handle = 0;
    bool made = false;
    if (const int error = Files().Open(path, handle, made); error != 0) {
        return -error;
    }
    file->fh = handle;
    // A size the kernel took (as 0) before the file was made would cut its reads short.
    file->direct_io = made ? 1 : 0;
    return 0;
}

/// A read as the buffers FUSE hands on: places in the device's source for the runs that lie
/// there whole (spliced by the kernel where it can), bytes for the rest.
int ReadBuf(const char* /*path*/, fuse_bufvec** result, size_t size, off_t offset,
            fuse_file_info* file) {
    if (offset < 0) {
        return -EINVAL;
    }
    std::vector<TMountedFiles::TPiece> pieces;
    const int64_t got = Files().ReadPieces(file->fh, static_cast<uint64_t>(offset), size, pieces);
    if (got < 0) {
        return static_cast<int>(got);
    }
    // FUSE frees the vector and every byte buffer in it with free().
    const size_t count = std::max<size_t>(pieces.size(), 1);
    auto* buffers =
        static_cast<fuse_bufvec*>(std::malloc(sizeof(fuse_bufvec) + sizeof(fuse_buf) * count));
    if (buffers == nullptr) {
        return -ENOMEM;
    }
    *buffers = FUSE_BUFVEC_INIT(0);
    buffers->count = count;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TMountedFiles::TPiece& piece = pieces[i];
        fuse_buf& buffer = buffers->buf[i];
        buffer = fuse_buf{};
        buffer.size = piece.Size;
        if (piece.Source >= 0) {
            buffer.flags = static_cast<fuse_buf_flags>(FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK);
            buffer.fd = piece.Source;
            buffer.pos = static_cast<off_t>(piece.SourceByte);
        } else {
            buffer.mem = std::malloc(piece.Size);
            if (buffer.mem == nullptr) {
                for (size_t j = 0; j < i; ++j) {
                    std::free(buffers->buf[j].mem);
                }
                std::free(buffers);
                return -ENOMEM;
            }
            std::memcpy(buffer.mem, piece.Bytes.data(), piece.Size);
        }
    }
    *result = buffers;
    return 0;
}

int Release(const char* /*path*/, fuse_file_info* file) {
    Files().Close(file->fh);
    return 0;
}

int GetXattr(const char* path, const char* name, char* value, size_t size) {
    std::string text;
    if (const int error = Files().Attribute(path, name, text); error != 0) {
        return -error;
    }
    if (size == 0) {
        return static_cast<int>(text.size());
    }
    if (size < text.size()) {
        return -ERANGE;
    }
    std::memcpy(value, text.data(), text.size());
    return static_cast<int>(text.size());
}

int ListXattr(const char* path, char* list, size_t size) {
    std::vector<std::string> names;
    if (const int error = Files().AttributeNames(path, names); error != 0) {
        return -error;
    }
    std::string joined;
    for (const std::string& name : names) {
        joined.append(name).push_back('\0');
    }
    if (size == 0) {
        return static_cast<int>(joined.size());
    }
    if (size < joined.size()) {
        return -ERANGE;
    }
    std::memcpy(list, joined.data(), joined.size());
    return static_cast<int>(joined.size());
}

// The kernel refuses writes on a read-only mount before they get here; should one come
// anyway, it is refused the same way.
int RefusePath(const char*) {
    return -EROFS;
}
int RefuseTwoPaths(const char*, const char*) {
    return -EROFS;
}

fuse_operations Operations() {
    fuse_operations operations{};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.read_buf = ReadBuf;
    operations.release = Release;
    operations.getxattr = GetXattr;
    operations.listxattr = ListXattr;
    operations.mknod = [](const char*, mode_t, dev_t) { return -EROFS; };
    operations.mkdir = [](const char*, mode_t) { return -EROFS; };
    operations.unlink = RefusePath;
    operations.rmdir = RefusePath;
    operations.symlink = RefuseTwoPaths;
    operations.rename = [](const char*, const char*, unsigned int) { return -EROFS; };
    operations.link = RefuseTwoPaths;
    operations.chmod = [](const char*, mode_t, fuse_file_info*) { return -EROFS; };
    operations.chown = [](const char*, uid_t, gid_t, fuse_file_info*) { return -EROFS; };
    operations.truncate = [](const char*, off_t, fuse_file_info*) { return -EROFS; };
    operations.write = [](const char*, const char*, size_t, off_t, fuse_file_info*) {
        return -EROFS;
    };
    operations.create = [](const char*, mode_t, fuse_file_info*) { return -EROFS; };
    operations.setxattr = [](const char*, const char*, const char*, size_t, int) { return -EROFS; };
    operations.removexattr = [](const char*, const char*) { return -EROFS; };
    operations.utimens = [](const char*, const timespec*, fuse_file_info*) { return -EROFS; };
    operations.fallocate = [](const char*, int, off_t, off_t, fuse_file_info*) { return -EROFS; };
    return operations;
}

} // namespace

bool ServeMount(TMountedFiles& files, const std::string& folder,
                const std::function<void()>& mounted, std::string& error) {
    static const fuse_operations operations = Operations();
    // ro: the kernel refuses every write itself. default_permissions: the modes (0444 and
    // 0555) are the kernel's to check.
    std::string program = "tarnwell-cli";
    std::string dashO = "-o";
    std::string options = "ro,default_permissions,fsname=tarnwell,subtype=tarnwell";
    std::vector<char*> argv = {program.data(), dashO.data(), options.data()};
    fuse_args args = FUSE_ARGS_INIT(static_cast<int>(argv.size()), argv.data());
    fuse* session = fuse_new(&args, &operations, sizeof operations, &files);
    fuse_opt_free_args(&args);
    if (session == nullptr) {
        error = "FUSE could not be set up";
        return false;
    }
    if (fuse_mount(session, folder.c_str()) != 0) {
        fuse_destroy(session);
        error = "FUSE could not mount there (is /dev/fuse there, and fusermount3?)";
        return false;
    }
    fuse_session* lowLevel = fuse_get_session(session);
    if (fuse_set_signal_handlers(lowLevel) != 0) {
        fuse_unmount(session);
        fuse_destroy(session);
        error = "the signal handlers could not be set";
        return false;
    }
    mounted();
    // One thread: the requests reach the core one at a time. The loop ends when the folder is
    // unmounted, or with the number of the signal that ended it.
    const int ended = fuse_loop(session);
    fuse_remove_signal_handlers(lowLevel);
    fuse_unmount(session);
    fuse_destroy(session);
    if (ended < 0) {
        error = std::string("the mount failed: ") + std::strerror(-ended);
        return false;
    }
    return true;
}

} // namespace tw::mount
