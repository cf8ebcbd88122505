#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

int main(int argc, char* argv[]) {
    marks::gui::Application application(argc, argv);
    // Created once, in this order, and kept until the end; only the first is shown.
    marks::gui::TForm2 form2;
    marks::gui::TForm1 form1(form2);
    marks::gui::TForm3 form3;
    form2.setMapWindow(form3);
    form1.show();
    form1.activateWindow();
    return marks::gui::Application::exec();
}
