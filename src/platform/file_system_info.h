#pragma once

#include <cstdint>
#include <string>

namespace tw::platform {

/// Bytes free to this process on the file system that holds path; 0 when it cannot be told.
uint64_t FreeBytesAt(const std::string& path);
/// True when path lies on NFS, SMB/CIFS or FUSE, where free space is not tested.
bool IsNetworkFileSystem(const std::string& path);

/// The freedesktop type comment for a file name ("plain text document"), from the
/// shared-mime-info database, in the language SetTypeCommentLanguage chose. False when the
/// name matches no glob or there is no database.
bool MimeTypeComment(const std::string& fileName, std::string& comment);

/// The language of MimeTypeComment as the database names its translations ("zh_CN", "fr"):
/// a type's comment in that language, else in the language without its country ("zh"),
/// else the untranslated (English) one. Empty, the default, asks for the untranslated one.
/// A front end sets its user's; the command line keeps English.
void SetTypeCommentLanguage(const std::string& language);

/// The mount point of the file system that holds path: the longest mount point in
/// /proc/self/mounts that is path itself or one of its ancestors, after resolving path
/// (a path that does not exist yet is judged by its nearest existing ancestor).
/// Empty when it cannot be told.
std::string MountPointOf(const std::string& path);

/// A mounted file system: what was mounted (a device, an image, a FUSE program's name),
/// where, and its type.
struct TMount {
    std::string Source;
    std::string MountPoint;
    std::string Type;
};
/// The mount that holds path (the mount point of the longest match); empty when none.
TMount MountOf(const std::string& path);
/// realpath of path, or of its nearest existing ancestor with the missing tail appended.
std::string ResolvePath(std::string path);

} // namespace tw::platform
