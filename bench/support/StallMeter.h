#pragma once

#include <QElapsedTimer>
#include <QTimer>

// The largest interval between consecutive ticks of a 1 ms timer on the GUI thread, and how much
// of it the GUI thread itself spent computing. On a loaded machine a long gap with little CPU
// is the scheduler's doing (the thread was waiting for a core), not work of the window; the
// largest CPU time between two ticks (the longest busy stretch) does not depend on the load.
class StallMeter {
public:
    StallMeter();
    void start();
    void stop();
    double longestMs() const { return double(m_longest) / 1e6; }
    double longestCpuMs() const { return double(m_longestCpu) / 1e6; }
    double longestBusyMs() const { return double(m_longestBusy) / 1e6; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longest = 0;
    qint64 m_longestCpu = 0;
    qint64 m_longestBusy = 0;
};
