/*
 * Picks a save destination: a directories-only tree, an editable path box listing the chosen
 * folder and its ancestors, a label echoing the chosen or typed path, a FAT choice box and a
 * report box. m_Path holds the chosen folder. ShowPath sets it and refreshes the box and label,
 * whether the choice comes from tree clicks, selection changes, SelectDirectory or typed text.
 * TypedPath resolves typed text against m_Path, and PathTyped acts on it, possibly asking through
 * Prompter to make a missing folder, which MakeFolder refuses on SourcePath's disk. Execute fills
 * the FAT box before the modal run and copies results out only on OK; AskDestination wraps it for
 * a save request.
 */
#include "app/dir_select_dialog.h"

#include "app/vendor_contact.h"
#include "platform/source_guard.h"
#include "ui/core_text.h"
#include "ui/skins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeView>
#include <QVBoxLayout>

namespace tw::app {

namespace {

/// "/a/b" → "/", "/a", "/a/b": the entries of the path box.
QStringList PathChain(const QString& path) {
    // "/" alone yields just "/"; empty parts are skipped, so "//x/" yields "/" and "/x".
    QStringList chain{"/"};
    QString prefix;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        prefix += "/" + part;
        chain << prefix;
    }
    return chain;
}

} // namespace

TDirSelectDialogWindow::TDirSelectDialogWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("DirSelectDialog");
    setWindowTitle(tr("选择目录"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_Model = new QFileSystemModel(this);
    m_Model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // No file-system watcher is used, so changes made while the dialog is open are not tracked by
    // one.
    m_Model->setOption(QFileSystemModel::DontWatchForChanges);
    m_Model->setReadOnly(true);
    // index() below maps only paths under this root.
    m_Model->setRootPath("/");

    ShellComboBox1 = new QComboBox(this);
    ShellComboBox1->setObjectName("ShellComboBox1");
    ShellComboBox1->setEditable(true);
    // Typed text never becomes an entry; entries come only from ShowPath.
    ShellComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName("ShellTreeView1");
    ShellTreeView1->setModel(m_Model);
    // Keeps only the name column.
    for (int column = 1; column < m_Model->columnCount(); ++column) {
        ShellTreeView1->hideColumn(column);
    }
    ShellTreeView1->header()->hide();
    ShellTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ShellTreeView1->setMinimumSize(233, 177);

    auto* folderCaption = new QLabel(tr("目录"), this);
    folderCaption->setObjectName("Label1");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    auto* fatCaption = new QLabel(tr("选择fat表"), this);
    fatCaption->setObjectName("Label4");
    ComboBoxFAT = new QComboBox(this);
    ComboBoxFAT->setObjectName("ComboBoxFAT");
    ComboBoxFAT->setEditable(false);
    auto* spare = new QLabel(this);
    spare->setObjectName("Label5");

    Button1 = new QPushButton(tr("OK"), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton(tr("Cancel"), this);
    Button2->setObjectName("Button2");
    Button2->setAutoDefault(false);
    // accept is overridden, so OK first goes through the typed-path check.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* line = new QFrame(this);
    line->setObjectName("Panel1");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);
    line->setMidLineWidth(0);
    auto* notice = new QLabel(tr("如果您恢复出来的文件有损坏，请联系我们，") + tr(" 网站 ") +
                                  VendorWebAddress + tr("  在线客服 ") + VendorChatNumber +
                                  tr("  电话 ") + VendorPhone,
                              this);
    notice->setObjectName("Label3");
    notice->setWordWrap(true);
    notice->setStyleSheet(ui::CaptionStyleSheet(ui::TCaption::Warning, true));

    auto* left = new QVBoxLayout;
    left->addWidget(ShellComboBox1);
    left->addWidget(ShellTreeView1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Button1);
    right->addWidget(Button2);
    right->addSpacing(12);
    right->addWidget(fatCaption);
    right->addWidget(ComboBoxFAT);
    CheckBoxReport = new QCheckBox(tr("Write a report (report.csv, report.xml)"), this);
    CheckBoxReport->setObjectName("CheckBoxReport");
    right->addWidget(CheckBoxReport);
    right->addWidget(spare);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(folderCaption, 0, Qt::AlignTop);
    chosen->addWidget(Label2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(chosen);
    layout->addWidget(line);
    layout->addWidget(notice);
    resize(414, 314);

    // Covers keyboard moves and setCurrentIndex; clicks on the current folder are handled below.
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    ShowPath(m_Model->filePath(current));
                }
            });
    // A folder clicked again after a typed path is the destination again.
    connect(ShellTreeView1, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            ShowPath(m_Model->filePath(index));
        }
    });
    // Picking one of the listed ancestors moves there. Enter is consumed by the filter, so
    // activation comes from the drop-down.
    connect(ShellComboBox1, &QComboBox::textActivated, this, [this] { PathTyped(true); });
    // Leaving the path box moves to a typed folder that exists; a missing one stays typed
    // (the label says it will be made) until Enter or OK asks about it.
    connect(ShellComboBox1->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { PathTyped(false); });
    // Updates the label while typing; ShowPath blocks these signals while it refills the box.
    connect(ShellComboBox1, &QComboBox::editTextChanged, this, [this] { ShowTypedPath(); });
    ShellComboBox1->lineEdit()->installEventFilter(this);

    // Starts at the home folder, or at "/" when home cannot be shown.
    if (!SelectDirectory(QDir::homePath())) {
        SelectDirectory("/");
    }
}

