/*
 * Picks the path each saved item gets under a destination. A file whose path is already taken by a
 * file or folder this run made gets the first free "name (n)" form. A folder is merged with one
 * this run made, unless its path clashes with a file this run made; then it moves to a numbered
 * name that is remembered, so later items of that folder land there too.
 */
#include "output/save_names.h"

#include "devices/custom_drive.h"
#include "output/safe_name.h"

namespace tw::output {

using platform::TPathKind;

std::string SavedName(const devices::TCustomItem& item) {
    return SafeComponent(devices::ReplaceDeletedChar(item));
}

std::string TSaveNames::FilePath(const std::string& destination, const std::string& name,
                                 bool& numbered) {
    std::string path = destination + name;
    numbered = MadeFile(path) || MadeFolder(path);
    if (!numbered) {
        return path;
    }
    // The counter starts at 2 for each clashing path and is kept one past the number used, so the
    // next clash on that path resumes there instead of testing the taken numbers again.
    int& next = m_NextNumber.try_emplace(path, 2).first->second;
    for (;; ++next) {
        path = destination + NumberedName(name, next);
        if (!MadeFile(path) && m_KindOf(path) == TPathKind::pkNone) {
            ++next;
            return path;
        }
    }
}

std::string TSaveNames::FolderPath(const std::string& destination, const std::string& name) {
    std::string target = destination + name;
    if (!MadeFile(target)) {
        return target;
    }
    const auto numbered = m_NumberedFolder.find(target);
    if (numbered != m_NumberedFolder.end()) {
        return numbered->second;
    }
    const std::string clash = target;
    for (int n = 2;; ++n) {
        target = destination + NumberedName(name, n);
        if (MadeFolder(target) || m_KindOf(target) == TPathKind::pkNone) {
            break;
        }
    }
    m_NumberedFolder[clash] = target;
    return target;
}

} // namespace tw::output
