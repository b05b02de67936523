#pragma once

#include <QByteArray>
#include <QFile>

#include <chrono>
#include <functional>
#include <malloc.h>

// The process's peak memory from now on: freed memory handed back first, so
// that what an earlier stage left free does not count, then the kernel's
// high-water mark set back to what the process holds now.
inline void ResetPeakMemory() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The high-water mark since the last reset, in MB.
inline double PeakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A stage's time and its own peak memory.
struct TStage {
    double Seconds = 0;
    double PeakMb = 0;
};

inline TStage MeasureStage(const std::function<void()> &work) {
    ResetPeakMemory();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), PeakMegabytes()};
}
