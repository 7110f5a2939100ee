/*
 * The main window's life: the constructor builds the controllers, the browser and every dialog,
 * wires the commands, and starts in mode 1, which shows the empty page. The user's path runs
 * through MenuDriveClick, which runs the first device detection if it is still pending, shows the
 * drive dialog and hands its choice to OpenDrive. OpenDrive makes the drive current, switches to
 * mode 2 (the browser page) and resets the browser and status panels. Busy is one flag shared by
 * reference with the save, search and copy controllers; TBusyGuard sets it around scans so
 * commands that touch the lists wait. The destructor detaches the browser and unhooks the log and
 * prompter before it clears the session's lists.
 */
#include "app/main_window.h"

#include "app/about_dialog.h"
#include "app/browser.h"
#include "app/contact_form.h"
#include "app/dir_select_dialog.h"
#include "app/disk_copy.h"
#include "app/drive_dialog.h"
#include "app/drive_info_dialog.h"
#include "app/fat_select_dialog.h"
#include "app/find_dialog.h"
#include "app/focus_return.h"
#include "app/help.h"
#include "app/item_commands.h"
#include "app/options_dialog.h"
#include "app/save_flow.h"
#include "app/searches.h"
#include "app/skin_chooser.h"
#include "app/system_info_dialog.h"
#include "app/vendor_contact.h"
#include "app/vendor_links.h"
#include "app/welcome_dialog.h"
#include "devices/device.h"
#include "fat/fat_drive.h"
#include "ui/debug_box_window.h"
#include "ui/folder_tree_model.h"
#include "ui/item_list_model.h"
#include "ui/qt_prompter.h"
#include "ui/range_dialogs.h"
#include "ui/status_dialog_window.h"
#include "ui/viewer_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tw::app {

namespace {

// Set only by the constructor's catch with the exception's text; nothing here clears it, so it
// stays empty unless a start-up step threw.
QString g_StartupError;

} // namespace

QString StartupError() {
    return g_StartupError;
}

// The order matters: the command bar must exist before BuildBrowser, which lays out its toolbar,
// and BuildBrowser must run before TWindowStatus, which needs the browser, the parent-folder
// button and StatusBar2.
TMainForm::TMainForm(fat::TRecoverySession& session, const QStringList& arguments)
    : Session(session) {
    m_Skins = std::make_unique<TSkinChooser>(SkinName);
    ProgramName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    resize(1144, 712);

    // Filters events of the whole application, not only of this window.
    qApp->installEventFilter(new TFocusReturn(*this));
    m_Prompter = std::make_unique<ui::TQtPrompter>(this);
    // The session's questions go to Qt dialogs from here on; the destructor installs null again
    // before m_Prompter is destroyed.
    Session.Prompter.Install(m_Prompter.get());
    StatusDialog = new ui::TStatusDialogWindow(this);
    m_Commands = std::make_unique<TCommandBar>(*this);
    Toolbar1 = m_Commands->Toolbar();
    PopupMenuBrowseFile = m_Commands->Popup();
    // The skin entries go into the View menu, which only exists once the command bar has been
    // built.
    SkinMenu = m_Skins->AddMenu(*m_Commands->Menu("&View"));
    BuildBrowser();
    m_Status = std::make_unique<TWindowStatus>(*this, Session, *Browser, *Button("ButtonParentDir"),
                                               *StatusBar2, ProgramName);
    for (int i = 0; i < 3; ++i) {
        StatusBar1[i] = m_Status->Panel(i);
    }
    StatusBarMessage = m_Status->MessagePanel();
    UpdateTitle();
    WireCommands();

    // If a step throws, the dialogs and controllers after it stay null, and the window still opens
    // with the message below.
    try {
        Session.Options.Load();
        ApplyOptions();
        // Created without a parent, so the destructor deletes it itself.
        DebugBox = new ui::TDebugBoxWindow();
        Session.Log.SetSink(DebugBox);
        // Only a first argument of exactly "DEBUG" shows the log window at start.
        if (!arguments.isEmpty() && arguments.front() == "DEBUG") {
            DebugBox->SetVisible(true);
        }
        Session.Log.Write("application started", 1);
        // The copy callback reads DriveDlg only when it runs, by which time this assignment has
        // set it.
        DriveDlg = new TDriveDlg(
            Session, [this] { return Rescan(); },
            [this](devices::TDevice& device) { return FindLostDrivesOn(device); },
            [this](devices::TDevice& device) { return CopyDiskToImage(device, *DriveDlg); }, this);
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
        // Each controller takes Busy by reference, so a save, search or copy running in one blocks
        // the commands of the others.
        m_Saving = std::make_unique<TSaveFlow>(*this, *Browser, Busy, *DirSelectDialog,
                                               *StatusDialog, SaveMessage, UrlOpener);
        // TSearches uses m_Status, so it is made after it and destroyed before it.
        m_Searches = std::make_unique<TSearches>(
            *this, Session, *Browser, *m_Status, Busy,
            TSearches::TDialogs{*SectorDialog, *ClusterDialog, *FindDialog, *StatusDialog},
            ProgramName);
        m_Copying = std::make_unique<TDiskCopy>(Session, *m_Status, Busy, ImagePathAsker);
        // The first MenuDriveClick then runs the device detection before the drive dialog opens.
        DeviceScanPending = true;
        SetMode(1);
    } catch (const std::exception& e) {
        g_StartupError = QString::fromUtf8(e.what());
        QMessageBox::critical(this, ProgramName,
                              tr("An exception has occured while starting application:\n") +
                                  g_StartupError);
    }
}

