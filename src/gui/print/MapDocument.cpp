// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/MapDocument.h"

#include "print/PageFrame.h"
#include "widgets/MarkerShape.h"
#include "widgets/PictureBox.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace marks::gui {

namespace {

// Room the header and the foot take from the height, near enough for
// choosing an orientation.
constexpr qreal kFramePoints = 36;

// The layout gives the paint rectangle from the paper's corner, while a painter starts at the
// corner of the margins, so only the size is kept. With 15 mm margins on A4 at 1200 dpi the area
// is about 8504 pixels wide and starts at 0, not at 709.
QRectF areaOf(const QPagedPaintDevice& device) {
    const QRectF paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    return {QPointF(0, 0), paint.size()};
}

// A scalable face whose line is as tall as the screen font's, as the label
// has it; sizes are in the window's pixels.
QFont printFace(const QFont& screen) {
    // The 10 points are soon replaced by a pixel size. The face is measured at 100 pixels to learn
    // its line height per pixel: if that line is 116 tall, a screen line of 19 gives 19 / 1.16,
    // rounded to 16 pixels. The floor of 1 keeps the size positive.
    QFont face = PageFrame::font(10, screen.bold());
    constexpr int kProbe = 100;
    face.setPixelSize(kProbe);
    const qreal linePerPixel = QFontMetricsF(face).height() / kProbe;
    face.setPixelSize(std::max(1, qRound(QFontMetricsF(screen).height() / linePerPixel)));
    return face;
}

// The smaller ratio lets both sides fit: 1000 by 700 in a room of 500 by 700 gives 0.5. Neither
// side of the size may be zero, so callers deal with an empty window first.
qreal fitting(QSizeF room, QSize size) {
    return std::min(room.width() / size.width(), room.height() / size.height());
}

}  // namespace

// Qt keeps child widgets in stacking order, back to front, so walking the direct children gives
// the painting order. Controls of other kinds are passed over, and what is kept are copies of
// their state, so painting never goes back to the window.
MapDocument MapDocument::fromWindow(const QWidget& window) {
    MapDocument document;
    document.size_ = window.size();
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // This asks for the control's own hidden state. isVisible would also be false for each
        // control of a window that is not on screen.
        if (control->isHidden()) {
            continue;
        }
        const QRect bounds = control->geometry();
        if (const auto* picture = qobject_cast<const PictureBox*>(control)) {
            if (picture->hasPicture()) {
                // The list's size before the append is the index the new entry will get, so the
                // order entry must come first.
                document.order_.append({Kind::picture, document.pictures_.size()});
                document.pictures_.append({bounds.topLeft(), picture->picture()});
            }
        } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
            const QPalette& palette = label->palette();
            document.order_.append({Kind::text, document.texts_.size()});
            document.texts_.append(
                {bounds, label->autoFillBackground() ? palette.color(QPalette::Window) : QColor(),
                 palette.color(QPalette::WindowText), printFace(label->font()), label->text()});
        } else if (const auto* marker = qobject_cast<const MarkerShape*>(control)) {
            // A marker of 20 by 30 gives a diameter of 20, moved down by 5 to sit in the middle.
            // The square is then 19 wide from half a pixel in, and the one-pixel outline around it
            // covers exactly 20.
            const int diameter = std::min(bounds.width(), bounds.height());
            if (diameter <= 0) {
                continue;
            }
            // The outline lies on the inner edge of the marker's square, as on screen.
            const QRectF square(bounds.left() + (bounds.width() - diameter) / 2 + 0.5,
                                bounds.top() + (bounds.height() - diameter) / 2 + 0.5,
                                diameter - 1.0, diameter - 1.0);
            document.order_.append({Kind::circle, document.circles_.size()});
            document.circles_.append({square, marker->fill()});
        }
    }
    return document;
}

// The window is fitted to both orientations and the larger scale wins, with portrait on a tie. On
// A4 with 15 mm margins, a window of 1000 by 600 gets about 0.51 in portrait and 0.76 in
// landscape, so landscape is taken.
QPageLayout::Orientation MapDocument::bestOrientation(const QPageLayout& layout) const {
    if (size_.isEmpty()) {
        return layout.orientation();
    }
    QPageLayout portrait = layout;
    portrait.setOrientation(QPageLayout::Portrait);
    QPageLayout landscape = layout;
    landscape.setOrientation(QPageLayout::Landscape);
    const auto scale = [this](const QPageLayout& each) {
        const QSizeF room = each.paintRect(QPageLayout::Point).size();
        return fitting(QSizeF(room.width(), room.height() - kFramePoints), size_);
    };
    return scale(landscape) > scale(portrait) ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The frame is built without title or date because only its body is needed, and that does not
// depend on them. The map is centred across but stays at the top: a window of 400 by 1000 in a
// body of 1000 by 1500 gets scale 1.5, is 600 wide and starts 200 in.
QRectF MapDocument::placement(const QPagedPaintDevice& device) const {
    const PageFrame frame(device, areaOf(device), {}, {});
    const QRectF body = frame.body();
    if (size_.isEmpty()) {
        return {body.topLeft(), QSizeF(0, 0)};
    }
    const qreal scale = fitting(body.size(), size_);
    const QSizeF fitted(size_.width() * scale, size_.height() * scale);
    return {QPointF(body.left() + (body.width() - fitted.width()) / 2, body.top()), fitted};
}

bool MapDocument::paint(QPagedPaintDevice& device) const {
    const PageFrame frame(device, areaOf(device), title(), PageFrame::today());
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The frame works in device pixels, so it is painted before the painter is moved and scaled
    // for the map.
    frame.paint(painter, 1, 1);
    if (size_.isEmpty()) {
        return true;
    }
    const QRectF target = placement(device);
    // From here on the painter takes window pixels: the move is in device pixels and so precedes
    // the scale, and the clip follows both because it is given in window coordinates.
    painter.translate(target.topLeft());
    painter.scale(target.width() / size_.width(), target.height() / size_.height());
    painter.setClipRect(QRect(QPoint(0, 0), size_));
    draw(painter);
    return true;
}

void MapDocument::draw(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto& [kind, index] : order_) {
        switch (kind) {
            case Kind::picture: {
                const Picture& picture = pictures_[index];
                painter.drawImage(picture.corner, picture.image);
                break;
            }
            case Kind::text: {
                const Text& text = texts_[index];
                if (text.background.isValid()) {
                    painter.fillRect(text.box, text.background);
                }
                painter.setPen(text.colour);
                painter.setFont(text.font);
                // The printed face runs a little wider than the screen's in
                // places; narrowed to the label, it never covers the next one.
                const qreal width = QFontMetricsF(text.font).horizontalAdvance(text.text);
                // Saved and restored for each text, or its shift and narrowing would carry over to
                // the items after it.
                painter.save();
                painter.translate(text.box.topLeft());
                // A text 120 wide in a label of 100 is scaled by 100 / 120 across only. It is laid
                // out in a rectangle of its full 120, which comes out as 100 on the page.
                if (width > text.box.width()) {
                    painter.scale(text.box.width() / width, 1.0);
                }
                painter.drawText(
                    QRectF(0, 0, std::max<qreal>(width, text.box.width()), text.box.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text.text);
                painter.restore();
                break;
            }
            case Kind::circle: {
                const Circle& circle = circles_[index];
                painter.setBrush(circle.fill);
                painter.setPen(QPen(Qt::black, 1.0));
                painter.drawEllipse(circle.bounds);
                break;
            }
        }
    }
}

}  // namespace marks::gui
