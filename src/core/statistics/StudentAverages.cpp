// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics/StudentAverages.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "arithmetic/FloatArithmetic.h"
#include "platform/DecimalSeparator.h"
#include "statistics/NumberText.h"

namespace marks {

namespace {

constexpr std::int32_t kSubjects =
    StudentTable::kLastMarkColumn - StudentTable::kFirstMarkColumn + 1;
constexpr std::size_t kAverageLength = 4;

}  // namespace

void CalcStudentAverages(StudentTable& table) {
    // One separator for the whole run, even if the desktop announces a change.
    const char separator = DecimalSeparator::current();
    // Marks repeat, and so do sums and divisors: each quotient is written once
    // per run, as writing is by far the dearest step.
    std::map<std::pair<double, std::int32_t>, std::string> written;
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        double sum = 0.0;
        std::int32_t divisor = kSubjects;
        bool hasMarks = false;
        for (int column = StudentTable::kFirstMarkColumn; column <= StudentTable::kLastMarkColumn;
             ++column) {
            const std::string& mark = table.GetCell(column, row);
            if (mark == "-") {
                --divisor;
            } else if (!mark.empty()) {
                hasMarks = true;
                sum = addToSum(sum, TextToNumber(mark, separator));
            }
        }
        // An average left from marks since cleared would count a student who
        // is gone, and could name a district after an empty row.
        if (!hasMarks) {
            table.SetCell(StudentTable::kAverageColumn, row, std::string());
            continue;
        }
        // Also what keeps an all-dash row from dividing by zero.
        if (sum == 0.0) {
            continue;
        }
        auto [at, isNew] = written.try_emplace({sum, divisor});
        if (isNew) {
            at->second = CutText(NumberToText(divide(sum, divisor), separator), kAverageLength);
        }
        table.SetCell(StudentTable::kAverageColumn, row, at->second);
    }
}

}  // namespace marks