// Lets the browser go of the drives before the lists that own them are cleared, and points the log
// away from DebugBox before deleting it, so no log line reaches a deleted window.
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
        // Returning true keeps QMainWindow from showing the tip in its own status bar as well.
        m_Status->ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    const bool handled = QMainWindow::event(event);
    // The first activation offers the three recovery modes.
    if (event->type() == QEvent::WindowActivate && !WelcomeShown && WelcomeDialog) {
        WelcomeShown = true;
        // Deferred to the event loop, so the dialog opens after the activation has been fully
        // handled.
        QTimer::singleShot(0, this, [this] {
            WelcomeDialog->Execute();
            setFocus();
        });
    }
    return handled;
}

// The find-lost-drive mode only preselects the physical page of the drive dialog; after it,
// nothing more happens unless a drive ended up open in mode 2.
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
        // Undelete: the Deleted node is selected and expanded so its folders show.
        Browser->TreeView->setCurrentIndex(Browser->TreeModel->IndexOf(Browser->Tree.DeletedNode));
        Browser->TreeView->expand(Browser->TreeModel->IndexOf(Browser->Tree.DeletedNode));
    } else if (mode == TWelcomeDialog::ModeFindLostData) {
        Browser->TreeView->setCurrentIndex(Browser->TreeModel->IndexOf(Browser->Tree.LostNode));
        // Lost data: the Lost node is selected first, then the lost-data search runs on the open
        // drive.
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
    return m_Commands->Action(id);
}

QToolButton* TMainForm::Button(const QString& name) const {
    return m_Commands->Button(name);
}

void TMainForm::ChooseSkin(const QString& name) {
    m_Skins->Choose(name);
}

