#include "Scheduler.h"

#include <QTimer>

namespace clavora::ui {

namespace {

class SystemScheduler final : public Scheduler {
public:
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> task) override
    {
        QTimer::singleShot(delay, context, std::move(task));
    }
};

} // namespace

Scheduler* Scheduler::system()
{
    static SystemScheduler scheduler;
    return &scheduler;
}

} // namespace clavora::ui
