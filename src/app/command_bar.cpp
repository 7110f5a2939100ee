/*
 * Builds the main window's commands as one table of QActions keyed by TMenuAction, then lays them
 * out in the menu bar, a toolbar of QToolButtons and a context menu whose entries forward to those
 * actions. The actions must exist before the other three builders run, because those look actions
 * up by id. Each action remembers its untranslated menu title as a "menu" property; this property
 * decides which menu it joins, and later which actions EnableForMode leaves on. EnableForMode sets
 * what works for a mode, and EnableForSelection then narrows the file commands to the current
 * selection.
 */
#include "app/command_bar.h"

#include "app/main_window.h"
#include "devices/custom_drive.h"
#include "devices/view_model.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>

namespace tw::app {

// The order matters: BuildMenuBar, BuildToolbar and BuildPopup all fetch actions through Action(),
// which returns nullptr until BuildActions has filled m_Actions.
TCommandBar::TCommandBar(QMainWindow& window) {
    BuildActions(window);
    BuildMenuBar(window);
    BuildToolbar(window);
    BuildPopup(window);
}

// Returns nullptr for an id that has no action yet; the Popup ids only exist after BuildPopup.
QAction* TCommandBar::Action(TMenuAction id) const {
    auto it = m_Actions.find(id);
    return it == m_Actions.end() ? nullptr : it->second;
}

QToolButton* TCommandBar::Button(const QString& name) const {
    auto it = m_Buttons.find(name);
    return it == m_Buttons.end() ? nullptr : it->second;
}

// Menus are keyed by their untranslated titles such as "&Object", so lookups work whatever
// language the captions show in; the "Arrange &items" submenu is not in this map.
QMenu* TCommandBar::Menu(const QString& title) const {
    auto it = m_Menus.find(title);
    return it == m_Menus.end() ? nullptr : it->second;
}

// Makes one QAction per table row, owned by the window and added to it so its shortcut works even
// while no menu is open, then sets up the checkable view toggles.
void TCommandBar::BuildActions(QMainWindow& window) {
    // Menu is the untranslated title of the menu the action joins; an empty Hint gives the action
    // no status tip.
    struct TItem {
        TMenuAction Id;
        const char* Menu;
        const char* Caption;
        QKeySequence Shortcut;
        const char* Hint;
    };
    // QT_TRANSLATE_NOOP only marks each string for translation extraction in the TMainForm
    // context; TMainForm::tr translates it later, at run time.
    const TItem items[] = {
        {TMenuAction::Drive, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Object"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Drive..."), QKeySequence("Ctrl+O"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Select a logical drive to access")},
        {TMenuAction::Rename, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Object"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Rename..."), QKeySequence("F2"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Rename selected file or folder")},
        {TMenuAction::Properties, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Object"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Properties..."), QKeySequence("Alt+Return"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Set properties of selected file or folder")},
        {TMenuAction::ViewAs,
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Object"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&View as..."),
         {},
         ""},
        {TMenuAction::HexDump, "&Object", QT_TRANSLATE_NOOP("tw::app::TMainForm", "&hex dump..."),
         QKeySequence("Ctrl+H"), QT_TRANSLATE_NOOP("tw::app::TMainForm", "View file as hex dump")},
        {TMenuAction::Text, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Object"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&text..."), QKeySequence("Ctrl+T"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "View file as text")},
        {TMenuAction::SaveTo, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Object"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Save to..."), QKeySequence("Ctrl+S"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Save selected files and folders")},
        {TMenuAction::Find, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Object"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Find..."), QKeySequence("Ctrl+F"),
         QT_TRANSLATE_NOOP(
             "tw::app::TMainForm",
             "Search for specific files and directories in the deleted, lost and root folders")},
        {TMenuAction::Options, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Object"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Options..."), QKeySequence("Ctrl+Shift+O"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Set program options")},
        {TMenuAction::Exit, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Object"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "E&xit"), QKeySequence("Ctrl+Q"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Quit the application")},
        {TMenuAction::SelectAll, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Edit"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Select &all"), QKeySequence("Ctrl+A"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Select all items")},
        {TMenuAction::InvertSelection, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Edit"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Invert selection"), QKeySequence("Ctrl+I"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Invert the selected items")},
        {TMenuAction::Toolbar, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&View"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Toolbar"), QKeySequence("Ctrl+Shift+T"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Toggle the display of the toolbar")},
        {TMenuAction::StatusBar, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&View"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Stat&us bar"), QKeySequence("Ctrl+Shift+U"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Toggle the display of the status bar")},
        {TMenuAction::LargeIcons, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&View"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Large Icons"), QKeySequence("Ctrl+1"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Display items as large icons")},
        {TMenuAction::SmallIcons, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&View"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Small Icons"), QKeySequence("Ctrl+2"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Display items as small icons")},
        {TMenuAction::List, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&View"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "L&ist"), QKeySequence("Ctrl+3"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Display items as list")},
        {TMenuAction::Details, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&View"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Details"), QKeySequence("Ctrl+4"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Display items as detailed report")},
        {TMenuAction::ByName, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&View"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "by &name"), QKeySequence("Ctrl+Alt+1"), ""},
        {TMenuAction::ByDate, "&View", QT_TRANSLATE_NOOP("tw::app::TMainForm", "by &date"),
         QKeySequence("Ctrl+Alt+2"), ""},
        {TMenuAction::BySize, "&View", QT_TRANSLATE_NOOP("tw::app::TMainForm", "by &size"),
         QKeySequence("Ctrl+Alt+3"), ""},
        {TMenuAction::ByType, "&View", QT_TRANSLATE_NOOP("tw::app::TMainForm", "by &type"),
         QKeySequence("Ctrl+Alt+4"), ""},
        {TMenuAction::Descending, "&View",
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&descending order"),
         QKeySequence("Ctrl+Alt+Down"), ""},
        {TMenuAction::Ascending, "&View",
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&ascending order"), QKeySequence("Ctrl+Alt+Up"),
         ""},
        {TMenuAction::DriveInfo, "&Info", QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Drive info..."),
         QKeySequence("Ctrl+D"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Show physical drive information")},
        {TMenuAction::SystemInfo, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Info"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&System info..."), QKeySequence("Ctrl+Shift+I"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Show system information")},
        {TMenuAction::FindLostData, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Tools"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Find lost data..."), QKeySequence("Ctrl+L"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Find lost data on selected drive")},
        {TMenuAction::CopyDisk, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Tools"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Copy the disk to an image first…"),
         QKeySequence("Ctrl+Shift+C"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm",
                           "Copy the open drive's disk into an image file, with a map of what "
                           "could not be read, and recover from the copy")},
        {TMenuAction::HelpTopics, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Help"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Help topics"), QKeySequence("F1"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "List help topics")},
        {TMenuAction::About, QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Help"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "&About..."), QKeySequence("Ctrl+F1"), ""},
    };
    for (const TItem& item : items) {
        auto* action = new QAction(TMainForm::tr(item.Caption), &window);
        action->setShortcut(item.Shortcut);
        // An empty hint leaves the status tip empty rather than passing an empty string to tr.
        action->setStatusTip(*item.Hint ? TMainForm::tr(item.Hint) : QString());
        // The untranslated menu title is stored here; BuildMenuBar uses it to pick the action's
        // menu, and EnableForMode uses it to decide which actions stay enabled.
        action->setProperty("menu", QString::fromUtf8(item.Menu));
        window.addAction(action);
        m_Actions[item.Id] = action;
    }
    // Only the toolbar and status bar toggles and the four view styles carry a check mark;
    // CheckViewStyle keeps exactly one of the four styles checked.
    for (const TMenuAction checkable :
         {TMenuAction::Toolbar, TMenuAction::StatusBar, TMenuAction::LargeIcons,
          TMenuAction::SmallIcons, TMenuAction::List, TMenuAction::Details}) {
        Action(checkable)->setCheckable(true);
    }
    // The initial checks match a starting state with the toolbar and status bar shown and the
    // details view active.
    Action(TMenuAction::Toolbar)->setChecked(true);
    Action(TMenuAction::StatusBar)->setChecked(true);
    Action(TMenuAction::Details)->setChecked(true);
}

// Each action is placed through add, in the order shown; separators and the two submenus are
// placed directly.
void TCommandBar::BuildMenuBar(QMainWindow& window) {
    // The six menus in the order of the table; View as and Arrange items are submenus.
    QMenuBar* bar = window.menuBar();
    std::map<QString, QMenu*>& menus = m_Menus;
    for (const char* title : {QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Object"),
                              QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Edit"),
                              QT_TRANSLATE_NOOP("tw::app::TMainForm", "&View"),
                              QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Info"),
                              QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Tools"),
                              QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Help")}) {
        QMenu* menu = bar->addMenu(TMainForm::tr(title));
        menu->setObjectName(QString::fromUtf8(title));
        // The untranslated title is used both as the object name and as the map key, which is the
        // same string stored in each action's "menu" property.
        menus[QString::fromUtf8(title)] = menu;
    }
    // Looks the action up and appends it to the menu named by its "menu" property; an action whose
    // property names no built menu would create an empty entry in the map here.
    const auto add = [&](TMenuAction id) {
        QAction* action = Action(id);
        menus[action->property("menu").toString()]->addAction(action);
    };
    QMenu* object = menus["&Object"];
    add(TMenuAction::Drive);
    object->addSeparator();
    add(TMenuAction::Rename);
    add(TMenuAction::Properties);
    // HexDump and Text are added only to this submenu, which hangs off the ViewAs action. They are
    // not added through add, even though their property says "&Object".
    auto* viewAs = new QMenu(object);
    viewAs->addAction(Action(TMenuAction::HexDump));
    viewAs->addAction(Action(TMenuAction::Text));
    Action(TMenuAction::ViewAs)->setMenu(viewAs);
    add(TMenuAction::ViewAs);
    add(TMenuAction::SaveTo);
    object->addSeparator();
    add(TMenuAction::Find);
    add(TMenuAction::Options);
    object->addSeparator();
    add(TMenuAction::Exit);
    // These two rows carry "&Edit", so add appends them to the Edit menu even though they are
    // added right after the Object entries.
    add(TMenuAction::SelectAll);
    add(TMenuAction::InvertSelection);
    QMenu* view = menus["&View"];
    add(TMenuAction::Toolbar);
    add(TMenuAction::StatusBar);
    view->addSeparator();
    add(TMenuAction::LargeIcons);
    add(TMenuAction::SmallIcons);
    add(TMenuAction::List);
    add(TMenuAction::Details);
    view->addSeparator();
    // The sort actions inside this submenu still carry "&View" as their menu property, so
    // EnableForMode treats them like the View menu's own entries.
    QMenu* arrange = view->addMenu(TMainForm::tr("Arrange &items"));
    arrange->setObjectName("Arrange &items");
    for (const TMenuAction id :
         {TMenuAction::ByName, TMenuAction::ByDate, TMenuAction::BySize, TMenuAction::ByType}) {
        arrange->addAction(Action(id));
    }
    arrange->addSeparator();
    arrange->addAction(Action(TMenuAction::Descending));
    arrange->addAction(Action(TMenuAction::Ascending));
    // DriveInfo and SystemInfo go to Info, FindLostData and CopyDisk to Tools, and HelpTopics and
    // About to Help, each following its table row.
    add(TMenuAction::DriveInfo);
    add(TMenuAction::SystemInfo);
    add(TMenuAction::FindLostData);
    add(TMenuAction::CopyDisk);
    add(TMenuAction::HelpTopics);
    menus["&Help"]->addSeparator();
    add(TMenuAction::About);
}

// The toolbar is a plain fixed-height widget of tool buttons, not a QToolBar; every button starts
// disabled, and EnableForMode and EnableForSelection turn the buttons on.
void TCommandBar::BuildToolbar(QMainWindow& window) {
    m_Toolbar = new QWidget(&window);
    m_Toolbar->setFixedHeight(64);
    auto* layout = new QHBoxLayout(m_Toolbar);
    layout->setContentsMargins(4, 2, 4, 2);
    // Visible false keeps a button in the layout and in m_Buttons, so it can still be enabled by
    // name, but hides it from view.
    struct TButton {
        const char* Name;
        const char* Caption;
        const char* Hint;
        bool Visible;
        QStyle::StandardPixmap Picture;
    };
    const TButton buttons[] = {
        {"ButtonOpenDrive", QT_TRANSLATE_NOOP("tw::app::TMainForm", "打开磁盘"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Select a logical drive to access"), true,
         QStyle::SP_DriveHDIcon},
        {"ButtonSaveTo", QT_TRANSLATE_NOOP("tw::app::TMainForm", "恢复数据"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Save selected files and folders"), true,
         QStyle::SP_DialogSaveButton},
        {"ButtonFind", QT_TRANSLATE_NOOP("tw::app::TMainForm", "搜索数据"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Search for specific files and directories"), true,
         QStyle::SP_FileDialogContentsView},
        {"ButtonFindLostData", QT_TRANSLATE_NOOP("tw::app::TMainForm", "深度恢复"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Find lost data on selected drive"), true,
         QStyle::SP_BrowserReload},
        {"ButtonViewList", QT_TRANSLATE_NOOP("tw::app::TMainForm", "直接qq对话"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "qq"), true, QStyle::SP_MessageBoxInformation},
        {"ButtonHelp", QT_TRANSLATE_NOOP("tw::app::TMainForm", "联系我们"),
         QT_TRANSLATE_NOOP("tw::app::TMainForm", "Help"), true, QStyle::SP_DialogHelpButton},
        {"ButtonParentDir", "", QT_TRANSLATE_NOOP("tw::app::TMainForm", "Go to parent directory"),
         false, QStyle::SP_FileDialogToParent},
        {"ButtonViewIcon", "", QT_TRANSLATE_NOOP("tw::app::TMainForm", "Icon view"), false,
         QStyle::SP_FileDialogListView},
        {"ButtonViewSmallIcon", "", QT_TRANSLATE_NOOP("tw::app::TMainForm", "Small icon view"),
         false, QStyle::SP_FileDialogListView},
        {"ButtonViewReport", "", QT_TRANSLATE_NOOP("tw::app::TMainForm", "Details view"), false,
         QStyle::SP_FileDialogDetailedView},
    };
    // Each button gets a standard style icon with its caption under it; buttons with an empty
    // caption show the icon alone.
    for (const TButton& b : buttons) {
        auto* button = new QToolButton(m_Toolbar);
        button->setObjectName(b.Name);
        button->setText(*b.Caption ? TMainForm::tr(b.Caption) : QString());
        button->setToolTip(TMainForm::tr(b.Hint));
        button->setStatusTip(TMainForm::tr(b.Hint));
        button->setIcon(window.style()->standardIcon(b.Picture));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setEnabled(false);
        button->setVisible(b.Visible);
        button->setMinimumWidth(72);
        layout->addWidget(button);
        m_Buttons[QString::fromUtf8(b.Name)] = button;
    }
    layout->addStretch();
    // The support button sits to the right of the stretch, so it stays at the far end of the
    // toolbar; EnableForMode enables it in every mode.
    auto* support = new QToolButton(m_Toolbar);
    support->setObjectName("Button1");
    support->setText(TMainForm::tr("提交您的问题，工程师5分钟与您联系"));
    layout->addWidget(support);
    m_Buttons["Button1"] = support;

    // Only these three buttons are wired to actions here, so a click runs the same handler as the
    // matching menu entry; the other buttons are connected elsewhere by name or not at all.
    for (const auto& [name, id] : {std::pair{"ButtonSaveTo", TMenuAction::SaveTo},
                                   std::pair{"ButtonFind", TMenuAction::Find},
                                   std::pair{"ButtonFindLostData", TMenuAction::FindLostData}}) {
        QObject::connect(Button(name), &QToolButton::clicked, Action(id), &QAction::trigger);
    }
}

// Builds the list's context menu: each entry is a new QAction registered under its own Popup id,
// which forwards its trigger to the main action, so both entries share one handler.
void TCommandBar::BuildPopup(QMainWindow& window) {
    m_Popup = new QMenu(&window);
    // The entry's object name is its untranslated caption, and Action(target) must already exist
    // for the connection to be made.
    auto addPopup = [&](const char* caption, TMenuAction id, TMenuAction target) {
        QAction* entry = m_Popup->addAction(TMainForm::tr(caption));
        entry->setObjectName(QString::fromUtf8(caption));
        m_Actions[id] = entry;
        QObject::connect(entry, &QAction::triggered, Action(target), &QAction::trigger);
    };
    addPopup(QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Save  to..."), TMenuAction::PopupSaveTo,
             TMenuAction::SaveTo);
    m_Popup->addSeparator();
    addPopup(QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Properties..."),
             TMenuAction::PopupProperties, TMenuAction::Properties);
    addPopup(QT_TRANSLATE_NOOP("tw::app::TMainForm", "&Rename..."), TMenuAction::PopupRename,
             TMenuAction::Rename);
    m_Popup->addSeparator();
    addPopup(QT_TRANSLATE_NOOP("tw::app::TMainForm", "View as &hex dump..."),
             TMenuAction::PopupHexDump, TMenuAction::HexDump);
    addPopup(QT_TRANSLATE_NOOP("tw::app::TMainForm", "View as &text..."), TMenuAction::PopupText,
             TMenuAction::Text);
}

// Checks the given style and clears the other three, for example CheckViewStyle(List) leaves only
// List checked; any other id clears all four.
void TCommandBar::CheckViewStyle(TMenuAction style) {
    for (const TMenuAction other : {TMenuAction::LargeIcons, TMenuAction::SmallIcons,
                                    TMenuAction::List, TMenuAction::Details}) {
        Action(other)->setChecked(other == style);
    }
}

// First disables every action except those marked View or Help, then re-enables a fixed set. Mode
// 1 stops after that set, and any other mode also enables selection, search, lost-data, disk-copy
// and drive-info commands.
void TCommandBar::EnableForMode(int mode) {
    // Everything off but what lies directly under View and Help (and Arrange items).
    for (const auto& [id, action] : m_Actions) {
        // Popup entries were never given a "menu" property, so this reads as empty and they are
        // disabled here until EnableForSelection turns them on.
        const QString menu = action->property("menu").toString();
        action->setEnabled(menu == "&View" || menu == "&Help");
    }
    for (const auto& [name, button] : m_Buttons) {
        button->setEnabled(name == "Button1");
    }
    // These actions stay usable in every mode, including ViewAs, so its submenu can open even
    // while HexDump and Text inside it are disabled.
    for (const TMenuAction id : {TMenuAction::Exit, TMenuAction::Drive, TMenuAction::ViewAs,
                                 TMenuAction::Options, TMenuAction::SystemInfo}) {
        Action(id)->setEnabled(true);
    }
    for (const char* name : {"ButtonOpenDrive", "ButtonHelp", "ButtonViewList", "ButtonViewIcon",
                             "ButtonViewSmallIcon", "ButtonViewReport"}) {
        Button(name)->setEnabled(true);
    }
    // Mode 1 stops here: the selection, search and drive commands below stay disabled, and
    // ButtonSaveTo is left to EnableForSelection.
    if (mode == 1) {
        return;
    }
    for (const TMenuAction id :
         {TMenuAction::SelectAll, TMenuAction::InvertSelection, TMenuAction::FindLostData,
          TMenuAction::CopyDisk, TMenuAction::DriveInfo, TMenuAction::Find}) {
        Action(id)->setEnabled(true);
    }
    Button("ButtonFind")->setEnabled(true);
    Button("ButtonFindLostData")->setEnabled(true);
}

// Sets the save, rename/properties and view entries, both menu and popup, from the selection:
// saving needs at least one item, and rename and properties need exactly one.
void TCommandBar::EnableForSelection(const std::vector<devices::TListItem*>& selected) {
    auto enable = [&](std::initializer_list<TMenuAction> ids, bool on) {
        for (const TMenuAction id : ids) {
            // The guard skips ids with no action, such as Popup ids before BuildPopup has run.
            if (QAction* action = Action(id)) {
                action->setEnabled(on);
            }
        }
    };
    const auto viewEntries = {TMenuAction::HexDump, TMenuAction::Text, TMenuAction::PopupHexDump,
                              TMenuAction::PopupText};
    const auto singleEntries = {TMenuAction::Rename, TMenuAction::Properties,
                                TMenuAction::PopupRename, TMenuAction::PopupProperties};
    // With nothing selected, every selection-bound entry and the save button are turned off and
    // nothing else is checked.
    if (selected.empty()) {
        enable({TMenuAction::PopupSaveTo, TMenuAction::SaveTo}, false);
        enable(singleEntries, false);
        enable(viewEntries, false);
        Button("ButtonSaveTo")->setEnabled(false);
        return;
    }
    enable({TMenuAction::PopupSaveTo, TMenuAction::SaveTo}, true);
    Button("ButtonSaveTo")->setEnabled(true);
    const bool single = selected.size() == 1;
    enable(singleEntries, single);
    // Viewing as hex or text needs one selected item that has Data and is not a directory; an item
    // without Data counts as not a file.
    const bool file = single && selected.front()->Data && !selected.front()->Data->IsDirectory();
    enable(viewEntries, file);
}

} // namespace tw::app
