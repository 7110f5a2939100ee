#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tw::devices {
class TDevice;
}

namespace tw::app {

/// The geometry of the device that holds the open drive, read afresh from the geometry
/// query each time (a failed query shows zeros).
class TDriveInfoDialog final : public QDialog {
    Q_OBJECT

public:
    explicit TDriveInfoDialog(QWidget* parent = nullptr);
    /// Fills the fields for the device and shows the dialog modally.
    bool Execute(const devices::TDevice& device);
    /// Fills the fields without showing the dialog.
    void Fill(const devices::TDevice& device);
    /// Escape and the close box close the dialog as OK does: it only shows.
    void reject() override { accept(); }

    QLineEdit* EditName = nullptr;
    QLineEdit* EditCyl = nullptr;
    QLineEdit* EditHeads = nullptr;
    QLineEdit* EditSecPerTrk = nullptr;
    QLineEdit* EditSectors = nullptr;
    QLineEdit* EditBytesPerSec = nullptr;

protected:
    /// OK holds the focus whenever the dialog shows, so that Enter closes it.
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_OK = nullptr;
};

} // namespace tw::app
