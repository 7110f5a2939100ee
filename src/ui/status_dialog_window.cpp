/*
 * A non-modal progress window that is also the view of the TStatusDialog model it owns. The model
 * calls SetVisible, Refresh and Pump. Refresh copies the model's translated texts into four lines,
 * a bar, a time-left line and a speed line, and repaints any added views. The Cancel button,
 * Escape and the close box all call the model's CancelBtnClick instead of closing the window; the
 * running operation decides when to hide it.
 */
#include "ui/status_dialog_window.h"

#include "ui/core_text.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw::ui {

// The model is given this window as its view.
TStatusDialogWindow::TStatusDialogWindow(QWidget* parent) : QDialog(parent), m_Model(this) {
    setModal(false);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    for (QLabel*& line : m_Lines) {
        line = new QLabel(this);
        line->setTextFormat(Qt::PlainText);
        layout->addWidget(line);
    }
    m_Bar = new QProgressBar(this);
    // QProgressBar ignores a value outside 0 to 100, so such a BarPosition leaves the bar where it
    // was.
    m_Bar->setRange(0, 100);
    layout->addWidget(m_Bar);
    m_TimeLeft = new QLabel(this);
    m_TimeLeft->setTextFormat(Qt::PlainText);
    layout->addWidget(m_TimeLeft);
    m_Speed = new QLabel(this);
    m_Speed->setObjectName("Speed");
    m_Speed->setTextFormat(Qt::PlainText);
    layout->addWidget(m_Speed);
    m_Cancel = new QPushButton(tr("Cancel"), this);
    layout->addWidget(m_Cancel, 0, Qt::AlignRight);
    connect(m_Cancel, &QPushButton::clicked, this, [this] { m_Model.CancelBtnClick(); });
}

void TStatusDialogWindow::AddView(QWidget* view) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Inserted just before the Cancel button, so the views sit between the speed line and the
    // button.
    column->insertWidget(column->indexOf(m_Cancel), view);
    m_Views.push_back(view);
}

void TStatusDialogWindow::SetVisible(bool visible) {
    if (visible) {
        show();
        raise();
    } else {
        hide();
    }
}

void TStatusDialogWindow::Refresh(const models::TStatusDialog& dialog) {
    setWindowTitle(CoreText(dialog.Title()));
    for (int i = 0; i < 4; ++i) {
        // The model numbers its lines from 1 to 4.
        m_Lines[i]->setText(CoreText(dialog.Line(i + 1)));
    }
    m_Bar->setVisible(dialog.BarVisible());
    m_Bar->setValue(dialog.BarPosition());
    m_TimeLeft->setText(CoreText(dialog.TimeLeftLine()));
    m_Speed->setText(CoreText(dialog.SpeedLine()));
    // The speed line takes no space when the model has none.
    m_Speed->setVisible(!dialog.SpeedLine().empty());
    for (QWidget* view : m_Views) {
        view->update();
    }
}

void TStatusDialogWindow::Pump() {
    // Called from inside a long operation, so that repaints and Cancel clicks are handled while it
    // runs.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TStatusDialogWindow::reject() {
    // QDialog::reject is not called, so Escape does not hide the window; it only requests the
    // cancel.
    m_Model.CancelBtnClick();
}

void TStatusDialogWindow::closeEvent(QCloseEvent* event) {
    // The window stays until the operation notices the cancel and hides it.
    m_Model.CancelBtnClick();
    event->ignore();
}

} // namespace tw::ui
