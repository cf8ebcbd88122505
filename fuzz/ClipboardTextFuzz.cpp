// SPDX-License-Identifier: GPL-3.0-or-later
// Clipboard text: any bytes parse into a rectangular block without a crash,
// and the written form of that block parses back to the same block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "records/ClipboardText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const marks::CellBlock block = marks::ClipboardText::parse(text);
    if (block.empty() != text.empty()) {
        std::abort();
    }
    const std::string written = marks::ClipboardText::format(block);
    if (!(marks::ClipboardText::parse(written) == block)) {
        std::abort();
    }
    return 0;
}
