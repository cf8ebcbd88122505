// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PictureBox.h"

#include <QPaintEvent>
#include <QPainter>

namespace marks::gui {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(QImage picture) {
    picture_ = std::move(picture);
    resize(picture_.size());
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    // On a scaled screen the picture is stretched, and smoothly, not in blocks.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(event->rect().topLeft(), picture_, event->rect());
}

}  // namespace marks::gui
