// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>

#include "MessageBoxes.h"

namespace marks::gui {

// Answers the program's boxes in tests and remembers what they said.
class BoxRecorder {
  public:
    explicit BoxRecorder(bool answer = true) : answer_(answer) {
        MessageBoxes::setHook([this](const MessageBoxes::Box& box) {
            boxes.append(box);
            return answers_.value(box.kind, answer_);
        });
    }
    ~BoxRecorder() { MessageBoxes::setHook({}); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    void answer(bool yes) { answer_ = yes; }
    // Boxes of `kind` get this answer instead.
    void answer(MessageBoxes::Kind kind, bool yes) { answers_.insert(kind, yes); }

    QList<MessageBoxes::Box> boxes;

  private:
    bool answer_;
    QMap<MessageBoxes::Kind, bool> answers_;
};

}  // namespace marks::gui
