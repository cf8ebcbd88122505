// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TextFileWriter.h"

namespace marks {

void TextFileWriter::writeLine(std::string_view text) {
    buffer_.append(text);
    buffer_.append("\r\n");
    // Tested after the append, so one long line may overshoot; commit() flushes any remainder.
    if (buffer_.size() >= kFlushSize) {
        flush();
    }
}

}  // namespace marks
