// The mounted tree: a drive's categories laid out as saving them would lay them out.
#include "mount/mount_tree.h"

#include "fat/fat_choice.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/session.h"
#include "output/save_names.h"
#include "output/saving.h"

namespace tw::mount {

using fat::TFATDirectory;
using fat::TFATFile;
using platform::TPathKind;

namespace {

/// One category walked as TSaveRun::SaveDirectory and SaveFile walk it into a destination
/// that holds nothing yet: every name through the same TSaveNames, asked in the same order,
/// so that each item lands on the path the save gives it. Where the save asks about what
/// the destination held before, nothing is there to ask about.
class TCategoryWalk {
public:
    TCategoryWalk(TMountTree& tree, fat::TFATdrive& drive, uint8_t fatChoice, bool deletedMode)
        : m_Tree(tree), m_Drive(drive), m_FATChoice(fatChoice), m_DeletedMode(deletedMode),
          m_Names([&tree](const std::string& path) {
              const TMountNode* node = tree.Find(path);
              return node == nullptr    ? TPathKind::pkNone
                     : node->IsFolder() ? TPathKind::pkDirectory
                                        : TPathKind::pkFile;
          }) {}

    void AddFolder(TFATDirectory& folder, TMountNode& parent) {
        const std::string target = m_Names.FolderPath(parent.Path + "/", output::SavedName(folder));
        TMountNode* node = m_Tree.Find(target);
        if (node == nullptr) {
            node = &m_Tree.Add(parent, target, TNodeKind::nkFolder);
            m_Names.FolderMade(target);
        } else if (!node->IsFolder()) {
            return; // the save cannot make the folder, and leaves its items out
        }
        // A folder the walk has been through is made, not entered (see EnterOnce).
        if (folder.EnterOnce(m_Walked)) {
            // Loaded as the save loads it, and kept: the tree reads its files later.
            if (!folder.Children) {
                folder.LoadChildren(m_DeletedMode, m_DeletedMode);
            }
            if (folder.Children) {
                for (const auto& child : *folder.Children) {
                    if (child->IsDirectory()) {
                        AddFolder(static_cast<TFATDirectory&>(*child), *node);
                    } else {
                        AddFile(static_cast<TFATFile&>(*child), *node);
                    }
                }
            }
        }
        // Last, as the save sets a folder's times after its files; a later folder of the
        // same name that has a date gives it its own.
        SetTimes(*node, folder.Time, folder.Date, folder.AccessDate, folder.Hundredths,
                 folder.Zone);
    }

    void AddFile(TFATFile& file, TMountNode& parent) {
        bool numbered = false;
        const std::string path =
            m_Names.FilePath(parent.Path + "/", output::SavedName(file), numbered);
        // Nothing of such a file lies in the volume: the save makes none.
        if (file.Size > 0 && !m_Drive.IsValidCluster(file.FirstCluster)) {
            return;
        }
        m_Names.FileMade(path);
        TMountNode& node = m_Tree.Add(parent, path, TNodeKind::nkFile);
        node.Drive = &m_Drive;
        node.File = &file;
        node.FATChoice = m_FATChoice;
        SetTimes(node, file.Time, file.Date, file.AccessDate, file.Hundredths, file.Zone);
    }

private:
    static void SetTimes(TMountNode& node, uint16_t time, uint16_t date, uint16_t accessDate,
                         uint8_t hundredths, fat::TTimeZoneNote zone) {
        if (const auto times = output::SavedTimes(time, date, accessDate, hundredths, zone)) {
            node.Modified = times->Modified;
            node.Accessed = times->Accessed;
        }
    }

    TMountTree& m_Tree;
    fat::TFATdrive& m_Drive;
    uint8_t m_FATChoice;
    bool m_DeletedMode;
    output::TSaveNames m_Names;
    fat::TWalkedFolders m_Walked;
};

} // namespace

TMountTree::TMountTree(int64_t now) : m_Now(now) {
    TMountNode& root = m_Nodes.emplace_back();
    root.Path = "/";
    root.Modified = root.Accessed = now;
    m_ByPath.emplace(root.Path, &root);
}

TMountNode* TMountTree::Find(const std::string& path) {
    const auto found = m_ByPath.find(path);
    return found == m_ByPath.end() ? nullptr : found->second;
}

TMountNode& TMountTree::Add(TMountNode& parent, const std::string& path, TNodeKind kind) {
    TMountNode& node = m_Nodes.emplace_back();
    node.Path = path;
    node.Name = path.substr(path.rfind('/') + 1);
    node.Kind = kind;
    node.Modified = node.Accessed = m_Now;
    parent.Children.push_back(&node);
    m_ByPath.emplace(path, &node);
    return node;
}

TMountNode& TMountTree::AddDrive(int index, fat::TFATdrive& drive, bool report) {
    TMountNode& folder = Add(Root(), "/" + std::to_string(index), TNodeKind::nkFolder);
    if (report) {
        TMountNode& node = Add(folder, folder.Path + "/report.csv", TNodeKind::nkReport);
        node.Drive = &drive;
        node.DriveIndex = index;
    }
    return folder;
}

void TMountTree::AddCategory(TMountNode& driveFolder, fat::TFATdrive& drive,
                             const std::string& category) {
    bool deletedMode = false;
    devices::TCustomItem* item = fat::FindItemByPath(drive, category, deletedMode);
    if (item == nullptr || !item->IsDirectory()) {
        return;
    }
    const devices::TCustomItem* items[] = {item};
    // Each category is a save of its own, as recover saves them: names clash only within it.
    TCategoryWalk walk(*this, drive, fat::DefaultFATChoice(drive, items, deletedMode), deletedMode);
    walk.AddFolder(static_cast<TFATDirectory&>(*item), driveFolder);
}

} // namespace tw::mount
