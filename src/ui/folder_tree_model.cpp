/*
 * Presents a devices::TTreeView as a one-column Qt item model: each valid index carries its
 * TTreeNode in internalPointer, and the invalid index stands for the tree's Root. A parent's index
 * is found by walking up Parent and searching the grandparent's Children for the row, so the node
 * tree is the only state the model keeps. Folders fill lazily: hasChildren trusts a node's
 * HasChildren flag before any children exist, and canFetchMore and fetchMore then let the folder
 * expand itself and insert the rows in one batch. Renames, image changes and clearing go through
 * the model so that views get the matching change signals.
 */
#include "ui/folder_tree_model.h"

#include "devices/custom_drive.h"
#include "ui/core_text.h"
#include "ui/images.h"

#include <exception>

namespace tw::ui {

using devices::TTreeNode;

TFolderTreeModel::TFolderTreeModel(devices::TTreeView& tree, QObject* parent)
    : QAbstractItemModel(parent), m_Tree(tree) {}

// Every valid index made here holds a TTreeNode pointer (see index and IndexOf). An invalid index
// maps to the root, so top-level rows are the root's children.
TTreeNode* TFolderTreeModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : &m_Tree.Root;
}

// Null, the root and parentless nodes have no row and give the invalid index. The row comes from a
// linear search of the parent's Children, so the cost grows with the sibling count; a node missing
// from that list also gives the invalid index.
QModelIndex TFolderTreeModel::IndexOf(const TTreeNode* node) const {
    if (!node || node == &m_Tree.Root || !node->Parent) {
        return {};
    }
    const auto& siblings = node->Parent->Children;
    for (size_t row = 0; row < siblings.size(); ++row) {
        if (siblings[row].get() == node) {
            return createIndex(static_cast<int>(row), 0, const_cast<TTreeNode*>(node));
        }
    }
    return {};
}

// True when the node or any ancestor is the tree's DeletedNode. The walk ends at a null Parent, so
// the root's branch gives false.
bool TFolderTreeModel::DeletedModeOf(const TTreeNode* node) const {
    for (; node; node = node->Parent) {
        if (node == m_Tree.DeletedNode) {
            return true;
        }
    }
    return false;
}

// Only column 0 and rows inside the parent's Children are valid; with three children, row 3 or
// column 1 gives the invalid index.
QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TTreeNode* node = NodeOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(node->Children.size())) {
        return {};
    }
    return createIndex(row, 0, node->Children[static_cast<size_t>(row)].get());
}

// For a top-level child the parent node is the root, which IndexOf turns into the invalid index,
// as Qt expects for top-level items.
QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    return IndexOf(NodeOf(child)->Parent);
}

// Only column 0 has children, following Qt's tree convention.
int TFolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) {
        return 0;
    }
    return static_cast<int>(NodeOf(parent)->Children.size());
}

int TFolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const TTreeNode* node = NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        // The four categories are the core's captions; the folders below them are names.
        return node->Parent == &m_Tree.Root ? CoreText(node->Text)
                                            : QString::fromStdString(node->Text);
    // The edit text is always the raw name, without CoreText, so editing starts from the stored
    // text.
    case Qt::EditRole:
        return QString::fromStdString(node->Text);
    case Qt::DecorationRole:
        return FolderImage(node->ImageIndex);
    default:
        return {};
    }
}

// An invalid index maps to the root, so validity is tested as well as role and Data. Only
// directory data is renamed, and Text is copied back from Data->Name, so the row shows whatever
// Rename stored, not necessarily the typed string.
bool TFolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TTreeNode* node = NodeOf(index);
    if (role != Qt::EditRole || !index.isValid() || !node->Data || !node->Data->IsDirectory()) {
        return false;
    }
    node->Data->Rename(value.toString().toStdString());
    node->Text = node->Data->Name;
    emit dataChanged(index, index);
    // OnRenamed runs after dataChanged, so a handler already sees the new text in the views.
    if (OnRenamed) {
        OnRenamed(node);
    }
    return true;
}

