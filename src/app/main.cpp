#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

int main(int argc, char* argv[]) {
    marks::gui::Application application(argc, argv);
    // Created once and kept until the end; only the first is shown. Each is
    // handed the window it opens, so the last is made first.
    marks::gui::TForm3 form3;
    marks::gui::TForm2 form2(form3);
    marks::gui::TForm1 form1(form2);
    form1.show();
    form1.activateWindow();
    return marks::gui::Application::exec();
}
