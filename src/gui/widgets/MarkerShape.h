// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

#include "map/MapState.h"
#include "map/TColor.h"

namespace marks::gui {

// A town's marker: a circle with a one-pixel black outline on the inner edge
// of its rectangle and a solid fill, drawn without antialiasing on an unscaled
// screen so the fill is exactly the marker colour, and smooth on a scaled one.
// An empty or negative rectangle draws nothing.
class MarkerShape : public QWidget {
    Q_OBJECT

  public:
    explicit MarkerShape(QWidget* parent = nullptr);

    void present(const MarkerRect& rect, TColor colour);
    QColor fill() const { return fill_; }

    static QColor toQColor(TColor colour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor fill_;
};

}  // namespace marks::gui
