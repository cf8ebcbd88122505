// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "platform/InstallMutex.h"
#include "platform/PlatformEnvironment.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

#include <optional>

namespace {

// The three windows, TForm1 and TForm2 made in that order and kept until
// the end; the map window, TForm3, made the first time the map is shown
// (a start lays out no window it does not show), then kept too. Each is
// handed the window it opens, made after it: the reference is only stored
// while the windows are made and first used in an event; none is used
// while they are destroyed.
struct Windows {
    marks::gui::TForm1 form1{form2};
    marks::gui::TForm2 form2{[this]() -> marks::gui::TForm3& { return map(); }};
    std::optional<marks::gui::TForm3> form3;

    marks::gui::TForm3& map() {
        if (!form3) {
            form3.emplace();
        }
        return *form3;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    marks::gui::InstallMutex::hold();
    marks::gui::PlatformEnvironment::prepareBeforeApplication();
    marks::gui::Application application(argc, argv);
    Windows windows;
    // Only the first is shown; the others wait to be shown modally.
    windows.form1.show();
    windows.form1.activateWindow();
    return marks::gui::Application::exec();
}
