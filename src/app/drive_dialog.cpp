/*
 * Builds and runs the drive-choosing dialog: a logical and a physical list page, a column of
 * buttons, a FAT combo box, a skip-bad check box and a disk bar, all driven by a
 * TDriveDialogModel. The widgets only report the page and selected rows to the model
 * (UpdateControls) and show what it computes (ShowModel). FillLists rebuilds both lists from the
 * model after activations, searches, rescans, opened images and copies. Searching, copying and
 * rescanning go through functions the caller supplies. While a copy runs, m_Copying keeps the
 * dialog open, its lists unrefilled and its controls disabled. Execute copies the confirmed drive,
 * FAT choice and check box into public fields.
 */
#include "app/drive_dialog.h"

#include "app/drive_source.h"
#include "app/language.h"
#include "app/preview_drv_dialog.h"
#include "app/vendor_contact.h"
#include "devices/device.h"
#include "fat/fat_drive.h"
#include "fat/session.h"
#include "platform/device_table.h"
#include "platform/prompter.h"
#include "ui/core_text.h"
#include "ui/disk_bar.h"
#include "ui/drive_images.h"
#include "ui/skins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace tw::app {

namespace {

/// Shows under a row's name where it lies: the source and, for a drive, its start sector,
/// size and FAT type. The row's text stays the name alone, as lists elsewhere show it.
class TSourceDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Called for every painted row. The source text is added on a second line only in the painted
    // option, so the item's own text stays the bare name. WrapText lets the line separator break
    // the row.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString where = index.data(TDriveDlg::SourceRole).toString();
        if (!where.isEmpty()) {
            option->text += QChar::LineSeparator + where;
            option->features |= QStyleOptionViewItem::WrapText;
        }
    }
};

// Both lists share these settings: one row at a time, no editing, and the two-line delegate, which
// the list owns as its parent.
QListWidget* MakeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setMinimumWidth(360); // the name and, under it, where the drive lies
    list->setItemDelegate(new TSourceDelegate(list));
    return list;
}

/// A disk as its row says it: "disk.img  (8.0 MB)".
QString DeviceRowText(const devices::TDevice& device, const std::string& sizeText) {
    return DeviceCaption(device) + "  (" + QString::fromStdString(sizeText) + ")";
}

/// The FAT copies the drive dialog offers: those of a FAT volume, none for any other.
std::optional<devices::TFATCopies> FATCopiesOf(const devices::TCustomDrive& drive) {
    // A drive that is not a TFATdrive gets no FAT offer; a FAT drive offers its count of FAT
    // copies and the copy in use.
    const auto* fatDrive = dynamic_cast<const fat::TFATdrive*>(&drive);
    if (!fatDrive) {
        return std::nullopt;
    }
    return devices::TFATCopies{fatDrive->NumberOfFATs(), fatDrive->FATInUse};
}

QString NoDevicesText(const platform::TDeviceTable& table) {
    // The button name inside the message uses the same translated string as the open-image button,
    // so the two read alike.
    QString text = TDriveDlg::tr("No disk could be read. Run Tarnwell with permission to read "
                                 "disks (for example as root or as a member of the \"disk\" "
                                 "group), or open an image file with \"") +
                   TDriveDlg::tr("打开镜像文件...") + "\".";
    // Paths of devices that could not be read are added, comma-separated, only when there are any.
    const auto& unreadable = table.Unreadable();
    if (!unreadable.empty()) {
        QStringList paths;
        for (const std::string& path : unreadable) {
            paths << QString::fromStdString(path);
        }
        text += TDriveDlg::tr(" Not readable: ") + paths.join(", ") + ".";
    }
    return text;
}

} // namespace

