// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marks {

// The window that presents the map state. Showing it is the map logic's
// only call into the window layer.
class MapWindow {
  public:
    virtual ~MapWindow() = default;

    // Returns when the user has closed the window; by then ResetMarkers has run.
    virtual void showModal() = 0;

  protected:
    MapWindow() = default;
    MapWindow(const MapWindow&) = default;
    MapWindow& operator=(const MapWindow&) = default;
};

}  // namespace marks
