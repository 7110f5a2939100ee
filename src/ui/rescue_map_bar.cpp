/*
 * Draws a rescue map as a bar of coloured columns with a legend under it. SetMap stores the
 * pointer and schedules a repaint. Each paintEvent asks imaging::MapColumns for one status per
 * pixel column of the bar's inner rectangle and fills runs of equal colour. ColourOf gives the
 * fixed colours that both the bar and the legend use. Both size hints reserve the bar, the gap and
 * one line of text.
 */
#include "ui/rescue_map_bar.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace tw::ui {

namespace {

using imaging::TBlockStatus;

// Pixel sizes: the bar's height, the gap above the legend, and a swatch's side; a hint's height is
// 20 + 6 + the font's line height.
constexpr int BarHeight = 20;
constexpr int LegendGap = 6;
constexpr int Swatch = 10;

/// The legend's entries: a status of each colour, and what the user reads for it.
struct TLegendEntry {
    TBlockStatus Status;
    const char* Text;
};

// Four entries, with none for bsNonScraped: ColourOf gives it the colour of bsNonTrimmed, so "to
// be read again" covers both. The texts are only marked here and are translated at paint time by
// tr().
constexpr TLegendEntry Legend[] = {
    {TBlockStatus::bsFinished, QT_TRANSLATE_NOOP("tw::ui::TRescueMapBar", "finished")},
    {TBlockStatus::bsNonTried, QT_TRANSLATE_NOOP("tw::ui::TRescueMapBar", "not tried")},
    {TBlockStatus::bsNonTrimmed, QT_TRANSLATE_NOOP("tw::ui::TRescueMapBar", "to be read again")},
    {TBlockStatus::bsBadSector, QT_TRANSLATE_NOOP("tw::ui::TRescueMapBar", "bad sectors")},
};

} // namespace

TRescueMapBar::TRescueMapBar(QWidget* parent) : QWidget(parent) {
    setObjectName("RescueMapBar");
}

void TRescueMapBar::SetMap(const imaging::TRescueMap* map) {
    m_Map = map;
    update();
}

QColor TRescueMapBar::ColourOf(TBlockStatus status) {
    switch (status) {
    case TBlockStatus::bsFinished:
        return QColor(0x2E, 0xA0, 0x43);
    case TBlockStatus::bsNonTried:
        return QColor(0xC8, 0xCC, 0xD0);
    case TBlockStatus::bsNonTrimmed:
    case TBlockStatus::bsNonScraped:
        return QColor(0xF0, 0xB4, 0x29);
    case TBlockStatus::bsBadSector:
        return QColor(0xD0, 0x2C, 0x2C);
    }
    // Reached only for a value outside the enumerators; it gives a default-constructed, invalid
    // QColor.
    return {};
}

QSize TRescueMapBar::sizeHint() const {
    return {400, BarHeight + LegendGap + fontMetrics().height()};
}

QSize TRescueMapBar::minimumSizeHint() const {
    return {120, BarHeight + LegendGap + fontMetrics().height()};
}

QRect TRescueMapBar::BarRect() const {
    return {0, 0, width(), BarHeight};
}

void TRescueMapBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Inset by one pixel so the fill leaves the border drawn below untouched; a 400-pixel-wide
    // widget asks for 398 columns, and the width is clamped at 0 for a collapsed widget.
    const QRect bar = BarRect().adjusted(1, 1, -1, -1);
    const std::vector<TBlockStatus> columns =
        m_Map ? imaging::MapColumns(*m_Map, static_cast<size_t>(std::max(bar.width(), 0)))
              : std::vector<TBlockStatus>();
    // Without a map, or with no columns, the whole bar shows as not tried.
    if (columns.empty()) {
        painter.fillRect(bar, ColourOf(TBlockStatus::bsNonTried));
    }
    // Runs of one colour are filled at once: a bar of a disk mostly copied is a few rects.
    for (size_t first = 0; first < columns.size();) {
        size_t end = first + 1;
        // Colours are compared, not statuses, so neighbouring non-trimmed and non-scraped columns
        // merge into one rectangle.
        while (end < columns.size() && ColourOf(columns[end]) == ColourOf(columns[first])) {
            ++end;
        }
        // Each column is one pixel wide, so a run's x offset is its first column index.
        painter.fillRect(bar.left() + static_cast<int>(first), bar.top(),
                         static_cast<int>(end - first), bar.height(), ColourOf(columns[first]));
        first = end;
    }
    painter.setPen(palette().color(QPalette::Mid));
    // The -1 keeps the outline inside the widget, because a one-pixel pen draws one pixel past the
    // rectangle's width and height.
    painter.drawRect(BarRect().adjusted(0, 0, -1, -1));

    // The legend: a swatch of each colour and what it stands for.
    const QFontMetrics metrics = fontMetrics();
    const int top = BarHeight + LegendGap;
    int x = 0;
    for (const TLegendEntry& entry : Legend) {
        // The swatch is centred vertically in the legend's line of text.
        const QRect swatch(x, top + (metrics.height() - Swatch) / 2, Swatch, Swatch);
        painter.fillRect(swatch, ColourOf(entry.Status));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        const QString text = tr(entry.Text);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QPoint(x + Swatch + 4, top + metrics.ascent()), text);
        // Moves past the swatch, the 4-pixel gap and the text, then leaves two average character
        // widths before the next entry.
        x += Swatch + 4 + metrics.horizontalAdvance(text) + 2 * metrics.averageCharWidth();
    }
}

} // namespace tw::ui
