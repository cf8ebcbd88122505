// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorHandling.h"

#include "Cp1251Codec.h"
#include "MessageBoxes.h"
#include "files/ESavedUnconfirmed.h"
#include "platform/ErrorBoxText.h"
#include "platform/Exception.h"

#include <new>

namespace marks::gui {

void ErrorHandling::run(const std::function<void()>& operation) {
    try {
        operation();
    } catch (...) {
        show(std::current_exception());
    }
}

void ErrorHandling::show(const std::exception_ptr& error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const ESavedUnconfirmed& e) {
        // The table is saved: no stop sign that would read as a lost save.
        MessageBoxes::warning(Cp1251Codec::decode(e.message()));
        return;
    } catch (const Exception& e) {
        text = Cp1251Codec::decode(ErrorBoxText(e.message()));
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("Out of memory.");
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(ErrorBoxText(e.what()).c_str());
    } catch (...) {
        text = QStringLiteral("Unknown error.");
    }
    MessageBoxes::error(text);
}

}  // namespace marks::gui
