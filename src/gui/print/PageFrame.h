// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace marks::gui {

// What every printed page has around its body: a header line with the
// document's name and the date, and «Страница N из M» at the foot. All
// figures are in the device's pixels, from the corner of the margins.
class PageFrame {
  public:
    // `area` is the part of the page inside the margins.
    PageFrame(const QPaintDevice& device, const QRectF& area, QString title, QString date);

    // The printed face: scalable, with Cyrillic letters, never a bitmap strike.
    static QFont font(qreal points, bool bold = false);
    // Today's date, as the header shows it.
    static QString today();

    // What is left for the document between the header and the foot.
    QRectF body() const { return body_; }
    void paint(QPainter& painter, int page, int pageCount) const;

  private:
    const QPaintDevice& device_;
    QRectF area_;
    QString title_;
    QString date_;
    QFont font_;
    qreal lineHeight_;
    QRectF body_;
};

}  // namespace marks::gui
