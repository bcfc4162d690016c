/*
 * Runs QML tests with one of several set-ups, picked by the first argument from a table that
 * registrations fill before main(); a missing or unknown name gives exit code 2.
 */
#include "QuickTestMain.h"

#include "ChosenByName.h"

#include <QtQuickTest>

namespace clavora::testing {

bool registerQuickSetup(const char* name, QuickSetupFactory factory)
{
    // emplace() keeps the first factory when a name is registered twice.
    namedEntries<QuickSetupFactory>().emplace(name, factory);
    return true;
}

} // namespace clavora::testing

// <program> <set-up> -input <file.qml> [options of the test framework]
int main(int argc, char* argv[])
{
    using namespace clavora::testing;
    const auto* chosen = chosenEntry<QuickSetupFactory>(
        argc, argv, "<set-up> -input <file.qml> [test options]\nset-ups:");
    if (!chosen)
        return 2;
    std::vector<char*> arguments = argumentsAfterChoice(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    const std::unique_ptr<QObject> setup = chosen->second();
    // The set-up name is gone from the arguments, so 4 become 3; the closing null is not counted.
    return quick_test_main_with_setup(argc - 1, arguments.data(), chosen->first.c_str(),
                                      QUICK_TEST_SOURCE_DIR, setup.get());
}
