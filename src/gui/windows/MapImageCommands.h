// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace marks::gui {

// Takes the map out of the program as the user sees it, picture, captions,
// values and markers together: a copy to the clipboard (Ctrl+C) and a save
// to a PNG or JPEG file, both also in the window's context menu.
class MapImageCommands : public QObject {
    Q_OBJECT

  public:
    explicit MapImageCommands(QWidget& window);

    // The window's client area as it is drawn now.
    QImage image() const;
    // Writes the image; the format follows the name's suffix (.jpg or .jpeg
    // for JPEG, else PNG). Shows the error box and gives false when it fails.
    bool saveTo(const QString& path) const;

    QAction* copyAction() const { return copy_; }
    QAction* saveAction() const { return save_; }

  public slots:
    void copy();
    // Asks for a file through the standard dialog, then saves.
    void save();

  private:
    QWidget& window_;
    QAction* copy_;
    QAction* save_;
};

}  // namespace marks::gui
