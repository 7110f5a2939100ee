/*
 * Builds display names and backslash-joined paths for the folder and file tree, and copies an
 * item's fields into a new item. Every path step goes through ReplaceDeletedChar, so a lost first
 * character shows the session's deleted-character text in paths too.
 */
#include "devices/custom_drive.h"

#include "models/options.h"

namespace tw::devices {

std::string ReplaceDeletedChar(const std::string& name, bool firstCharLost,
                               const models::TOptions& options) {
    if (!firstCharLost) {
        return name;
    }
    // With multibyte options the multibyte text is used, otherwise the ANSI text; the name follows
    // it unchanged.
    return (options.CharMultibyte ? options.DeletedCharMultibyte : options.DeletedCharAnsi) + name;
}

std::string ReplaceDeletedChar(const TCustomItem& item) {
    // A name with no lost character returns before Drive is touched, so such an item needs no
    // drive.
    if (!item.FirstCharLost) {
        return item.Name;
    }
    return ReplaceDeletedChar(item.Name, true, item.Drive->Context().Options);
}

bool TCustomItem::Rename(const std::string& newName) {
    Name = newName;
    FirstCharLost = false;
    return true;
}

TCustomDirectory::~TCustomDirectory() {
    UnloadChildren();
}

void TCustomItem::CopyItemFields(TCustomItem& destination) const {
    destination.Name = Name;
    destination.FirstCharLost = FirstCharLost;
    destination.Drive = Drive;
    destination.Status = Status;
    destination.Condition = Condition;
    destination.Parent = Parent;
}

void TCustomDirectory::CopyTo(TCustomDirectory& destination) const {
    CopyItemFields(destination);
    destination.TreeFilled = TreeFilled;
    // Whatever list the destination held is freed, which leaves the destination unloaded.
    destination.Children.reset();
}

void TCustomDirectory::ClearChildren() {
    if (Children) {
        Children->clear();
    }
}

void TCustomDirectory::UnloadChildren() {
    ClearChildren();
    Children.reset();
}

std::string TCustomDirectory::GetPath(const TCustomDirectory* relativeTo) const {
    if (this == relativeTo) {
        return {};
    }
    // The path starts with this folder's own name, and relativeTo itself never appears in it. For
    // a folder DOCS under Deleted, relativeTo null gives "Deleted\DOCS" and relativeTo Deleted
    // gives "DOCS".
    std::string path = ReplaceDeletedChar(*this);
    // Category folders have no parent; the walk is bounded by the depth of loaded folders,
    // which the folder readers cap.
    for (const TCustomDirectory* folder = Parent; folder && folder != relativeTo;
         folder = folder->Parent) {
        path = ReplaceDeletedChar(*folder) + "\\" + path;
    }
    return path;
}

bool TCustomDirectory::HasSubdirectories() const {
    if (!Children) {
        return false;
    }
    for (const auto& child : *Children) {
        if (child->IsDirectory()) {
            return true;
        }
    }
    return false;
}

void TCustomFile::CopyTo(TCustomFile& destination) const {
    CopyItemFields(destination);
}

std::string TCustomFile::GetPath(const TCustomDirectory* relativeTo) const {
    // A file with no folder, or one listed directly in relativeTo, has an empty path.
    if (!Parent || Parent == relativeTo) {
        return {};
    }
    return Parent->GetPath(relativeTo);
}

} // namespace tw::devices