Qt::ItemFlags TFolderTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TTreeNode* node = NodeOf(index);
    // Category nodes keep their captions; folders can be renamed in place.
    if (node->Parent != &m_Tree.Root && node->Data) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

// The root answers only from its real children. A folder also answers true while its children are
// still unloaded, so the view draws an expander and later asks canFetchMore.
bool TFolderTreeModel::hasChildren(const QModelIndex& parent) const {
    const TTreeNode* node = NodeOf(parent);
    return !node->Children.empty() || (parent.isValid() && node->HasChildren);
}

// Loading applies only to TCustomDirectory data that is not TreeFilled, has no children yet and
// still claims HasChildren.
bool TFolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return false;
    }
    const TTreeNode* node = NodeOf(parent);
    const auto* folder = dynamic_cast<const devices::TCustomDirectory*>(node->Data);
    return folder && !folder->TreeFilled && node->Children.empty() && node->HasChildren;
}

void TFolderTreeModel::fetchMore(const QModelIndex& parent) {
    TTreeNode* node = NodeOf(parent);
    auto* folder = dynamic_cast<devices::TCustomDirectory*>(node->Data);
    if (!folder || folder->TreeFilled) {
        return;
    }
    // The children are made on a scratch node, so that the views learn of them through one
    // insertion.
    TTreeNode scratch;
    // The scratch copies Data and Parent so that ExpandNode sees the node's real context while it
    // builds the children.
    scratch.Data = node->Data;
    scratch.Parent = node->Parent;
    try {
        folder->ExpandNode(m_Tree, scratch, DeletedModeOf(node));
    } catch (const std::exception& e) {
        // TreeFilled is reset, so canFetchMore stays true and a later expand tries again; the
        // message goes to OnExpandError if one is set.
        folder->TreeFilled = false;
        if (OnExpandError) {
            OnExpandError(QString::fromUtf8(e.what()));
        }
        return;
    }
    if (scratch.Children.empty()) {
        // Nothing was found: clearing HasChildren removes the expander, and dataChanged makes the
        // view redraw the row.
        node->HasChildren = false;
        emit dataChanged(parent, parent);
        return;
    }
    // The rows are announced first; each child is then re-parented from the scratch to the real
    // node and moved in. Four children give beginInsertRows(parent, 0, 3).
    beginInsertRows(parent, 0, static_cast<int>(scratch.Children.size()) - 1);
    for (auto& child : scratch.Children) {
        child->Parent = node;
        node->Children.push_back(std::move(child));
    }
    endInsertRows();
}

void TFolderTreeModel::SetExpandedImage(TTreeNode* node, bool expanded) {
    // Nodes without Data and the deleted, lost and searched nodes keep their own images.
    if (!node || !node->Data || node == m_Tree.DeletedNode || node == m_Tree.LostNode ||
        node == m_Tree.SearchedNode) {
        return;
    }
    // One of four images, chosen by the folder's deleted state and by expanded. The selected image
    // follows the same value, and only DecorationRole is reported as changed.
    const bool deleted = node->Data->IsDeleted();
    node->ImageIndex =
        deleted ? (expanded ? devices::ImageIndex::DeletedFolderExpanded
                            : devices::ImageIndex::DeletedFolder)
                : (expanded ? devices::ImageIndex::FolderExpanded : devices::ImageIndex::Folder);
    node->SelectedIndex = node->ImageIndex;
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index, {Qt::DecorationRole});
}

// All rows of the node go in one removal. Null or childless nodes do nothing, which keeps
// beginRemoveRows from getting a last row of -1.
void TFolderTreeModel::ClearChildren(TTreeNode* node) {
    if (!node || node->Children.empty()) {
        return;
    }
    beginRemoveRows(IndexOf(node), 0, static_cast<int>(node->Children.size()) - 1);
    node->Children.clear();
    endRemoveRows();
}

} // namespace tw::ui
