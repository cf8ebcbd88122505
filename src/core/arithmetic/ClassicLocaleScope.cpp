// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/ClassicLocaleScope.h"

#include <stdexcept>

namespace marks {

ClassicLocaleScope::ClassicLocaleScope() : classic_(newlocale(LC_ALL_MASK, "C", nullptr)) {
    if (classic_ == nullptr) {
        throw std::runtime_error("the \"C\" locale is not available");
    }
    previous_ = uselocale(classic_);
}

ClassicLocaleScope::~ClassicLocaleScope() {
    uselocale(previous_);
    freelocale(classic_);
}

}  // namespace marks
