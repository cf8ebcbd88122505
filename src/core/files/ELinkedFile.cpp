// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ELinkedFile.h"

#include "platform/Cp1251Literal.h"

namespace marks {

namespace {

constexpr Cp1251Literal kMessage{
    u8"Нельзя сохранить базу: у файла есть другие имена (жёсткие ссылки), и замена файла "
    u8"отделила бы их от него. Файл не изменён; оставьте у него одно имя"};

}  // namespace

ELinkedFile::ELinkedFile() : Exception(std::string(kMessage)) {}

}  // namespace marks
