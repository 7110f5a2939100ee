/*
 * Builds the modal "Select FAT" dialog: a label, a combo box of FAT choices that the caller fills,
 * a wrapped note, and OK and Cancel. Execute runs the dialog and copies the combo's current index
 * into FATIndex only when OK is pressed. On Cancel it returns false and leaves FATIndex unchanged.
 */
#include "app/fat_select_dialog.h"

#include "ui/skins.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw::app {

TFATSelectDialog::TFATSelectDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("FATSelectDialog");
    setWindowTitle(tr("Select FAT"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* label =
        new QLabel(tr("The data to be read is determined via corresponding clusters from:"), this);
    ComboBoxFAT = new QComboBox(this);
    ComboBoxFAT->setObjectName("ComboBoxFAT");
    auto* note = new QLabel(
        tr("Note: Select 'no FAT' if data has been deleted or drive has been quick-formatted!"),
        this);
    note->setObjectName("LabelNote");
    note->setWordWrap(true);
    note->setStyleSheet(ui::CaptionStyleSheet(ui::TCaption::Contact, true));

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("CancelBtn");
    // Only OK is the default button, so Enter accepts the dialog rather than cancelling it.
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(ComboBoxFAT);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // The dialog takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TFATSelectDialog::Execute() {
    if (exec() != QDialog::Accepted) {
        return false;
    }
    // An empty combo reports -1; FATIndex then keeps its earlier value, but Execute still returns
    // true.
    if (ComboBoxFAT->currentIndex() >= 0) {
        FATIndex = ComboBoxFAT->currentIndex();
    }
    return true;
}

} // namespace tw::app
