#include "app/drive_dialog.h"

#include "app/drive_source.h"
#include "app/language.h"
#include "app/preview_drv_dialog.h"
#include "app/vendor_contact.h"
#include "devices/device.h"
#include "diskio/shared_helpers.h"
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

namespace tw::app {

namespace {

/// The list item's role that holds the index of its drive or device.
constexpr int IndexRole = Qt::UserRole;

/// Shows under a row's name where it lies: the source and, for a drive, its start sector,
/// size and FAT type. The row's text stays the name alone, as lists elsewhere show it.
class TSourceDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString where = index.data(TDriveDlg::SourceRole).toString();
        if (!where.isEmpty()) {
            option->text += QChar::LineSeparator + where;
            option->features |= QStyleOptionViewItem::WrapText;
        }
    }
};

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
QString DeviceRowText(const devices::TDevice& device) {
    const uint64_t sectorBytes = device.BytesPerSector != 0 ? device.BytesPerSector : 512;
    return DeviceCaption(device) + "  (" +
           QString::fromStdString(diskio::ByteSizeText(device.TotalSectors * sectorBytes)) + ")";
}

QString NoDevicesText(const platform::TDeviceTable& table) {
    QString text = TDriveDlg::tr("No disk could be read. Run Tarnwell with permission to read "
                                 "disks (for example as root or as a member of the \"disk\" "
                                 "group), or open an image file with \"") +
                   TDriveDlg::tr("打开镜像文件...") + "\".";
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

TDriveDlg::TDriveDlg(fat::TRecoverySession& session, std::function<bool()> rescan,
                     std::function<bool(devices::TDevice&)> findLostDrives, QWidget* parent)
    : QDialog(parent), m_Session(session), m_Rescan(std::move(rescan)),
      m_FindLostDrives(std::move(findLostDrives)) {
    setObjectName("DriveDlg");
    setWindowTitle(tr("选择磁盘"));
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
    m_OK->setDefault(true);
    m_OK->setEnabled(false);
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName("Button2");
    cancel->setAutoDefault(false);
    m_Preview = new QPushButton(tr("预览"), this);
    m_Preview->setObjectName("ButtonPreview");
    m_Preview->setAutoDefault(false);
    m_Preview->setEnabled(false);
    m_Preview->setVisible(false);
    m_Find = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                             tr("搜索逻辑分区"), this);
    m_Find->setObjectName("ButtonFind");
    m_Find->setAutoDefault(false);
    m_Find->setEnabled(false);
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
    m_Contact->installEventFilter(this);
    m_LogicalList->installEventFilter(this);
    m_PhysicalList->installEventFilter(this);

    m_NoDevices = new QLabel(this);
    m_NoDevices->setObjectName("LabelNoDevices");
    m_NoDevices->setWordWrap(true);
    m_NoDevices->setVisible(false);

    m_PreviewDialog = new TPreviewDrvDialog(this);

    m_DiskCaption = new QLabel(this);
    m_DiskCaption->setObjectName("LabelDisk");
    DiskBar = new ui::TDiskBar(this);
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

    connect(m_OK, &QPushButton::clicked, this, &TDriveDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &TDriveDlg::reject);
    connect(m_Preview, &QPushButton::clicked, this, &TDriveDlg::PreviewClicked);
    connect(m_Find, &QPushButton::clicked, this, &TDriveDlg::FindClicked);
    connect(rescanButton, &QPushButton::clicked, this, &TDriveDlg::RescanClicked);
    connect(openImage, &QPushButton::clicked, this, &TDriveDlg::OpenImageClicked);
    connect(m_Pages, &QTabWidget::currentChanged, this, [this] { UpdateControls(); });
    connect(m_LogicalList, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    connect(m_PhysicalList, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    connect(m_LogicalList, &QListWidget::itemDoubleClicked, this, [this] {
        UpdateControls();
        if (SelectedDrive()) {
            accept();
        }
    });
    connect(m_FATCombo, &QComboBox::currentIndexChanged, this, &TDriveDlg::FATChoiceChanged);
}

bool TDriveDlg::Execute() {
    if (exec() != QDialog::Accepted) {
        return false;
    }
    DriveIndex = SelectedDriveIndex();
    // The box is empty while the physical page shows: a choice made before still counts.
    const auto chosen = m_FATChoices.find(SelectedDrive());
    FATIndex = chosen != m_FATChoices.end() ? chosen->second : m_FATCombo->currentIndex();
    SkipBad = m_SkipBad->isChecked();
    return true;
}

void TDriveDlg::accept() {
    if (SelectedDrive()) {
        QDialog::accept();
    }
}

void TDriveDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_FATChoices.clear();
    FillLists();
    // The arrow keys choose a drive (or a disk) from the start.
    (m_Pages->currentIndex() == LogicalPage ? m_LogicalList : m_PhysicalList)->setFocus();
}

bool TDriveDlg::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        FillLists();
    }
    return QDialog::event(event);
}

