// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/OuterGeometry.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace marks::gui {

namespace {

// Sizes and centres a window by its outer dimensions although its frame may be known only after it
// is shown. Each request is applied with the best frame available, and the resulting frame, client
// size and position are recorded. The event filter later compares the real frame with that record
// and applies the request again where size or place is still as it was left.
QSize frameOf(const QWidget& window) {
    return window.frameGeometry().size() - window.geometry().size();
}

}  // namespace

OuterGeometry::OuterGeometry(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

QSize OuterGeometry::frame() const {
    QSize frame = frameOf(window_);
    if (frame.isEmpty()) {
        // Not up yet: the program's windows all get the same frame.
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other != &window_ && other->isVisible() && !frameOf(*other).isEmpty()) {
                return frameOf(*other);
            }
        }
    }
    return frame;
}

void OuterGeometry::setOuterSize(QSize outer) {
    outer_ = outer;
    appliedFrame_ = frame();
    window_.resize(outer - appliedFrame_);
    // Read back rather than computed, because the window's size limits may alter what was asked
    // for.
    appliedClient_ = window_.size();
}

void OuterGeometry::centre() {
    // Stays set after placing, so that a frame learnt later centres the window again.
    centring_ = true;
    appliedFrame_ = frame();
    appliedClient_ = window_.size();
    placeCentred();
}

void OuterGeometry::placeCentred() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    const QSize outer = window_.size() + appliedFrame_;
    // A window's position is its frame's.
    window_.move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                 area.y() + std::max(0, (area.height() - outer.height()) / 2));
    appliedPosition_ = window_.pos();
}

bool OuterGeometry::eventFilter(QObject* watched, QEvent* event) {
    // The resize and move made while reapplying send events through this same filter; the flag
    // keeps them from starting another round.
    if (watched == &window_ && !reapplying_) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
                frameMayHaveChanged();
                break;
            case QEvent::Hide:
                centring_ = false;  // later showings keep their place
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void OuterGeometry::frameMayHaveChanged() {
    if (!window_.isVisible()) {
        return;
    }
    const QSize frame = frameOf(window_);
    // An empty frame is no news: no window manager, or not told yet.
    if (frame.isEmpty() || frame == appliedFrame_ || (!outer_.isValid() && !centring_)) {
        return;
    }
    // Both are compared before anything is changed, since the resize below would spoil the
    // comparison.
    const bool sizeKept = window_.size() == appliedClient_;
    const bool placeKept = window_.pos() == appliedPosition_;
    reapplying_ = true;
    appliedFrame_ = frame;
    if (outer_.isValid() && sizeKept) {
        // An outer size of 400 x 300 first applied with no frame gives a client of that size; a
        // real frame of 10 x 40 then brings it to 390 x 260.
        window_.resize(outer_ - frame);
        appliedClient_ = window_.size();
    }
    if (centring_) {
        if (placeKept) {
            // Comes after the resize, as it centres by the current client size plus the new frame.
            placeCentred();
        } else {
            centring_ = false;  // the user has placed it
        }
    }
    reapplying_ = false;
}

}  // namespace marks::gui
