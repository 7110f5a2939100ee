/*
 * Builds the sector and cluster range dialogs on one base: two groups with a slider and a line
 * edit each, a size line, and OK, Apply and Cancel. The base lays out widgets and forwards slider
 * moves, typed text and Apply to hooks each subclass implements. Each subclass keeps an m_Model
 * that holds the range and its texts, and redraws the widgets from it through ShowRange. Execute
 * copies the public fields into the model, activates it, runs the dialog modally and, on OK, lets
 * the model accept and copies the start and end back out. Typed text only sets the model's
 * StartText and EndText; the model acts on it when Apply calls UpdateSize or OK calls Accept.
 */
#include "ui/range_dialogs.h"

#include "devices/device.h"
#include "ui/core_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace tw::ui {

namespace {

// Plain UTF-8 conversion, without CoreText, for values rather than captions.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Both widgets belong to the group, and the out parameters give them to the caller; the slider
// runs from 0 to RangeSliderMax.
QGroupBox* MakeGroup(QWidget* parent, const QString& caption, QSlider*& slider, QLineEdit*& edit) {
    auto* group = new QGroupBox(caption, parent);
    slider = new QSlider(Qt::Horizontal, group);
    slider->setRange(0, models::RangeSliderMax);
    edit = new QLineEdit(group);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(slider);
    layout->addWidget(edit);
    return group;
}

} // namespace