bool TDriveDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_Contact && event->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(VendorChatLink));
        return true;
    }
    // With nothing chosen yet, the first arrow key chooses the row that has the focus rather
    // than the one after it.
    auto* list = qobject_cast<QListWidget*>(watched);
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
    // A refill keeps the rows selected where they still exist.
    const auto selectedRow = [](const QListWidget* list) {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        return selected.isEmpty() ? -1 : list->row(selected.front());
    };
    if (!keepSelection) {
        m_FATChoices.clear(); // the drives are new, and may sit where old ones were
    }
    const int logicalRow = keepSelection ? selectedRow(m_LogicalList) : -1;
    const int physicalRow = keepSelection ? selectedRow(m_PhysicalList) : -1;
    m_OK->setEnabled(false);
    m_Preview->setEnabled(false);
    m_Find->setEnabled(false);
    {
        const QSignalBlocker logicalBlocker(m_LogicalList);
        const QSignalBlocker physicalBlocker(m_PhysicalList);
        m_LogicalList->clear();
        m_PhysicalList->clear();
        const devices::TDeviceList& deviceList = m_Session.DeviceList;
        // Devices reached through a drive letter are volumes, not disks to search.
        for (int i = 0; i < deviceList.Count(); ++i) {
            const devices::TDevice& device = *deviceList.Items(i);
            if (device.AccessKind != devices::TAccessKind::akBIOS) {
                continue;
            }
            auto* item =
                new QListWidgetItem(ui::DriveImage(device.DriveType == 1 || device.DriveType == 2
                                                       ? ui::DriveImageIndex::Removable
                                                       : ui::DriveImageIndex::Fixed),
                                    DeviceRowText(device));
            item->setData(IndexRole, i);
            const QString path = QString::fromStdString(device.SourcePath());
            item->setData(SourceRole, SourceName(device));
            item->setToolTip(path.isEmpty() ? SourceName(device) : path);
            m_PhysicalList->addItem(item);
        }
        const devices::TDriveList& driveList = m_Session.DriveList;
        for (int i = 0; i < driveList.Count(); ++i) {
            const devices::TDevice* device = driveList.Items(i)->Device;
            auto* item = new QListWidgetItem(
                ui::DriveImage(ui::DriveTypeImage(device ? device->DriveType : uint8_t{0})),
                DriveCaption(m_Session, i));
            item->setData(IndexRole, i);
            const TDriveSource source = DescribeDrive(*driveList.Items(i));
            item->setData(SourceRole, source.Name + ", " + source.Details);
            item->setToolTip((source.Path.isEmpty() ? source.Name : source.Path) + "\n" +
                             source.Details);
            m_LogicalList->addItem(item);
        }
    }
    const bool noDevices = m_Session.DeviceList.Count() == 0;
    if (noDevices) {
        m_NoDevices->setText(NoDevicesText(m_Session.DeviceTable));
    }
    m_NoDevices->setVisible(noDevices);
    {
        const QSignalBlocker logicalBlocker(m_LogicalList);
        const QSignalBlocker physicalBlocker(m_PhysicalList);
        if (logicalRow >= 0 && logicalRow < m_LogicalList->count()) {
            m_LogicalList->setCurrentRow(logicalRow);
        }
        if (physicalRow >= 0 && physicalRow < m_PhysicalList->count()) {
            m_PhysicalList->setCurrentRow(physicalRow);
        }
    }
    UpdateControls();
}