// The model reads the session's device and drive lists and asks FATCopiesOf for each drive's FAT
// offer.
TDriveDlg::TDriveDlg(fat::TRecoverySession& session, std::function<bool()> rescan,
                     std::function<bool(devices::TDevice&)> findLostDrives,
                     std::function<devices::TDevice*(devices::TDevice&)> copyDisk, QWidget* parent)
    : QDialog(parent), m_Session(session),
      m_Model(session.DeviceList, session.DriveList, FATCopiesOf), m_Rescan(std::move(rescan)),
      m_FindLostDrives(std::move(findLostDrives)), m_CopyDisk(std::move(copyDisk)) {
    setObjectName("DriveDlg");
    setWindowTitle(tr("选择磁盘"));
    // Removes the context-help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_Pages = new QTabWidget(this);
    m_Pages->setObjectName("PageControl1");
    m_LogicalList = MakeList(m_Pages, "ListView1");
    m_PhysicalList = MakeList(m_Pages, "ListView2");
    m_Pages->addTab(m_LogicalList, tr("逻辑磁盘"));
    m_Pages->addTab(m_PhysicalList, tr("物理磁盘"));
    m_Pages->setCurrentIndex(LogicalPage);

    m_OK = new QPushButton(tr("确定"), this);
    m_OK->setObjectName("ButtonOK");
    // Only OK is a default button; the other buttons have autoDefault off, so Enter confirms
    // instead of pressing the focused button.
    m_OK->setDefault(true);
    // OK, Preview, Find and the copy button start disabled until ShowModel enables them from the
    // model.
    m_OK->setEnabled(false);
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName("Button2");
    cancel->setAutoDefault(false);
    m_Preview = new QPushButton(tr("预览"), this);
    m_Preview->setObjectName("ButtonPreview");
    m_Preview->setAutoDefault(false);
    m_Preview->setEnabled(false);
    // Preview stays hidden, though ShowModel still enables it as the model says.
    m_Preview->setVisible(false);
    m_Find = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                             tr("搜索逻辑分区"), this);
    m_Find->setObjectName("ButtonFind");
    m_Find->setAutoDefault(false);
    m_Find->setEnabled(false);
    m_CopyDiskButton = new QPushButton(tr("Copy the disk to an image first…"), this);
    m_CopyDiskButton->setObjectName("ButtonCopyDisk");
    m_CopyDiskButton->setAutoDefault(false);
    m_CopyDiskButton->setEnabled(false);
    // The copy button appears only when a copy function was given.
    m_CopyDiskButton->setVisible(static_cast<bool>(m_CopyDisk));
    m_CopyDiskButton->setToolTip(
        tr("Copy the chosen disk into an image file, with a map of what could not be read, "
           "before recovering from it: the copy is then chosen here, and a failing disk is read "
           "only once"));
    auto* rescanButton = new QPushButton(tr("刷新列表"), this);
    rescanButton->setObjectName("Button3");
    rescanButton->setAutoDefault(false);
    auto* openImage = new QPushButton(tr("打开镜像文件..."), this);
    openImage->setObjectName("ButtonOpenImage");
    openImage->setAutoDefault(false);

    m_FATLabel = new QLabel(tr("使用FAT:"), this);
    m_FATLabel->setObjectName("LabelFAT");
    m_FATCombo = new QComboBox(this);
    m_FATCombo->setObjectName("ComboBoxFAT");
    m_FATLabel->setBuddy(m_FATCombo);
    m_SkipBad = new QCheckBox(tr("跳过坏扇区"), this);
    m_SkipBad->setObjectName("CheckBoxSkipBadClus");
    m_SkipBad->setLayoutDirection(Qt::RightToLeft); // caption on the left
    m_SkipBad->setChecked(true);

    m_Contact =
        new QLabel(tr("如果无法识别您的分区，请与我们联系：") + tr(" 网站 ") + VendorWebAddress +
                       tr("  在线客服 ") + VendorChatNumber + tr("  电话 ") + VendorPhone,
                   this);
    m_Contact->setObjectName("Label1");
    m_Contact->setWordWrap(true);
    m_Contact->setStyleSheet(ui::CaptionStyleSheet(ui::TCaption::Contact, true));
    m_Contact->setCursor(Qt::PointingHandCursor);
    // The filter turns a click on the contact label into opening a link, and lets both lists
    // handle the first arrow key.
    m_Contact->installEventFilter(this);
    m_LogicalList->installEventFilter(this);
    m_PhysicalList->installEventFilter(this);

    m_NoDevices = new QLabel(this);
    m_NoDevices->setObjectName("LabelNoDevices");
    m_NoDevices->setWordWrap(true);
    m_NoDevices->setVisible(false);

    // Created once and reused by every PreviewClicked.
    m_PreviewDialog = new TPreviewDrvDialog(this);

    m_DiskCaption = new QLabel(this);
    m_DiskCaption->setObjectName("LabelDisk");
    DiskBar = new ui::TDiskBar(this);
    // A click on a drive segment selects that drive's row on the logical page.
    connect(DiskBar, &ui::TDiskBar::DriveClicked, this, [this](int drive) { SelectDrive(drive); });

    auto* fatLine = new QHBoxLayout;
    fatLine->addWidget(m_FATLabel);
    fatLine->addWidget(m_FATCombo, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_OK);
    buttons->addWidget(cancel);
    buttons->addWidget(m_Preview);
    buttons->addSpacing(12);
    buttons->addWidget(m_Find);
    buttons->addWidget(m_CopyDiskButton);
    buttons->addWidget(rescanButton);
    buttons->addWidget(openImage);
    buttons->addStretch();
    buttons->addLayout(fatLine);
    buttons->addWidget(m_SkipBad);
    auto* top = new QHBoxLayout;
    top->addWidget(m_Pages, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_DiskCaption);
    layout->addWidget(DiskBar);
    layout->addWidget(m_NoDevices);
    layout->addWidget(m_Contact);

    // OK and Cancel go through accept and reject, which refuse while a copy runs, and accept also
    // refuses when the model cannot confirm.
    connect(m_OK, &QPushButton::clicked, this, &TDriveDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &TDriveDlg::reject);
    connect(m_Preview, &QPushButton::clicked, this, &TDriveDlg::PreviewClicked);
    connect(m_Find, &QPushButton::clicked, this, &TDriveDlg::FindClicked);
    connect(m_CopyDiskButton, &QPushButton::clicked, this, &TDriveDlg::CopyDiskClicked);
    connect(rescanButton, &QPushButton::clicked, this, &TDriveDlg::RescanClicked);
    connect(openImage, &QPushButton::clicked, this, &TDriveDlg::OpenImageClicked);
    // Page and selection changes all go through UpdateControls, which reports them to the model.
    connect(m_Pages, &QTabWidget::currentChanged, this, [this] { UpdateControls(); });
    connect(m_LogicalList, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    connect(m_PhysicalList, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    // Only the logical list confirms on double-click. The selection is reported first so the model
    // decides on the clicked row.
    connect(m_LogicalList, &QListWidget::itemDoubleClicked, this, [this] {
        UpdateControls();
        if (m_Model.CanConfirm()) {
            accept();
        }
    });
    // The FAT choice goes to the model only; FillFATChoices blocks this signal while it rebuilds
    // the box.
    connect(m_FATCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_Model.ChooseFAT(index); });
}