bool TDirSelectDialogWindow::SelectDirectory(const QString& path) {
    const QFileInfo info(path);
    // A relative path is taken against the working directory by QFileInfo.
    if (path.isEmpty() || !info.isDir()) {
        return false;
    }
    const QModelIndex index = m_Model->index(info.absoluteFilePath());
    if (!index.isValid()) {
        return false;
    }
    ShellTreeView1->setCurrentIndex(index);
    ShellTreeView1->scrollTo(index);
    // A folder already current sends no change; the path box may show a typed text.
    ShowPath(m_Model->filePath(index));
    return true;
}

bool TDirSelectDialogWindow::Execute() {
    // Refilled on each run, so the choices of the last save do not linger.
    ComboBoxFAT->clear();
    for (const std::string& choice : FATChoices) {
        ComboBoxFAT->addItem(ui::CoreText(choice));
    }
    const int count = ComboBoxFAT->count();
    // Out-of-range falls back: SelectedFAT 5 with three choices picks 0; no choices gives -1 and
    // no selection.
    ComboBoxFAT->setCurrentIndex(SelectedFAT >= 0 && SelectedFAT < count ? SelectedFAT
                                 : count > 0                             ? 0
                                                                         : -1);
    ShellTreeView1->setFocus();
    ShellTreeView1->scrollTo(ShellTreeView1->currentIndex());
    if (exec() != QDialog::Accepted) {
        return false;
    }
    // Copied only after OK; Cancel leaves all three fields as they were.
    SelectedFAT = ComboBoxFAT->currentIndex();
    // By now accept has run PathTyped, so m_Path is the typed folder when one was typed.
    Directory = m_Path.toStdString();
    WriteReport = CheckBoxReport->isChecked();
    return true;
}

bool TDirSelectDialogWindow::AskDestination(const fat::TFATdrive& drive,
                                            output::TSaveRequest& request) {
    const output::TSaveFATChoices choices =
        output::SaveFATChoices(drive, request.Items, request.DeletedMode);
    // Execute reads these two fields, so they are set before it runs.
    FATChoices = choices.Names;
    SelectedFAT = choices.Preselected;
    if (!Execute()) {
        return false;
    }
    request.FATChoice = SelectedFAT;
    request.Folder = Directory;
    request.WriteReport = WriteReport;
    return true;
}

// Empty or unchanged text passes at once. A declined or failed folder keeps the dialog open.
void TDirSelectDialogWindow::accept() {
    // Files go where the path box says, never silently to the folder highlighted before.
    if (PathTyped(true)) {
        QDialog::accept();
    }
}

