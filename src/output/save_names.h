#pragma once

#include "platform/output_files.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace tw::devices {
class TCustomItem;
}

namespace tw::output {

/// The name an item is saved under before any clash: its display name (the deleted
/// character in place of a lost first one) made safe as one path component.
[[nodiscard]] std::string SavedName(const devices::TCustomItem& item);

/// Where the files and folders of one save run go, given in the order the run meets them.
/// A name the run has given before never makes an item replace or join the wrong one: two
/// deleted files that both show as "_EADME.TXT" are saved as "_EADME.TXT" and
/// "_EADME (2).TXT", folders of one name share one folder, and a file and a folder of one
/// name are both kept. Saving asks it for every path it writes; a view of what a save would
/// make asks the same questions in the same order, so both give every item the same path,
/// byte for byte.
class TSaveNames {
public:
    /// What a path names at the destination now, the run's own files and folders among it.
    using TKindOf = std::function<platform::TPathKind(const std::string&)>;
    explicit TSaveNames(TKindOf kindOf) : m_KindOf(std::move(kindOf)) {}

    /// The path of a file saved as name into destination (a folder path ending in "/"): the
    /// plain one, or, when a file or folder of this run has that path, the first numbered
    /// name ("name (2).ext") that nothing holds. numbered tells which: only a plain path can
    /// be something the destination held before the run.
    [[nodiscard]] std::string FilePath(const std::string& destination, const std::string& name,
                                       bool& numbered);
    /// The path of a folder saved as name into destination: the plain one, which the run's
    /// folders of that name share; when a file of this run has it, a numbered one, which the
    /// later folders of that name share in turn.
    [[nodiscard]] std::string FolderPath(const std::string& destination, const std::string& name);

    /// The run made a file at path.
    void FileMade(const std::string& path) { m_Files.insert(path); }
    /// The file begun at path was dropped: the path is free again.
    void FileDropped(const std::string& path) { m_Files.erase(path); }
    /// The run made a folder at path.
    void FolderMade(const std::string& path) { m_Folders.insert(path); }
    [[nodiscard]] bool MadeFile(const std::string& path) const { return m_Files.count(path) != 0; }
    [[nodiscard]] bool MadeFolder(const std::string& path) const {
        return m_Folders.count(path) != 0;
    }

private:
    TKindOf m_KindOf;
    std::set<std::string> m_Files;
    std::set<std::string> m_Folders;
    /// Per clashing path: the number its next file tries first, and the numbered folder its
    /// folders go into. A folder of thousands of files of one name costs one try per file.
    std::map<std::string, int> m_NextNumber;
    std::map<std::string, std::string> m_NumberedFolder;
};

} // namespace tw::output
