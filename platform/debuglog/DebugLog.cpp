/*
 * Prefixes each diagnostic line and passes it to the installed sink, or to stderr, under one
 * mutex.
 */
#include "platform/debuglog/DebugLog.h"

#include <QMutex>
#include <cstdio>

namespace {

QMutex sinkMutex;
DebugLogSink currentSink;

} // namespace

void DebugLog(const QString &text) {
    const QString line = QStringLiteral("MAROB:") + text;
    QMutexLocker lock(&sinkMutex);
    if (currentSink) {
        // Runs with the mutex held, so a sink must not call DebugLog or SetDebugLogSink: the mutex
        // is not recursive and the thread would wait for itself.
        currentSink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

DebugLogSink SetDebugLogSink(DebugLogSink sink) {
    QMutexLocker lock(&sinkMutex);
    std::swap(currentSink, sink);
    return sink;
}
