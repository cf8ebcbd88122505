// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace marks::gui {

namespace {

MessageBoxes::Hook& hook() {
    static MessageBoxes::Hook value;
    return value;
}

void centreOnScreen(QMessageBox& box) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    box.adjustSize();
    const QRect area = screen->geometry();
    box.move(area.x() + std::max(0, (area.width() - box.width()) / 2),
             area.y() + std::max(0, (area.height() - box.height()) / 2));
}

// Long texts wrap at half the screen's width.
void wrapAtHalfScreen(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (label != nullptr && screen != nullptr) {
        label->setWordWrap(true);
        label->setMaximumWidth(screen->geometry().width() / 2);
    }
}

}  // namespace

void MessageBoxes::setHook(Hook value) {
    hook() = std::move(value);
}

void MessageBoxes::error(const QString& text) {
    show({Kind::Error, QApplication::applicationName(), text});
}

void MessageBoxes::message(const QString& text) {
    show({Kind::Message, QApplication::applicationName(), text});
}

void MessageBoxes::warning(const QString& text) {
    show({Kind::Warning, QApplication::applicationName(), text});
}

bool MessageBoxes::confirm(const QString& text) {
    return show({Kind::Confirm, QStringLiteral("Confirm"), text});
}

bool MessageBoxes::ask(const QString& text) {
    return show({Kind::Question, QApplication::applicationName(), text});
}

bool MessageBoxes::offer(const QString& text, const QString& action) {
    return show({Kind::Offer, QApplication::applicationName(), text, action});
}

bool MessageBoxes::show(const Box& box) {
    if (hook()) {
        return hook()(box);
    }
    QMessageBox dialog(QApplication::activeWindow());
    dialog.setWindowTitle(box.caption);
    dialog.setText(box.text);
    dialog.setTextFormat(Qt::PlainText);
    QPushButton* yes = nullptr;
    switch (box.kind) {
        case Kind::Error:
        case Kind::Message:
        case Kind::Warning: {
            dialog.setIcon(box.kind == Kind::Error     ? QMessageBox::Critical
                           : box.kind == Kind::Warning ? QMessageBox::Warning
                                                       : QMessageBox::NoIcon);
            QPushButton* ok = dialog.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            dialog.setDefaultButton(ok);
            dialog.setEscapeButton(ok);
            if (box.kind != Kind::Error) {
                wrapAtHalfScreen(dialog);
            }
            break;
        }
        case Kind::Confirm: {
            dialog.setIcon(QMessageBox::Question);
            yes = dialog.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
            QPushButton* no = dialog.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
            dialog.setDefaultButton(yes);
            dialog.setEscapeButton(no);
            break;
        }
        case Kind::Question: {
            dialog.setIcon(QMessageBox::Warning);
            yes = dialog.addButton(QStringLiteral("&Да"), QMessageBox::YesRole);
            QPushButton* no = dialog.addButton(QStringLiteral("&Нет"), QMessageBox::NoRole);
            dialog.setDefaultButton(no);
            dialog.setEscapeButton(no);
            wrapAtHalfScreen(dialog);
            break;
        }
        case Kind::Offer: {
            dialog.setIcon(QMessageBox::Warning);
            yes = dialog.addButton(box.action, QMessageBox::AcceptRole);
            QPushButton* no = dialog.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
            dialog.setDefaultButton(yes);
            dialog.setEscapeButton(no);
            wrapAtHalfScreen(dialog);
            break;
        }
    }
    centreOnScreen(dialog);
    dialog.exec();
    return yes != nullptr && dialog.clickedButton() == yes;
}

}  // namespace marks::gui
