#pragma once

#include <QObject>

class QWidget;

namespace tw::app {

/// Hands the keys back to the main window when one of its dialogs closes and no window has
/// them: a window manager does that, a session without one (offscreen, some compositors)
/// would leave every shortcut dead. Installed on the application, owned by the window.
class TFocusReturn final : public QObject {
public:
    explicit TFocusReturn(QWidget& form);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_Form;
};

} // namespace tw::app
