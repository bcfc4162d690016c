/*
 * Runs delayed tasks on a simulated millisecond clock: after() queues them, and advance() runs
 * those that fall due, inside the caller's own call.
 */
#pragma once

#include "Scheduler.h"

#include <QPointer>
#include <algorithm>
#include <vector>

// A scheduler whose time moves only when the test says so.
class ManualScheduler final : public clavora::ui::Scheduler {
public:
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> task) override
    {
        m_tasks.push_back({m_now + delay.count(), m_nextOrder++, context, std::move(task)});
    }

    qint64 now() const { return m_now; }

    // Moves time forward, running every task that falls due on the way, in order.
    void advance(qint64 milliseconds)
    {
        const qint64 target = m_now + milliseconds;
        for (;;) {
            auto next =
                std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
                    // Tasks due at the same time run in the order they were queued.
                    return a.due != b.due ? a.due < b.due : a.order < b.order;
                });
            if (next == m_tasks.end() || next->due > target)
                break;
            // Taken out before it runs, because the task may call after() and so reallocate the
            // vector. With the clock at its due time, a task that requeues itself every 30 ms runs
            // at 30, 60 and 90 in advance(100) from 0.
            Task task = std::move(*next);
            m_tasks.erase(next);
            m_now = task.due;
            // A task whose context is null or already destroyed is dropped without running.
            if (task.context)
                task.run();
        }
        m_now = target;
    }

private:
    struct Task {
        qint64 due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    qint64 m_now = 0;
    quint64 m_nextOrder = 0;
    std::vector<Task> m_tasks;
};
