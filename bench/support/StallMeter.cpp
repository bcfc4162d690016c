/*
 * Measures gaps between timer ticks in wall time and in the calling thread's CPU time, so start()
 * and stop() belong on the thread that runs the timer.
 */
#include "StallMeter.h"

#include <algorithm>
#include <ctime>

namespace {
// CPU time of the calling thread, in nanoseconds.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
} // namespace

StallMeter::StallMeter()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

void StallMeter::start()
{
    m_longest = 0;
    m_longestCpu = 0;
    m_longestBusy = 0;
    m_clock.start();
    m_last = 0;
    m_lastCpu = threadCpuNs();
    m_timer.start();
}

void StallMeter::stop()
{
    m_timer.stop();
    // Counts the last stretch too, which no timeout has closed yet.
    tick();
}

void StallMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 cpu = threadCpuNs();
    if (now - m_last > m_longest) {
        m_longest = now - m_last;
        m_longestCpu = cpu - m_lastCpu;
    }
    // Kept apart: gaps of 20 ms with 2 ms CPU, then 10 with 9, give 20, 2 and 9.
    m_longestBusy = std::max(m_longestBusy, cpu - m_lastCpu);
    m_last = now;
    m_lastCpu = cpu;
}
