/*
 * Restores the skin saved under View/Skin when constructed, builds a Skin submenu of checkable,
 * mutually exclusive actions that carry each skin's name as data, and applies, stores and
 * re-checks a skin when one is chosen. m_SkinName is the caller's string and is kept in step with
 * the palette in use; empty means the system palette.
 */
#include "app/skin_chooser.h"

#include "app/main_window.h"
#include "platform/clock.h"
#include "ui/skins.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QSettings>

namespace tw::app {

namespace {

/// Where the skin the user chose is kept, and the value that stands for the system's palette.
const QString SkinSetting = QStringLiteral("View/Skin");
// The system palette can't be stored as an empty string, because a missing key also reads as
// empty, and that case picks a skin by the clock instead.
const QString SystemSkin = QStringLiteral("system");

} // namespace

TSkinChooser::TSkinChooser(QString& skinName) : m_SkinName(skinName) {
    // The skin the user chose last; without one, the skin by the tens digit of the tick count.
    const QString chosen = QSettings().value(SkinSetting).toString();
    if (chosen == SystemSkin) {
        m_SkinName.clear();
        ui::ApplySystemPalette(*qApp);
    } else {
        // A stored name that SkinNames doesn't list, such as a missing key read as empty, falls
        // back to the tick-based pick.
        m_SkinName = ui::SkinNames().contains(chosen)
                         ? chosen
                         : ui::SkinNameForTick(platform::GetTickCount());
        ui::ApplySkin(*qApp, m_SkinName);
    }
}

QMenu* TSkinChooser::AddMenu(QMenu& viewMenu) {
    m_Menu = viewMenu.addMenu(TMainForm::tr("S&kin"));
    m_Menu->setObjectName("S&kin");
    // An action group is exclusive by default, so checking one skin unchecks the others; the menu
    // owns the group.
    auto* skins = new QActionGroup(m_Menu);
    const auto addSkin = [&](const QString& name, const QString& caption) {
        QAction* action = m_Menu->addAction(caption);
        action->setCheckable(true);
        action->setData(name);
        action->setStatusTip(TMainForm::tr("Draw the window in this colour scheme"));
        skins->addAction(action);
        QObject::connect(action, &QAction::triggered, action, [this, name] { Choose(name); });
    };
    addSkin(QString(), TMainForm::tr("&System colours"));
    m_Menu->addSeparator();
    for (const QString& name : ui::SkinNames()) {
        addSkin(name, ui::SkinCaption(name));
    }
    CheckChosen();
    return m_Menu;
}

void TSkinChooser::Choose(const QString& name) {
    // An empty name means the system palette, which can't fail, so only a named skin can return
    // early here.
    if (name.isEmpty()) {
        ui::ApplySystemPalette(*qApp);
    } else if (!ui::ApplySkin(*qApp, name)) {
        return;
    }
    m_SkinName = name;
    QSettings().setValue(SkinSetting, name.isEmpty() ? SystemSkin : name);
    CheckChosen();
}

// Compares each checkable action's data with m_SkinName, so the system entry's empty data matches
// an empty name; before AddMenu there is no menu and nothing to check.
void TSkinChooser::CheckChosen() {
    if (!m_Menu) {
        return;
    }
    for (QAction* action : m_Menu->actions()) {
        if (action->isCheckable()) {
            action->setChecked(action->data().toString() == m_SkinName);
        }
    }
}

} // namespace tw::app
