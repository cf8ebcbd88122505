// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/StudentTable.h"
#include "statistics/DistrictPresenter.h"
#include "statistics/DistrictSlots.h"
#include "statistics/DistrictTable.h"

namespace marks {

// Groups the students into districts by runs of rows with an average (an
// empty average closes a district, named after the town of the row above
// it), ranks the named districts with an average above 0.0 into rows 1 and
// on of the district table, empties the other rows up to 100, writes the
// headings and shows the district window.
//
// Refuses with a message, changing nothing, when column 8 of row 1 is empty
// or when a district would need a slot past the last. Throws EConvertError
// or EOverflow on a bad average; slots and district table are then left as
// they were and no window is shown.
void CalcDistrictAverages(const StudentTable& students, DistrictSlots& slots,
                          DistrictTable& districts, DistrictPresenter& presenter);

}  // namespace marks
