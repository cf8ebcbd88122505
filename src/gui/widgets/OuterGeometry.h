// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

namespace marks::gui {

// A window's outer size and first centring, frame included, as the layout
// gives them. The window manager tells the frame only once the window is
// up; until then the frame of a window of the program that is already up
// stands in, and when the real one comes what was set is set again, unless
// the user has moved or resized the window meanwhile.
class OuterGeometry : public QObject {
    Q_OBJECT

  public:
    explicit OuterGeometry(QWidget& window);

    // The frame round the window, or the best guess while it is unknown.
    QSize frame() const;
    // Makes the window `outer` in size, frame included.
    void setOuterSize(QSize outer);
    // Centres the window on the primary screen by its outer size: left and
    // top each (screen - window) / 2, truncated, and never below 0.
    void centre();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void frameMayHaveChanged();
    void placeCentred();

    QWidget& window_;
    QSize outer_;  // not valid when the window's client size is its own
    QSize appliedFrame_;
    QSize appliedClient_;
    bool centring_ = false;
    QPoint appliedPosition_;
    bool reapplying_ = false;
};

}  // namespace marks::gui
