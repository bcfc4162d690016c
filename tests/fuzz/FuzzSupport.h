#pragma once

// What every fuzz target shares: a quiet Qt (the engine logs each refused input, which would
// slow fuzzing to a crawl) in a home of its own, and a check that ends the run with a message
// libFuzzer records.

#include <QLoggingCategory>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

// The stores' folders, and the lock the stores take there, go to a temporary home of this
// process: runs side by side (ctest's, a long run beside them) never wait on one another, and
// nothing is written in the user's home.
inline void setUpQt()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QTemporaryDir home;
    if (!home.isValid() || !qputenv("HOME", home.path().toLocal8Bit()))
        std::abort();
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