void TDriveDlg::UpdateDiskBar() {
    const bool logicalPage = m_Pages->currentIndex() == LogicalPage;
    const devices::TCustomDrive* drive = logicalPage ? SelectedDrive() : nullptr;
    const devices::TDevice* device =
        logicalPage ? (drive ? drive->Device : nullptr) : SelectedDevice();
    if (!device) {
        m_DiskCaption->clear();
        DiskBar->Clear();
        return;
    }
    std::vector<ui::TDiskSegment> segments;
    const devices::TDriveList& drives = m_Session.DriveList;
    const uint32_t sectorBytes = device->BytesPerSector != 0 ? device->BytesPerSector : 512;
    for (int i = 0; i < drives.Count(); ++i) {
        const devices::TCustomDrive& each = *drives.Items(i);
        if (each.Device != device) {
            continue;
        }
        const QString name = QString::fromStdString(each.Name).simplified();
        const std::string size = diskio::ByteSizeText(uint64_t{each.VolumeSectors} * sectorBytes);
        segments.push_back(ui::TDiskSegment{
            each.VolumeStart, each.VolumeSectors, (each.Flags & 1) != 0, i,
            (name.isEmpty() ? ui::CoreText("NONAME") : name).toStdString() + "  " + size});
    }
    m_DiskCaption->setText(DeviceRowText(*device));
    DiskBar->SetDisk(device->TotalSectors, std::move(segments),
                     logicalPage ? SelectedDriveIndex() : -1);
}

void TDriveDlg::SelectDrive(int driveIndex) {
    for (int row = 0; row < m_LogicalList->count(); ++row) {
        if (m_LogicalList->item(row)->data(IndexRole).toInt() == driveIndex) {
            SetActivePage(LogicalPage);
            m_LogicalList->setCurrentRow(row);
            return;
        }
    }
}

void TDriveDlg::UpdateControls() {
    UpdateDiskBar();
    const bool logicalPage = m_Pages->currentIndex() == LogicalPage;
    if (logicalPage && SelectedDrive()) {
        m_FATLabel->setEnabled(true);
        m_FATCombo->setEnabled(true);
        m_SkipBad->setEnabled(true);
        m_Find->setEnabled(true);
        m_OK->setEnabled(true);
        m_Preview->setEnabled(true);
        FillFATChoices();
        return;
    }
    m_FATLabel->setEnabled(false);
    ClearFATChoices();
    m_FATCombo->setEnabled(false);
    m_SkipBad->setEnabled(false);
    m_Preview->setEnabled(false);
    if (logicalPage) {
        m_Find->setEnabled(false);
        m_OK->setEnabled(false);
    } else if (SelectedDevice()) {
        // OK stays as it was: a drive still selected on the logical page can be confirmed.
        m_Find->setEnabled(true);
    } else {
        m_Find->setEnabled(false);
        m_OK->setEnabled(false);
    }
}

