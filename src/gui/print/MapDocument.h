// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include "print/PrintDocument.h"

class QPainter;
class QWidget;

namespace marks::gui {

// The map window on paper: the picture, captions, values and markers drawn
// again at the printer's resolution, so letters and circles stay sharp,
// fitted to the page with its proportions under the page's header.
class MapDocument : public PrintDocument {
  public:
    // The window's visible controls in painting order: picture boxes, labels
    // and markers, at their places in the client area.
    static MapDocument fromWindow(const QWidget& window);

    QSize size() const { return size_; }
    // Where the map lands on the device's page, from the corner of the margins.
    QRectF placement(const QPagedPaintDevice& device) const;

    QPageLayout::Orientation bestOrientation(const QPageLayout& layout) const override;
    bool paint(QPagedPaintDevice& device) const override;

  private:
    struct Picture {
        QPoint corner;
        QImage image;
    };
    struct Text {
        QRect box;
        QColor background;  // invalid when transparent
        QColor colour;
        QFont font;
        QString text;
    };
    struct Circle {
        QRectF bounds;
        QColor fill;
    };
    enum class Kind { picture, text, circle };

    void draw(QPainter& painter) const;

    QSize size_;
    // The painting order, each entry an index into its kind's list.
    QList<std::pair<Kind, qsizetype>> order_;
    QList<Picture> pictures_;
    QList<Text> texts_;
    QList<Circle> circles_;
};

}  // namespace marks::gui
