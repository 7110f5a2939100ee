#pragma once

#include "fat/file_grade.h"

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tw::ui {
class TClusterMapView;
}

namespace tw::app {

/// "Item properties": the name, first cluster and size of one list item, editable. The
/// caller fills the three fields before Execute and reads them after it.
class TItemPropertiesDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TItemPropertiesDialog(QWidget* parent = nullptr);

    std::string ItemName;
    uint32_t ItemCluster = 0;
    uint64_t ItemSize = 0;
    /// The largest size the volume's entries can hold (FAT's 32 bits, exFAT's 64).
    uint64_t ItemMostSize = 0xFFFFFFFFu;
    /// What the evidence says of a deleted or found file's bytes ("verified", "likely",
    /// "partial", "overwritten"); shown, not edited, and no row at all when empty.
    std::string ItemGrade;
    /// The clusters a deleted or found file is read from, pictured below the fields; none
    /// for other items.
    fat::TClusterMap ItemMap;

    QLineEdit* EditName;
    QLineEdit* EditCluster;
    QLineEdit* EditSize;
    QLabel* GradeLabel;
    ui::TClusterMapView* MapView;
    QLabel* MapText;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    /// Shows the fields modally. OK (enabled only while both numbers read as unsigned
    /// 32-bit decimals) stores the edits in the fields and answers true; Cancel, Escape and
    /// the close box leave the fields and answer false.
    bool Execute();
    void accept() override;

private:
    void UpdateOK();
    QFormLayout* m_Fields;
};

/// An unsigned 32-bit decimal: one or more digits (leading zeros allowed), nothing else,
/// no more than 4294967295.
std::optional<uint32_t> ParseUnsigned32(const QString& text);
/// text as a decimal number of at most most; nullopt when it is not one.
std::optional<uint64_t> ParseUnsigned(const QString& text, uint64_t most);

} // namespace tw::app