// Returning true consumes the key, so neither the combo nor the default OK button sees it, and no
// editingFinished follows from it.
bool TDirSelectDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the path box moves to the typed folder; it does not press OK.
    if (watched == ShellComboBox1->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PathTyped(true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// An empty path becomes "/". Example: "/a/b" gives entries "/", "/a", "/a/b" with the last one
// current, and the label shows "/a/b/". Signals are blocked so the refill triggers neither
// ShowTypedPath nor activation.
void TDirSelectDialogWindow::ShowPath(const QString& path) {
    m_Path = path.isEmpty() ? QString("/") : path;
    {
        const QSignalBlocker blocker(ShellComboBox1);
        ShellComboBox1->clear();
        const QStringList chain = PathChain(m_Path);
        ShellComboBox1->addItems(chain);
        ShellComboBox1->setCurrentIndex(static_cast<int>(chain.size()) - 1);
    }
    Label2->setText(m_Path.endsWith('/') ? m_Path : m_Path + "/");
}

// Empty text means the chosen folder. Only a leading "~" or "~/" expands to home. With m_Path
// "/a", "x/../y" gives "/a/y" and "~user" gives "/a/~user"; an absolute path stays absolute.
QString TDirSelectDialogWindow::TypedPath() const {
    const QString typed = ShellComboBox1->currentText().trimmed();
    if (typed.isEmpty()) {
        return m_Path;
    }
    const QString home = QDir::homePath();
    const QString expanded = typed == "~"             ? home
                             : typed.startsWith("~/") ? home + typed.mid(1)
                                                      : typed;
    return QDir::cleanPath(QDir(m_Path).absoluteFilePath(expanded));
}

// A missing path gets a note that it will be made; a file's path loses the appended "/" and is
// marked as a file.
void TDirSelectDialogWindow::ShowTypedPath() {
    const QString path = TypedPath();
    const QFileInfo info(path);
    QString text = path.endsWith('/') ? path : path + "/";
    if (!info.exists()) {
        text += tr("  (a new folder, made when you press OK)");
    } else if (!info.isDir()) {
        text = path + tr("  (a file, not a folder)");
    }
    Label2->setText(text);
}

// Without a prompter the message is dropped and nothing is shown.
void TDirSelectDialogWindow::Tell(const std::string& text) {
    if (Prompter) {
        Prompter->Ask(platform::TPrompt{"", text, platform::TPromptIcon::piError,
                                        platform::TPromptButtons::pbOK});
    }
}

bool TDirSelectDialogWindow::MakeFolder(const QString& path) {
    const std::string folder = path.toStdString();
    // Making the folder already writes to its disk: never to the one being recovered.
    const std::string mount = platform::DestinationOnSource(folder, SourcePath);
    if (!mount.empty()) {
        Tell(tr("Cannot make the folder ").toStdString() + folder +
             tr(": it lies on the disk being recovered (").toStdString() + mount +
             tr("). Choose a folder on another disk.").toStdString());
        return false;
    }
    // mkpath also makes missing parents: "/a/b/c" makes "/a/b" first when needed; the isDir check
    // confirms the result.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
        Tell(tr("Cannot make the folder ").toStdString() + folder + ".");
        return false;
    }
    return true;
}

bool TDirSelectDialogWindow::PathTyped(bool ask) {
    const QString typed = ShellComboBox1->currentText().trimmed();
    // The trimmed text is compared as typed: "/a" equals m_Path "/a", but "/a/" goes on and
    // resolves to the same folder.
    if (typed.isEmpty() || typed == m_Path) {
        ShowPath(m_Path);
        return true;
    }
    const QString path = TypedPath();
    const QFileInfo info(path);
    if (info.isDir()) {
        // When the model cannot show the folder, ShowPath still makes it the destination.
        if (!SelectDirectory(path)) {
            ShowPath(path);
        }
        return true;
    }
    // Focus leaving the box (ask false) changes nothing, so the typed text and its label stay.
    if (!ask) {
        return false;
    }
    // An existing file is refused. A missing path is made only after a Yes, and the && chain stops
    // at a null prompter or a No before MakeFolder.
    if (info.exists()) {
        Tell(path.toStdString() + tr(" is a file, not a folder.").toStdString());
    } else if (Prompter &&
               Prompter->Ask(platform::TPrompt{
                   "",
                   tr("The folder ").toStdString() + path.toStdString() +
                       tr(" does not exist. Make it?").toStdString(),
                   platform::TPromptIcon::piConfirmation, platform::TPromptButtons::pbYesNo}) ==
                   platform::TPromptAnswer::paYes &&
               MakeFolder(path)) {
        if (!SelectDirectory(path)) {
            ShowPath(path);
        }
        return true;
    }
    // Not a folder, and none was made: the path box shows the chosen one again.
    ShowPath(m_Path);
    return false;
}

} // namespace tw::app
