#pragma once

#include <functional>
#include <string>

namespace tw::mount {

class TMountedFiles;

/// Mounts files read-only on folder through FUSE and serves it in this thread, one request
/// at a time (the core is not thread-safe), until it is unmounted (fusermount3 -u) or
/// SIGINT, SIGTERM or SIGHUP ends it; then unmounts. mounted is called once the mount is in
/// place. Every writing operation answers EROFS, and nothing is written anywhere. The
/// caller leaves SIGINT to FUSE (its default action) for the time of the mount. False, with
/// error, when the mount could not be made or failed.
bool ServeMount(TMountedFiles& files, const std::string& folder,
                const std::function<void()>& mounted, std::string& error);

} // namespace tw::mount
