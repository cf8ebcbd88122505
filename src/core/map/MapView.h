// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "map/MapState.h"
#include "map/MapWindow.h"
#include "statistics/DistrictTable.h"

namespace marks {

// Puts every town back to its initial look, applies the district rows that
// name a town, then shows the map window. A row for a town replaces any
// earlier one, so markers never drift. Throws EConvertError, EOverflow or
// EInvalidOp at the first bad row, after its value text is set; the window is
// then not shown.
void ShowMap(const DistrictTable& districts, MapState& state, MapWindow& window);

// Moves every marker to its rest position; run when the map window closes.
void ResetMarkers(MapState& state);

}  // namespace marks
