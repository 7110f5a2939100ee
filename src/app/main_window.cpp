#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/browser.h"
#include "app/contact_form.h"
#include "app/dir_select_dialog.h"
#include "app/drive_dialog.h"
#include "app/drive_info_dialog.h"
#include "app/drive_source.h"
#include "app/fat_select_dialog.h"
#include "app/find_dialog.h"
#include "app/help.h"
#include "app/item_commands.h"
#include "app/language.h"
#include "app/options_dialog.h"
#include "app/system_info_dialog.h"
#include "app/vendor_contact.h"
#include "app/vendor_links.h"
#include "app/welcome_dialog.h"
#include "devices/custom_drive.h"
#include "devices/device.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_analyser.h"
#include "fat/fat_choice.h"
#include "fat/fat_directory.h"
#include "fat/fat_drive.h"
#include "fat/lost_data_search.h"
#include "fat/name_search.h"
#include "models/log.h"
#include "models/operation.h"
#include "models/options.h"
#include "output/saving.h"
#include "platform/clock.h"
#include "ui/core_text.h"
#include "ui/debug_box_window.h"
#include "ui/folder_tree_model.h"
#include "ui/item_list_model.h"
#include "ui/qt_prompter.h"
#include "ui/range_dialogs.h"
#include "ui/skins.h"
#include "ui/status_dialog_window.h"
#include "ui/viewer_dialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <malloc.h>

namespace tw::app {

namespace {

QString g_StartupError;

/// What the first status panel says when the pointer rests on nothing with a hint.
constexpr const char* DefaultHint = QT_TRANSLATE_NOOP("tw::app::TMainForm", "Press F1 for help");

/// Where the skin the user chose is kept, and the value that stands for the system's palette.
const QString SkinSetting = QStringLiteral("View/Skin");
const QString SystemSkin = QStringLiteral("system");

/// The web address that ends the window caption.
constexpr const char* VendorAddress = "www.tarnwell.example";

/// Hands the keys back to the main window when one of its dialogs closes and no window has
/// them: a window manager does that, a session without one (offscreen, some compositors)
/// would leave every shortcut dead.
class TFocusReturn final : public QObject {
public:
    explicit TFocusReturn(QWidget& form) : QObject(&form), m_Form(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            const auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && dialog->parentWidget() &&
                dialog->parentWidget()->window() == &m_Form) {
                QTimer::singleShot(0, &m_Form, [form = &m_Form] {
                    if (!QGuiApplication::focusWindow() && form->isVisible() &&
                        !QApplication::activeModalWidget()) {
                        form->activateWindow();
                    }
                });
            }
        }
        return false;
    }

private:
    QWidget& m_Form;
};

} // namespace

QString StartupError() {
    return g_StartupError;
}

TMainForm::TMainForm(fat::TRecoverySession& session, const QStringList& arguments)
    : Session(session) {
    // The skin the user chose last; without one, the skin by the tens digit of the tick count.
    const QString chosen = QSettings().value(SkinSetting).toString();
    if (chosen == SystemSkin) {
        SkinName.clear();
        ui::ApplySystemPalette(*qApp);
    } else {
        SkinName = ui::SkinNames().contains(chosen) ? chosen
                                                    : ui::SkinNameForTick(platform::GetTickCount());
        ui::ApplySkin(*qApp, SkinName);
    }
    ProgramName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    setWindowTitle(ProgramName + " " + VendorAddress);
    resize(1144, 712);

    qApp->installEventFilter(new TFocusReturn(*this));
    m_Prompter = std::make_unique<ui::TQtPrompter>(this);
    Session.Prompter.Install(m_Prompter.get());
    StatusDialog = new ui::TStatusDialogWindow(this);
    BuildActions();
    BuildToolbar();
    BuildBrowser();
    BuildStatusBars();

    try {
        Session.Options.Load();
        ApplyOptions();
        DebugBox = new ui::TDebugBoxWindow();
        Session.Log.SetSink(DebugBox);
        if (!arguments.isEmpty() && arguments.front() == "DEBUG") {
            DebugBox->SetVisible(true);
        }
        Session.Log.Write("application started", 1);
        DriveDlg = new TDriveDlg(
            Session, [this] { return Rescan(); },
            [this](devices::TDevice& device) { return FindLostDrivesOn(device); }, this);
        SectorDialog = new ui::TSectorDialog(this);
        DriveInfoDialog = new TDriveInfoDialog(this);
        OptionsDialog = new TOptionsDialog(Session.Options, Session.Prompter, this);
        DirSelectDialog = new TDirSelectDialogWindow(this);
        DirSelectDialog->Prompter = &Session.Prompter;
        FindDialog = new TFindDialogWindow(this);
        ClusterDialog = new ui::TClusterDialogWindow(this);
        FATSelectDialog = new TFATSelectDialog(this);
        ViewerDialog = new ui::TViewerDialog(this);
        WelcomeDialog = new TWelcomeDialog(this);
        WelcomeDialog->OnMode = [this](int mode) { RunWelcomeMode(mode); };
        AboutDialog = new TAboutDialog(this);
        SupportForm = new TForm3(Session.Prompter, this);
        SystemInfoDialog = new TDialogSystemInfo(this);
        DeviceScanPending = true;
        SetMode(1);
    } catch (const std::exception& e) {
        g_StartupError = QString::fromUtf8(e.what());
        QMessageBox::critical(this, ProgramName,
                              tr("An exception has occured while starting application:\n") +
                                  g_StartupError);
    }

    auto* memoryTimer = new QTimer(this);
    connect(memoryTimer, &QTimer::timeout, this, [this] { UpdateMemoryUsage(); });
    memoryTimer->start(3000);
}

TMainForm::~TMainForm() {
    Browser->Detach();
    Session.Log.SetSink(nullptr);
    Session.Prompter.Install(nullptr);
    Session.DriveList.Clear();
    Session.DeviceList.Clear();
    delete DebugBox;
    DebugBox = nullptr;
}

bool TMainForm::event(QEvent* event) {
    // The hint of the control or menu item under the pointer goes to the first panel.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        StatusBar1[0]->setText(tip.isEmpty() ? tr(DefaultHint) : tip);
        return true;
    }
    const bool handled = QMainWindow::event(event);
    // The first activation offers the three recovery modes.
    if (event->type() == QEvent::WindowActivate && !WelcomeShown && WelcomeDialog) {
        WelcomeShown = true;
        QTimer::singleShot(0, this, [this] {
            WelcomeDialog->Execute();
            setFocus();
        });
    }
    return handled;
}