// The public fields are written only on OK, so a cancel leaves those of the last confirmation.
bool TDriveDlg::Execute() {
    if (exec() != QDialog::Accepted) {
        return false;
    }
    DriveIndex = m_Model.SelectedDriveIndex();
    FATIndex = m_Model.ConfirmedFATIndex();
    SkipBad = m_SkipBad->isChecked();
    return true;
}

void TDriveDlg::accept() {
    // OK, Enter and double-click all end here.
    if (!m_Copying && m_Model.CanConfirm()) {
        QDialog::accept();
    }
}

void TDriveDlg::reject() {
    // The copy runs in the dialog's own event loop, which must not end under it.
    if (!m_Copying) {
        QDialog::reject();
    }
}

void TDriveDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The model is told a new showing begins before the lists are filled from it.
    m_Model.BeginShowing();
    FillLists();
    // The arrow keys choose a drive (or a disk) from the start.
    (m_Pages->currentIndex() == LogicalPage ? m_LogicalList : m_PhysicalList)->setFocus();
}

bool TDriveDlg::event(QEvent* event) {
    // While a copy runs the lists stay as they are; it chooses its image when it ends.
    if (event->type() == QEvent::WindowActivate && !m_Copying) {
        FillLists();
    }
    return QDialog::event(event);
}

