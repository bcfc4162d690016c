#pragma once

// What every fuzz target shares: a quiet Qt (the engine logs each refused input, which would
// slow fuzzing to a crawl) and a check that ends the run with a message libFuzzer records.

#include <QLoggingCategory>
#include <QStandardPaths>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

inline void quietQt()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QStandardPaths::setTestModeEnabled(true);
}

inline std::string_view bytes(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzz::fail(#condition, __FILE__, __LINE__);                                            \
    } while (false)
