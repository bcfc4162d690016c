#include "TestMain.h"

#include "ChosenByName.h"

namespace clavora::testing {

bool registerTest(const char* sourceFile, TestEntry entry)
{
    // The file's base name: "tst_Base64" for ".../tst_Base64.cpp".
    std::string name = sourceFile;
    name = name.substr(name.find_last_of("/\\") + 1);
    namedEntries<TestEntry>().emplace(name.substr(0, name.rfind('.')), entry);
    return true;
}

} // namespace clavora::testing

// <program> <test> [options of the test framework]
int main(int argc, char* argv[])
{
    using namespace clavora::testing;
    const auto* chosen = chosenEntry<TestEntry>(argc, argv, "<test> [test options]\ntests:");
    if (!chosen)
        return 2;
    std::vector<char*> arguments = argumentsAfterChoice(argc, argv);
    return chosen->second(argc - 1, arguments.data());
}
