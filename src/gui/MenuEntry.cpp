// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

namespace marks::gui {

namespace {

// An id is one short line; anything longer is not one.
constexpr qint64 kMaxFileSize = 256;

}  // namespace

QString MenuEntry::idFileName() {
    return QStringLiteral("menu-entry-id");
}

QString MenuEntry::idFor(const QString& programFolder) {
    const QString packaged = QStringLiteral(MARKS_APPLICATION_ID);
    const QString path = QDir(programFolder).filePath(idFileName());
    QFile file(path);
    // Only a regular file: a FIFO would hold the start up.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return packaged;
    }
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) {
        return packaged;
    }
    const QString id = QString::fromLatin1(bytes).trimmed();
    return isValidId(id) ? id : packaged;
}

bool MenuEntry::isValidId(const QString& id) {
    static const QRegularExpression form(
        QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+$"));
    return id.size() <= 255 && form.match(id).hasMatch();
}

void MenuEntry::apply(const QString& id) {
    QGuiApplication::setDesktopFileName(id);
    // Qt's X11 platform reads it when it makes the first window.
    if (!qEnvironmentVariableIsSet("RESOURCE_NAME") && id != QStringLiteral(MARKS_APPLICATION_ID)) {
        qputenv("RESOURCE_NAME", id.toLatin1());
    }
}

}  // namespace marks::gui
