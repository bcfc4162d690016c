#include "TestMain.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace clavora::testing {

namespace {

std::map<std::string, TestEntry>& registeredTests()
{
    static std::map<std::string, TestEntry> tests;
    return tests;
}

std::string baseName(const char* path)
{
    std::string name = path;
    name = name.substr(name.find_last_of("/\\") + 1);
    return name.substr(0, name.rfind('.'));
}

} // namespace

bool registerTest(const char* sourceFile, TestEntry entry)
{
    registeredTests().emplace(baseName(sourceFile), entry);
    return true;
}

} // namespace clavora::testing

// <program> <test> [options of the test framework]
int main(int argc, char* argv[])
{
    const auto& tests = clavora::testing::registeredTests();
    const auto chosen = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (chosen == tests.end()) {
        std::fprintf(stderr, "usage: %s <test> [test options]\ntests:\n", argv[0]);
        for (const auto& [name, entry] : tests)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // The framework reads the program's name, then its own options.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return chosen->second(argc - 1, arguments.data());
}
