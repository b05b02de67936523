#pragma once

// A 100 ms timer on the calling thread that keeps the longest time between
// two of its ticks: how long the thread's event loop was held.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

class TTimerGapWatch {
public:
    TTimerGapWatch() {
        ticks_.setInterval(100);
        QObject::connect(&ticks_, &QTimer::timeout, [this] { longestMs_ = std::max(longestMs_, sinceTick_.restart()); });
        sinceTick_.start();
        ticks_.start();
    }
    TTimerGapWatch(const TTimerGapWatch &) = delete;
    TTimerGapWatch &operator=(const TTimerGapWatch &) = delete;

    // The longest gap, counting the time since the last tick.
    qint64 LongestGapMs() const { return std::max(longestMs_, sinceTick_.elapsed()); }

private:
    QTimer ticks_;
    QElapsedTimer sinceTick_;
    qint64 longestMs_ = 0;
};
