// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/DistrictWindowPresenter.h"

#include "Cp1251Codec.h"
#include "MessageBoxes.h"
#include "windows/Unit2.h"

namespace marks::gui {

void DistrictWindowPresenter::showMessage(std::string_view cp1251Text) {
    MessageBoxes::message(Cp1251Codec::decode(cp1251Text));
}

void DistrictWindowPresenter::showDistrictWindow() {
    window_.showModal();
}

}  // namespace marks::gui
