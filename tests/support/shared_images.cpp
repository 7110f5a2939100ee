/*
 * Makes a set of test images once per run in a shared folder, guarded by a file lock so that
 * concurrent test processes reuse them. Without that folder or lock, it makes them in a private
 * temporary folder.
 */
#include "support/shared_images.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

namespace tw::test {

namespace fs = std::filesystem;

TSharedImages::TSharedImages(const std::string& name,
                             const std::function<bool(const std::string&)>& make) {
#ifdef TW_SHARED_IMAGES_DIR
    const fs::path root = TW_SHARED_IMAGES_DIR;
    std::error_code ec;
    fs::create_directories(root, ec);
    m_Path = (root / name).string();
    // One process makes the images; the others of the run wait on the lock and find them.
    const int lock = ::open((root / (name + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock >= 0 && ::flock(lock, LOCK_EX) == 0) {
        const fs::path done = fs::path(m_Path) / ".made";
        // The marker is written only after make succeeds, so it tells later processes the folder
        // is complete. A failed make leaves no marker, and the next holder of the lock wipes the
        // folder and tries again.
        if (!fs::exists(done)) {
            fs::remove_all(m_Path, ec);
            fs::create_directories(m_Path, ec);
            if (make(m_Path)) {
                std::ofstream(done) << "made\n";
            }
        }
        m_Made = fs::exists(done);
        ::flock(lock, LOCK_UN);
        ::close(lock);
        return;
    }
    if (lock >= 0) {
        ::close(lock);
    }
#endif
    m_Own = std::make_unique<TTempDir>();
    m_Path = m_Own->Path();
    m_Made = make(m_Path);
}

} // namespace tw::test
