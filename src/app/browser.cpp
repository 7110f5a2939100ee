// The folder tree and item list of the open drive, and how the user moves through them.
#include "app/browser.h"

#include "app/item_commands.h"
#include "app/language.h"
#include "devices/custom_drive.h"
#include "devices/device.h"
#include "fat/fat_choice.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "ui/core_text.h"
#include "ui/folder_tree_model.h"
#include "ui/item_list_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace tw::app {

namespace {

/// An editor (Rename) inside the view has the focus.
bool IsEditing(const QAbstractItemView& view) {
    // True only when the focus is a child widget of the view other than its viewport, which is the
    // case while an item editor is open.
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && focus != &view && focus != view.viewport() &&
           view.isAncestorOf(focus);
}

/// Forwards key presses of the item list (Backspace: parent folder; Enter: open).
class TListKeys final : public QObject {
public:
    TListKeys(TBrowser& browser, QObject* parent) : QObject(parent), m_Browser(browser) {}
    // Backspace is checked first, before any editor test. Enter opens the current item only when
    // no editor has the focus and no persistent editor is open on the current index.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Backspace) {
                m_Browser.ButtonParentDirClick();
                return true;
            }
            // The filter sits on the list and on its viewport; an editor (Rename) keeps its
            // own Enter.
            auto* view = qobject_cast<QAbstractItemView*>(watched);
            // The filter is installed on the viewport too, and there the watched object is the
            // viewport, so the view is looked up as its parent.
            if (view == nullptr && watched->parent() != nullptr) {
                view = qobject_cast<QAbstractItemView*>(watched->parent());
            }
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view != nullptr &&
                !IsEditing(*view) && !view->isPersistentEditorOpen(view->currentIndex())) {
                m_Browser.ListView1DblClick();
                return true;
            }
        }
        // Runs the selection update after the key has been handled, through a zero timer, so the
        // view has already moved its current row. The event still goes on to the view because
        // false is returned.
        if (event->type() == QEvent::KeyRelease) {
            QTimer::singleShot(0, &m_Browser, [this] {
                if (m_Browser.OnSelectionChanged) {
                    m_Browser.OnSelectionChanged();
                }
            });
        }
        return false;
    }

private:
    TBrowser& m_Browser;
};

} // namespace

