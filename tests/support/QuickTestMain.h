#pragma once

#include <QObject>
#include <memory>

// The Qt Quick test set-ups share one program: each registers its set-up class under a name, and
// the program runs the QML tests it is given (-input) with the set-up named by its first argument
// (see QuickTestMain.cpp). One program builds the Quick test framework once, not once per set-up.

namespace clavora::testing {

using QuickSetupFactory = std::unique_ptr<QObject> (*)();

// Registers `factory` under `name`, which also names the test run in the output. Returns true, so
// that a constant at namespace scope can make the call before main().
bool registerQuickSetup(const char* name, QuickSetupFactory factory);

} // namespace clavora::testing

#define CLAVORA_QUICK_TEST_SETUP(name, SetupClass)                                                 \
    namespace {                                                                                    \
    const bool registered##SetupClass = ::clavora::testing::registerQuickSetup(                    \
        #name, []() -> std::unique_ptr<QObject> { return std::make_unique<SetupClass>(); });       \
    }