void TMainForm::RunWelcomeMode(int mode) {
    if (mode == TWelcomeDialog::ModeFindLostDrive) {
        DriveDlg->SetActivePage(TDriveDlg::PhysicalPage);
    }
    MenuDriveClick();
    if (Mode != 2 || !CurrentDrive) {
        return;
    }
    Browser->TreeView->setFocus();
    if (mode == TWelcomeDialog::ModeUndelete) {
        Browser->TreeView->setCurrentIndex(Browser->TreeModel->IndexOf(Browser->Tree.DeletedNode));
        Browser->TreeView->expand(Browser->TreeModel->IndexOf(Browser->Tree.DeletedNode));
    } else if (mode == TWelcomeDialog::ModeFindLostData) {
        Browser->TreeView->setCurrentIndex(Browser->TreeModel->IndexOf(Browser->Tree.LostNode));
        MenuFindLostDataClick();
    } else {
        Browser->TreeView->setCurrentIndex(Browser->TreeModel->IndexOf(Browser->Tree.RootNode));
        Browser->TreeView->expand(Browser->TreeModel->IndexOf(Browser->Tree.RootNode));
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The widget's own destruction closes it once more, after the log window has gone.
    if (DebugBox) {
        Session.Log.Write("application closed", 1);
        DebugBox->close();
    }
    event->accept();
}

QAction* TMainForm::Action(TMenuAction id) const {
    auto it = m_Actions.find(id);
    return it == m_Actions.end() ? nullptr : it->second;
}

QToolButton* TMainForm::Button(const QString& name) const {
    auto it = m_Buttons.find(name);
    return it == m_Buttons.end() ? nullptr : it->second;
}

void TMainForm::BuildActions() {
    struct TItem {
        TMenuAction Id;
        const char* Menu;
        const char* Caption;
        QKeySequence Shortcut;
        const char* Hint;
    };
    const TItem items[] = {
        {TMenuAction::Drive, QT_TR_NOOP("&Object"), QT_TR_NOOP("&Drive..."), QKeySequence("Ctrl+O"),
         QT_TR_NOOP("Select a logical drive to access")},
        {TMenuAction::Rename, QT_TR_NOOP("&Object"), QT_TR_NOOP("&Rename..."), QKeySequence("F2"),
         QT_TR_NOOP("Rename selected file or folder")},
        {TMenuAction::Properties, QT_TR_NOOP("&Object"), QT_TR_NOOP("&Properties..."),
         QKeySequence("Alt+Return"), QT_TR_NOOP("Set properties of selected file or folder")},
        {TMenuAction::ViewAs, QT_TR_NOOP("&Object"), QT_TR_NOOP("&View as..."), {}, ""},
        {TMenuAction::HexDump, "&Object", QT_TR_NOOP("&hex dump..."), QKeySequence("Ctrl+H"),
         QT_TR_NOOP("View file as hex dump")},
        {TMenuAction::Text, QT_TR_NOOP("&Object"), QT_TR_NOOP("&text..."), QKeySequence("Ctrl+T"),
         QT_TR_NOOP("View file as text")},
        {TMenuAction::SaveTo, QT_TR_NOOP("&Object"), QT_TR_NOOP("&Save to..."),
         QKeySequence("Ctrl+S"), QT_TR_NOOP("Save selected files and folders")},
        {TMenuAction::Find, QT_TR_NOOP("&Object"), QT_TR_NOOP("&Find..."), QKeySequence("Ctrl+F"),
         QT_TR_NOOP(
             "Search for specific files and directories in the deleted, lost and root folders")},
        {TMenuAction::Options, QT_TR_NOOP("&Object"), QT_TR_NOOP("&Options..."),
         QKeySequence("Ctrl+Shift+O"), QT_TR_NOOP("Set program options")},
        {TMenuAction::Exit, QT_TR_NOOP("&Object"), QT_TR_NOOP("E&xit"), QKeySequence("Ctrl+Q"),
         QT_TR_NOOP("Quit the application")},
        {TMenuAction::SelectAll, QT_TR_NOOP("&Edit"), QT_TR_NOOP("Select &all"),
         QKeySequence("Ctrl+A"), QT_TR_NOOP("Select all items")},
        {TMenuAction::InvertSelection, QT_TR_NOOP("&Edit"), QT_TR_NOOP("&Invert selection"),
         QKeySequence("Ctrl+I"), QT_TR_NOOP("Invert the selected items")},
        {TMenuAction::Toolbar, QT_TR_NOOP("&View"), QT_TR_NOOP("&Toolbar"),
         QKeySequence("Ctrl+Shift+T"), QT_TR_NOOP("Toggle the display of the toolbar")},
        {TMenuAction::StatusBar, QT_TR_NOOP("&View"), QT_TR_NOOP("Stat&us bar"),
         QKeySequence("Ctrl+Shift+U"), QT_TR_NOOP("Toggle the display of the status bar")},
        {TMenuAction::LargeIcons, QT_TR_NOOP("&View"), QT_TR_NOOP("&Large Icons"),
         QKeySequence("Ctrl+1"), QT_TR_NOOP("Display items as large icons")},
        {TMenuAction::SmallIcons, QT_TR_NOOP("&View"), QT_TR_NOOP("&Small Icons"),
         QKeySequence("Ctrl+2"), QT_TR_NOOP("Display items as small icons")},
        {TMenuAction::List, QT_TR_NOOP("&View"), QT_TR_NOOP("L&ist"), QKeySequence("Ctrl+3"),
         QT_TR_NOOP("Display items as list")},
        {TMenuAction::Details, QT_TR_NOOP("&View"), QT_TR_NOOP("&Details"), QKeySequence("Ctrl+4"),
         QT_TR_NOOP("Display items as detailed report")},
        {TMenuAction::ByName, QT_TR_NOOP("&View"), QT_TR_NOOP("by &name"),
         QKeySequence("Ctrl+Alt+1"), ""},
        {TMenuAction::ByDate, "&View", QT_TR_NOOP("by &date"), QKeySequence("Ctrl+Alt+2"), ""},
        {TMenuAction::BySize, "&View", QT_TR_NOOP("by &size"), QKeySequence("Ctrl+Alt+3"), ""},
        {TMenuAction::ByType, "&View", QT_TR_NOOP("by &type"), QKeySequence("Ctrl+Alt+4"), ""},
        {TMenuAction::Descending, "&View", QT_TR_NOOP("&descending order"),
         QKeySequence("Ctrl+Alt+Down"), ""},
        {TMenuAction::Ascending, "&View", QT_TR_NOOP("&ascending order"),
         QKeySequence("Ctrl+Alt+Up"), ""},
        {TMenuAction::DriveInfo, "&Info", QT_TR_NOOP("&Drive info..."), QKeySequence("Ctrl+D"),
         QT_TR_NOOP("Show physical drive information")},
        {TMenuAction::SystemInfo, QT_TR_NOOP("&Info"), QT_TR_NOOP("&System info..."),
         QKeySequence("Ctrl+Shift+I"), QT_TR_NOOP("Show system information")},
        {TMenuAction::FindLostData, QT_TR_NOOP("&Tools"), QT_TR_NOOP("&Find lost data..."),
         QKeySequence("Ctrl+L"), QT_TR_NOOP("Find lost data on selected drive")},
        {TMenuAction::HelpTopics, QT_TR_NOOP("&Help"), QT_TR_NOOP("&Help topics"),
         QKeySequence("F1"), QT_TR_NOOP("List help topics")},
        {TMenuAction::About, QT_TR_NOOP("&Help"), QT_TR_NOOP("&About..."), QKeySequence("Ctrl+F1"),
         ""},
    };
    for (const TItem& item : items) {
        auto* action = new QAction(tr(item.Caption), this);
        action->setShortcut(item.Shortcut);
        action->setStatusTip(*item.Hint ? tr(item.Hint) : QString());
        action->setProperty("menu", QString::fromUtf8(item.Menu));
        addAction(action);
        m_Actions[item.Id] = action;
    }
    BuildMenuBar();
    for (const TMenuAction checkable :
         {TMenuAction::Toolbar, TMenuAction::StatusBar, TMenuAction::LargeIcons,
          TMenuAction::SmallIcons, TMenuAction::List, TMenuAction::Details}) {
        Action(checkable)->setCheckable(true);
    }
    Action(TMenuAction::Toolbar)->setChecked(true);
    Action(TMenuAction::StatusBar)->setChecked(true);
    Action(TMenuAction::Details)->setChecked(true);

    connect(Action(TMenuAction::Drive), &QAction::triggered, this, [this] { MenuDriveClick(); });
    connect(Action(TMenuAction::Exit), &QAction::triggered, qApp, &QApplication::quit);
    connect(Action(TMenuAction::SelectAll), &QAction::triggered, this,
            [this] { Browser->MenuSelectAllClick(); });
    connect(Action(TMenuAction::InvertSelection), &QAction::triggered, this,
            [this] { Browser->MenuInvertSelectionClick(); });
    connect(Action(TMenuAction::Toolbar), &QAction::triggered, this,
            [this](bool on) { Toolbar1->setVisible(on); });
    connect(Action(TMenuAction::StatusBar), &QAction::triggered, this,
            [this](bool on) { statusBar()->setVisible(on); });
    const std::pair<TMenuAction, int> styles[] = {{TMenuAction::LargeIcons, 0},
                                                  {TMenuAction::SmallIcons, 1},
                                                  {TMenuAction::List, 2},
                                                  {TMenuAction::Details, 3}};
    for (const auto& [id, style] : styles) {
        connect(Action(id), &QAction::triggered, this, [this, id = id, style = style] {
            for (const TMenuAction other : {TMenuAction::LargeIcons, TMenuAction::SmallIcons,
                                            TMenuAction::List, TMenuAction::Details}) {
                Action(other)->setChecked(other == id);
            }
            Browser->SetViewStyle(style);
        });
    }
    connect(Action(TMenuAction::ByName), &QAction::triggered, this,
            [this] { Browser->SortBy(0, !Browser->List.SortDescending); });
    connect(Action(TMenuAction::BySize), &QAction::triggered, this,
            [this] { Browser->SortBy(1, !Browser->List.SortDescending); });
    connect(Action(TMenuAction::ByDate), &QAction::triggered, this,
            [this] { Browser->SortBy(2, !Browser->List.SortDescending); });
    connect(Action(TMenuAction::ByType), &QAction::triggered, this,
            [this] { Browser->SortBy(5, !Browser->List.SortDescending); });
    connect(Action(TMenuAction::Descending), &QAction::triggered, this,
            [this] { Browser->SortBy(Browser->List.SortColumn, false); });
    connect(Action(TMenuAction::Ascending), &QAction::triggered, this,
            [this] { Browser->SortBy(Browser->List.SortColumn, true); });
    connect(Action(TMenuAction::SaveTo), &QAction::triggered, this, [this] { SaveSelected(); });
    connect(Action(TMenuAction::FindLostData), &QAction::triggered, this,
            [this] { MenuFindLostDataClick(); });
    connect(Action(TMenuAction::Find), &QAction::triggered, this, [this] { MenuFindClick(); });
    connect(Action(TMenuAction::Properties), &QAction::triggered, this,
            [this] { MenuPropertiesClick(); });
    connect(Action(TMenuAction::HexDump), &QAction::triggered, this,
            [this] { ViewSelected(true); });
    connect(Action(TMenuAction::Text), &QAction::triggered, this, [this] { ViewSelected(false); });
    connect(Action(TMenuAction::About), &QAction::triggered, this, [this] { AboutDialog->exec(); });
    connect(Action(TMenuAction::SystemInfo), &QAction::triggered, this,
            [this] { SystemInfoDialog->Execute(); });
    connect(Action(TMenuAction::HelpTopics), &QAction::triggered, this, [this] { OpenHelp(this); });
    connect(Action(TMenuAction::DriveInfo), &QAction::triggered, this, [this] {
        if (CurrentDevice) {
            DriveInfoDialog->Execute(*CurrentDevice);
        }
    });
    connect(Action(TMenuAction::Options), &QAction::triggered, this, [this] {
        if (!Busy && OptionsDialog->Edit()) {
            ApplyOptions();
            Browser->RefreshList();
        }
    });
    connect(Action(TMenuAction::Rename), &QAction::triggered, this, [this] {
        QAbstractItemView* view = Browser->ListStack->currentWidget() == Browser->IconView
                                      ? static_cast<QAbstractItemView*>(Browser->IconView)
                                      : Browser->ListView1;
        if (Browser->TreeView->hasFocus()) {
            Browser->TreeView->edit(Browser->TreeView->currentIndex());
        } else if (view->currentIndex().isValid()) {
            view->edit(view->currentIndex().siblingAtColumn(0));
        }
    });
}

void TMainForm::BuildMenuBar() {
    // The six menus in the order of the table; View as and Arrange items are submenus.
    QMenuBar* bar = menuBar();
    std::map<QString, QMenu*> menus;
    for (const char* title : {QT_TR_NOOP("&Object"), QT_TR_NOOP("&Edit"), QT_TR_NOOP("&View"),
                              QT_TR_NOOP("&Info"), QT_TR_NOOP("&Tools"), QT_TR_NOOP("&Help")}) {
        QMenu* menu = bar->addMenu(tr(title));
        menu->setObjectName(QString::fromUtf8(title));
        menus[QString::fromUtf8(title)] = menu;
    }
    const auto add = [&](TMenuAction id) {
        QAction* action = Action(id);
        menus[action->property("menu").toString()]->addAction(action);
    };
    QMenu* object = menus["&Object"];
    add(TMenuAction::Drive);
    object->addSeparator();
    add(TMenuAction::Rename);
    add(TMenuAction::Properties);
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
    QMenu* arrange = view->addMenu(tr("Arrange &items"));
    arrange->setObjectName("Arrange &items");
    for (const TMenuAction id :
         {TMenuAction::ByName, TMenuAction::ByDate, TMenuAction::BySize, TMenuAction::ByType}) {
        arrange->addAction(Action(id));
    }
    arrange->addSeparator();
    arrange->addAction(Action(TMenuAction::Descending));
    arrange->addAction(Action(TMenuAction::Ascending));
    // The skins: the system's own palette, then the ten of the house.
    SkinMenu = view->addMenu(tr("S&kin"));
    SkinMenu->setObjectName("S&kin");
    auto* skins = new QActionGroup(SkinMenu);
    const auto addSkin = [&](const QString& name, const QString& caption) {
        QAction* action = SkinMenu->addAction(caption);
        action->setCheckable(true);
        action->setData(name);
        action->setStatusTip(tr("Draw the window in this colour scheme"));
        skins->addAction(action);
        connect(action, &QAction::triggered, this, [this, name] { ChooseSkin(name); });
    };
    addSkin(QString(), tr("&System colours"));
    SkinMenu->addSeparator();
    for (const QString& name : ui::SkinNames()) {
        addSkin(name, ui::SkinCaption(name));
    }
    add(TMenuAction::DriveInfo);
    add(TMenuAction::SystemInfo);
    add(TMenuAction::FindLostData);
    add(TMenuAction::HelpTopics);
    menus["&Help"]->addSeparator();
    add(TMenuAction::About);
    CheckSkin();
}

void TMainForm::ChooseSkin(const QString& name) {
    if (name.isEmpty()) {
        ui::ApplySystemPalette(*qApp);
    } else if (!ui::ApplySkin(*qApp, name)) {
        return;
    }
    SkinName = name;
    QSettings().setValue(SkinSetting, name.isEmpty() ? SystemSkin : name);
    CheckSkin();
}

void TMainForm::CheckSkin() {
    if (!SkinMenu) {
        return;
    }
    for (QAction* action : SkinMenu->actions()) {
        if (action->isCheckable()) {
            action->setChecked(action->data().toString() == SkinName);
        }
    }
}

void TMainForm::BuildToolbar() {
    Toolbar1 = new QWidget(this);
    Toolbar1->setFixedHeight(64);
    auto* layout = new QHBoxLayout(Toolbar1);
    layout->setContentsMargins(4, 2, 4, 2);
    struct TButton {
        const char* Name;
        const char* Caption;
        const char* Hint;
        bool Visible;
        QStyle::StandardPixmap Picture;
    };
    const TButton buttons[] = {
        {"ButtonOpenDrive", QT_TR_NOOP("打开磁盘"), QT_TR_NOOP("Select a logical drive to access"),
         true, QStyle::SP_DriveHDIcon},
        {"ButtonSaveTo", QT_TR_NOOP("恢复数据"), QT_TR_NOOP("Save selected files and folders"),
         true, QStyle::SP_DialogSaveButton},
        {"ButtonFind", QT_TR_NOOP("搜索数据"),
         QT_TR_NOOP("Search for specific files and directories"), true,
         QStyle::SP_FileDialogContentsView},
        {"ButtonFindLostData", QT_TR_NOOP("深度恢复"),
         QT_TR_NOOP("Find lost data on selected drive"), true, QStyle::SP_BrowserReload},
        {"ButtonViewList", QT_TR_NOOP("直接qq对话"), QT_TR_NOOP("qq"), true,
         QStyle::SP_MessageBoxInformation},
        {"ButtonHelp", QT_TR_NOOP("联系我们"), QT_TR_NOOP("Help"), true,
         QStyle::SP_DialogHelpButton},
        {"ButtonParentDir", "", QT_TR_NOOP("Go to parent directory"), false,
         QStyle::SP_FileDialogToParent},
        {"ButtonViewIcon", "", QT_TR_NOOP("Icon view"), false, QStyle::SP_FileDialogListView},
        {"ButtonViewSmallIcon", "", QT_TR_NOOP("Small icon view"), false,
         QStyle::SP_FileDialogListView},
        {"ButtonViewReport", "", QT_TR_NOOP("Details view"), false,
         QStyle::SP_FileDialogDetailedView},
    };
    for (const TButton& b : buttons) {
        auto* button = new QToolButton(Toolbar1);
        button->setObjectName(b.Name);
        button->setText(*b.Caption ? tr(b.Caption) : QString());
        button->setToolTip(tr(b.Hint));
        button->setStatusTip(tr(b.Hint));
        button->setIcon(style()->standardIcon(b.Picture));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setEnabled(false);
        button->setVisible(b.Visible);
        button->setMinimumWidth(72);
        layout->addWidget(button);
        m_Buttons[QString::fromUtf8(b.Name)] = button;
    }
    layout->addStretch();
    auto* support = new QToolButton(Toolbar1);
    support->setObjectName("Button1");
    support->setText(tr("提交您的问题，工程师5分钟与您联系"));
    layout->addWidget(support);
    m_Buttons["Button1"] = support;

    connect(Button("ButtonOpenDrive"), &QToolButton::clicked, this, [this] { MenuDriveClick(); });
    connect(Button("ButtonSaveTo"), &QToolButton::clicked, Action(TMenuAction::SaveTo),
            &QAction::trigger);
    connect(Button("ButtonFind"), &QToolButton::clicked, Action(TMenuAction::Find),
            &QAction::trigger);
    connect(Button("ButtonFindLostData"), &QToolButton::clicked, Action(TMenuAction::FindLostData),
            &QAction::trigger);
    connect(Button("ButtonParentDir"), &QToolButton::clicked, this,
            [this] { Browser->ButtonParentDirClick(); });
    connect(Button("ButtonViewIcon"), &QToolButton::clicked, this,
            [this] { Browser->SetViewStyle(0); });
    connect(Button("ButtonViewSmallIcon"), &QToolButton::clicked, this,
            [this] { Browser->SetViewStyle(1); });
    connect(Button("ButtonViewReport"), &QToolButton::clicked, this,
            [this] { Browser->SetViewStyle(3); });
    // The vendor's buttons: the chat link, the web site and the support request form.
    connect(Button("ButtonViewList"), &QToolButton::clicked, this,
            [this] { UrlOpener(QQChatUrl(VendorQQNumber)); });
    connect(Button("ButtonHelp"), &QToolButton::clicked, this,
            [this] { UrlOpener(VendorSiteUrl()); });
    connect(support, &QToolButton::clicked, this, [this] {
        if (SupportForm) {
            SupportForm->show();
            SupportForm->raise();
        }
    });
}

void TMainForm::BuildBrowser() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar1);
    Notebook1 = new QStackedWidget(central);
    layout->addWidget(Notebook1);
    setCentralWidget(central);

    auto* dummyPage = new QWidget(Notebook1);
    dummyPage->setObjectName("DummyPage");
    auto* browserPage = new QSplitter(Notebook1);
    browserPage->setObjectName("BrowserPage");
    Notebook1->addWidget(browserPage);
    Notebook1->addWidget(dummyPage);

    auto* left = new QWidget(browserPage);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    StatusBar3 = new QLabel(left);
    StatusBar3->setFrameShape(QFrame::StyledPanel);
    leftLayout->addWidget(StatusBar3);
    auto* right = new QWidget(browserPage);
    Browser = new TBrowser(*this, *left, *right);
    leftLayout->addWidget(Browser->TreeView);

    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    StatusBar2 = new QLabel(right);
    StatusBar2->setFrameShape(QFrame::StyledPanel);
    StatusBar2->setTextFormat(Qt::PlainText);
    rightLayout->addWidget(StatusBar2);
    rightLayout->addWidget(Browser->ListStack);
    browserPage->addWidget(left);
    browserPage->addWidget(right);
    browserPage->setSizes({180, 960});

    Browser->OnFolderShown = [this] { UpdateStatus(); };
    Browser->OnSelectionChanged = [this] {
        UpdateMenus();
        UpdateStatus();
    };
    Browser->OnOpenFile = [this] { ViewSelected(false, false); };
    Browser->OnPopup = [this](const QPoint& at) { ShowListPopup(at); };
    Browser->IsBusy = [this] { return Busy; };
    Browser->OnExpandError = [this](const QString& message) {
        QMessageBox::critical(this, ProgramName, tr("Error: ") + message);
    };

    PopupMenuBrowseFile = new QMenu(this);
    auto addPopup = [&](const char* caption, TMenuAction id, TMenuAction target) {
        QAction* entry = PopupMenuBrowseFile->addAction(tr(caption));
        entry->setObjectName(QString::fromUtf8(caption));
        m_Actions[id] = entry;
        connect(entry, &QAction::triggered, Action(target), &QAction::trigger);
    };
    addPopup(QT_TR_NOOP("&Save  to..."), TMenuAction::PopupSaveTo, TMenuAction::SaveTo);
    PopupMenuBrowseFile->addSeparator();
    addPopup(QT_TR_NOOP("&Properties..."), TMenuAction::PopupProperties, TMenuAction::Properties);
    addPopup(QT_TR_NOOP("&Rename..."), TMenuAction::PopupRename, TMenuAction::Rename);
    PopupMenuBrowseFile->addSeparator();
    addPopup(QT_TR_NOOP("View as &hex dump..."), TMenuAction::PopupHexDump, TMenuAction::HexDump);
    addPopup(QT_TR_NOOP("View as &text..."), TMenuAction::PopupText, TMenuAction::Text);
}

