// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/PageFrame.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QStringList>

namespace marks::gui {

namespace {

// Measures and paints the lines around a page's body. The constructor takes the line height in the
// device's own metrics and cuts the body out of the area once; painting uses those same figures
// for each page, so frame and body agree. The device is held by reference and must outlive the
// frame.
constexpr qreal kFramePoints = 9;
// Between the header's rule and the body, and the body and the foot.
constexpr qreal kGapMillimetres = 3;
constexpr qreal kRuleMillimetres = 0.2;
constexpr qreal kMillimetresPerInch = 25.4;

}  // namespace

PageFrame::PageFrame(const QPaintDevice& device, const QRectF& area, QString title, QString date)
    : device_(device),
      area_(area),
      title_(std::move(title)),
      date_(std::move(date)),
      font_(font(kFramePoints)) {
    // At 1200 dpi the 3 mm gap is about 142 pixels. The body loses one line and one gap at the top
    // and the same at the bottom.
    const qreal dpi = device_.logicalDpiY();
    lineHeight_ = QFontMetricsF(font_, &device_).height();
    const qreal gap = kGapMillimetres * dpi / kMillimetresPerInch;
    body_ = area_.adjusted(0, lineHeight_ + gap, 0, -(lineHeight_ + gap));
}

QFont PageFrame::font(qreal points, bool bold) {
    QFont face(QStringLiteral("Liberation Sans"));
    face.setFamilies(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    face.setStyleHint(QFont::SansSerif, QFont::ForceOutline);
    face.setPointSizeF(points);
    face.setBold(bold);
    return face;
}

QString PageFrame::today() {
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

void PageFrame::paint(QPainter& painter, int page, int pageCount) const {
    // Callers set their own font once and paint several pages with it, so the frame must hand the
    // painter back unchanged.
    painter.save();
    painter.setFont(font_);
    painter.setPen(Qt::black);
    const QRectF header(area_.left(), area_.top(), area_.width(), lineHeight_);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, date_);
    // At 1200 dpi this is about 9 pixels, used both as the line's thickness and as its distance
    // below the header.
    const qreal rule = kRuleMillimetres * device_.logicalDpiY() / kMillimetresPerInch;
    painter.setPen(QPen(Qt::black, rule));
    const qreal below = header.bottom() + rule;
    painter.drawLine(QPointF(area_.left(), below), QPointF(area_.right(), below));
    painter.setPen(Qt::black);
    const QRectF foot(area_.left(), area_.bottom() - lineHeight_, area_.width(), lineHeight_);
    painter.drawText(foot, Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Страница %1 из %2").arg(page).arg(pageCount));
    painter.restore();
}

}  // namespace marks::gui
