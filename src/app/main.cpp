// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "platform/PlatformEnvironment.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

namespace {

// The three windows, created in the order TForm1, TForm2, TForm3 and kept
// until the end. Each is handed the window it opens, which is made after it:
// the reference is only stored while the windows are made and first used in
// an event, when all three exist; none is used while they are destroyed.
struct Windows {
    marks::gui::TForm1 form1{form2};
    marks::gui::TForm2 form2{form3};
    marks::gui::TForm3 form3;
};

}  // namespace

int main(int argc, char* argv[]) {
    marks::gui::PlatformEnvironment::prepareBeforeApplication();
    marks::gui::Application application(argc, argv);
    Windows windows;
    // Only the first is shown; the others wait to be shown modally.
    windows.form1.show();
    windows.form1.activateWindow();
    return marks::gui::Application::exec();
}
