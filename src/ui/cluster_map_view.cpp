/*
 * Draws a file's cluster map as a grid of coloured squares, 64 to a row, in cell order. SetMap
 * stores a copy of the map, then asks for a new layout and a repaint. sizeHint and paintEvent both
 * size cells through CellSize, so the hinted size matches what is drawn. Summary counts the cells
 * by use to build a caption.
 */
#include "ui/cluster_map_view.h"

#include <QPainter>

#include <array>

namespace tw::ui {

namespace {

constexpr int Columns = 64;
constexpr int Gap = 1;

} // namespace

TClusterMapView::TClusterMapView(QWidget* parent) : QWidget(parent) {
    setObjectName("ClusterMap");
    setToolTip(tr("Green: read for the file. Orange: read, but another file claims it too. "
                  "Red: passed over, another file's. Grey: passed over, free."));
}

void TClusterMapView::SetMap(const fat::TClusterMap& map) {
    m_Map = map;
    updateGeometry();
    update();
}

QColor TClusterMapView::ColorOf(fat::TClusterUse use) {
    switch (use) {
    case fat::TClusterUse::Read:
        return QColor(0x2E, 0x7D, 0x32);
    case fat::TClusterUse::Contested:
        return QColor(0xEF, 0x6C, 0x00);
    case fat::TClusterUse::Taken:
        return QColor(0xC6, 0x28, 0x28);
    case fat::TClusterUse::Free:
        break;
    }
    return QColor(0xD0, 0xD0, 0xD0);
}

QString TClusterMapView::Summary(const fat::TClusterMap& map) {
    std::array<size_t, 4> counts{};
    for (const fat::TClusterUse use : map.Cells) {
        // Counts are indexed by the use's numeric value, and the captions below take index 0 as
        // read, 1 as contested, 2 as taken and 3 as free.
        ++counts[static_cast<size_t>(use)];
    }
    QString text = tr("Clusters from %1: %2 read").arg(map.First).arg(counts[0]);
    if (counts[1] != 0) {
        text += tr(", %1 also claimed by another file").arg(counts[1]);
    }
    if (counts[2] != 0) {
        text += tr(", %1 passed over (another file's)").arg(counts[2]);
    }
    if (counts[3] != 0) {
        text += tr(", %1 passed over (free)").arg(counts[3]);
    }
    return map.Cut ? text + tr(", and more") : text;
}

int TClusterMapView::CellSize() const {
    // Small files show large squares; a long run still fits the dialog.
    return m_Map.Cells.size() > 512 ? 4 : 8;
}

QSize TClusterMapView::sizeHint() const {
    const int cell = CellSize() + Gap;
    const int cells = static_cast<int>(m_Map.Cells.size());
    // Rows round up, so 130 cells need 3 rows, and an empty map still reserves one row. With
    // 8-pixel cells plus a 1-pixel gap the width is 64 × 9 = 576.
    const int rows = (cells + Columns - 1) / Columns;
    return {Columns * cell, std::max(rows, 1) * cell};
}

void TClusterMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int size = CellSize();
    for (size_t i = 0; i < m_Map.Cells.size(); ++i) {
        const int column = static_cast<int>(i % Columns);
        const int row = static_cast<int>(i / Columns);
        painter.fillRect(column * (size + Gap), row * (size + Gap), size, size,
                         ColorOf(m_Map.Cells[i]));
    }
}

} // namespace tw::ui
