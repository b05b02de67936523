#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <deque>

// Panning inertia: the speed of the last moments of a drag goes on after the
// release and decays, so the map coasts to a stop. Step() gives each
// displacement in pixels. The drag is timed by its events' time stamps (ms),
// the coasting by the clock.
class TPanInertia : public QObject {
    Q_OBJECT

public:
    explicit TPanInertia(QObject *parent = nullptr);

    void Begin(QPointF position, quint64 ms); // a drag starts: forget the old one
    void Track(QPointF position, quint64 ms);
    void Release(quint64 ms); // starts coasting when the drag ended at speed
    void Stop();
    bool IsCoasting() const { return m_timer.isActive(); }

signals:
    void Step(QPointF delta);

private:
    void Tick();

    struct Sample {
        QPointF position;
        quint64 ms;
    };
    QElapsedTimer m_clock;
    std::deque<Sample> m_samples;
    QTimer m_timer;
    QPointF m_velocity; // pixels per second
    qint64 m_lastTick = 0; // clock time of the last step
};