bool TDriveDlg::eventFilter(QObject* watched, QEvent* event) {
    // The click is consumed so the label does nothing else with it.
    if (watched == m_Contact && event->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(VendorChatLink));
        return true;
    }
    // With nothing chosen yet, the first arrow key chooses the row that has the focus rather
    // than the one after it.
    auto* list = qobject_cast<QListWidget*>(watched);
    // Example: with no selection and the focus on row 0, Down would move to row 1; here it selects
    // row 0 instead, and a current row of -1 becomes 0.
    if (list && event->type() == QEvent::KeyPress && list->selectedItems().isEmpty() &&
        list->count() > 0) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            list->setCurrentRow(std::max(list->currentRow(), 0));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDriveDlg::FillLists(bool keepSelection) {
    // The model rebuilds its rows first; the widgets then mirror them in order, so a list row
    // index is the model's row index.
    m_Model.Refill(keepSelection);
    {
        // Blocking the signals keeps clearing and refilling from running UpdateControls on
        // half-built lists and overwriting the model's selection.
        const QSignalBlocker logicalBlocker(m_LogicalList);
        const QSignalBlocker physicalBlocker(m_PhysicalList);
        m_LogicalList->clear();
        m_PhysicalList->clear();
        for (const devices::TDiskRow& row : m_Model.DiskRows()) {
            const devices::TDevice& device = *m_Session.DeviceList.Items(row.DeviceIndex);
            auto* item =
                new QListWidgetItem(ui::DriveImage(row.Removable ? ui::DriveImageIndex::Removable
                                                                 : ui::DriveImageIndex::Fixed),
                                    DeviceRowText(device, row.SizeText));
            const QString path = QString::fromStdString(device.SourcePath());
            item->setData(SourceRole, SourceName(device));
            // The tooltip shows the device's path when it has one, otherwise its source name.
            item->setToolTip(path.isEmpty() ? SourceName(device) : path);
            m_PhysicalList->addItem(item);
        }
        for (const devices::TDriveRow& row : m_Model.DriveRows()) {
            auto* item = new QListWidgetItem(ui::DriveImage(ui::DriveTypeImage(row.DriveType)),
                                             DriveCaption(m_Session, row.DriveIndex));
            const TDriveSource source = DescribeDrive(*m_Session.DriveList.Items(row.DriveIndex));
            // The line under a drive's name joins its source name and details; the tooltip puts
            // the path (or the name) and the details on two lines.
            item->setData(SourceRole, source.Name + ", " + source.Details);
            item->setToolTip((source.Path.isEmpty() ? source.Name : source.Path) + "\n" +
                             source.Details);
            m_LogicalList->addItem(item);
        }
        // A refill keeps the rows selected where they still exist.
        if (m_Model.SelectedDriveRow() >= 0) {
            m_LogicalList->setCurrentRow(m_Model.SelectedDriveRow());
        }
        if (m_Model.SelectedDiskRow() >= 0) {
            m_PhysicalList->setCurrentRow(m_Model.SelectedDiskRow());
        }
    }
    // The message is rebuilt only when there are no devices, reading the unreadable paths from the
    // device table.
    if (m_Model.NoDevices()) {
        m_NoDevices->setText(NoDevicesText(m_Session.DeviceTable));
    }
    m_NoDevices->setVisible(m_Model.NoDevices());
    ShowModel();
}

