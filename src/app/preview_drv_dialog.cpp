/*
 * Shows a read-only summary of one FAT drive and its root directory. Execute runs Fill, which
 * needs the Drive member to be a TFATdrive, and shows the dialog modally only when Fill succeeds.
 * Fill converts the volume's 512-byte counts into the drive's own sector size and reads the OEM
 * name and label straight from the boot record bytes. It lists the root entries, skipping label
 * and dot entries. The list sorts those entries by name through TNameOrderedItem, and because the
 * header cannot be clicked that order stays fixed.
 */
#include "app/preview_drv_dialog.h"

#include "devices/view_model.h"
#include "diskio/shared_helpers.h"
#include "fat/fat_drive.h"
#include "fat/session.h"
#include "platform/text_codec.h"
#include "ui/core_text.h"
#include "ui/images.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace tw::app {

namespace {

/// A root list item ordered by its name as people compare text: letter case only decides
/// between names that are otherwise equal, whatever the process locale.
class TNameOrderedItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares case-insensitively first; only when two names tie that way does the locale-aware
    // comparison decide, so "readme" and "README" are ordered by it while "a" always precedes "B".
    bool operator<(const QTreeWidgetItem& other) const override {
        const int order = QString::compare(text(0), other.text(0), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : QString::localeAwareCompare(text(0), other.text(0)) < 0;
    }
};

/// Up to length bytes of the boot record, ending early at a zero byte (a wiped label).
QString BootText(const fat::TFATdrive& drive, size_t offset, size_t length) {
    std::string bytes;
    // Stops at length bytes or at the first zero byte, whichever comes first. Trailing spaces are
    // kept, so an 11-byte label padded with spaces keeps them.
    for (size_t i = offset; i < offset + length && drive.BootRecord[i] != std::byte{0}; ++i) {
        bytes += static_cast<char>(drive.BootRecord[i]);
    }
    return QString::fromStdString(platform::DecodeOemText(bytes));
}

} // namespace

TPreviewDrvDialog::TPreviewDrvDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("PreviewDrvDialog");
    setWindowTitle(tr("Preview logical drive"));
    // Removes the title bar's "?" help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* fields = new QFormLayout;
    // Each field is a read-only line edit. The label is marked with QT_TR_NOOP at the call and
    // translated here through tr.
    const auto addField = [&](const char* label, const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        fields->addRow(tr(label), edit);
        return edit;
    };
    m_PhysSec = addField(QT_TR_NOOP("Physical sector:"), "EditPhysSec");
    m_TotalSec = addField(QT_TR_NOOP("Total sectors:"), "EditTotalSec");
    m_SecPerClus = addField(QT_TR_NOOP("Sectors per cluster:"), "EditSecPerClus");
    m_FAT = addField(QT_TR_NOOP("FAT type detected:"), "EditFAT");
    m_OEM = addField(QT_TR_NOOP("OEM name:"), "EditOEM");
    m_VolLabel = addField(QT_TR_NOOP("Volume label:"), "EditVolLabel");

    m_Root = new QTreeWidget(this);
    m_Root->setObjectName("ListView1");
    m_Root->setRootIsDecorated(false);
    m_Root->setHeaderLabels(
        {ui::CoreText("Name"), ui::CoreText("Size"), ui::CoreText("Date modified")});
    m_Root->setColumnWidth(0, 100);
    m_Root->setColumnWidth(2, 100);
    m_Root->setSortingEnabled(true);
    // Sorting on column 0 uses TNameOrderedItem::operator<, and with unclickable sections the user
    // cannot switch to another column.
    m_Root->sortByColumn(0, Qt::AscendingOrder);
    m_Root->header()->setSectionsClickable(false);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(tr("Root directory (unsorted):"), this));
    layout->addWidget(m_Root, 1);
    layout->addLayout(buttons);
}

bool TPreviewDrvDialog::Fill() {
    // Any drive that is not a TFATdrive, or a null Drive, gives false, and Execute then shows
    // nothing.
    auto* drive = dynamic_cast<fat::TFATdrive*>(Drive);
    if (!drive) {
        return false;
    }
    m_PhysSec->setText(QString::number(drive->VolumeStart));
    // The volume counts 512-byte units; the dialog shows its own sectors, as its boot sector
    // gives them.
    const uint64_t units = std::max<uint64_t>(1, drive->Layout.DiskSectorBytes / 512);
    // For example, with 2048-byte sectors units is 4, so 8000 units show as 2000 sectors. A sector
    // size below 512 gives units 1 through the max.
    m_TotalSec->setText(QString::number(drive->TotalSectors / units));
    m_SecPerClus->setText(QString::number(drive->SectorsPerCluster() / units));
    m_FAT->setText(ui::CoreText(fat::FatTypeText(drive->FATType)));
    // The OEM name is the 8 bytes at the boot record's OEM name offset.
    m_OEM->setText(BootText(*drive, fat::Boot::OemName, 8));
    // exFAT keeps its label in the root folder, where the drive's name comes from.
    m_VolLabel->setText(drive->FATType == fat::ExFat
                            ? ui::CoreDriveName(drive->Name)
                            : BootText(*drive,
                                       drive->FATType == fat::Fat32 ? fat::Boot::VolumeLabel32
                                                                    : fat::Boot::VolumeLabel16,
                                       11));

    // Clears earlier rows so a second Execute on the same dialog does not list entries twice.
    m_Root->clear();
    // Starts the walk at the root, given both as a cluster and as a sector.
    fat::TDirPosition position = fat::TDirPosition::Start(drive->RootCluster, drive->RootDirSector);
    fat::TDirectoryEntry entry;
    QList<QTreeWidgetItem*> items;
    // Reads entries until NextEntry reports there are no more; each accepted one becomes an item.
    while (drive->NextEntry(position, false, entry)) {
        // Volume-label entries and "." / ".." entries are not files, so they are left out of the
        // list.
        if ((entry.Attributes & fat::Attribute::VolumeLabel) != 0 || entry.DotEntry) {
            continue;
        }
        const bool folder = entry.IsFolder();
        auto* item = new TNameOrderedItem;
        item->setText(0, QString::fromStdString(entry.Name.Text));
        item->setIcon(
            0, ui::FolderImage(folder ? devices::ImageIndex::Folder : devices::ImageIndex::File));
        // Folders get no size, so their Size cell stays empty.
        if (!folder) {
            item->setText(1, QString::number(entry.Size));
        }
        item->setText(
            2, QString::fromStdString(diskio::FATDateTimeToText(entry.WriteTime, entry.WriteDate)));
        items.append(item);
    }
    // Adds all rows in one call; the sorted view then places them by name.
    m_Root->addTopLevelItems(items);
    return true;
}

void TPreviewDrvDialog::Execute() {
    if (Fill()) {
        exec();
    }
}

} // namespace tw::app
