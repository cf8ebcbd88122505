// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/MarkerShape.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace marks::gui {

MarkerShape::MarkerShape(QWidget* parent) : QWidget(parent), fill_(toQColor(kClWhite)) {
    // Only the circle is painted; the map shows around it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MarkerShape::present(const MarkerRect& rect, TColor colour) {
    fill_ = toQColor(colour);
    if (rect.width <= 0 || rect.height <= 0) {
        // A widget cannot have a negative size; an empty marker shows nothing.
        setGeometry(rect.left, rect.top, 0, 0);
        hide();
        return;
    }
    setGeometry(rect.left, rect.top, rect.width, rect.height);
    show();
    update();
}

QColor MarkerShape::toQColor(TColor colour) {
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

void MarkerShape::paintEvent(QPaintEvent*) {
    const int diameter = std::min(width(), height());
    if (diameter <= 0) {
        return;
    }
    const int left = (width() - diameter) / 2;
    const int top = (height() - diameter) / 2;
    QPainter painter(this);
    painter.setBrush(fill_);
    if (devicePixelRatioF() != 1.0) {
        // Scaled, the outline is a smooth ring one pixel wide just inside
        // the edge, centred on the rectangle's centre at any ratio.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1.0));
        painter.drawEllipse(QRectF(left + 0.5, top + 0.5, diameter - 1.0, diameter - 1.0));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 0));
    if (diameter == 1) {
        // An aliased ellipse of no extent draws nothing; the outline is one dot.
        painter.drawPoint(left, top);
        return;
    }
    // An aliased ellipse with a cosmetic pen covers its rectangle plus one
    // pixel, so the outline lands on the inner edge.
    painter.drawEllipse(QRect(left, top, diameter - 1, diameter - 1));
}

}  // namespace marks::gui