void TDriveDlg::UpdateDiskBar() {
    const devices::TDiskBarContent disk = m_Model.DiskBar();
    // With no disk in question, both the caption and the bar are cleared.
    if (!disk.Device) {
        m_DiskCaption->clear();
        DiskBar->Clear();
        return;
    }
    std::vector<ui::TDiskSegment> segments;
    // Each drive on the disk becomes a segment by start sector and length, with its lost flag and
    // drive index so a click can select it. Its label is the name and size, two spaces apart.
    for (const devices::TDiskBarDrive& drive : disk.Drives) {
        segments.push_back(
            ui::TDiskSegment{drive.StartSector, drive.Sectors, drive.Lost, drive.DriveIndex,
                             ui::CoreDriveName(drive.Name).toStdString() + "  " + drive.SizeText});
    }
    QString caption = DeviceRowText(*disk.Device, disk.SizeText);
    // Only a GPT scheme adds a note to the caption.
    if (disk.Scheme == "gpt") {
        caption += ui::CoreText("  (GUID partition table)");
    }
    m_DiskCaption->setText(caption);
    DiskBar->SetDisk(disk.Device->TotalSectors, std::move(segments), disk.Selected);
}

void TDriveDlg::SelectDrive(int driveIndex) {
    // A drive with no row in the logical list (negative row) is ignored; setting the row otherwise
    // reaches UpdateControls through the selection signal.
    const int row = m_Model.RowOfDrive(driveIndex);
    if (row >= 0) {
        SetActivePage(LogicalPage);
        m_LogicalList->setCurrentRow(row);
    }
}

void TDriveDlg::UpdateControls() {
    // The widgets tell what the user did; the model what follows from it.
    const auto selectedRow = [](const QListWidget* list) {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.front());
    };
    // Page first, then both rows, so the model holds the whole state before ShowModel reads it.
    m_Model.SetPage(m_Pages->currentIndex());
    m_Model.SelectDriveRow(selectedRow(m_LogicalList));
    m_Model.SelectDiskRow(selectedRow(m_PhysicalList));
    ShowModel();
}

void TDriveDlg::ShowModel() {
    UpdateDiskBar();
    const devices::TDriveDialogControls& controls = m_Model.Controls();
    m_OK->setEnabled(controls.OK);
    m_Preview->setEnabled(controls.Preview);
    m_Find->setEnabled(controls.Find);
    // The copy button follows the disk in question rather than the model's controls: it is enabled
    // whenever the model names such a disk.
    m_CopyDiskButton->setEnabled(m_Model.DiskInQuestion() != nullptr);
    m_FATLabel->setEnabled(controls.FATLabel);
    m_SkipBad->setEnabled(controls.SkipBad);
    // The FAT box is rebuilt on every ShowModel so it follows the selected drive.
    FillFATChoices();
}

void TDriveDlg::FillFATChoices() {
    const devices::TFATOffer& offer = m_Model.FATOffer();
    // The blocker keeps clearing and refilling from passing index changes to ChooseFAT.
    const QSignalBlocker blocker(m_FATCombo);
    m_FATCombo->clear();
    for (int item = 0; item < offer.Items; ++item) {
        // Item 0 reads no and every other item its own number, matching FATIndex.
        m_FATCombo->addItem(item == 0 ? tr("no") : QString::number(item));
    }
    m_FATCombo->setCurrentIndex(offer.Current);
    m_FATCombo->setEnabled(m_Model.Controls().FATChoice);
}

void TDriveDlg::SetActivePage(int page) {
    m_Pages->setCurrentIndex(page);
}

bool TDriveDlg::OpenImage(const QString& path) {
    std::string error;
    // The lists are refilled whether or not the image attached, after any error box.
    const bool attached = m_Session.AttachImage(path.toStdString(), error);
    if (!attached) {
        m_Session.Prompter.Ask(platform::TPrompt{tr("打开镜像文件").toStdString(), error,
                                                 platform::TPromptIcon::piError,
                                                 platform::TPromptButtons::pbOK});
    }
    FillLists();
    return attached;
}