// The two models wrap Tree and List and belong to the owner widget. Detach deletes them explicitly
// before the window goes.
TBrowser::TBrowser(QWidget& owner, QWidget& treePane, QWidget& listPane) : QObject(&owner) {
    TreeModel = new ui::TFolderTreeModel(Tree, &owner);
    ListModel = new ui::TItemListModel(List, &owner);

    TreeView = new QTreeView(&treePane);
    TreeView->setHeaderHidden(true);
    TreeView->setUniformRowHeights(true);
    TreeView->setIndentation(19);
    TreeView->setModel(TreeModel);
    // Items are renamed only with the platform's edit key, not by clicking.
    TreeView->setEditTriggers(QAbstractItemView::EditKeyPressed);

    ListStack = new QStackedWidget(&listPane);
    ListView1 = new QTreeView(ListStack);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setItemsExpandable(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::EditKeyPressed);
    ListView1->setModel(ListModel);
    ListView1->header()->setSectionsClickable(true);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    IconView = new QListView(ListStack);
    IconView->setModel(ListModel);
    // IconView shares ListView1's selection model, so the selection carries over when the view
    // style changes. Every selection read goes through ListView1.
    IconView->setSelectionModel(ListView1->selectionModel());
    IconView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    IconView->setContextMenuPolicy(Qt::CustomContextMenu);
    IconView->setUniformItemSizes(true);
    ListStack->addWidget(ListView1);
    ListStack->addWidget(IconView);

    // A change of the tree's current node restarts this 100 ms timer. Moving through the tree with
    // the arrow keys fills the list only once the cursor has rested for 100 ms.
    TreeChangeTimer = new QTimer(this);
    TreeChangeTimer->setSingleShot(true);
    TreeChangeTimer->setInterval(100);
    connect(TreeChangeTimer, &QTimer::timeout, this, [this] {
        const QModelIndex current = TreeView->currentIndex();
        if (current.isValid()) {
            ApplyTreeChange(TreeModel->NodeOf(current));
        }
    });
    connect(TreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { TreeChangeTimer->start(); });
    // A click fills the list at once, unless the node is already shown or the timer is pending and
    // will fill it.
    connect(TreeView, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        devices::TTreeNode* node = TreeModel->NodeOf(index);
        if (node != CurrentNode && !TreeChangeTimer->isActive()) {
            ApplyTreeChange(node);
        }
    });
    connect(TreeView, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        TreeModel->SetExpandedImage(TreeModel->NodeOf(index), true);
    });
    connect(TreeView, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        TreeModel->SetExpandedImage(TreeModel->NodeOf(index), false);
    });
    ListModel->ToolTipOf = [this](const devices::TListItem& item, int column) {
        return CellToolTip(item, column);
    };
    // Renaming is refused while IsBusy reports work in progress.
    ListModel->OnRename = [this](devices::TListItem& item, std::string& name) {
        return !(IsBusy && IsBusy()) && RenameItem(List, item, name);
    };
    TreeModel->OnExpandError = [this](const QString& message) {
        if (OnExpandError) {
            OnExpandError(message);
        }
    };

    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListView1ColumnClick(column); });
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(ListView1), static_cast<QAbstractItemView*>(IconView)}) {
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { ListView1DblClick(); });
        // pressed fires before the selection model updates. The selectionChanged connection at the
        // end keeps the handlers current as well.
        connect(view, &QAbstractItemView::pressed, this, [this] { SelectionChanged(); });
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            SelectionChanged();
            if (OnPopup) {
                OnPopup(view->viewport()->mapToGlobal(at));
            }
        });
        // Each view and its viewport get their own TListKeys, owned by the browser.
        view->viewport()->installEventFilter(new TListKeys(*this, this));
        view->installEventFilter(new TListKeys(*this, this));
    }
    // Entering the folder tree ends the list's selection: what the menus act on follows the
    // focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Leaving the list for the tree clears the list's selection, so menu commands do not act
        // on rows the user has left.
        if (now == TreeView && ListView1->selectionModel()) {
            ListView1->clearSelection();
        }
    });
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { SelectionChanged(); });
}

TBrowser::~TBrowser() = default;

// The models are deleted here and set to null, so nothing that uses TreeModel or ListModel may run
// after Detach.
void TBrowser::Detach() {
    // The views outlive the tree and list they show (they go with the window): they let go
    // of the models first.
    TreeView->setModel(nullptr);
    ListView1->setModel(nullptr);
    IconView->setModel(nullptr);
    delete TreeModel;
    delete ListModel;
    TreeModel = nullptr;
    ListModel = nullptr;
    Tree.Clear();
    List.Clear();
}

// Tree.Clear is wrapped in a model reset, so the tree view drops its indexes before the nodes they
// point at are freed.
void TBrowser::Clear() {
    ListModel->Clear();
    TreeModel->BeginReset();
    Tree.Clear();
    TreeModel->EndReset();
    CurrentNode = nullptr;
}

// Resets the sort to column 0 ascending and stops any pending tree change, which would otherwise
// fill the list from a node of the old tree. A null drive leaves the tree empty.
void TBrowser::ResetBrowser(devices::TCustomDrive* drive) {
    ListModel->Clear();
    List.SortColumn = 0;
    List.SortDescending = false;
    TreeChangeTimer->stop();
    TreeView->selectionModel()->clear();
    CurrentNode = nullptr;
    TreeModel->BeginReset();
    Tree.Clear();
    if (drive) {
        drive->FillTree(Tree);
    }
    TreeModel->EndReset();
}

