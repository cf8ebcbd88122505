// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>

namespace marks::gui {

// The one place where an operation's failure is caught: it shows the error
// box (or, for a save that went through unconfirmed, the warning box) and
// the program goes on. Every event handler runs its operation
// through run(), so no exception ever crosses Qt's own code.
class ErrorHandling {
  public:
    static void run(const std::function<void()>& operation);
    static void show(const std::exception_ptr& error);
};

}  // namespace marks::gui
