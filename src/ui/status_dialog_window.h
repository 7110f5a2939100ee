#pragma once

#include "models/status_dialog.h"

#include <QDialog>

#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tw::ui {

/// The progress dialog: a window that shows the progress model and never blocks the window
/// behind it. Cancel and Escape set Cancelled; the running operation hides the window.
class TStatusDialogWindow final : public QDialog, public models::TStatusView {
public:
    explicit TStatusDialogWindow(QWidget* parent = nullptr);

    /// The model every long operation drives.
    models::TStatusDialog& Model() { return m_Model; }
    /// Shows view (made with this dialog as its parent) under the bar for the dialog's life,
    /// and repaints it at every refresh: what one operation shows besides its lines (the
    /// map of a rescue copy).
    void AddView(QWidget* view);

    void SetVisible(bool visible) override;
    void Refresh(const models::TStatusDialog& dialog) override;
    void Pump() override;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    models::TStatusDialog m_Model;
    QLabel* m_Lines[4];
    QLabel* m_TimeLeft;
    QLabel* m_Speed;
    QProgressBar* m_Bar;
    QPushButton* m_Cancel;
    std::vector<QWidget*> m_Views;
};

} // namespace tw::ui
