/*
 * Turns a failed start into one message on standard error and a fixed exit status. While the
 * start-up flag is set, the installed handler ends the process on a fatal Qt message; other
 * messages go to the handler it replaced. Clearing the flag leaves the handler installed, so later
 * fatal messages are passed on too.
 */
#include "StartupGuard.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#ifdef __linux__
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace clavora::host {

namespace {

std::atomic<bool> g_starting{false};
QtMessageHandler g_previousHandler = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg && g_starting.load()) {
        std::fprintf(stderr, "CLAVORA: démarrage impossible: %s\n", qUtf8Printable(text));
        std::fflush(stderr);
        std::_Exit(kStartupFailureStatus);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

} // namespace

void hardenProcess()
{
#if defined(__linux__) && defined(NDEBUG)
    // Soft and hard limit are both zero: without privileges the process cannot raise them again.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

void guardStartup()
{
    g_starting = true;
    g_previousHandler = qInstallMessageHandler(startupMessageHandler);
}

void startupSucceeded()
{
    g_starting = false;
}

void failStartup(const char* reason)
{
    std::fprintf(stderr, "CLAVORA: démarrage impossible: %s\n", reason);
    std::fflush(stderr);
    std::_Exit(kStartupFailureStatus);
}

} // namespace clavora::host
