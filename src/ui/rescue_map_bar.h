#pragma once

#include "imaging/rescue_map.h"

#include <QColor>
#include <QWidget>

namespace tw::ui {

/// The map of a rescue copy as a bar across the source's length, each status in a colour of
/// its own (finished, not tried, to be read again in smaller pieces, bad sectors), with a
/// legend under it. The map is read at every paint: the copy changes it as it goes, and an
/// update() shows how far it got.
class TRescueMapBar final : public QWidget {
    Q_OBJECT
public:
    explicit TRescueMapBar(QWidget* parent = nullptr);

    /// Shows map, which outlives the bar or is taken away first (null: an empty bar).
    void SetMap(const imaging::TRescueMap* map);
    /// The colour of a status: one for non-trimmed and non-scraped alike, both to be read
    /// again. The same under every skin, so that the legend always reads the same.
    [[nodiscard]] static QColor ColourOf(imaging::TBlockStatus status);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// The bar's rectangle, above the legend.
    [[nodiscard]] QRect BarRect() const;

    const imaging::TRescueMap* m_Map = nullptr;
};

} // namespace tw::ui
