#pragma once

#include "fat/file_grade.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace tw::ui {

/// A small picture of the clusters a deleted or found file is read from: one square a
/// cluster, in rows from its first cluster on, coloured by what the cluster is to the file
/// (read, read but claimed by another file too, passed over as another file's, passed over
/// and free).
class TClusterMapView final : public QWidget {
    Q_OBJECT

public:
    explicit TClusterMapView(QWidget* parent = nullptr);

    void SetMap(const fat::TClusterMap& map);
    [[nodiscard]] const fat::TClusterMap& Map() const { return m_Map; }
    [[nodiscard]] static QColor ColorOf(fat::TClusterUse use);
    /// "Clusters from 70: 3 read, 1 passed over (another file's)", for a caption.
    [[nodiscard]] static QString Summary(const fat::TClusterMap& map);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] int CellSize() const;

    fat::TClusterMap m_Map;
};

} // namespace tw::ui
