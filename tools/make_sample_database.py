#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the sample database: Windows-1251, CR LF, 8008 lines.

Each of the seven towns gets 20 to 40 students in consecutive rows followed
by one empty row; the remaining rows are empty. The output depends only on
the seed, so running the script again gives the same bytes.

Usage: tools/make_sample_database.py [output]   (default: examples/Data.fmy)
"""

import pathlib
import random
import sys

SEED = 20240617
ROWS = 1001
COLUMNS = 8  # town, full name, six marks

TOWNS = ["Новокузнецк", "Междуреченск", "Осиники", "Прокопьевск",
         "Киселёвск", "Калтан", "Малиновка"]

# Each town's usual level, so the districts differ and the map shows it.
TOWN_LEVEL = {"Новокузнецк": 4.2, "Междуреченск": 3.6, "Осиники": 3.2, "Прокопьевск": 3.9,
              "Киселёвск": 3.4, "Калтан": 3.8, "Малиновка": 4.5}

# Surnames as (male, female).
_SURNAMES_OV = """Иванов Петров Смирнов Кузнецов Попов Васильев Соколов Михайлов
Новиков Фёдоров Морозов Волков Алексеев Лебедев Семёнов Егоров Павлов Козлов
Степанов Николаев Орлов Андреев Макаров Никитин Захаров Зайцев Соловьёв Борисов
Яковлев Григорьев Романов Воробьёв Сергеев Кузьмин Фролов Александров Дмитриев
Королёв Гусев Киселёв Ильин Максимов Поляков Сорокин Виноградов Ковалёв Белов
Медведев Антонов Тарасов Жуков Баранов Филиппов Комаров Давыдов Беляев Герасимов
Богданов Осипов Сидоров Матвеев Титов Марков Миронов Крылов Куликов Карпов Власов
Мельников Денисов Гаврилов Тихонов Казаков Афанасьев Данилов Савельев Тимофеев
Фомин Чернов Абрамов Мартынов Ефимов Федотов Щербаков Назаров Калинин Исаев
Чернышёв Быков Маслов Родионов Коновалов Лазарев Воронин Климов Филатов
Пономарёв Голубев Кудрявцев""".split()
_SURNAMES_SKY = "Вишневский Островский Покровский Жуковский Ковальский Загорский".split()
_SURNAMES_SAME = "Шевченко Бондаренко Ткаченко Кравченко Коваленко Черных Седых Белых".split()

SURNAMES = ([(s, s + "а") for s in _SURNAMES_OV]
            + [(s, s[:-2] + "ая") for s in _SURNAMES_SKY]
            + [(s, s) for s in _SURNAMES_SAME])

MALE_NAMES = """Александр Алексей Андрей Антон Артём Богдан Вадим Владислав Глеб
Даниил Денис Дмитрий Евгений Егор Иван Илья Кирилл Константин Максим Матвей
Михаил Никита Николай Павел Роман Сергей Степан Тимофей Фёдор Ярослав""".split()

FEMALE_NAMES = """Александра Алина Алёна Анастасия Анна Валерия Вера Вероника
Виктория Дарья Евгения Екатерина Елена Елизавета Ирина Кристина Ксения Любовь
Мария Марина Надежда Наталья Ольга Полина Светлана Софья Татьяна Ульяна Юлия
Яна""".split()

# Patronymics from the father's name, as (male, female).
PATRONYMICS = [
    ("Иванович", "Ивановна"), ("Петрович", "Петровна"),
    ("Сергеевич", "Сергеевна"), ("Алексеевич", "Алексеевна"),
    ("Андреевич", "Андреевна"), ("Дмитриевич", "Дмитриевна"),
    ("Николаевич", "Николаевна"), ("Михайлович", "Михайловна"),
    ("Александрович", "Александровна"), ("Владимирович", "Владимировна"),
    ("Юрьевич", "Юрьевна"), ("Викторович", "Викторовна"),
    ("Евгеньевич", "Евгеньевна"), ("Олегович", "Олеговна"),
    ("Игоревич", "Игоревна"), ("Павлович", "Павловна"),
    ("Анатольевич", "Анатольевна"), ("Геннадьевич", "Геннадьевна"),
    ("Васильевич", "Васильевна"), ("Борисович", "Борисовна"),
    ("Вячеславович", "Вячеславовна"), ("Константинович", "Константиновна"),
    ("Григорьевич", "Григорьевна"), ("Валерьевич", "Валерьевна"),
    ("Романович", "Романовна"), ("Ильич", "Ильинична"),
    ("Никитич", "Никитична"), ("Львович", "Львовна"),
    ("Фёдорович", "Фёдоровна"), ("Степанович", "Степановна"),
]


def full_name(rng):
    female = rng.random() < 0.5
    index = 1 if female else 0
    surname = rng.choice(SURNAMES)[index]
    given = rng.choice(FEMALE_NAMES if female else MALE_NAMES)
    patronymic = rng.choice(PATRONYMICS)[index]
    return f"{surname} {given} {patronymic}"


def marks(rng, town_level):
    """Six marks from 2 to 5 around the student's own level, some of them "-"."""
    level = rng.gauss(town_level, 0.5)
    result = [str(min(5, max(2, round(level + rng.gauss(0, 0.6))))) for _ in range(6)]
    if rng.random() < 0.06:
        dashes = rng.sample(range(6), rng.randint(2, 4))  # never all six
    else:
        dashes = [i for i in range(6) if rng.random() < 0.04]
    for i in dashes:
        result[i] = "-"
    return result


def rows(rng):
    table = []
    names = set()
    for town in TOWNS:
        for _ in range(rng.randint(20, 40)):
            name = full_name(rng)
            while name in names:
                name = full_name(rng)
            names.add(name)
            table.append([town, name] + marks(rng, TOWN_LEVEL[town]))
        table.append([""] * COLUMNS)
    table.extend([""] * COLUMNS for _ in range(ROWS - len(table)))
    return table


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "examples" / "Data.fmy"
    lines = [cell for row in rows(random.Random(SEED)) for cell in row]
    assert len(lines) == ROWS * COLUMNS == 8008
    output.write_bytes("".join(cell + "\r\n" for cell in lines).encode("cp1251"))


if __name__ == "__main__":
    main()
