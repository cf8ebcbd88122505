// SPDX-License-Identifier: GPL-3.0-or-later
// The reading of lines, the same on every system: only the opening and
// filling of the buffer differ.
#include "files/TextFileReader.h"

#include <new>

namespace marks {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1A';

}  // namespace

bool TextFileReader::refill() {
    if (!fill()) {
        return false;
    }
    if (tap_) {
        tapWantsMore_ = tap_(std::string_view(buffer_.get(), end_));
    }
    return true;
}

void TextFileReader::feedTapToEnd() {
    position_ = end_;
    while (tap_ && tapWantsMore_ && refill()) {
        position_ = end_;
    }
    endOfFile_ = true;
}

void TextFileReader::appendRange(std::string& text, const char* from, const char* to) {
    if (from == to) {
        return;
    }
    const auto count = static_cast<std::size_t>(to - from);
    if (count > budget_) {
        throw std::bad_alloc();
    }
    budget_ -= count;
    text.append(from, count);
}

std::string TextFileReader::readText() {
    std::string text;
    for (;;) {
        if (atBufferEnd() && !refill()) {
            return text;
        }
        const char* const buffer = buffer_.get();
        const char* const end = buffer + end_;
        const char* from = buffer + position_;
        for (const char* at = from; at != end; ++at) {
            if (static_cast<unsigned char>(*at) > static_cast<unsigned char>(kCtrlZ)) {
                continue;  // the common case: this byte can neither end nor change the text
            }
            if (*at == kLineFeed) {
                appendRange(text, from, at);
                position_ = static_cast<std::size_t>(at - buffer);  // left for skipLine
                return text;
            }
            if (*at == kCarriageReturn) {
                // Dropped. One before a LF is part of the line end, which the
                // LF then ends all the same.
                appendRange(text, from, at);
                from = at + 1;
            } else if (*at == kCtrlZ) {
                appendRange(text, from, at);
                position_ = static_cast<std::size_t>(at + 1 - buffer);  // taken
                return text;
            }
        }
        appendRange(text, from, end);
        position_ = end_;
    }
}

void TextFileReader::skipLine() {
    for (;;) {
        if (atBufferEnd() && !refill()) {
            return;
        }
        for (std::size_t i = position_; i != end_; ++i) {
            if (buffer_[i] == kLineFeed) {
                position_ = i + 1;
                return;
            }
            if (buffer_[i] == kCtrlZ) {
                position_ = i;
                return;
            }
        }
        position_ = end_;
    }
}

std::optional<std::string> TextFileReader::readRest(std::size_t limit) {
    std::string bytes;
    while (!atBufferEnd() || refill()) {
        const std::size_t count = end_ - position_;
        if (count > limit - bytes.size()) {
            return std::nullopt;
        }
        bytes.append(buffer_.get() + position_, count);
        position_ = end_;
    }
    return bytes;
}

}  // namespace marks
