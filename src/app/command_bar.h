#pragma once

#include <QString>

#include <map>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolButton;
class QWidget;

namespace tw::devices {
struct TListItem;
}

namespace tw::app {

/// The window's menu items (in the menu bar, each with its shortcut; some also on toolbar
/// buttons and in the list's popup menu) and the popup menu's own entries.
enum class TMenuAction {
    Drive,
    Rename,
    Properties,
    ViewAs,
    HexDump,
    Text,
    SaveTo,
    Find,
    Options,
    Exit,
    SelectAll,
    InvertSelection,
    Toolbar,
    StatusBar,
    LargeIcons,
    SmallIcons,
    List,
    Details,
    ByName,
    ByDate,
    BySize,
    ByType,
    Descending,
    Ascending,
    DriveInfo,
    SystemInfo,
    FindLostData,
    CopyDisk,
    HelpTopics,
    About,
    PopupSaveTo,
    PopupProperties,
    PopupRename,
    PopupHexDump,
    PopupText,
};

/// The window's commands as the user reaches them: the actions with their captions,
/// shortcuts and hints, the six menus of the menu bar, the toolbar's buttons and the list's
/// popup menu; and which of them can be used in a mode and with a selection. The widgets
/// belong to the window, which connects the commands to what they do; a toolbar button or a
/// popup entry that stands for a menu item triggers that item.
class TCommandBar {
public:
    explicit TCommandBar(QMainWindow& window);
    TCommandBar(const TCommandBar&) = delete;
    TCommandBar& operator=(const TCommandBar&) = delete;

    /// An action by its id; null for none.
    [[nodiscard]] QAction* Action(TMenuAction id) const;
    /// A toolbar button by its object name ("ButtonSaveTo"); null for none.
    [[nodiscard]] QToolButton* Button(const QString& name) const;
    /// A menu of the menu bar by its title as written in the source ("&View").
    [[nodiscard]] QMenu* Menu(const QString& title) const;
    /// The toolbar, for the window to lay out.
    [[nodiscard]] QWidget* Toolbar() const { return m_Toolbar; }
    /// The list's popup menu.
    [[nodiscard]] QMenu* Popup() const { return m_Popup; }

    /// Checks the action of one view style (LargeIcons, SmallIcons, List or Details) and
    /// unchecks the other three.
    void CheckViewStyle(TMenuAction style);
    /// Mode 1 (no drive open) leaves the items directly under View and Help and the commands
    /// that open a drive, set options, show the system or leave; mode 2 (a drive open) adds
    /// the selection and search commands and the copy of the drive's disk. The vendor's
    /// buttons stay usable in both.
    void EnableForMode(int mode);
    /// Saving needs a selection; renaming and properties one item; viewing one file.
    void EnableForSelection(const std::vector<devices::TListItem*>& selected);

private:
    void BuildActions(QMainWindow& window);
    void BuildMenuBar(QMainWindow& window);
    void BuildToolbar(QMainWindow& window);
    void BuildPopup(QMainWindow& window);

    std::map<TMenuAction, QAction*> m_Actions;
    std::map<QString, QToolButton*> m_Buttons;
    std::map<QString, QMenu*> m_Menus;
    QWidget* m_Toolbar = nullptr;
    QMenu* m_Popup = nullptr;
};

} // namespace tw::app