// Every command of the table is connected the same way; Exit, Toolbar, StatusBar and the view
// styles need other signatures and are connected after it.
void TMainForm::WireCommands() {
    const std::pair<TMenuAction, std::function<void()>> commands[] = {
        {TMenuAction::Drive, [this] { MenuDriveClick(); }},
        {TMenuAction::SaveTo, [this] { SaveSelected(); }},
        {TMenuAction::FindLostData, [this] { MenuFindLostDataClick(); }},
        {TMenuAction::CopyDisk, [this] { MenuCopyDiskClick(); }},
        {TMenuAction::Find, [this] { MenuFindClick(); }},
        {TMenuAction::Properties, [this] { MenuPropertiesClick(); }},
        {TMenuAction::HexDump, [this] { ViewSelected(true); }},
        {TMenuAction::Text, [this] { ViewSelected(false); }},
        {TMenuAction::SelectAll, [this] { Browser->MenuSelectAllClick(); }},
        {TMenuAction::InvertSelection, [this] { Browser->MenuInvertSelectionClick(); }},
        // The list's columns: name, size, date and type.
        {TMenuAction::ByName, [this] { Browser->SortBy(0, !Browser->List.SortDescending); }},
        {TMenuAction::BySize, [this] { Browser->SortBy(1, !Browser->List.SortDescending); }},
        {TMenuAction::ByDate, [this] { Browser->SortBy(2, !Browser->List.SortDescending); }},
        {TMenuAction::ByType, [this] { Browser->SortBy(5, !Browser->List.SortDescending); }},
        {TMenuAction::Descending, [this] { Browser->SortBy(Browser->List.SortColumn, false); }},
        {TMenuAction::Ascending, [this] { Browser->SortBy(Browser->List.SortColumn, true); }},
        {TMenuAction::About, [this] { AboutDialog->exec(); }},
        {TMenuAction::SystemInfo, [this] { SystemInfoDialog->Execute(); }},
        {TMenuAction::HelpTopics, [this] { OpenHelp(this); }},
        {TMenuAction::DriveInfo,
         [this] {
             if (CurrentDevice) {
                 DriveInfoDialog->Execute(*CurrentDevice);
             }
         }},
        {TMenuAction::Options,
         [this] {
             // Ignored while busy; after an accepted edit the fonts and access options are applied
             // and the list redrawn with them.
             if (!Busy && OptionsDialog->Edit()) {
                 ApplyOptions();
                 Browser->RefreshList();
             }
         }},
        {TMenuAction::Rename,
         [this] {
             // The name is edited in whichever of the icon view or the list view the stack shows;
             // the tree wins when it has the focus, and a list row is edited at column 0.
             QAbstractItemView* view = Browser->ListStack->currentWidget() == Browser->IconView
                                           ? static_cast<QAbstractItemView*>(Browser->IconView)
                                           : Browser->ListView1;
             if (Browser->TreeView->hasFocus()) {
                 Browser->TreeView->edit(Browser->TreeView->currentIndex());
             } else if (view->currentIndex().isValid()) {
                 view->edit(view->currentIndex().siblingAtColumn(0));
             }
         }},
    };
    for (const auto& [id, run] : commands) {
        connect(Action(id), &QAction::triggered, this, run);
    }
    connect(Action(TMenuAction::Exit), &QAction::triggered, qApp, &QApplication::quit);
    connect(Action(TMenuAction::Toolbar), &QAction::triggered, this,
            [this](bool on) { Toolbar1->setVisible(on); });
    connect(Action(TMenuAction::StatusBar), &QAction::triggered, this,
            [this](bool on) { statusBar()->setVisible(on); });
    // Styles 0 to 3 go to SetViewStyle; CheckViewStyle keeps the menu's checks on the chosen one.
    for (const auto& [id, style] :
         {std::pair{TMenuAction::LargeIcons, 0}, std::pair{TMenuAction::SmallIcons, 1},
          std::pair{TMenuAction::List, 2}, std::pair{TMenuAction::Details, 3}}) {
        // The structured bindings are copied into init-captures, since a lambda cannot capture
        // them directly before C++20.
        connect(Action(id), &QAction::triggered, this, [this, id = id, style = style] {
            m_Commands->CheckViewStyle(id);
            Browser->SetViewStyle(style);
        });
    }

    connect(Button("ButtonOpenDrive"), &QToolButton::clicked, this, [this] { MenuDriveClick(); });
    connect(Button("ButtonParentDir"), &QToolButton::clicked, this,
            [this] { Browser->ButtonParentDirClick(); });
    // These toolbar buttons change the style without touching the menu's check marks.
    for (const auto& [name, style] :
         {std::pair{"ButtonViewIcon", 0}, std::pair{"ButtonViewSmallIcon", 1},
          std::pair{"ButtonViewReport", 3}}) {
        connect(Button(name), &QToolButton::clicked, this,
                [this, style = style] { Browser->SetViewStyle(style); });
    }
    // The vendor's buttons: the chat link, the web site and the support request form.
    connect(Button("ButtonViewList"), &QToolButton::clicked, this,
            [this] { UrlOpener(QQChatUrl(VendorQQNumber)); });
    connect(Button("ButtonHelp"), &QToolButton::clicked, this,
            [this] { UrlOpener(VendorSiteUrl()); });
    connect(Button("Button1"), &QToolButton::clicked, this, [this] {
        if (SupportForm) {
            SupportForm->show();
            SupportForm->raise();
        }
    });
}

