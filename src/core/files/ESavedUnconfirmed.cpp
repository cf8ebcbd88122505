// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ESavedUnconfirmed.h"

#include "platform/Cp1251Literal.h"

namespace marks {

namespace {

constexpr Cp1251Literal kMessage{
    u8"База сохранена, но система не подтвердила её запись на диск. Если сейчас отключится "
    u8"питание, может вернуться прежняя база."};

}  // namespace

ESavedUnconfirmed::ESavedUnconfirmed(int code) : Exception(std::string(kMessage)), code_(code) {}

}  // namespace marks
