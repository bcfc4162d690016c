#pragma once

#include <QObject>
#include <chrono>
#include <functional>

namespace clavora::ui {

// Runs a task once after a delay, on the caller's thread. The workspace's timed marks (the save
// status, the "Copié" marks) go through this so that tests can drive time by hand.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs `task` after `delay`, unless `context` has been destroyed by then. Nothing scheduled
    // is ever cancelled or moved.
    virtual void after(std::chrono::milliseconds delay, QObject* context,
                       std::function<void()> task) = 0;

    // The event loop's precise timers.
    static Scheduler* system();
};

} // namespace clavora::ui
