/*
 * LayOutDisk turns sector ranges into pixel boxes in two lanes, and TDiskBar draws them and
 * hit-tests clicks. SetDisk stores the disk's size, its segments and the selected drive index,
 * rebuilds the tooltip and asks for a repaint. Painting and DriveAt both get their rectangles from
 * SegmentRects, which runs LayOutDisk over the bar inside the margin. Rectangle i always belongs
 * to m_Segments[i], so what is drawn and what a click hits stay in step. A left click on a box
 * emits DriveClicked with that segment's DriveIndex.
 */
#include "ui/disk_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tw::ui {

namespace {

constexpr int Margin = 1;

// The caller keeps diskSectors nonzero. The sector is capped at the disk's size, so the share is
// at most 1, and the result is rounded to the nearest pixel. Example: sector 500 of 1000 across
// 300 pixels gives 0.5 * 300 + 0.5 = 150.5, which becomes 150.
int Pixel(uint64_t sector, uint64_t diskSectors, int width) {
    const long double share = static_cast<long double>(std::min(sector, diskSectors)) /
                              static_cast<long double>(diskSectors);
    return static_cast<int>(share * width + 0.5L);
}

} // namespace

std::vector<TSegmentBox> LayOutDisk(uint64_t diskSectors, const std::vector<TDiskSegment>& segments,
                                    int width, int minWidth) {
    std::vector<TSegmentBox> boxes;
    if (diskSectors == 0 || width <= 0) {
        return boxes;
    }
    // Keeping minWidth between 1 and width means width - box.Width below is never negative.
    minWidth = std::clamp(minWidth, 1, width);
    for (const TDiskSegment& segment : segments) {
        TSegmentBox box;
        box.Lane = segment.Lost ? 1 : 0;
        // The length is capped so that start plus length cannot wrap past UINT64_MAX.
        const uint64_t end =
            segment.StartSector + std::min(segment.Sectors, UINT64_MAX - segment.StartSector);
        box.Left = Pixel(segment.StartSector, diskSectors, width);
        // Example: a disk of 1000 sectors across 100 pixels, with a segment starting at 990 that
        // is 2 sectors long. Left is 99 and the end is also 99, so the width of 0 becomes 4. Left
        // then moves to min(99, 96) = 96.
        box.Width = std::max(Pixel(end, diskSectors, width) - box.Left, minWidth);
        // Kept inside the bar: a drive at (or past) the disk's end still shows.
        box.Left = std::min(box.Left, width - box.Width);
        boxes.push_back(box);
    }
    return boxes;
}

TDiskBar::TDiskBar(QWidget* parent) : QWidget(parent) {
    setObjectName("DiskBar");
    setMouseTracking(false);
}

void TDiskBar::SetDisk(uint64_t diskSectors, std::vector<TDiskSegment> segments, int selected) {
    m_DiskSectors = diskSectors;
    m_Segments = std::move(segments);
    m_Selected = selected;
    QStringList tips;
    for (const TDiskSegment& segment : m_Segments) {
        // The last sector is shown inclusively, so a segment of zero sectors reads from its start
        // to its start.
        tips << tr("%1: sectors %2 to %3")
                    .arg(QString::fromStdString(segment.Label))
                    .arg(segment.StartSector)
                    .arg(segment.StartSector + (segment.Sectors ? segment.Sectors - 1 : 0));
    }
    setToolTip(tips.join('\n'));
    update();
}

void TDiskBar::Clear() {
    SetDisk(0, {}, -1);
}

QSize TDiskBar::sizeHint() const {
    return {300, 2 * fontMetrics().height() + 12};
}

QSize TDiskBar::minimumSizeHint() const {
    return {60, 2 * fontMetrics().height() + 12};
}

std::vector<QRect> TDiskBar::SegmentRects() const {
    const QRect bar = rect().adjusted(Margin, Margin, -Margin, -Margin);
    // The bar is split into two lanes of equal height, one for each TSegmentBox::Lane value.
    const int laneHeight = bar.height() / 2;
    std::vector<QRect> rects;
    for (const TSegmentBox& box : LayOutDisk(m_DiskSectors, m_Segments, bar.width())) {
        rects.emplace_back(bar.left() + box.Left, bar.top() + box.Lane * laneHeight, box.Width,
                           laneHeight);
    }
    return rects;
}

int TDiskBar::DriveAt(const QPoint& point) const {
    const std::vector<QRect> rects = SegmentRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(point)) {
            return m_Segments[i].DriveIndex;
        }
    }
    return -1;
}

void TDiskBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPalette& colours = palette();
    // The extra pixel taken off the right and bottom keeps drawRect's outline, which reaches one
    // pixel past the rectangle, inside the widget. The same reason applies to each box below.
    const QRect bar = rect().adjusted(Margin, Margin, -Margin - 1, -Margin - 1);
    // Free space: the list background, crossed by light hatching.
    painter.fillRect(bar, colours.color(QPalette::Base));
    painter.fillRect(bar, QBrush(colours.color(QPalette::Mid), Qt::BDiagPattern));
    if (m_DiskSectors == 0) {
        painter.setPen(colours.color(QPalette::Mid));
        painter.drawRect(bar);
        return;
    }
    const std::vector<QRect> rects = SegmentRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        const TDiskSegment& segment = m_Segments[i];
        const QRect box = rects[i].adjusted(0, 0, -1, -1);
        const bool selected = segment.DriveIndex == m_Selected;
        const QColor fill = colours.color(selected       ? QPalette::Highlight
                                          : segment.Lost ? QPalette::AlternateBase
                                                         : QPalette::Button);
        const QColor text = colours.color(selected       ? QPalette::HighlightedText
                                          : segment.Lost ? QPalette::Text
                                                         : QPalette::ButtonText);
        painter.fillRect(box, fill);
        QPen border(colours.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
        border.setStyle(segment.Lost ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(border);
        painter.drawRect(box);
        const QRect inside = box.adjusted(3, 0, -3, 0);
        // The label is drawn only when the box is wider than three average characters.
        if (inside.width() > painter.fontMetrics().averageCharWidth() * 3) {
            painter.setPen(text);
            painter.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft,
                             painter.fontMetrics().elidedText(QString::fromStdString(segment.Label),
                                                              Qt::ElideRight, inside.width()));
        }
    }
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawRect(bar);
}

void TDiskBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int drive = DriveAt(event->position().toPoint());
        if (drive >= 0) {
            emit DriveClicked(drive);
        }
    }
    // The event is passed on to the base class once the click has been handled.
    QWidget::mouseReleaseEvent(event);
}

} // namespace tw::ui
