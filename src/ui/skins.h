#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>

class QApplication;

namespace tw::ui {

/// The contrast every text of a skin reaches against what it is drawn on (WCAG 2 "AA" for
/// normal text).
constexpr double MinContrastRatio = 4.5;

/// The skin name for the tens digit of a tick reading: "Acryl (internal)" for 0 …
/// "Office2007 Black (internal)" for 9.
QString SkinNameForTick(uint32_t tick);
/// The ten skins, in the order of the tens digit.
QStringList SkinNames();
/// A skin's name as the menu shows it, in the language of the window.
QString SkinCaption(const QString& name);
/// Applies the named skin's palette and style sheet; returns false for an unknown name.
/// Every text role of the palette (window, buttons, lists, selected rows, tool tips, and
/// the disabled texts) reaches MinContrastRatio against its background.
bool ApplySkin(QApplication& application, const QString& name);
/// Gives the application back the style it started with and that style's own palette: the
/// system's colours, no skin.
void ApplySystemPalette(QApplication& application);

/// The contrast ratio of two colours as WCAG 2 defines it: 1 (the same) to 21 (black on
/// white); the order does not matter.
double ContrastRatio(const QColor& a, const QColor& b);
/// colour, darkened or lightened just enough to reach MinContrastRatio against both
/// backgrounds (or the best it can get: black or white).
QColor ReadableOn(const QColor& colour, const QColor& background, const QColor& other);

/// The vendor's captions: the red warning and the green contact line of the dialogs.
enum class TCaption : uint8_t { Warning, Contact };
/// A caption's colour in the application's palette: red or green, readable on the windows
/// and lists of the skin in use.
QColor CaptionColour(TCaption caption);
/// The style sheet of a caption label ("QLabel { color: #8b0000; font-weight: bold; }").
QString CaptionStyleSheet(TCaption caption, bool bold);

} // namespace tw::ui