void TDriveDlg::FillFATChoices() {
    ClearFATChoices();
    auto* drive = dynamic_cast<fat::TFATdrive*>(SelectedDrive());
    if (!drive) {
        m_FATCombo->setEnabled(false);
        return;
    }
    const QSignalBlocker blocker(m_FATCombo);
    m_FATCombo->addItem(tr("no"));
    for (int copy = 1; copy <= drive->NumberOfFATs(); ++copy) {
        m_FATCombo->addItem(QString::number(copy));
    }
    // A FATInUse past the copies shows no choice at all.
    const auto chosen = m_FATChoices.find(drive);
    const int fat = chosen != m_FATChoices.end() ? chosen->second : drive->FATInUse;
    m_FATCombo->setCurrentIndex(fat < m_FATCombo->count() ? fat : -1);
    m_FATCombo->setEnabled(true);
}

void TDriveDlg::SetActivePage(int page) {
    m_Pages->setCurrentIndex(page);
}

bool TDriveDlg::OpenImage(const QString& path) {
    std::string error;
    const bool attached = m_Session.AttachImage(path.toStdString(), error);
    if (!attached) {
        m_Session.Prompter.Ask(platform::TPrompt{tr("打开镜像文件").toStdString(), error,
                                                 platform::TPromptIcon::piError,
                                                 platform::TPromptButtons::pbOK});
    }
    FillLists();
    return attached;
}

devices::TCustomDrive* TDriveDlg::SelectedDrive() const {
    const int index = SelectedDriveIndex();
    return index >= 0 && index < m_Session.DriveList.Count() ? m_Session.DriveList.Items(index)
                                                             : nullptr;
}

int TDriveDlg::SelectedDriveIndex() const {
    const QList<QListWidgetItem*> selected = m_LogicalList->selectedItems();
    return selected.isEmpty() ? -1 : selected.front()->data(IndexRole).toInt();
}

devices::TDevice* TDriveDlg::SelectedDevice() const {
    const QList<QListWidgetItem*> selected = m_PhysicalList->selectedItems();
    if (selected.isEmpty()) {
        return nullptr;
    }
    const int index = selected.front()->data(IndexRole).toInt();
    return index >= 0 && index < m_Session.DeviceList.Count() ? m_Session.DeviceList.Items(index)
                                                              : nullptr;
}

void TDriveDlg::ClearFATChoices() {
    const QSignalBlocker blocker(m_FATCombo);
    m_FATCombo->clear();
}

void TDriveDlg::FATChoiceChanged(int index) {
    // Only kept: the drive may be the one the window shows, and a cancelled dialog must
    // leave it as it was.
    const devices::TCustomDrive* drive = SelectedDrive();
    if (drive && index >= 0) {
        m_FATChoices[drive] = index;
    }
}

void TDriveDlg::FindClicked() {
    devices::TDevice* device = nullptr;
    if (m_Pages->currentIndex() == LogicalPage) {
        const devices::TCustomDrive* drive = SelectedDrive();
        device = drive ? drive->Device : nullptr;
    } else {
        device = SelectedDevice();
    }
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

void TDriveDlg::RescanClicked() {
    const platform::TPromptAnswer answer = m_Session.Prompter.Ask(platform::TPrompt{
        tr("Rescan for drives").toStdString(),
        tr("This will  also clear all 'lost drives' that have been found from the list!\r\nAre "
           "you sure to proceed? ")
            .toStdString(),
        platform::TPromptIcon::piInformation, platform::TPromptButtons::pbYesNo});
    if (answer != platform::TPromptAnswer::paYes) {
        return;
    }
    if (m_Rescan) {
        m_Rescan();
    }
    FillLists(false); // the drives are new: nothing of the old list stays selected
}

void TDriveDlg::OpenImageClicked() {
    const QString path = QFileDialog::getOpenFileName(
        this, tr("打开镜像文件"), QString(),
        tr("Disk images (*.img *.ima *.vfd *.bin *.raw *.dd *.iso);;All files (*)"));
    if (!path.isEmpty()) {
        OpenImage(path);
    }
}

void TDriveDlg::PreviewClicked() {
    m_PreviewDialog->Drive = SelectedDrive();
    m_PreviewDialog->Execute();
}

} // namespace tw::app
