#pragma once

#include <QString>

class QMenu;

namespace tw::app {

/// The window's skins: the one the user chose last, remembered in the settings for the next
/// start (without one, a skin picked by the clock), and the View menu's Skin submenu that
/// chooses another or the system's own palette.
class TSkinChooser {
public:
    /// Applies the skin chosen last, or one by the clock, and keeps its name in skinName
    /// (empty for the system's palette), which lives as long as the chooser.
    explicit TSkinChooser(QString& skinName);
    TSkinChooser(const TSkinChooser&) = delete;
    TSkinChooser& operator=(const TSkinChooser&) = delete;

    /// Adds the Skin submenu to viewMenu: the system's palette (data empty), then the ten
    /// skins by name, the one in use checked.
    QMenu* AddMenu(QMenu& viewMenu);
    /// Applies a skin by name (empty: the system's palette) and remembers the choice; an
    /// unknown name changes nothing.
    void Choose(const QString& name);

private:
    /// The skin menu checks the skin in use.
    void CheckChosen();

    QString& m_SkinName;
    QMenu* m_Menu = nullptr;
};

} // namespace tw::app
