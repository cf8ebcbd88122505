// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTest>

#include "Application.h"
#include "platform/PlatformEnvironment.h"

// Runs a QtTest class inside the program's own application object, so the
// tests see the same title, fonts and error handling as the program.
#define MARKS_GUI_TEST_MAIN(TestClass)                               \
    int main(int argc, char* argv[]) {                               \
        marks::gui::PlatformEnvironment::prepareBeforeApplication(); \
        marks::gui::Application application(argc, argv);             \
        TestClass test;                                              \
        return QTest::qExec(&test, argc, argv);                      \
    }