// The drive decides the columns. Their widths are applied after the model reset, once the view has
// the new column count.
void TBrowser::SetColumns(devices::TCustomDrive& drive) {
    ListModel->BeginReset();
    List.Clear();
    List.Columns.clear();
    drive.SetupColumns(List);
    ListModel->EndReset();
    for (size_t i = 0; i < List.Columns.size(); ++i) {
        ListView1->setColumnWidth(static_cast<int>(i), List.Columns[i].Width);
    }
}

// A read failure during the fill is detected by comparing the device's failure count before and
// after. For example, 4 before and 6 after gives a warning naming LastFailedSector. A read-failure
// warning takes precedence over a FAT folder's StoppedEarly.
void TBrowser::FillList(devices::TCustomDirectory& folder, bool deletedMode) {
    const devices::TDevice* device = folder.Drive ? folder.Drive->Device : nullptr;
    const uint64_t failuresBefore = device ? device->ReadFailures : 0;
    BeginListUpdate();
    ListModel->Fill(folder, deletedMode);
    EndListUpdate();
    // ListFills counts every fill, whatever caller it came from.
    ++ListFills;
    FitColumns();
    ListWarning.clear();
    if (device && device->ReadFailures != failuresBefore) {
        ListWarning = tr(" - incomplete: sector %1 of %2 could not be read")
                          .arg(device->LastFailedSector)
                          .arg(DeviceCaption(*device));
    } else if (const auto* fatFolder = dynamic_cast<const fat::TFATDirectory*>(&folder);
               fatFolder && fatFolder->StoppedEarly) {
        ListWarning = tr(" - may be incomplete: its entries could not be followed to their end");
    }
}

void TBrowser::FitColumns() {
    // Each column as wide as what it shows (the view measures the rows on screen and a bounded
    // number more, so a huge folder costs no more than a small one); the pane's width left
    // over goes to the last column.
    QHeaderView* header = ListView1->header();
    for (int column = 0; column < header->count(); ++column) {
        ListView1->resizeColumnToContents(column);
    }
}

// FolderShown runs even when the current node is not a folder.
void TBrowser::RefreshList() {
    if (CurrentNode && CurrentNode->Data && CurrentNode->Data->IsDirectory()) {
        FillList(static_cast<devices::TCustomDirectory&>(*CurrentNode->Data),
                 TreeModel->DeletedModeOf(CurrentNode));
    }
    FolderShown();
}

// The timer is stopped, so a pending change does not fill the list a second time. Nothing happens
// while the tree view is hidden. A node without data empties the list but leaves CurrentNode as it
// was, and a node whose data is not a folder changes nothing.
void TBrowser::ApplyTreeChange(devices::TTreeNode* node) {
    TreeChangeTimer->stop();
    if (!node || !TreeView->isVisible()) {
        return;
    }
    if (!node->Data) {
        ListModel->Clear();
        return;
    }
    if (node->Data->IsDirectory()) {
        FillList(static_cast<devices::TCustomDirectory&>(*node->Data),
                 TreeModel->DeletedModeOf(node));
        CurrentNode = node;
        FolderShown();
    }
}

// Fetches and expands the current node's children, so the folder's node exists, then moves
// CurrentNode to it. If no child holds the folder, CurrentNode stays where it was. The tree view's
// current index is not moved.
void TBrowser::DescendTo(devices::TCustomDirectory* folder) {
    if (!CurrentNode) {
        return;
    }
    const QModelIndex index = TreeModel->IndexOf(CurrentNode);
    if (TreeModel->canFetchMore(index)) {
        TreeModel->fetchMore(index);
    }
    TreeView->expand(index);
    for (const auto& child : CurrentNode->Children) {
        if (child->Data == folder) {
            CurrentNode = child.get();
            return;
        }
    }
}

