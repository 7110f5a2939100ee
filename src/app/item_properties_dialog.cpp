/*
 * Parses decimal text up to a maximum and runs the properties dialog for one item. The caller sets
 * the Item fields. Execute loads them into the edits, the grade label and the cluster map, runs
 * the dialog modally and, on OK, parses the edits back into those fields. UpdateOK enables OK only
 * while both cluster and size parse, and accept applies the same test, so the dialog closes with
 * OK only on valid text.
 */
#include "app/item_properties_dialog.h"

#include "ui/cluster_map_view.h"
#include "ui/core_text.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw::app {

// Accepts ASCII digits only, with no sign or spaces; empty text, any other character, or a value
// above most gives nullopt.
std::optional<uint64_t> ParseUnsigned(const QString& text, uint64_t most) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const QChar c : text) {
        // QChar::isDigit would take Arabic-Indic and other digits too.
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const auto digit = static_cast<uint64_t>(c.unicode() - u'0');
        // Rejects before the multiply would pass most. For example, with most 255 and value 25:
        // digit 6 gives (255−6)/10 = 24 < 25, so it is rejected; digit 5 gives 25, so 255 is
        // accepted.
        if (value > (most - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::optional<uint32_t> ParseUnsigned32(const QString& text) {
    // The value is bounded by the largest uint32_t, so the narrowing cast below keeps every bit.
    const std::optional<uint64_t> value = ParseUnsigned(text, 0xFFFFFFFFu);
    return value ? std::optional<uint32_t>(static_cast<uint32_t>(*value)) : std::nullopt;
}

TItemPropertiesDialog::TItemPropertiesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("ItemPropertiesDialog");
    setWindowTitle(tr("Item properties"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    EditName = new QLineEdit(this);
    EditName->setObjectName("EditName");
    EditCluster = new QLineEdit(this);
    EditCluster->setObjectName("EditCluster");
    EditSize = new QLineEdit(this);
    EditSize->setObjectName("EditSize");
    EditName->setMinimumWidth(240);
    GradeLabel = new QLabel(this);
    GradeLabel->setObjectName("GradeLabel");
    MapView = new ui::TClusterMapView(this);
    MapText = new QLabel(this);
    MapText->setObjectName("ClusterMapText");
    MapText->setWordWrap(true);

    OKBtn = new QPushButton(tr("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(tr("Cancel"), this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &TItemPropertiesDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Each change to the cluster or size text re-evaluates whether OK is enabled.
    connect(EditCluster, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
    connect(EditSize, &QLineEdit::textChanged, this, [this] { UpdateOK(); });

    m_Fields = new QFormLayout;
    m_Fields->addRow(tr("Name:"), EditName);
    m_Fields->addRow(tr("Cluster:"), EditCluster);
    m_Fields->addRow(tr("Size:"), EditSize);
    m_Fields->addRow(tr("Grade:"), GradeLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_Fields);
    layout->addWidget(MapText);
    layout->addWidget(MapView);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TItemPropertiesDialog::Execute() {
    EditName->setText(QString::fromStdString(ItemName));
    EditCluster->setText(QString::number(ItemCluster));
    EditSize->setText(QString::number(ItemSize));
    GradeLabel->setText(ui::CoreText(ItemGrade));
    // The grade row is hidden when no grade text was set, as for a folder.
    m_Fields->setRowVisible(GradeLabel, !ItemGrade.empty());
    MapView->SetMap(ItemMap);
    MapText->setText(ui::TClusterMapView::Summary(ItemMap));
    // The map and its summary are both hidden when the map has no cells.
    MapView->setVisible(!ItemMap.Cells.empty());
    MapText->setVisible(!ItemMap.Cells.empty());
    // Called explicitly so OK starts in step with the values just loaded.
    UpdateOK();
    EditName->setFocus();
    if (exec() != QDialog::Accepted) {
        return false;
    }
    ItemName = EditName->text().toStdString();
    // These dereferences rely on accept letting the dialog close only when both fields parse.
    ItemCluster = *ParseUnsigned32(EditCluster->text());
    // The size is parsed against the same ItemMostSize bound that UpdateOK and accept used.
    ItemSize = *ParseUnsigned(EditSize->text(), ItemMostSize);
    return true;
}

void TItemPropertiesDialog::accept() {
    // Enter reaches the default button only while it is enabled, but accept() is public.
    if (ParseUnsigned32(EditCluster->text()) && ParseUnsigned(EditSize->text(), ItemMostSize)) {
        QDialog::accept();
    }
}

void TItemPropertiesDialog::UpdateOK() {
    OKBtn->setEnabled(ParseUnsigned32(EditCluster->text()) &&
                      ParseUnsigned(EditSize->text(), ItemMostSize));
}

} // namespace tw::app
