#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace tw::ui {

/// A drive on a disk, as the disk bar lays it out: where it starts and how long it is, in
/// sectors of the disk.
struct TDiskSegment {
    uint64_t StartSector = 0;
    uint64_t Sectors = 0;
    /// Found by the lost-drive search: drawn in a lane of its own, as it may overlap a
    /// partition.
    bool Lost = false;
    /// The drive's index in the drive list.
    int DriveIndex = -1;
    std::string Label;
};

/// Where a segment goes in a bar of a given width: pixels from the left, and the lane
/// (0 partitions, 1 lost drives).
struct TSegmentBox {
    int Left = 0;
    int Width = 0;
    int Lane = 0;
};

/// The boxes of the segments, one each in the same order, laid out by sector across width
/// pixels. A segment too small to see gets minWidth; one past the disk's end is drawn at its
/// end, so that a search's finds are never hidden. No pixels for a disk of no sectors.
std::vector<TSegmentBox> LayOutDisk(uint64_t diskSectors, const std::vector<TDiskSegment>& segments,
                                    int width, int minWidth = 4);

/// A bar of one disk with its partitions and lost drives laid out by sector, as partition
/// managers draw them; the space no drive covers shows as free. A click on a drive reports
/// its index.
class TDiskBar final : public QWidget {
    Q_OBJECT
public:
    explicit TDiskBar(QWidget* parent = nullptr);

    /// Shows a disk of diskSectors sectors with its segments; selected: the drive index to
    /// mark, -1 for none.
    void SetDisk(uint64_t diskSectors, std::vector<TDiskSegment> segments, int selected);
    void Clear();
    [[nodiscard]] const std::vector<TDiskSegment>& Segments() const { return m_Segments; }
    [[nodiscard]] int SelectedDrive() const { return m_Selected; }
    /// The drive index under a point of the widget, -1 for none.
    [[nodiscard]] int DriveAt(const QPoint& point) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void DriveClicked(int driveIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// The rectangle of each segment in the widget.
    [[nodiscard]] std::vector<QRect> SegmentRects() const;

    uint64_t m_DiskSectors = 0;
    std::vector<TDiskSegment> m_Segments;
    int m_Selected = -1;
};

} // namespace tw::ui