// Only the first selected row, in row order, is opened. A folder opens only in the list, and the
// tree just follows CurrentNode.
void TBrowser::ListView1DblClick() {
    const std::vector<devices::TListItem*> selected = SelectedItems();
    if (selected.empty() || !selected.front()->Data) {
        return;
    }
    if (!selected.front()->Data->IsDirectory()) {
        // A file opens as text, read through the FAT its list would save it with.
        if (selected.size() == 1 && OnOpenFile) {
            OnOpenFile();
            ListView1->setFocus();
        }
        return;
    }
    auto* folder = static_cast<devices::TCustomDirectory*>(selected.front()->Data);
    // The deleted mode is read from the node the user came from, before DescendTo moves
    // CurrentNode, so the child folder lists in the same mode.
    const bool deletedMode = TreeModel->DeletedModeOf(CurrentNode);
    DescendTo(folder);
    FillList(*folder, deletedMode);
    ListView1->setFocus();
    FolderShown();
}

void TBrowser::ButtonParentDirClick() {
    // A top-level node, whose parent is Tree.Root, has no parent folder to go to.
    if (!CurrentNode || !CurrentNode->Parent || CurrentNode->Parent == &Tree.Root) {
        return;
    }
    devices::TTreeNode* parent = CurrentNode->Parent;
    const devices::TCustomItem* from = CurrentNode->Data;
    // Setting the current index starts the change timer through currentChanged. Stopping it right
    // away keeps it from filling the same folder again 100 ms later.
    TreeView->setCurrentIndex(TreeModel->IndexOf(parent));
    TreeChangeTimer->stop();
    if (parent->Data && parent->Data->IsDirectory()) {
        FillList(static_cast<devices::TCustomDirectory&>(*parent->Data),
                 TreeModel->DeletedModeOf(parent));
        ListView1->setFocus();
        CurrentNode = parent;
        // The folder just left is selected, so that the way back down is one key away.
        for (size_t row = 0; row < List.Items.size(); ++row) {
            if (List.Items[row].Data == from) {
                ListView1->selectionModel()->setCurrentIndex(
                    ListModel->index(static_cast<int>(row), 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                ListView1->scrollTo(ListModel->index(static_cast<int>(row), 0));
                break;
            }
        }
        FolderShown();
    }
}

QString TBrowser::CellToolTip(const devices::TListItem& item, int column) {
    if (!item.Data) {
        return {};
    }
    // A hit of "Searched" tells where it was found.
    if (column == 0 && !item.Data->FoundIn.empty()) {
        return FoundInText(item);
    }
    const auto* file = dynamic_cast<const fat::TFATFile*>(item.Data);
    auto* drive = file ? dynamic_cast<fat::TFATdrive*>(file->Drive) : nullptr;
    // Only the Condition column of a FAT file on a FAT drive has a tooltip here. Column 0 is left
    // out, since its tooltip is the Searched location.
    if (!drive || column < 1 || static_cast<size_t>(column) >= List.Columns.size() ||
        List.Columns[static_cast<size_t>(column)].Caption != "Condition") {
        return {};
    }
    // The grade of a deleted or found file, read through the FAT it would be saved with.
    const devices::TCustomItem* items[] = {file};
    // The FAT choice is the default for this single item in the current deleted mode, the same one
    // its save would use.
    const uint8_t choice = fat::DefaultFATChoice(*drive, items, DeletedMode());
    return GradeDescription(drive->GradeOf(*file, choice));
}

QString TBrowser::FoundInText(const devices::TListItem& item) {
    if (!item.Data || item.Data->FoundIn.empty()) {
        return {};
    }
    // Joins FoundIn and the caption with a backslash, then converts the result through CorePath.
    return ui::CorePath(item.Data->FoundIn + "\\" + item.Caption);
}

QString GradeDescription(fat::TGrade grade) {
    switch (grade) {
    case fat::TGrade::Verified:
        return TBrowser::tr("verified: its type's structure checks out over the bytes that would "
                            "be saved");
    case fat::TGrade::Likely:
        return TBrowser::tr("likely: no check tells either way, and no cluster it is read from is "
                            "taken by anything else");
    case fat::TGrade::Partial:
        return TBrowser::tr("partial: some clusters it is read from are taken by another file, or "
                            "its bytes break its type's structure");
    case fat::TGrade::Overwritten:
        return TBrowser::tr("overwritten: its first cluster is taken by a live file");
    case fat::TGrade::None:
        break;
    }
    return {};
}

void TBrowser::ListView1ColumnClick(int column) {
    // Clicking the sorted column flips its order, and any other column starts ascending. For
    // example, with column 2 ascending (SortDescending false), clicking 2 gives ascending = false,
    // which sorts descending.
    const bool ascending = column == List.SortColumn ? List.SortDescending : true;
    SortBy(column, ascending);
}

void TBrowser::SortBy(int column, bool ascending) {
    List.SortColumn = column;
    List.SortDescending = !ascending;
    ListModel->Sort();
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->header()->setSortIndicator(column,
                                          ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Copies the view's selected rows into each item's Selected flag, clearing the flags of all the
// others first.
void TBrowser::SyncSelection() {
    for (auto& item : List.Items) {
        item.Selected = false;
    }
    for (const QModelIndex& index : ListView1->selectionModel()->selectedRows()) {
        if (devices::TListItem* item = ListModel->Item(index.row())) {
            item->Selected = true;
        }
    }
}

std::vector<devices::TListItem*> TBrowser::SelectedItems() {
    SyncSelection();
    std::vector<devices::TListItem*> selected;
    QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    // selectedRows comes back in the order rows were selected, so it is sorted to return items in
    // list order.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : rows) {
        if (devices::TListItem* item = ListModel->Item(index.row())) {
            selected.push_back(item);
        }
    }
    return selected;
}

bool TBrowser::DeletedMode() const {
    return TreeModel->DeletedModeOf(CurrentNode);
}

void TBrowser::MenuSelectAllClick() {
    ListView1->selectAll();
    SelectionChanged();
}

void TBrowser::MenuInvertSelectionClick() {
    QItemSelectionModel* selection = ListView1->selectionModel();
    // Signals are blocked so that toggling each row does not emit selectionChanged once per row.
    // The viewports are therefore repainted by hand, and no selection-change handler runs.
    const QSignalBlocker blocker(selection);
    for (int row = 0; row < ListModel->rowCount(); ++row) {
        selection->select(ListModel->index(row, 0),
                          QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    }
    ListView1->viewport()->update();
    IconView->viewport()->update();
}

void TBrowser::SetViewStyle(int style) {
    // The menu's check marks are the menu's own: the toolbar's view buttons set the style
    // and leave them as they are.
    if (style < 0 || style > 3) {
        return;
    }
    // Style 3 is the detail list. Style 0 shows 32-pixel icons, style 1 a 16-pixel list flowing
    // left to right, and style 2 the same flowing top to bottom.
    if (style == 3) {
        ListStack->setCurrentWidget(ListView1);
        return;
    }
    IconView->setViewMode(style == 0 ? QListView::IconMode : QListView::ListMode);
    IconView->setIconSize(style == 0 ? QSize(32, 32) : QSize(16, 16));
    IconView->setFlow(style == 2 ? QListView::TopToBottom : QListView::LeftToRight);
    IconView->setWrapping(true);
    IconView->setResizeMode(QListView::Adjust);
    ListStack->setCurrentWidget(IconView);
}

void TBrowser::ShowCategory(devices::TTreeNode* node) {
    if (!node) {
        return;
    }
    // The category's old nodes go with its old children; it can be expanded afresh.
    TreeModel->ClearChildren(node);
    // The folder is marked as not yet filled into the tree, and whether the node can expand is
    // asked of the folder afresh.
    if (node->Data && node->Data->IsDirectory()) {
        auto& folder = static_cast<devices::TCustomDirectory&>(*node->Data);
        folder.TreeFilled = false;
        node->HasChildren = folder.HasSubdirectories();
    }
    const QModelIndex index = TreeModel->IndexOf(node);
    // Selecting the index starts the change timer, and ApplyTreeChange stops it again while
    // filling the list at once.
    TreeView->setCurrentIndex(index);
    ApplyTreeChange(node);
    TreeView->expand(index);
}

} // namespace tw::app
