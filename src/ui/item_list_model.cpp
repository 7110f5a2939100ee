/*
 * Exposes a devices::TListView as a flat Qt table: one row per list item, one column per list
 * column, with column 0 the item's caption and column c read from SubItems[c - 1]. Filling,
 * clearing and outside changes are wrapped in model resets. Sorting keeps persistent indexes on
 * their items by matching the items' Data pointers before and after the sort. In-place renames
 * pass OnRename before the item's Data renames itself and refreshes the row.
 */
#include "ui/item_list_model.h"

#include "devices/custom_drive.h"
#include "fat/list_order.h"
#include "ui/core_text.h"
#include "ui/images.h"

#include <unordered_map>
#include <vector>

namespace tw::ui {

TItemListModel::TItemListModel(devices::TListView& list, QObject* parent)
    : QAbstractTableModel(parent), m_List(list) {}

// The folder rebuilds the whole list, so the views get one reset rather than row-by-row changes.
void TItemListModel::Fill(devices::TCustomDirectory& folder, bool deletedMode) {
    beginResetModel();
    folder.FillList(m_List, deletedMode);
    endResetModel();
}

void TItemListModel::Clear() {
    beginResetModel();
    m_List.Clear();
    endResetModel();
}

void TItemListModel::Sort() {
    if (m_List.Items.empty()) {
        return;
    }
    emit layoutAboutToBeChanged();
    // A selection belongs to items, not to row numbers: every persistent index (the view's
    // selection and current row among them) moves with its item.
    const QModelIndexList before = persistentIndexList();
    // Each persistent index is remembered by its item's Data pointer; a row that is out of range
    // records null.
    std::vector<const devices::TCustomItem*> items;
    items.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before) {
        const devices::TListItem* row = Item(index.row());
        items.push_back(row ? row->Data : nullptr);
    }
    fat::SortList(m_List);
    // Rows are found again by Data pointer. If two rows share a pointer, emplace keeps the first,
    // and an index whose item cannot be found becomes invalid.
    std::unordered_map<const devices::TCustomItem*, int> rowOf;
    for (size_t row = 0; row < m_List.Items.size(); ++row) {
        rowOf.emplace(m_List.Items[row].Data, static_cast<int>(row));
    }
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto found = rowOf.find(items[static_cast<size_t>(i)]);
        after << (found == rowOf.end() ? QModelIndex() : index(found->second, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void TItemListModel::RowChanged(int row) {
    // All columns of the row, from 0 to columnCount() - 1, are reported changed.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

devices::TListItem* TItemListModel::Item(int row) {
    return row >= 0 && row < static_cast<int>(m_List.Items.size())
               ? &m_List.Items[static_cast<size_t>(row)]
               : nullptr;
}

int TItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_List.Items.size());
}

int TItemListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_List.Columns.size());
}

bool TItemListModel::IsCaptionColumn(int column) const {
    // Column 0 is the caption itself and never counts; the test compares the untranslated captions
    // "Condition" and "Type".
    if (column <= 0 || static_cast<size_t>(column) >= m_List.Columns.size()) {
        return false;
    }
    const std::string& caption = m_List.Columns[static_cast<size_t>(column)].Caption;
    return caption == "Condition" || caption == "Type";
}

QVariant TItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_List.Items.size())) {
        return {};
    }
    const devices::TListItem& item = m_List.Items[static_cast<size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0) {
            return QString::fromStdString(item.Caption);
        }
        // The condition and the type are captions of the core; the other cells are values.
        if (IsCaptionColumn(column)) {
            // SubItems start at column 1, hence the shift by one.
            return CoreText(item.SubItems[static_cast<size_t>(column - 1)]);
        }
        return QString::fromStdString(item.SubItems[static_cast<size_t>(column - 1)]);
    case Qt::DecorationRole:
        // Only the first column shows the item's icon.
        return column == 0 ? QVariant(FolderImage(item.ImageIndex)) : QVariant();
    case Qt::ToolTipRole:
        // Without a ToolTipOf handler no cell has a tool tip.
        return ToolTipOf ? QVariant(ToolTipOf(item, column)) : QVariant();
    case Qt::TextAlignmentRole:
        // Columns 1 and 3 are right-aligned; the others use the view's default.
        return column == 1 || column == 3 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                          : QVariant();
    default:
        return {};
    }
}

bool TItemListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    devices::TListItem* item = Item(index.row());
    // Only the caption column of a row with Data can be renamed.
    if (role != Qt::EditRole || index.column() != 0 || !item || !item->Data) {
        return false;
    }
    std::string name = value.toString().toStdString();
    // OnRename gets the name by reference and may change it; a false answer stops the rename
    // before Data is touched.
    if (OnRename && !OnRename(*item, name)) {
        return false;
    }
    item->Data->Rename(name);
    // The row's texts are rebuilt from Data, so every cell of the row is reported changed.
    item->Data->UpdateListItem(*item);
    RowChanged(index.row());
    return true;
}

QVariant TItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(m_List.Columns.size())) {
        return {};
    }
    return CoreText(m_List.Columns[static_cast<size_t>(section)].Caption);
}

Qt::ItemFlags TItemListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0) {
        // Column 0 is editable on every row; setData refuses rows without Data.
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

} // namespace tw::ui
