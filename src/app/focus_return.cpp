/*
 * Event filter that reactivates the form when a dialog whose parent's top window is the form
 * hides. It acts only if, on the next event-loop pass, no window holds focus and no modal widget
 * is active.
 */
#include "app/focus_return.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tw::app {

TFocusReturn::TFocusReturn(QWidget& form) : QObject(&form), m_Form(form) {}

bool TFocusReturn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        const auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && dialog->parentWidget() &&
            dialog->parentWidget()->window() == &m_Form) {
            // The check is deferred with a zero timer so it runs after the hide completes and
            // another window has had the chance to take focus.
            QTimer::singleShot(0, &m_Form, [form = &m_Form] {
                if (!QGuiApplication::focusWindow() && form->isVisible() &&
                    !QApplication::activeModalWidget()) {
                    form->activateWindow();
                }
            });
        }
    }
    // Returns false so every event still reaches its target.
    return false;
}

} // namespace tw::app
