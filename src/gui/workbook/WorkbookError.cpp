// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/WorkbookError.h"

#include <QDir>

namespace marks::gui {

namespace {

// The most characters a spreadsheet's cell holds.
constexpr int kLongestText = 32767;

}  // namespace

QString WorkbookError::reason() const {
    if (cause != Cause::TextTooLong) {
        return {};
    }
    const QString reason = QStringLiteral(
        "В столбце «%1» есть текст длиннее %2 знаков: ячейка таблицы столько не вмещает.");
    return reason.arg(column).arg(kLongestText);
}

QString WorkbookError::failure() const {
    QString failure;
    switch (cause) {
        case Cause::NotWritten:
        case Cause::TextTooLong:
            return {};
        case Cause::ModuleMissing:
            failure = QStringLiteral(
                "Не найден модуль записи таблиц «%1». Установите пакет или папку программы "
                "заново.");
            break;
        case Cause::ModuleNotLoaded:
            failure = QStringLiteral(
                "Не удалось загрузить модуль записи таблиц «%1». Установите пакет или папку "
                "программы заново.");
            break;
        case Cause::ModuleOfAnotherVersion:
            failure = QStringLiteral(
                "Модуль записи таблиц «%1» собран для другой версии программы. Установите пакет "
                "или папку программы заново.");
            break;
    }
    return failure.arg(QDir::toNativeSeparators(module));
}

}  // namespace marks::gui