// The stacked widget's two pages are found later by object name in SetMode, so these names must
// stay as they are.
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
    // A caption panel above the folder tree; OpenDrive sets its text.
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
    // Plain text, so file names holding markup characters show as they are.
    StatusBar2->setTextFormat(Qt::PlainText);
    rightLayout->addWidget(StatusBar2);
    rightLayout->addWidget(Browser->ListStack);
    browserPage->addWidget(left);
    browserPage->addWidget(right);
    browserPage->setSizes({180, 960});

    // The browser calls back into the window for status, menus, viewing, the popup and the busy
    // state.
    Browser->OnFolderShown = [this] { UpdateStatus(); };
    Browser->OnSelectionChanged = [this] {
        UpdateMenus();
        UpdateStatus();
    };
    Browser->OnOpenFile = [this] { ViewSelected(false, false); };
    Browser->OnPopup = [this](const QPoint& at) { PopupMenuBrowseFile->popup(at); };
    Browser->IsBusy = [this] { return Busy; };
    Browser->OnExpandError = [this](const QString& message) {
        QMessageBox::critical(this, ProgramName, tr("Error: ") + message);
    };
}

void TMainForm::ApplyOptions() {
    const models::TOptions& options = Session.Options;
    // Starts from the tree's current font, so an empty family or a point size of 0 or less leaves
    // that part unchanged.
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
    // The session's access options are applied after the fonts, also at start right after
    // Options.Load.
    Session.ApplyAccessOptions();
}

void TMainForm::SetMode(int mode) {
    Mode = mode;
    m_Commands->EnableForMode(mode);
    // Mode 1 shows the empty page; any other mode shows the browser.
    Notebook1->setCurrentWidget(
        Notebook1->findChild<QWidget*>(mode == 1 ? "DummyPage" : "BrowserPage"));
    UpdateMenus();
}

bool TMainForm::DetectAll() {
    // The message panel is cleared before detection, then refilled with any drive that reaches
    // past its disk's end.
    TellStatus(QString());
    const bool done = Session.DetectAll(StatusDialog->Model());
    m_Status->TellShortDisks();
    return done;
}

QString TMainForm::ShortDiskWarning(const devices::TCustomDrive& drive) const {
    return m_Status->ShortDiskWarning(drive);
}

void TMainForm::TellStatus(const QString& text) {
    m_Status->Tell(text);
}

// Returns false without scanning while busy, so the drive dialog's rescan cannot overlap a running
// job.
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
    return m_Searches && m_Searches->FindLostDrivesOn(device);
}

devices::TDevice* TMainForm::CopyDiskToImage(devices::TDevice& device, QWidget& over) {
    return m_Copying ? m_Copying->CopyToImage(device, over) : nullptr;
}

