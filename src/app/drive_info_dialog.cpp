/*
 * Shows a read-only form of six line edits for a device's name and geometry, with one OK button.
 * Execute fills the fields through Fill and then runs the dialog modally. Fill reads the geometry
 * through the device context's sector access: the physical interface for BIOS-kind devices, the
 * logical one otherwise. It ignores whether the query succeeded.
 */
#include "app/drive_info_dialog.h"

#include "app/language.h"
#include "devices/device.h"
#include "diskio/sector_access.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw::app {

TDriveInfoDialog::TDriveInfoDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Drive Info"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    // The edit is stored through the reference, so each named member pointer is set before Fill
    // uses it.
    auto field = [&](const QString& label, QLineEdit*& edit) {
        edit = new QLineEdit(this);
        edit->setReadOnly(true);
        form->addRow(label, edit);
    };
    field(tr("Drive:"), EditName);
    field(tr("Physical cylinders:"), EditCyl);
    field(tr("Physical heads:"), EditHeads);
    field(tr("Physical sectors per track:"), EditSecPerTrk);
    field(tr("Physical sectors:"), EditSectors);
    field(tr("Bytes in a sector:"), EditBytesPerSec);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Rejection is routed to accept as well, so exec reports Accepted and Execute returns true
    // however the dialog closes.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(buttons);
    m_OK = buttons->button(QDialogButtonBox::Ok);
}

void TDriveInfoDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus is set after the base handler runs, so it lands on OK once the window is up rather
    // than on the first read-only edit.
    m_OK->setFocus(Qt::OtherFocusReason);
}

void TDriveInfoDialog::Fill(const devices::TDevice& device) {
    // Volume-kind devices (akWindowsDrive) get their caption wrapped as "%1 as a volume"; all
    // other kinds show the caption alone.
    EditName->setText(device.AccessKind == devices::TAccessKind::akWindowsDrive
                          ? QCoreApplication::translate("tw::app::Language", "%1 as a volume")
                                .arg(DeviceCaption(device))
                          : DeviceCaption(device));
    diskio::TDiskGeometry geometry;
    diskio::TSectorAccess& access = device.Context().SectorAccess;
    // The query's result is discarded, so after a failed query the fields show whatever the call
    // left in geometry.
    if (device.AccessKind == devices::TAccessKind::akBIOS) {
        (void)access.Physical.GetGeometry(device.DriveNumber, geometry);
    } else {
        (void)access.Logical.GetGeometry(device.DriveNumber, geometry);
    }
    EditCyl->setText(QString::number(geometry.Cylinders));
    EditHeads->setText(QString::number(geometry.Heads));
    EditSecPerTrk->setText(QString::number(geometry.SectorsPerTrack));
    EditSectors->setText(QString::number(geometry.TotalSectors));
    EditBytesPerSec->setText(QString::number(geometry.BytesPerSector));
}

bool TDriveInfoDialog::Execute(const devices::TDevice& device) {
    Fill(device);
    return exec() == QDialog::Accepted;
}

} // namespace tw::app