TRangeDialogBase::TRangeDialogBase(QWidget* parent, const QString& caption, const QString& unit)
    : QDialog(parent) {
    setWindowTitle(caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_StartGroup = MakeGroup(this, QString(), m_StartSlider, m_StartEdit);
    m_EndGroup = MakeGroup(this, QString(), m_EndSlider, m_EndEdit);
    m_StartGroup->setObjectName("GroupBox1");
    m_EndGroup->setObjectName("GroupBox2");
    // The unit suffix keeps the names apart per dialog, e.g. "TrackBarStartSec" and
    // "TrackBarEndClus".
    m_StartSlider->setObjectName("TrackBarStart" + unit);
    m_EndSlider->setObjectName("TrackBarEnd" + unit);
    m_StartEdit->setObjectName("EditStart" + unit);
    m_EndEdit->setObjectName("EditEnd" + unit);
    // Set before the connects below, so these starting positions reach no hook.
    m_StartSlider->setValue(0);
    m_EndSlider->setValue(models::RangeSliderMax);

    auto* sizeCaption = new QLabel(tr("Size to scan:"), this);
    sizeCaption->setObjectName("Label1");
    m_SizeLabel = new QLabel(this);
    m_SizeLabel->setObjectName("LabelSize");

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("OKBtn");
    // OK takes Enter; Apply and Cancel are kept from becoming default when focused, so Enter still
    // accepts.
    ok->setDefault(true);
    auto* apply = new QPushButton(tr("Apply"), this);
    apply->setObjectName("Button1");
    apply->setAutoDefault(false);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("CancelBtn");
    cancel->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(m_StartGroup);
    left->addWidget(m_EndGroup);
    auto* sizeLine = new QHBoxLayout;
    sizeLine->addWidget(sizeCaption);
    sizeLine->addWidget(m_SizeLabel, 1);
    left->addLayout(sizeLine);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    // The dialog stays at its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_StartGroup->setMinimumWidth(260);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, [this] { ApplyClicked(); });
    connect(m_StartSlider, &QSlider::valueChanged, this,
            [this](int position) { StartSliderMoved(position); });
    connect(m_EndSlider, &QSlider::valueChanged, this,
            [this](int position) { EndSliderMoved(position); });
    // textEdited fires only for the user's typing, not for setText, so ShowRange's own writes
    // don't come back as edits.
    connect(m_StartEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { StartEdited(text.toStdString()); });
    connect(m_EndEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { EndEdited(text.toStdString()); });
}

void TRangeDialogBase::ShowRange(const std::string& startCaption, const std::string& endCaption,
                                 int startPosition, int endPosition, const std::string& startText,
                                 const std::string& endText, const std::string& sizeText) {
    m_StartGroup->setTitle(CoreText(startCaption));
    m_EndGroup->setTitle(CoreText(endCaption));
    {
        // The blockers stop the new positions from calling the slider hooks, which would update
        // the model and call ShowRange again.
        const QSignalBlocker startBlocker(m_StartSlider);
        const QSignalBlocker endBlocker(m_EndSlider);
        m_StartSlider->setValue(startPosition);
        m_EndSlider->setValue(endPosition);
    }
    // Rewriting an edit the user is typing in would move the cursor; only changes go in.
    if (m_StartEdit->text() != Text(startText)) {
        m_StartEdit->setText(Text(startText));
    }
    if (m_EndEdit->text() != Text(endText)) {
        m_EndEdit->setText(Text(endText));
    }
    // The size text is always rewritten, since nobody types in it.
    m_SizeLabel->setText(Text(sizeText));
}

TSectorDialog::TSectorDialog(QWidget* parent)
    : TRangeDialogBase(parent, tr("Select sector range"), "Sec") {
    setObjectName("SectorDialog");
}

void TSectorDialog::Preset(const devices::TDevice& device) {
    SectorCount = device.TotalSectors;
    StartSector = 0;
    // No sectors gives an end of 0 rather than SectorCount - 1; 1000 sectors give the range 0 to
    // 999.
    EndSector = SectorCount == 0 ? 0 : SectorCount - 1;
    BytesPerSector = device.BytesPerSector;
}

bool TSectorDialog::Execute() {
    m_Model.SectorCount = SectorCount;
    m_Model.StartSector = StartSector;
    m_Model.EndSector = EndSector;
    m_Model.BytesPerSector = BytesPerSector;
    // The decimal separator comes from the current locale.
    m_Model.DecimalSeparator = QLocale().decimalPoint().toStdString();
    m_Model.Activate();
    Refresh();
    // On Cancel the public fields stay as they were before Execute.
    if (exec() != QDialog::Accepted) {
        return false;
    }
    // The model settles its range first, then the results are read from it.
    m_Model.Accept();
    StartSector = m_Model.StartSector;
    EndSector = m_Model.EndSector;
    return true;
}

void TSectorDialog::StartSliderMoved(int position) {
    m_Model.StartSliderChanged(position);
    // Each slider move updates the model and redraws the widgets from it, including the edits and
    // the size.
    Refresh();
}

void TSectorDialog::EndSliderMoved(int position) {
    m_Model.EndSliderChanged(position);
    Refresh();
}

void TSectorDialog::StartEdited(const std::string& text) {
    // Typing changes only the stored text; nothing is redrawn until Apply or a slider move.
    m_Model.StartText = text;
}

void TSectorDialog::EndEdited(const std::string& text) {
    m_Model.EndText = text;
}

void TSectorDialog::ApplyClicked() {
    // Apply lets the model update the size from the current state, then redraws.
    m_Model.UpdateSize();
    Refresh();
}

void TSectorDialog::Refresh() {
    ShowRange(m_Model.StartCaption, m_Model.EndCaption, m_Model.StartSliderPosition,
              m_Model.EndSliderPosition, m_Model.StartText, m_Model.EndText, m_Model.SizeText);
}

TClusterDialogWindow::TClusterDialogWindow(QWidget* parent)
    : TRangeDialogBase(parent, tr("Select cluster range"), "Clus") {
    setObjectName("ClusterDialog");
}

// The cluster range starts from the given defaults, not from the full range.
void TClusterDialogWindow::Preset(const fat::TClusterRangeDefaults& defaults) {
    ClusterCount = defaults.ClusterCount;
    StartCluster = defaults.StartCluster;
    EndCluster = defaults.EndCluster;
    BytesPerCluster = defaults.BytesPerCluster;
}

// The same sequence as the sector dialog, without a decimal separator.
bool TClusterDialogWindow::Execute() {
    m_Model.ClusterCount = ClusterCount;
    m_Model.StartCluster = StartCluster;
    m_Model.EndCluster = EndCluster;
    m_Model.BytesPerCluster = BytesPerCluster;
    m_Model.Activate();
    Refresh();
    if (exec() != QDialog::Accepted) {
        return false;
    }
    m_Model.Accept();
    StartCluster = m_Model.StartCluster;
    EndCluster = m_Model.EndCluster;
    return true;
}

void TClusterDialogWindow::StartSliderMoved(int position) {
    m_Model.StartSliderChanged(position);
    Refresh();
}

void TClusterDialogWindow::EndSliderMoved(int position) {
    m_Model.EndSliderChanged(position);
    Refresh();
}

void TClusterDialogWindow::StartEdited(const std::string& text) {
    // As in the sector dialog, typing only stores the text in the model.
    m_Model.StartText = text;
}

void TClusterDialogWindow::EndEdited(const std::string& text) {
    m_Model.EndText = text;
}

void TClusterDialogWindow::ApplyClicked() {
    // Apply recomputes the size in the model and shows the result.
    m_Model.UpdateSize();
    Refresh();
}

void TClusterDialogWindow::Refresh() {
    // Every widget is drawn from the model's current fields, through the base class.
    ShowRange(m_Model.StartCaption, m_Model.EndCaption, m_Model.StartSliderPosition,
              m_Model.EndSliderPosition, m_Model.StartText, m_Model.EndText, m_Model.SizeText);
}

} // namespace tw::ui
