#include "platform/mapcontrol/PanInertia.h"

#include <cmath>

namespace {

constexpr quint64 SampleWindowMs = 100; // the part of a drag whose speed carries on
constexpr quint64 ShortestSpanMs = 10;  // events closer than this are taken as this far apart
constexpr double MaxSpeed = 3000;       // pixels per second
constexpr double MinSpeed = 30;         // slower than this the map stops
constexpr double DecaySeconds = 0.25;   // time for the speed to fall to 1/e

double Length(QPointF p) { return std::hypot(p.x(), p.y()); }

} // namespace

TPanInertia::TPanInertia(QObject *parent) : QObject(parent) {
    m_clock.start();
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &TPanInertia::Tick);
}

void TPanInertia::Begin(QPointF position, quint64 ms) {
    Stop();
    m_samples.clear();
    Track(position, ms);
}

void TPanInertia::Track(QPointF position, quint64 ms) {
    m_samples.push_back({position, ms});
    while (m_samples.size() > 2 && ms - m_samples.front().ms > SampleWindowMs)
        m_samples.pop_front();
}

void TPanInertia::Release(quint64 ms) {
    // A pause before letting go stops the map where it is.
    if (m_samples.size() < 2 || ms - m_samples.back().ms > SampleWindowMs)
        return;
    const Sample &first = m_samples.front(), &last = m_samples.back();
    const double seconds = double(std::max(last.ms - first.ms, ShortestSpanMs)) / 1000;
    m_velocity = (last.position - first.position) / seconds;
    const double speed = Length(m_velocity);
    if (speed > MaxSpeed)
        m_velocity *= MaxSpeed / speed;
    if (speed < MinSpeed)
        return;
    m_lastTick = m_clock.elapsed();
    m_timer.start();
}

void TPanInertia::Stop() { m_timer.stop(); }

void TPanInertia::Tick() {
    const qint64 now = m_clock.elapsed();
    const double seconds = double(std::max<qint64>(now - m_lastTick, 1)) / 1000;
    m_lastTick = now;
    const QPointF delta = m_velocity * seconds;
    m_velocity *= std::exp(-seconds / DecaySeconds);
    if (Length(m_velocity) < MinSpeed)
        m_timer.stop();
    emit Step(delta);
}
