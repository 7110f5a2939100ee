/*
 * Shows a prompt of the core as a modal QMessageBox and maps the pressed button back to a
 * TPromptAnswer. Text and caption go through CoreText, and each icon kind and button set has a
 * fixed Qt counterpart.
 */
#include "ui/qt_prompter.h"

#include "ui/core_text.h"

#include <QApplication>
#include <QMessageBox>

namespace tw::ui {

platform::TPromptAnswer TQtPrompter::Ask(const platform::TPrompt& prompt) {
    using platform::TPromptAnswer;
    using platform::TPromptButtons;
    // The box is owned by m_Owner, or by the active window when no owner is set.
    QMessageBox box(m_Owner ? m_Owner : QApplication::activeWindow());
    // The core's boxes come in its words; the window's own are translated already, and no
    // caption or message of the core reads like them.
    QString text = CoreText(prompt.Text);
    // CRLF is replaced first; replacing lone CR first would turn each CRLF into two line breaks.
    text.replace("\r\n", "\n").replace('\r', '\n');
    box.setText(text);
    // Plain text, so characters of the message are never read as markup.
    box.setTextFormat(Qt::PlainText);
    // An empty caption falls back to the application name.
    box.setWindowTitle(prompt.Caption.empty() ? QApplication::applicationName()
                                              : CoreText(prompt.Caption));
    switch (prompt.Icon) {
    case platform::TPromptIcon::piError:
        box.setIcon(QMessageBox::Critical);
        break;
    case platform::TPromptIcon::piWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case platform::TPromptIcon::piInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case platform::TPromptIcon::piConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case platform::TPromptIcon::piNone:
        break;
    }
    switch (prompt.Buttons) {
    case TPromptButtons::pbOK:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case TPromptButtons::pbYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case TPromptButtons::pbYesNoAll:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
        break;
    case TPromptButtons::pbAbortRetryIgnore:
        box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return TPromptAnswer::paOK;
    case QMessageBox::Yes:
        return TPromptAnswer::paYes;
    case QMessageBox::No:
        return TPromptAnswer::paNo;
    case QMessageBox::YesToAll:
        return TPromptAnswer::paAll;
    case QMessageBox::Abort:
        return TPromptAnswer::paAbort;
    case QMessageBox::Retry:
        return TPromptAnswer::paRetry;
    case QMessageBox::Ignore:
        return TPromptAnswer::paIgnore;
    // Any other result of exec gives paClosed.
    default:
        return TPromptAnswer::paClosed;
    }
}

} // namespace tw::ui
