#pragma once

#include <QCoreApplication>
#include <QTest>
#ifdef QT_GUI_LIB
#include <QGuiApplication>
#endif

// The test classes of a folder share one program, compiled together: the test framework and the
// templates it instantiates are then built once per folder instead of once per class. Each test
// file registers its class under the file's base name, and the program runs the class named by
// its first argument (see TestMain.cpp).

namespace clavora::testing {

using TestEntry = int (*)(int argc, char* argv[]);

// Registers `entry` under the base name of `sourceFile` ("tst_Base64"). Returns true, so that a
// constant at namespace scope can make the call before main().
bool registerTest(const char* sourceFile, TestEntry entry);

} // namespace clavora::testing

// What QTest's own main does, as a registered entry: the application object, then the class.
#define CLAVORA_TEST_ENTRY(TestObject, Application)                                                \
    namespace {                                                                                    \
    const bool registered##TestObject =                                                            \
        ::clavora::testing::registerTest(__FILE__, [](int argc, char* argv[]) -> int {             \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                     \
            Application app(argc, argv);                                                           \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
            TestObject tc;                                                                         \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            return QTest::qExec(&tc, argc, argv);                                                  \
        });                                                                                        \
    }

// A class that needs no display: a QCoreApplication, as QTEST_GUILESS_MAIN.
#define CLAVORA_TEST_MAIN(TestObject) CLAVORA_TEST_ENTRY(TestObject, QCoreApplication)
// A class that draws or reads fonts: a QGuiApplication, as QTEST_MAIN in a Qt GUI program.
#define CLAVORA_GUI_TEST_MAIN(TestObject) CLAVORA_TEST_ENTRY(TestObject, QGuiApplication)
