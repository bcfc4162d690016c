#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// What the test programs that hold several test runs share: a table of named entries, filled
// before main() by constants at namespace scope, and the choice of one by the program's first
// argument.
namespace clavora::testing {

template <typename Entry> std::map<std::string, Entry>& namedEntries()
{
    static std::map<std::string, Entry> entries;
    return entries;
}

// The entry named by argv[1]; nothing, after printing `usage` and the names there are, when
// there is no such entry.
template <typename Entry>
const std::pair<const std::string, Entry>* chosenEntry(int argc, char* argv[], const char* usage)
{
    const auto& entries = namedEntries<Entry>();
    const auto chosen = argc > 1 ? entries.find(argv[1]) : entries.end();
    if (chosen != entries.end())
        return &*chosen;
    std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
    for (const auto& entry : entries)
        std::fprintf(stderr, "  %s\n", entry.first.c_str());
    return nullptr;
}

// The arguments without the name of the choice: the program's name, then the options meant for
// the test framework, then the terminating null.
inline std::vector<char*> argumentsAfterChoice(int argc, char* argv[])
{
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return arguments;
}

} // namespace clavora::testing