void TMainForm::MenuCopyDiskClick() {
    if (!m_Copying || !CurrentDevice || Busy) {
        return;
    }
    // The central widget is disabled while the copy runs and enabled again through the callback.
    devices::TDevice* copy = m_Copying->CopyToImage(
        *CurrentDevice, *this, [this](bool on) { centralWidget()->setEnabled(on); });
    if (copy) {
        // On success the drive dialog opens with the copy chosen, so the user goes on from the
        // image.
        DriveDlg->ChooseDevice(*copy);
        MenuDriveClick();
    }
}

// Nothing happens while busy.
void TMainForm::MenuDriveClick() {
    if (Busy) {
        return;
    }
    if (DeviceScanPending) {
        // The flag is cleared before the scan, so a failed detection ends this click and is not
        // repeated on the next one.
        DeviceScanPending = false;
        bool done = false;
        {
            // The guard ends with this scope, so Busy is clear again before the dialog opens and
            // its rescan can run.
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

// A negative or out-of-range index opens nothing and answers false.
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
        // A negative fatIndex keeps the FAT in use; a larger one is capped, e.g. 5 on a drive with
        // 2 FATs sets FATInUse to 2.
        drive->FATInUse = static_cast<uint8_t>(std::min<int>(fatIndex, drive->NumberOfFATs()));
    }
    drive->SkipBadClusters = skipBad;
    // What the status bar said of the drive before is no longer true of this one; of a copy
    // just made, it says again how the copy ended.
    QString said = ShortDiskWarning(*drive);
    // The end-of-copy note shows only when there is no short-disk warning for this drive.
    if (said.isEmpty() && m_Copying && drive->Device) {
        said = m_Copying->EndOfCopy(drive->Device->SourcePath());
    }
    TellStatus(said);
    StatusBar3->setText(tr("Folders"));
    Session.Log.Write("drive selected: " + drive->Name, 1);
    SetMode(2);
    // The deleted folders are indexed before the browser is reset onto the drive.
    m_Searches->IndexDeletedFolders(*drive);
    Browser->ResetBrowser(CurrentDrive);
    Browser->SetColumns(*drive);
    // Nothing of the drive before stays: the caption, counts and commands follow the new one.
    m_Status->ShowDriveOpened(*drive);
    UpdateMenus();
    UpdateStatus();
    return true;
}

void TMainForm::TellUnreadableSources(const std::vector<std::string>& problems) {
    m_Status->TellUnreadableSources(problems);
}

void TMainForm::UpdateTitle() {
    m_Status->ShowTitle(CurrentDrive);
}

void TMainForm::UpdateMenus() {
    m_Commands->EnableForSelection(Browser->SelectedItems());
}

void TMainForm::UpdateStatus() {
    m_Status->ShowSelection();
}

void TMainForm::SaveSelected() {
    if (m_Saving) {
        m_Saving->SaveSelected();
    }
}

void TMainForm::MenuFindLostDataClick() {
    if (m_Searches) {
        m_Searches->FindLostData(CurrentDrive);
    }
}

void TMainForm::MenuFindClick() {
    if (m_Searches) {
        m_Searches->FindByName(CurrentDrive);
    }
}

// Only the first selected item is viewed, and nothing happens while busy or with no drive open.
void TMainForm::ViewSelected(bool hex, bool askFAT) {
    const std::vector<devices::TListItem*> selected = Browser->SelectedItems();
    if (!Busy && CurrentDrive && !selected.empty()) {
        ViewFile(*selected.front(), Browser->DeletedMode(), hex, askFAT, *FATSelectDialog,
                 *ViewerDialog);
    }
}

void TMainForm::MenuPropertiesClick() {
    const std::vector<devices::TListItem*> selected = Browser->SelectedItems();
    // Runs only for exactly one selected item that carries data, and not while busy.
    if (Busy || selected.size() != 1 || !selected.front()->Data) {
        return;
    }
    if (EditProperties(this, *selected.front())) {
        // The row is the item's offset in List.Items, so the selected pointer must point into that
        // vector; e.g. its third element gives row 2.
        Browser->ListModel->RowChanged(
            static_cast<int>(selected.front() - Browser->List.Items.data()));
    }
}

} // namespace tw::app