void TDriveDlg::FindClicked() {
    devices::TDevice* device = m_Model.DiskInQuestion();
    if (!device || !m_FindLostDrives) {
        return;
    }
    // Lost drives appear in the logical list, which shows after every search, whatever it
    // found; a range dialog that was cancelled leaves the user where they were.
    if (m_FindLostDrives(*device)) {
        SetActivePage(LogicalPage);
    }
    FillLists();
}

void TDriveDlg::ChooseDevice(const devices::TDevice& device) {
    // Refilling first gives the new device rows. A drive on it is preferred, the first in the
    // model's row order; otherwise its disk row is chosen.
    FillLists();
    const std::vector<devices::TDriveRow>& drives = m_Model.DriveRows();
    for (size_t row = 0; row < drives.size(); ++row) {
        if (m_Session.DriveList.Items(drives[row].DriveIndex)->Device == &device) {
            SetActivePage(LogicalPage);
            m_LogicalList->setCurrentRow(static_cast<int>(row));
            return;
        }
    }
    const int deviceIndex = m_Session.DeviceList.IndexOf(&device);
    const std::vector<devices::TDiskRow>& disks = m_Model.DiskRows();
    for (size_t row = 0; row < disks.size(); ++row) {
        if (disks[row].DeviceIndex == deviceIndex) {
            SetActivePage(PhysicalPage);
            m_PhysicalList->setCurrentRow(static_cast<int>(row));
            return;
        }
    }
}

void TDriveDlg::CopyDiskClicked() {
    devices::TDevice* device = m_Model.DiskInQuestion();
    if (!device || !m_CopyDisk) {
        return;
    }
    // The lists stay as they are while the copy runs; its progress dialog is a window of its
    // own and stays usable.
    const auto hold = [this](bool still) {
        m_Copying = still;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow()) {
                child->setEnabled(!still);
            }
        }
    };
    hold(true);
    // The copy runs to its end inside this slot.
    devices::TDevice* copy = m_CopyDisk(*device);
    hold(false);
    // With a copy, its device is chosen (ChooseDevice refills); without one the lists are refilled
    // to show whatever changed.
    if (copy) {
        ChooseDevice(*copy);
    } else {
        FillLists();
    }
}

void TDriveDlg::RescanClicked() {
    // The rescan asks first because it drops lost drives found so far; any answer but Yes leaves
    // everything as it was.
    const platform::TPromptAnswer answer = m_Session.Prompter.Ask(platform::TPrompt{
        tr("Rescan for drives").toStdString(),
        tr("This will  also clear all 'lost drives' that have been found from the list!\r\nAre "
           "you sure to proceed? ")
            .toStdString(),
        platform::TPromptIcon::piInformation, platform::TPromptButtons::pbYesNo});
    if (answer != platform::TPromptAnswer::paYes) {
        return;
    }
    // The rescan's result is not used; the lists are refilled either way.
    if (m_Rescan) {
        m_Rescan();
    }
    FillLists(false); // the drives are new: nothing of the old list stays selected
}

void TDriveDlg::OpenImageClicked() {
    const QString path = QFileDialog::getOpenFileName(
        this, tr("打开镜像文件"), QString(),
        tr("Disk images (*.img *.ima *.vfd *.bin *.raw *.dd *.iso);;All files (*)"));
    // A cancelled file dialog gives an empty path, and nothing is attached.
    if (!path.isEmpty()) {
        OpenImage(path);
    }
}

void TDriveDlg::PreviewClicked() {
    // The preview gets whatever drive the model has selected at the moment of the click.
    m_PreviewDialog->Drive = m_Model.SelectedDrive();
    m_PreviewDialog->Execute();
}

} // namespace tw::app
