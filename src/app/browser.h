#pragma once

#include "devices/view_model.h"
#include "fat/file_grade.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QListView;
class QPoint;
class QStackedWidget;
class QTimer;
class QTreeView;
class QWidget;

namespace tw::devices {
class TCustomDirectory;
class TCustomDrive;
} // namespace tw::devices

namespace tw::ui {
class TFolderTreeModel;
class TItemListModel;
} // namespace tw::ui

namespace tw::app {

/// The folder tree and the item list of the open drive: what they show, how the user moves
/// through them (a click in the tree, Enter, a double-click, Backspace, the parent folder,
/// sorting, the view styles) and which items are selected. The window tells it which drive
/// to show; it tells the window when what the menus and status bars show has changed, and
/// hands it the files the user opens.
class TBrowser final : public QObject {
    Q_OBJECT

public:
    /// The tree view is made in treePane, the list and icon views in listPane; the window
    /// lays them out.
    TBrowser(QWidget& owner, QWidget& treePane, QWidget& listPane);
    ~TBrowser() override;
    TBrowser(const TBrowser&) = delete;
    TBrowser& operator=(const TBrowser&) = delete;

    // What the window hooks in.
    /// The folder shown changed: the status bars follow.
    std::function<void()> OnFolderShown;
    /// The selection may have changed: the menus and the status bars follow.
    std::function<void()> OnSelectionChanged;
    /// Enter or a double-click on one file.
    std::function<void()> OnOpenFile;
    /// The list's context menu, at a point of the screen.
    std::function<void(const QPoint&)> OnPopup;
    /// A running search or save holds the items: names do not change meanwhile.
    std::function<bool()> IsBusy;
    /// A folder of the tree could not be expanded.
    std::function<void(const QString&)> OnExpandError;

    devices::TTreeView Tree;
    devices::TListView List;
    ui::TFolderTreeModel* TreeModel = nullptr;
    ui::TItemListModel* ListModel = nullptr;
    QTreeView* TreeView = nullptr;
    QTreeView* ListView1 = nullptr;
    QListView* IconView = nullptr;
    QStackedWidget* ListStack = nullptr;
    QTimer* TreeChangeTimer = nullptr;
    devices::TTreeNode* CurrentNode = nullptr;
    /// While above 0 the list is being filled: the status bars wait.
    int UpdateLock = 0;
    /// Number of list fills so far (tests check the debounce).
    int ListFills = 0;
    /// What the status bar adds to the folder's name when its list came out incomplete: a
    /// sector that could not be read, or entries that could not be followed to their end.
    QString ListWarning;

    /// Shows drive's categories in the tree (none for no drive), with an empty list.
    void ResetBrowser(devices::TCustomDrive* drive);
    /// Lets go of every node and item, before the drives they point at are freed.
    void Clear();
    /// The list takes drive's columns, at their widths.
    void SetColumns(devices::TCustomDrive& drive);
    void FillList(devices::TCustomDirectory& folder, bool deletedMode);
    /// Sizes the item list's columns to what they show.
    void FitColumns();
    void RefreshList();
    /// Runs the tree-change handling for a node at once (the debounce has passed).
    void ApplyTreeChange(devices::TTreeNode* node);
    void DescendTo(devices::TCustomDirectory* folder);
    /// Opens the selected folder, or hands the selected file to OnOpenFile.
    void ListView1DblClick();
    /// Shows the parent folder with the folder just left selected (Backspace does this too).
    void ButtonParentDirClick();
    /// The tool tip of a list cell: where a hit of "Searched" was found, on its name; the grade
    /// of a deleted or found file, on its condition.
    QString CellToolTip(const devices::TListItem& item, int column);
    /// "Deleted\DOCS\NOTES.TXT": where a hit of "Searched" was found; empty for other items.
    static QString FoundInText(const devices::TListItem& item);
    void ListView1ColumnClick(int column);
    void SortBy(int column, bool ascending);
    void MenuSelectAllClick();
    void MenuInvertSelectionClick();
    /// The view styles: 0 large icons, 1 small icons, 2 list, 3 details.
    void SetViewStyle(int style);
    /// Selects a category node, refilling its children from its folder.
    void ShowCategory(devices::TTreeNode* node);
    /// Whether the folder shown lists deleted entries ("Deleted" and below it).
    [[nodiscard]] bool DeletedMode() const;
    /// The selected items in list order.
    [[nodiscard]] std::vector<devices::TListItem*> SelectedItems();
    void BeginListUpdate() { ++UpdateLock; }
    void EndListUpdate() {
        if (UpdateLock > 0) {
            --UpdateLock;
        }
    }
    /// The views let go of the models, before the window's widgets go.
    void Detach();

private:
    void SyncSelection();
    void FolderShown() {
        if (OnFolderShown) {
            OnFolderShown();
        }
    }
    void SelectionChanged() {
        if (OnSelectionChanged) {
            OnSelectionChanged();
        }
    }
};

/// What a grade says of the bytes of a deleted or found file ("verified: …"); empty for a
/// live file.
QString GradeDescription(fat::TGrade grade);

} // namespace tw::app
