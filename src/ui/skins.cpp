/*
 * Holds ten fixed skins, each made of four colours, and turns one of them into an application
 * palette on the Fusion style. Highlight, disabled, link and bright-text colours are derived with
 * WCAG 2 contrast so that each text stays readable. The first ApplySkin records the starting
 * style's name as an application property, and ApplySystemPalette uses it to restore that style
 * with an empty palette. A skin's Latin-1 name is both its lookup key and its translation source.
 * CaptionColour reads the current application palette, so it follows a skin only after ApplySkin
 * has run.
 */
#include "ui/skins.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <array>
#include <cmath>

namespace tw::ui {

namespace {

// A skin's four base colours, from which every palette role is set or derived.
struct TSkin {
    const char* Name;
    QColor Window;
    QColor Base;
    QColor Highlight;
    QColor Text;
};

// Built on the first call; the order is part of the interface, because SkinNameForTick indexes it
// by a decimal digit.
const std::array<TSkin, 10>& Skins() {
    static const std::array<TSkin, 10> skins{{
        {QT_TRANSLATE_NOOP("tw::ui::Skins", "Acryl (internal)"), QColor(236, 240, 245), Qt::white,
         QColor(86, 132, 196), Qt::black},
        {QT_TRANSLATE_NOOP("tw::ui::Skins", "Beijing (internal)"), QColor(244, 232, 214),
         QColor(255, 250, 240), QColor(178, 34, 34), Qt::black},
        {QT_TRANSLATE_NOOP("tw::ui::Skins", "BlueGauze (internal)"), QColor(222, 234, 248),
         Qt::white, QColor(60, 110, 190), Qt::black},
        {QT_TRANSLATE_NOOP("tw::ui::Skins", "BlueIce (internal)"), QColor(214, 230, 245),
         QColor(248, 252, 255), QColor(40, 120, 200), Qt::black},
        {QT_TRANSLATE_NOOP("tw::ui::Skins", "Desert (internal)"), QColor(238, 226, 200),
         QColor(252, 246, 232), QColor(190, 130, 60), Qt::black},
        {QT_TRANSLATE_NOOP("tw::ui::Skins", "Golden (internal)"), QColor(246, 236, 196),
         QColor(255, 252, 236), QColor(200, 160, 40), Qt::black},
        {QT_TRANSLATE_NOOP("tw::ui::Skins", "MacOS (internal)"), QColor(232, 232, 232), Qt::white,
         QColor(56, 117, 215), Qt::black},
        {QT_TRANSLATE_NOOP("tw::ui::Skins", "Office12Style (internal)"), QColor(221, 231, 244),
         Qt::white, QColor(255, 200, 90), Qt::black},
        {QT_TRANSLATE_NOOP("tw::ui::Skins", "WMP11 (internal)"), QColor(60, 64, 72),
         QColor(40, 44, 52), QColor(90, 150, 220), Qt::white},
        {QT_TRANSLATE_NOOP("tw::ui::Skins", "Office2007 Black (internal)"), QColor(70, 70, 70),
         QColor(50, 50, 50), QColor(255, 190, 80), Qt::white},
    }};
    return skins;
}

// Relative luminance: each sRGB channel is linearised, then the three are weighted. White gives
// 1.0 and black gives 0.
double Luminance(const QColor& colour) {
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

// share 0 gives from, and share 1 gives to, channel by channel with rounding. Mixing black and
// white at 0.5 gives 128 in each channel, since lround(127.5) is 128. The result is opaque.
QColor Mix(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

/// Black or white, whichever stands out more on background.
QColor TextFor(const QColor& background) {
    // On a tie, black wins.
    return ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
               ? QColor(Qt::black)
               : QColor(Qt::white);
}

} // namespace

// For example, tick 12345 gives 1234 % 10 = 4, which selects "Desert (internal)".
QString SkinNameForTick(uint32_t tick) {
    // The tens digit of the millisecond count; a reading of one digit gives 0.
    return QString::fromLatin1(Skins()[(tick / 10) % 10].Name);
}

QString SkinCaption(const QString& name) {
    // The name's UTF-8 bytes serve as the source text, so an untranslated name comes back
    // unchanged.
    return QCoreApplication::translate("tw::ui::Skins", name.toUtf8().constData());
}

QStringList SkinNames() {
    QStringList names;
    for (const TSkin& skin : Skins()) {
        names << QString::fromLatin1(skin.Name);
    }
    return names;
}

// Black on white gives (1 + 0.05) / (0 + 0.05) = 21. Equal colours give 1.
double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& colour, const QColor& background, const QColor& other) {
    const auto readable = [&](const QColor& c) {
        // An invalid other is ignored, so only background has to be met.
        return ContrastRatio(c, background) >= MinContrastRatio &&
               (!other.isValid() || ContrastRatio(c, other) >= MinContrastRatio);
    };
    // Towards black on a light background, towards white on a dark one, in small steps so
    // that the colour keeps as much of its hue as it can.
    const QColor end = TextFor(background);
    // Tries 21 mixes from 0 to 1 in steps of 0.05. Step 0 returns colour unchanged when it already
    // reaches MinContrastRatio against both backgrounds.
    for (int step = 0; step <= 20; ++step) {
        const QColor candidate = Mix(colour, end, step / 20.0);
        if (readable(candidate)) {
            return candidate;
        }
    }
    // Reached only when no mix passed; black or white is returned even if it misses against other.
    return end;
}

bool ApplySkin(QApplication& application, const QString& name) {
    for (const TSkin& skin : Skins()) {
        // The match is on the untranslated name; an unknown name falls through to false and
        // changes nothing.
        if (name != QLatin1String(skin.Name)) {
            continue;
        }
        // The style the application started with, so that the system's colours can come back.
        if (!application.property("tarnwellSystemStyle").isValid()) {
            application.setProperty("tarnwellSystemStyle", application.style()->name());
        }
        application.setStyle(QStyleFactory::create("Fusion"));
        // The selection keeps the skin's colour where black or white text can be read on it;
        // otherwise it is deepened (or lightened) until the text can.
        QColor highlight = skin.Highlight;
        // Text colour is chosen from the skin's own highlight first. The loop then moves the
        // highlight away from that text, toward white under black text and toward black under
        // white text. It does not run when step 0 already reaches the ratio, and it gives up after
        // 20 steps.
        QColor highlightedText = TextFor(highlight);
        for (int step = 1;
             ContrastRatio(highlightedText, highlight) < MinContrastRatio && step <= 20; ++step) {
            highlight = Mix(skin.Highlight, TextFor(highlightedText), step / 20.0);
        }
        // Disabled texts: between the text and the background, as grey as stays readable on
        // both the windows and the lists.
        const QColor disabled =
            ReadableOn(Mix(skin.Text, skin.Window, 0.6), skin.Window, skin.Base);
        const QColor toolTipBase = skin.Base;
        QPalette palette;
        // Active and Inactive get identical roles, so a window does not change colour when it
        // loses focus.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Window, skin.Window);
            palette.setColor(group, QPalette::Button, skin.Window);
            palette.setColor(group, QPalette::Base, skin.Base);
            palette.setColor(group, QPalette::AlternateBase, skin.Window);
            palette.setColor(group, QPalette::Highlight, highlight);
            palette.setColor(group, QPalette::HighlightedText, highlightedText);
            palette.setColor(group, QPalette::WindowText, skin.Text);
            palette.setColor(group, QPalette::ButtonText, skin.Text);
            palette.setColor(group, QPalette::Text, skin.Text);
            palette.setColor(group, QPalette::ToolTipBase, toolTipBase);
            palette.setColor(group, QPalette::ToolTipText, skin.Text);
            palette.setColor(group, QPalette::PlaceholderText, disabled);
            palette.setColor(group, QPalette::BrightText,
                             ReadableOn(Qt::red, skin.Window, skin.Base));
            palette.setColor(group, QPalette::Link,
                             ReadableOn(QColor(0, 0, 238), skin.Base, skin.Window));
            palette.setColor(group, QPalette::LinkVisited,
                             ReadableOn(QColor(85, 26, 139), skin.Base, skin.Window));
        }
        // Disabled keeps the skin's backgrounds and uses the derived grey for every text role.
        palette.setColor(QPalette::Disabled, QPalette::Window, skin.Window);
        palette.setColor(QPalette::Disabled, QPalette::Button, skin.Window);
        palette.setColor(QPalette::Disabled, QPalette::Base, skin.Base);
        palette.setColor(QPalette::Disabled, QPalette::AlternateBase, skin.Window);
        // A disabled list keeps its selection visible and readable.
        palette.setColor(QPalette::Disabled, QPalette::Highlight, highlight);
        palette.setColor(QPalette::Disabled, QPalette::HighlightedText, highlightedText);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
        palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
        palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, disabled);
        palette.setColor(QPalette::Disabled, QPalette::ToolTipBase, toolTipBase);
        palette.setColor(QPalette::Disabled, QPalette::ToolTipText, disabled);
        application.setPalette(palette);
        // Records the current skin; ApplySystemPalette sets it back to an empty string.
        application.setProperty("tarnwellSkin", name);
        return true;
    }
    return false;
}

void ApplySystemPalette(QApplication& application) {
    // Empty when no skin was ever applied; the current style is then left as it is.
    const QString started = application.property("tarnwellSystemStyle").toString();
    if (!started.isEmpty()) {
        // QStyleFactory::create gives null for an unknown name, and the current style then stays.
        if (QStyle* style = QStyleFactory::create(started)) {
            application.setStyle(style);
        }
    }
    // A palette that sets no colour is resolved against the platform's and the style's.
    application.setPalette(QPalette());
    application.setProperty("tarnwellSkin", QString());
}

QColor CaptionColour(TCaption caption) {
    const QPalette palette = QApplication::palette();
    // Red for Warning and a dark green for Contact, adjusted against the Active Window and Base
    // colours of the palette in use.
    const QColor hue = caption == TCaption::Warning ? QColor(Qt::red) : QColor(0, 128, 0);
    return ReadableOn(hue, palette.color(QPalette::Active, QPalette::Window),
                      palette.color(QPalette::Active, QPalette::Base));
}

QString CaptionStyleSheet(TCaption caption, bool bold) {
    return QString("QLabel { color: %1;%2 }")
        .arg(CaptionColour(caption).name(), bold ? " font-weight: bold;" : "");
}

} // namespace tw::ui
