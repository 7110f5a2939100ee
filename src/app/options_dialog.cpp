/*
 * Edits the options record the dialog holds by reference, across three tabbed pages. Edit copies
 * the record into the controls through Fill, runs the dialog modally, and copies the controls back
 * through StoreOptions only on OK. Save asks through the prompter, then stores the controls and
 * calls the record's Save while the dialog stays open. As a result, a later Cancel does not undo
 * what Save already put into the record. The chosen font is kept in m_SampleFont, not read back
 * from the font field, and the font button is the only way to change it.
 */
#include "app/options_dialog.h"

#include "diskio/physical_disk_io.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tw::app {

// Builds the pages and buttons once; the values come from Fill on each Edit, not from here.
TOptionsDialog::TOptionsDialog(models::TOptions& options, platform::TPrompter& prompter,
                               QWidget* parent)
    : QDialog(parent), m_Options(options), m_Prompter(prompter) {
    setWindowTitle(tr("Options"));
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);

    auto* display = new QWidget(Pages);
    auto* displayLayout = new QVBoxLayout(display);
    auto* fileList = new QGroupBox(tr("File list"), display);
    auto* fileListForm = new QFormLayout(fileList);
    auto* fontRow = new QHBoxLayout();
    EditFont = new QLineEdit(fileList);
    // Read-only, so the font can only change through the Select button, which also keeps
    // m_SampleFont in step.
    EditFont->setReadOnly(true);
    auto* selectFont = new QPushButton(tr("S&elect..."), fileList);
    fontRow->addWidget(EditFont);
    fontRow->addWidget(selectFont);
    fileListForm->addRow(tr("Font:"), fontRow);
    PanelSample = new QLabel("AaBbYyZz", fileList);
    PanelSample->setFrameShape(QFrame::Panel);
    PanelSample->setFrameShadow(QFrame::Sunken);
    fileListForm->addRow(tr("Sample:"), PanelSample);
    displayLayout->addWidget(fileList);
    displayLayout->addStretch();
    Pages->addTab(display, tr("Display"));

    auto* files = new QWidget(Pages);
    auto* filesLayout = new QVBoxLayout(files);
    auto* deletedChar = new QGroupBox(tr("Deleted character"), files);
    auto* deletedForm = new QFormLayout(deletedChar);
    RadioButtonCharAnsi = new QRadioButton(tr("1 Byte (Ansi):"), deletedChar);
    EditDeletedCharAnsi = new QLineEdit(deletedChar);
    // maxLength counts characters typed, so the Ansi field holds at most one character and the
    // multi-byte field at most two.
    EditDeletedCharAnsi->setMaxLength(1);
    RadioButtonCharMultibyte = new QRadioButton(tr("2 Byte (multi-byte):"), deletedChar);
    EditDeletedCharMultibyte = new QLineEdit(deletedChar);
    EditDeletedCharMultibyte->setMaxLength(2);
    // Both radio buttons share the group box as parent, so Qt's auto-exclusivity leaves at most
    // one of them checked.
    deletedForm->addRow(RadioButtonCharAnsi, EditDeletedCharAnsi);
    deletedForm->addRow(RadioButtonCharMultibyte, EditDeletedCharMultibyte);
    filesLayout->addWidget(deletedChar);
    auto* lostFiles = new QGroupBox(tr("Lost files"), files);
    auto* lostForm = new QFormLayout(lostFiles);
    CheckBoxFindLostFiles = new QCheckBox(tr("Find lost files"), lostFiles);
    lostForm->addRow(CheckBoxFindLostFiles,
                     new QLabel(tr("(files not referenced from a directory)"), lostFiles));
    EditLostDefaultSize = new QLineEdit(lostFiles);
    lostForm->addRow(tr("Default file size:"), EditLostDefaultSize);
    filesLayout->addWidget(lostFiles);
    filesLayout->addStretch();
    Pages->addTab(files, tr("Files"));

    auto* access = new QWidget(Pages);
    auto* accessLayout = new QVBoxLayout(access);
    GroupBoxPhysical9X = new QGroupBox(tr("Physical drives (Win9x)"), access);
    auto* physical = new QVBoxLayout(GroupBoxPhysical9X);
    CheckBoxUserINT13 = new QCheckBox(tr("Use BIOS services (INT13)"), GroupBoxPhysical9X);
    CheckBoxUserINT13EXT =
        new QCheckBox(tr("Use BIOS services (INT13 Extensions)"), GroupBoxPhysical9X);
    physical->addWidget(CheckBoxUserINT13);
    physical->addWidget(CheckBoxUserINT13EXT);
    accessLayout->addWidget(GroupBoxPhysical9X);
    GroupBoxLogical9X = new QGroupBox(tr("Logical drives (Win9x)"), access);
    auto* logical = new QVBoxLayout(GroupBoxLogical9X);
    CheckBoxUserINT25 =
        new QCheckBox(tr("Use Windows 'absolute read' services (INT25) "), GroupBoxLogical9X);
    logical->addWidget(CheckBoxUserINT25);
    accessLayout->addWidget(GroupBoxLogical9X);
    CheckBoxEnableCache = new QCheckBox(tr("Enable read-ahead caching"), access);
    CheckBoxEnableWinErrorMsg = new QCheckBox(tr("Enable Windows serious error messages"), access);
    accessLayout->addWidget(CheckBoxEnableCache);
    accessLayout->addWidget(CheckBoxEnableWinErrorMsg);
    accessLayout->addStretch();
    Pages->addTab(access, tr("Drive access"));

    auto* buttons = new QDialogButtonBox(this);
    // OK uses AcceptRole, so the accepted signal ends exec with Accepted and lets Edit store the
    // controls.
    auto* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // ActionRole does not close the dialog, so Save can run any number of times before OK or
    // Cancel.
    auto* save = buttons->addButton(tr("&Save"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
    connect(selectFont, &QPushButton::clicked, this, [this] { ButtonSelectFontClick(); });
}

void TOptionsDialog::Fill() {
    CheckBoxUserINT13->setChecked(m_Options.UseINT13);
    CheckBoxUserINT13EXT->setChecked(m_Options.UseINT13EXT);
    CheckBoxUserINT25->setChecked(m_Options.UseINT25);
    CheckBoxEnableWinErrorMsg->setChecked(m_Options.EnableWinErrorMsg);
    CheckBoxEnableCache->setChecked(m_Options.EnableCache);
    CheckBoxFindLostFiles->setChecked(m_Options.FindLostFiles);
    // Starts from the dialog's own font and overrides only what the record sets. An empty family
    // keeps the dialog's family, and a size of 0 keeps its size, so a blank record shows the
    // default font.
    m_SampleFont = font();
    if (!m_Options.Font.Family.empty()) {
        m_SampleFont.setFamily(QString::fromStdString(m_Options.Font.Family));
    }
    if (m_Options.Font.PointSize > 0) {
        m_SampleFont.setPointSize(m_Options.Font.PointSize);
    }
    PanelSample->setFont(m_SampleFont);
    // The field shows the family only; the point size is visible only through the sample.
    EditFont->setText(m_SampleFont.family());
    EditLostDefaultSize->setText(QString::number(m_Options.LostDefaultSize));
    EditDeletedCharAnsi->setText(QString::fromStdString(m_Options.DeletedCharAnsi));
    EditDeletedCharMultibyte->setText(QString::fromStdString(m_Options.DeletedCharMultibyte));
    // Both buttons are set explicitly, so exactly one is checked whatever state the previous Edit
    // left behind.
    RadioButtonCharMultibyte->setChecked(m_Options.CharMultibyte);
    RadioButtonCharAnsi->setChecked(!m_Options.CharMultibyte);
    // The 9x switches have no effect on the NT family: shown, but not changeable.
    const bool nt = diskio::IsWindowsNT();
    GroupBoxPhysical9X->setEnabled(!nt);
    GroupBoxLogical9X->setEnabled(!nt);
}

void TOptionsDialog::StoreOptions() {
    m_Options.UseINT13 = CheckBoxUserINT13->isChecked();
    m_Options.UseINT13EXT = CheckBoxUserINT13EXT->isChecked();
    m_Options.UseINT25 = CheckBoxUserINT25->isChecked();
    m_Options.EnableWinErrorMsg = CheckBoxEnableWinErrorMsg->isChecked();
    m_Options.EnableCache = CheckBoxEnableCache->isChecked();
    m_Options.FindLostFiles = CheckBoxFindLostFiles->isChecked();
    // The family and size come from m_SampleFont, so the value Fill derived is written back even
    // when the user never picks a font.
    m_Options.Font.Family = m_SampleFont.family().toStdString();
    m_Options.Font.PointSize = m_SampleFont.pointSize();
    m_Options.DeletedCharAnsi = EditDeletedCharAnsi->text().toStdString();
    m_Options.DeletedCharMultibyte = EditDeletedCharMultibyte->text().toStdString();
    m_Options.CharMultibyte = RadioButtonCharMultibyte->isChecked();
    // The text is passed through ReadDefaultSizeNumber rather than converted here.
    m_Options.LostDefaultSize =
        models::ReadDefaultSizeNumber(EditLostDefaultSize->text().toStdString());
}

bool TOptionsDialog::Edit() {
    Fill();
    // Each call reopens on the Display page, whichever page was last shown.
    Pages->setCurrentIndex(0);
    // Cancel, Escape or closing the window returns false without touching the record.
    if (exec() != QDialog::Accepted) {
        return false;
    }
    StoreOptions();
    return true;
}

void TOptionsDialog::ButtonSaveClick() {
    const platform::TPromptAnswer answer = m_Prompter.Ask(
        platform::TPrompt{"",
                          tr("If you save the options any lost or deleted data\ron the system "
                             "drive may be overwritten!\r\rAre you sure to proceed?")
                              .toStdString(),
                          platform::TPromptIcon::piWarning, platform::TPromptButtons::pbYesNo});
    // Any answer other than Yes leaves both the record and the stored options as they were.
    // StoreOptions runs first so that Save writes what the controls show.
    if (answer == platform::TPromptAnswer::paYes) {
        StoreOptions();
        m_Options.Save();
    }
}

void TOptionsDialog::ButtonSelectFontClick() {
    QFontDialog dialog(m_SampleFont, this);
    // Forces Qt's own font dialog rather than the platform one.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    QFont chosen = dialog.selectedFont();
    // Sizes 8 to 14 only.
    chosen.setPointSize(std::clamp(chosen.pointSize(), 8, 14));
    m_SampleFont = chosen;
    EditFont->setText(chosen.family());
    PanelSample->setFont(chosen);
}

} // namespace tw::app
