// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/StudentTable.h"

namespace marks {

// Writes each student's average mark, cut to four characters, into column 8
// of rows 1 to 1001. A mark of exactly "-" does not count; an empty mark
// counts as 0. A row without any mark (each cell empty or "-") gets an empty
// column 8; a row whose marks add up to zero keeps its column 8.
// Throws EConvertError for a mark that is not number text and EOverflow for a
// sum beyond the Double range; rows before the failing one keep their new
// averages.
void CalcStudentAverages(StudentTable& table);

}  // namespace marks
