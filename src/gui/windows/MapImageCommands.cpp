// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/MapImageCommands.h"

#include "MessageBoxes.h"
#include "widgets/SaveFileDialog.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QStandardPaths>
#include <QWidget>

namespace marks::gui {

namespace {

const QString kPngFilter = QStringLiteral("Рисунок PNG (*.png)");
const QString kJpegFilter = QStringLiteral("Рисунок JPEG (*.jpg *.jpeg)");
constexpr int kJpegQuality = 95;

bool isJpegName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
}

}  // namespace

MapImageCommands::MapImageCommands(QWidget& window) : QObject(&window), window_(window) {
    copy_ = new QAction(QStringLiteral("Копировать изображение"), this);
    copy_->setObjectName(QStringLiteral("CopyImage"));
    copy_->setShortcuts(QKeySequence::Copy);
    save_ = new QAction(QStringLiteral("Сохранить изображение…"), this);
    save_->setObjectName(QStringLiteral("SaveImage"));
    save_->setShortcuts(QKeySequence::Save);
    for (QAction* action : {copy_, save_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        window_.addAction(action);
    }
    // The labels and the picture pass a right click on to the window.
    window_.setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy_, &QAction::triggered, this, &MapImageCommands::copy);
    connect(save_, &QAction::triggered, this, &MapImageCommands::save);
}

QImage MapImageCommands::image() const {
    return window_.grab(window_.rect()).toImage();
}

void MapImageCommands::copy() {
    QGuiApplication::clipboard()->setImage(image());
}

void MapImageCommands::save() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString path = SaveFileDialog::ask(
        window_, QStringLiteral("Сохранить изображение"),
        // A pictures folder that was never made would leave the dialog
        // showing one folder and proposing another.
        QDir(!pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath())
            .filePath(QStringLiteral("Карта.png")),
        {{kPngFilter, QStringLiteral("png")}, {kJpegFilter, QStringLiteral("jpg")}});
    if (path.isEmpty()) {
        return;
    }
    saveTo(path);
}

bool MapImageCommands::saveTo(const QString& path) const {
    const bool jpeg = isJpegName(path);
    QImageWriter writer(path, jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    if (jpeg) {
        writer.setQuality(kJpegQuality);
    }
    if (writer.write(image())) {
        return true;
    }
    MessageBoxes::error(QStringLiteral("Не удалось сохранить изображение в файл «%1»: %2.")
                            .arg(QDir::toNativeSeparators(path), writer.errorString()));
    return false;
}

}  // namespace marks::gui