void TMainForm::BuildStatusBars() {
    const int widths[3] = {300, 150, 150};
    for (int i = 0; i < 3; ++i) {
        StatusBar1[i] = new QLabel(this);
        StatusBar1[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(StatusBar1[i]);
    }
    StatusBar1[0]->setText(tr(DefaultHint));
    StatusBarMessage = new QLabel(this);
    StatusBarMessage->setObjectName("StatusBarMessage");
    StatusBarMessage->setTextFormat(Qt::PlainText);
    StatusBarMessage->setMinimumWidth(1);
    statusBar()->addWidget(StatusBarMessage, 1);
}

void TMainForm::UpdateMemoryUsage() {
    const struct mallinfo2 info = ::mallinfo2();
    StatusBar1[2]->setText(
        tr("Memory usage: %1 Bytes").arg(static_cast<qulonglong>(info.uordblks)));
}

void TMainForm::ApplyOptions() {
    const models::TOptions& options = Session.Options;
    QFont font = Browser->TreeView ? Browser->TreeView->font() : QFont();
    if (!options.Font.Family.empty()) {
        font.setFamily(QString::fromStdString(options.Font.Family));
    }
    if (options.Font.PointSize > 0) {
        font.setPointSize(options.Font.PointSize);
    }
    if (Browser->TreeView) {
        Browser->TreeView->setFont(font);
        Browser->ListView1->setFont(font);
        Browser->IconView->setFont(font);
    }
    Session.ApplyAccessOptions();
}

void TMainForm::SetMode(int mode) {
    Mode = mode;
    // Everything off but what lies directly under View and Help (and Arrange items).
    for (const auto& [id, action] : m_Actions) {
        const QString menu = action->property("menu").toString();
        action->setEnabled(menu == "&View" || menu == "&Help");
    }
    for (const auto& [name, button] : m_Buttons) {
        button->setEnabled(name == "Button1");
    }
    for (const TMenuAction id : {TMenuAction::Exit, TMenuAction::Drive, TMenuAction::ViewAs,
                                 TMenuAction::Options, TMenuAction::SystemInfo}) {
        Action(id)->setEnabled(true);
    }
    for (const char* name : {"ButtonOpenDrive", "ButtonHelp", "ButtonViewList", "ButtonViewIcon",
                             "ButtonViewSmallIcon", "ButtonViewReport"}) {
        Button(name)->setEnabled(true);
    }
    if (mode == 1) {
        Notebook1->setCurrentWidget(Notebook1->findChild<QWidget*>("DummyPage"));
    } else {
        Notebook1->setCurrentWidget(Notebook1->findChild<QWidget*>("BrowserPage"));
        for (const TMenuAction id :
             {TMenuAction::SelectAll, TMenuAction::InvertSelection, TMenuAction::FindLostData,
              TMenuAction::DriveInfo, TMenuAction::Find}) {
            Action(id)->setEnabled(true);
        }
        Button("ButtonFind")->setEnabled(true);
        Button("ButtonFindLostData")->setEnabled(true);
    }
    UpdateMenus();
}

bool TMainForm::DetectAll() {
    TellStatus(QString());
    const bool done = Session.DetectAll(StatusDialog->Model());
    TellShortDisks();
    return done;
}

int TMainForm::DriveIndexOf(const devices::TCustomDrive* drive) const {
    for (int i = 0; i < Session.DriveList.Count(); ++i) {
        if (Session.DriveList.Items(i) == drive) {
            return i;
        }
    }
    return -1;
}

QString TMainForm::ShortDiskWarning(const devices::TCustomDrive& drive) const {
    const uint64_t end = uint64_t{drive.VolumeStart} + drive.VolumeSectors;
    if (!drive.Device || end <= drive.Device->TotalSectors) {
        return {};
    }
    const QString name = QString::fromStdString(drive.Name).simplified();
    return tr("%1 ends at sector %2, past the end of %3 (%4 sectors): the disk is shorter than "
              "its partition table says")
        .arg(name.isEmpty() ? ui::CoreText("NONAME") : name)
        .arg(static_cast<qulonglong>(end))
        .arg(SourceName(*drive.Device))
        .arg(drive.Device->TotalSectors);
}

void TMainForm::TellShortDisks() {
    QStringList warnings;
    for (int i = 0; i < Session.DriveList.Count(); ++i) {
        const QString warning = ShortDiskWarning(*Session.DriveList.Items(i));
        if (!warning.isEmpty()) {
            warnings << warning;
        }
    }
    if (warnings.isEmpty()) {
        return;
    }
    QString text = warnings.front();
    if (warnings.size() > 1) {
        text += tr(" (and %1 more drives past the end of their disks)").arg(warnings.size() - 1);
    }
    TellStatus(text);
}

void TMainForm::TellStatus(const QString& text) {
    StatusBarMessage->setText(text);
    // The panel may be too narrow for the whole text: the tool tip holds it all.
    StatusBarMessage->setToolTip(text);
}

bool TMainForm::Rescan() {
    if (Busy) {
        return false;
    }
    const TBusyGuard busy(Busy);
    // The scan frees every drive: the browser lets go of them first.
    Browser->Clear();
    CurrentDrive = nullptr;
    CurrentDevice = nullptr;
    UpdateTitle();
    const bool done = DetectAll();
    SetMode(1);
    return done;
}

bool TMainForm::FindLostDrivesOn(devices::TDevice& device) {
    if (Busy) {
        return false;
    }
    // The range dialog numbers sectors in 32 bits; the command line's lost-drives searches
    // disks past 2 TiB to their end.
    const auto sectors =
        static_cast<uint32_t>(std::min<uint64_t>(device.TotalSectors, 0xFFFFFFFFu));
    SectorDialog->SectorCount = sectors;
    SectorDialog->StartSector = 0;
    SectorDialog->EndSector = sectors == 0 ? 0 : sectors - 1;
    SectorDialog->BytesPerSector = device.BytesPerSector;
    if (!SectorDialog->Execute()) {
        return false;
    }
    const TBusyGuard busy(Busy);
    StatusDialog->Model().UnitBytes = device.BytesPerSector;
    const uint32_t found =
        fat::FindLostDrives(device, SectorDialog->StartSector, SectorDialog->EndSector,
                            Session.DriveList, StatusDialog->Model());
    const QString source = SourceName(device);
    if (StatusDialog->Model().Cancelled) {
        TellStatus(tr("Lost-drive search of %1 stopped: the list holds what was found so far")
                       .arg(source));
    } else if (found == 0) {
        TellStatus(tr("Lost-drive search of %1: no lost drive found").arg(source));
    } else {
        TellStatus(tr("Lost-drive search of %1: lost drives found: %2").arg(source).arg(found));
    }
    // A drive found there may reach past the end of the disk, as a listed one may.
    TellShortDisks();
    return true;
}

void TMainForm::MenuDriveClick() {
    if (Busy) {
        return;
    }
    if (DeviceScanPending) {
        DeviceScanPending = false;
        bool done = false;
        {
            const TBusyGuard busy(Busy);
            done = DetectAll();
        }
        if (!done) {
            return;
        }
    }
    if (!DriveDlg->Execute()) {
        return;
    }
    OpenDrive(DriveDlg->DriveIndex, DriveDlg->FATIndex, DriveDlg->SkipBad);
}

bool TMainForm::OpenDrive(int driveIndex, int fatIndex, bool skipBad) {
    if (driveIndex < 0 || driveIndex >= Session.DriveList.Count()) {
        return false;
    }
    auto* drive = static_cast<fat::TFATdrive*>(Session.DriveList.Items(driveIndex));
    if (!drive->RootDir) {
        // Its boot sector could not be read: there is nothing to browse.
        QMessageBox::information(this, ProgramName,
                                 tr("The boot sector of this drive could not be read, so it "
                                    "cannot be opened."));
        return false;
    }
    CurrentDrive = drive;
    CurrentDevice = drive->Device;
    UpdateTitle();
    if (fatIndex >= 0) {
        drive->FATInUse = static_cast<uint8_t>(std::min<int>(fatIndex, drive->NumberOfFATs()));
    }
    drive->SkipBadClusters = skipBad;
    // What the status bar said of the drive before is no longer true of this one.
    TellStatus(ShortDiskWarning(*drive));
    StatusBar3->setText(tr("Folders"));
    Session.Log.Write("drive selected: " + drive->Name, 1);
    SetMode(2);
    Browser->ResetBrowser(CurrentDrive);
    Browser->SetColumns(*drive);
    // Nothing of the drive before stays: the list's caption names the new drive until a
    // folder is chosen, and the counts and commands follow the empty list.
    const QString name = QString::fromStdString(drive->Name).simplified();
    StatusBar2->setText(tr("%1 on %2: choose a folder")
                            .arg(name.isEmpty() ? ui::CoreText("NONAME") : name,
                                 DrivePlace(Session, DriveIndexOf(drive))));
    UpdateMenus();
    UpdateStatus();
    return true;
}

void TMainForm::TellUnreadableSources(const std::vector<std::string>& problems) {
    if (problems.empty()) {
        return;
    }
    std::string text = problems.size() == 1 ? problems.front() + "."
                                            : tr("These images cannot be opened:").toStdString();
    if (problems.size() > 1) {
        for (const std::string& problem : problems) {
            text += "\n" + problem;
        }
    }
    Session.Prompter.Ask(platform::TPrompt{ProgramName.toStdString(), text,
                                           platform::TPromptIcon::piError,
                                           platform::TPromptButtons::pbOK});
}

void TMainForm::UpdateTitle() {
    const QString program = ProgramName + " " + VendorAddress;
    if (!CurrentDrive) {
        setWindowTitle(program);
        return;
    }
    // Two windows, or two drives of one label, are told apart by where the drive lies.
    const QString name = QString::fromStdString(CurrentDrive->Name).simplified();
    const TDriveSource source = DescribeDrive(*CurrentDrive);
    setWindowTitle(tr("%1 on %2 (%3) - %4")
                       .arg(name.isEmpty() ? ui::CoreText("NONAME") : name,
                            DrivePlace(Session, DriveIndexOf(CurrentDrive)), source.Details,
                            program));
}

QString SizeText(uint64_t bytes) {
    // Below a megabyte in whole kilobytes, as the list has always summed them.
    constexpr uint64_t KB = 1024;
    constexpr uint64_t MB = KB * 1024;
    constexpr uint64_t GB = MB * 1024;
    if (bytes < MB) {
        return TMainForm::tr("%1 KB").arg(static_cast<qulonglong>(bytes / KB));
    }
    if (bytes < GB) {
        return TMainForm::tr("%1 MB").arg(static_cast<double>(bytes) / MB, 0, 'f', 1);
    }
    return TMainForm::tr("%1 GB").arg(static_cast<double>(bytes) / GB, 0, 'f', 2);
}

void TMainForm::UpdateMenus() {
    const std::vector<devices::TListItem*> selected = Browser->SelectedItems();
    auto enable = [&](std::initializer_list<TMenuAction> ids, bool on) {
        for (const TMenuAction id : ids) {
            if (QAction* action = Action(id)) {
                action->setEnabled(on);
            }
        }
    };
    const auto viewEntries = {TMenuAction::HexDump, TMenuAction::Text, TMenuAction::PopupHexDump,
                              TMenuAction::PopupText};
    const auto singleEntries = {TMenuAction::Rename, TMenuAction::Properties,
                                TMenuAction::PopupRename, TMenuAction::PopupProperties};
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
    const bool file = single && selected.front()->Data && !selected.front()->Data->IsDirectory();
    enable(viewEntries, file);
}

void TMainForm::UpdateStatus() {
    if (Browser->UpdateLock > 0) {
        return;
    }
    if (Browser->CurrentNode && Browser->CurrentNode->Data &&
        Browser->CurrentNode->Data->IsDirectory()) {
        const auto& folder =
            static_cast<const devices::TCustomDirectory&>(*Browser->CurrentNode->Data);
        StatusBar2->setText(
            tr("Content of '%1'")
                .arg(ui::CorePath(diskio::ShortenPath(folder.GetPath(nullptr), 15))) +
            Browser->ListWarning);
    }
    const std::vector<devices::TListItem*> selected = Browser->SelectedItems();
    uint64_t bytes = 0;
    auto add = [&](const devices::TListItem& item) {
        if (item.Data && !item.Data->IsDirectory()) {
            bytes += static_cast<const devices::TCustomFile&>(*item.Data).Size;
        }
    };
    if (selected.empty()) {
        for (const auto& item : Browser->List.Items) {
            add(item);
        }
        StatusBar1[0]->setText(tr("%1 Object(s)").arg(Browser->List.Items.size()));
    } else {
        for (const devices::TListItem* item : selected) {
            add(*item);
        }
        QString text = tr("%1 Object(s) selected").arg(selected.size());
        // A hit of "Searched" names where it was found.
        if (selected.size() == 1 && !TBrowser::FoundInText(*selected.front()).isEmpty()) {
            text += ": " + TBrowser::FoundInText(*selected.front());
        }
        StatusBar1[0]->setText(text);
    }
    StatusBar1[1]->setText(SizeText(bytes));
    const bool hasParent = Browser->CurrentNode && Browser->CurrentNode->Data &&
                           Browser->CurrentNode->Data->IsDirectory() &&
                           Browser->CurrentNode->Data->Parent != nullptr;
    Button("ButtonParentDir")->setEnabled(hasParent);
}

void TMainForm::SaveSelected() {
    const std::vector<devices::TListItem*> selected = Browser->SelectedItems();
    if (Busy || selected.empty() || !selected.front()->Data) {
        return;
    }
    auto* drive = static_cast<fat::TFATdrive*>(selected.front()->Data->Drive);
    if (!drive) {
        return;
    }
    output::TSaveReport report;
    {
        const TBusyGuard busy(Busy);
        DirSelectDialog->SourcePath = drive->Device ? drive->Device->SourcePath() : "";
        StatusDialog->Model().UnitBytes = 1;
        output::TSaveRequest request;
        request.Items = output::SelectedSaveItems(Browser->List);
        request.DeletedMode = Browser->DeletedMode();
        if (!DirSelectDialog->AskDestination(*drive, request)) {
            return; // cancelled in the destination dialog: nothing to tell
        }
        models::TOperation operation(drive->Context(), StatusDialog->Model(),
                                     [this](bool on) { centralWidget()->setEnabled(on); });
        report = output::SaveItems(*drive, request, operation);
    }
    // Refused with its own message: nothing to add.
    if (report.Refused) {
        return;
    }
    ShowSaveResult(report, QString::fromStdString(DirSelectDialog->Directory));
}

namespace {

QString Count(uint64_t count, const char* one, const char* many) {
    return TMainForm::tr("%1 %2").arg(count).arg(TMainForm::tr(count == 1 ? one : many));
}

/// The first failure of a save, and how many more there were.
QString FailureText(const std::vector<output::TSaveFailure>& failures) {
    const output::TSaveFailure& first = failures.front();
    QString text = QString::fromStdString(first.Path + ": " + first.Reason);
    if (failures.size() > 1) {
        text += TMainForm::tr(" (and %1 more)").arg(failures.size() - 1);
    }
    return text;
}

} // namespace

void TMainForm::ShowSaveResult(const output::TSaveReport& report, const QString& folder) {
    const QString shown = folder.endsWith('/') ? folder : folder + "/";
    const uint64_t files = report.FilesSaved + report.FilesPartial;
    QString text;
    if (files > 0) {
        text = tr("Saved %1 (%2) to %3.")
                   .arg(Count(files, QT_TR_NOOP("file"), QT_TR_NOOP("files")),
                        QString::fromStdString(diskio::ByteSizeText(report.BytesSaved)), shown);
        if (report.FilesPartial > 0) {
            text += "\n" +
                    Count(report.FilesPartial, QT_TR_NOOP("file was"), QT_TR_NOOP("files were")) +
                    tr(" saved only as far as the volume holds it.");
        }
        if (report.FilesWithUnreadable > 0) {
            text += "\n" +
                    Count(report.FilesWithUnreadable, QT_TR_NOOP("file holds"),
                          QT_TR_NOOP("files hold")) +
                    tr(" zeros where sectors could not be read.");
        }
        const size_t notSaved =
            report.Failures.size() - std::min<size_t>(report.Failures.size(), report.FilesPartial);
        if (notSaved > 0) {
            text += "\n" + Count(notSaved, QT_TR_NOOP("item was"), QT_TR_NOOP("items were")) +
                    tr(" not saved.");
        }
        if (report.Stopped) {
            text += "\n" + tr("Saving was stopped before the end.");
        }
    } else {
        text = tr("Nothing was saved to ") + shown + tr(": ");
        if (report.Stopped) {
            text += tr("saving was stopped.");
        } else if (!report.Failures.empty()) {
            text += FailureText(report.Failures) + ".";
        } else if (report.ItemsKept > 0) {
            text += tr("the files already there were kept.");
        } else {
            text += tr("the selection holds no files.");
        }
    }
    if (!SaveMessage) {
        SaveMessage = new QMessageBox(this);
        SaveMessage->setObjectName("SaveMessage");
        SaveMessage->setWindowModality(Qt::NonModal);
        SaveMessage->setTextFormat(Qt::PlainText);
        QPushButton* open = SaveMessage->addButton(tr("Open folder"), QMessageBox::ActionRole);
        open->setObjectName("OpenFolder");
        // Escape closes the message as OK does (with two buttons it has no escape of its own).
        SaveMessage->setEscapeButton(SaveMessage->addButton(QMessageBox::Ok));
        connect(open, &QPushButton::clicked, this,
                [this] { UrlOpener(QUrl::fromLocalFile(m_SavedFolder)); });
    }
    m_SavedFolder = folder;
    SaveMessage->setWindowTitle(files > 0 ? tr("Saved") : tr("Nothing saved"));
    SaveMessage->setIcon(files > 0 && report.Failures.empty() && !report.Stopped
                             ? QMessageBox::Information
                             : QMessageBox::Warning);
    SaveMessage->setText(text);
    SaveMessage->show();
    SaveMessage->raise();
}

void TMainForm::MenuFindLostDataClick() {
    if (Busy || !CurrentDrive) {
        return;
    }
    // The list and the "Lost" nodes let go of what the search is about to free.
    if (Browser->CurrentNode && Browser->CurrentNode != Browser->Tree.RootNode &&
        Browser->CurrentNode != Browser->Tree.DeletedNode) {
        Browser->ListModel->Clear();
        Browser->CurrentNode = nullptr;
    }
    Browser->TreeModel->ClearChildren(Browser->Tree.LostNode);
    bool searched = false;
    {
        const TBusyGuard busy(Busy);
        StatusDialog->Model().UnitBytes = CurrentDrive->BytesPerCluster;
        ClusterDialog->Preset(fat::ClusterRangeDefaults(*CurrentDrive));
        searched = ClusterDialog->Execute();
        if (searched) {
            models::TOperation operation(CurrentDrive->Context(), StatusDialog->Model(),
                                         [this](bool on) { centralWidget()->setEnabled(on); });
            const fat::TLostDataRequest request{ClusterDialog->StartCluster,
                                                ClusterDialog->EndCluster};
            fat::FindLostData(*CurrentDrive, request, operation);
        }
        // The volumes of image files the search met join the drive dialog's list.
        (void)fat::AddVolumeImages(*CurrentDrive, Session.DriveList);
    }
    Browser->ShowCategory(Browser->Tree.LostNode);
    if (!searched) {
        return;
    }
    const devices::TCustomDirectory* lost = CurrentDrive->LostDir.get();
    const size_t found = lost && lost->Children ? lost->Children->size() : 0;
    if (StatusDialog->Model().Cancelled) {
        TellStatus(tr("Lost-data search stopped: the list holds what was found so far"));
    } else if (found == 0) {
        TellStatus(tr("Lost-data search of clusters %1 to %2: nothing found")
                       .arg(ClusterDialog->StartCluster)
                       .arg(ClusterDialog->EndCluster));
    } else {
        TellStatus(tr("Lost-data search: %1 items found in Lost").arg(found));
    }
}

void TMainForm::MenuFindClick() {
    if (Busy || !CurrentDrive) {
        return;
    }
    if (Browser->CurrentNode && Browser->CurrentNode != Browser->Tree.RootNode &&
        Browser->CurrentNode != Browser->Tree.DeletedNode) {
        Browser->ListModel->Clear();
        Browser->CurrentNode = nullptr;
    }
    Browser->TreeModel->ClearChildren(Browser->Tree.SearchedNode);
    bool searched = false;
    {
        const TBusyGuard busy(Busy);
        searched = fat::FindByName(*CurrentDrive, *FindDialog);
    }
    if (searched) {
        Browser->ShowCategory(Browser->Tree.SearchedNode);
        const auto& found = static_cast<devices::TCustomDirectory&>(*CurrentDrive->SearchedDir);
        const size_t hits = found.Children ? found.Children->size() : 0;
        if (FindDialog->Stopped) {
            TellStatus(tr("Search stopped: the list holds what was found so far"));
        } else {
            TellStatus(tr("Search: %1 found").arg(hits));
        }
        if (!FindDialog->Stopped && hits == 0) {
            Session.Prompter.Ask(platform::TPrompt{
                ProgramName.toStdString(),
                tr("Nothing found: no file or folder in Deleted, Lost or Root matches \"")
                        .toStdString() +
                    FindDialog->Pattern + "\".",
                platform::TPromptIcon::piInformation, platform::TPromptButtons::pbOK});
        }
        return;
    }
    // Stopped before it started: the results stay, and the node can be expanded again.
    auto& folder = static_cast<devices::TCustomDirectory&>(*CurrentDrive->SearchedDir);
    folder.TreeFilled = false;
    Browser->Tree.SearchedNode->HasChildren = folder.HasSubdirectories();
}

void TMainForm::ViewSelected(bool hex, bool askFAT) {
    const std::vector<devices::TListItem*> selected = Browser->SelectedItems();
    if (Busy || !CurrentDrive || selected.empty() || !selected.front()->Data ||
        selected.front()->Data->IsDirectory()) {
        return;
    }
    auto& file = static_cast<fat::TFATFile&>(*selected.front()->Data);
    auto& drive = static_cast<fat::TFATdrive&>(*file.Drive);
    FATSelectDialog->ComboBoxFAT->clear();
    FATSelectDialog->ComboBoxFAT->addItem(tr("no FAT (consecutive)"));
    for (unsigned n = 1; n <= drive.NumberOfFATs(); ++n) {
        FATSelectDialog->ComboBoxFAT->addItem(tr("FAT %1").arg(n));
    }
    const devices::TCustomItem* items[] = {&file};
    const int preselected = fat::DefaultFATChoice(drive, items, Browser->DeletedMode());
    FATSelectDialog->ComboBoxFAT->setCurrentIndex(preselected);
    if (askFAT && !FATSelectDialog->Execute()) {
        return;
    }
    const auto choice =
        static_cast<uint8_t>(std::clamp(askFAT ? FATSelectDialog->FATIndex : preselected, 0, 255));
    if (hex) {
        ViewerDialog->ViewAsHex(drive, file, choice);
    } else {
        ViewerDialog->ViewAsText(drive, file, choice);
    }
}

void TMainForm::MenuPropertiesClick() {
    const std::vector<devices::TListItem*> selected = Browser->SelectedItems();
    if (Busy || selected.size() != 1 || !selected.front()->Data) {
        return;
    }
    if (EditProperties(this, *selected.front())) {
        Browser->ListModel->RowChanged(
            static_cast<int>(selected.front() - Browser->List.Items.data()));
    }
}

void TMainForm::ShowListPopup(const QPoint& globalPosition) {
    PopupMenuBrowseFile->popup(globalPosition);
}

} // namespace tw::app
