// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace marks::gui {

// The program's boxes. Tests answer them through a hook instead of a
// real box.
class MessageBoxes {
  public:
    enum class Kind { Error, Message, Confirm, Warning, Question, Offer };

    struct Box {
        Kind kind;
        QString caption;
        QString text;
        // The button that says yes, where a box names it after what it does.
        QString action = {};
    };

    // Returns true for "Yes"; its result is ignored for the one-button boxes.
    using Hook = std::function<bool(const Box&)>;

    // Caption: the application title; stop icon; one "OK" button.
    static void error(const QString& text);
    // Caption: the application title; no icon; one "OK" button.
    static void message(const QString& text);
    // Caption: the application title; warning icon; one "OK" button.
    static void warning(const QString& text);
    // Caption "Confirm"; question icon; "&Yes" (default) and "&No" (Escape, close box).
    static bool confirm(const QString& text);
    // Caption: the application title; warning icon; «Да» and «Нет» (default,
    // Escape, close box): for a question where the safe answer is no.
    static bool ask(const QString& text);
    // Caption: the application title; warning icon; a button named after
    // `action` (default) and «Отмена» (Escape, close box): for another way
    // to what cannot be done as asked.
    static bool offer(const QString& text, const QString& action);

    static void setHook(Hook hook);

  private:
    static bool show(const Box& box);
};

}  // namespace marks::gui
