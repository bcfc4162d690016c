#include "Scheduler.h"

#include <QTimer>

namespace clavora::ui {

namespace {

class SystemScheduler final : public Scheduler {
public:
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> task) override
    {
        // Precise: a coarse timer (Qt's choice from 2 s on) may fire 5 % early or late, and
        // the marks must last their stated time.
        QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(task));
    }
};

} // namespace

Scheduler* Scheduler::system()
{
    static SystemScheduler scheduler;
    return &scheduler;
}

} // namespace clavora::ui
