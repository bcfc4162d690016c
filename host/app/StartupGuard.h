#pragma once

namespace clavora::host {

// Exit status when the window system, the window or the QML engine cannot be created.
inline constexpr int kStartupFailureStatus = 101;

// No core dumps and no ptrace from other processes of the user: a dump would hold the key.
void hardenProcess();

// Until startupSucceeded(), a fatal Qt message (no display, no platform plug-in) prints the
// message on standard error and ends the process with kStartupFailureStatus instead of aborting.
void guardStartup();
void startupSucceeded();

[[noreturn]] void failStartup(const char* reason);

} // namespace clavora::host
