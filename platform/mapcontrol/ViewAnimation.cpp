/*
 * Runs a progress value from 0 to 1 over 250 milliseconds and blends two views by it. Start sets
 * both views, each value change emits Frame, and the receiver takes the view to paint from
 * DisplayView, which gives the target view whenever nothing runs.
 */
#include "platform/mapcontrol/ViewAnimation.h"

#include <QEasingCurve>

TViewAnimation::TViewAnimation(QObject *parent) : QObject(parent) {
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(250);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, &TViewAnimation::Frame);
    connect(&m_animation, &QVariantAnimation::finished, this, &TViewAnimation::Finished);
}

void TViewAnimation::Start(const TMapView &from, const TMapView &to) {
    // A running animation is dropped without Finished; the new one takes its place.
    m_animation.stop();
    m_from = from;
    m_to = to;
    if (from.MetresPerPixel() != to.MetresPerPixel())
        m_animation.start();
}

void TViewAnimation::Stop() {
    if (!IsRunning())
        return;
    m_animation.stop();
    // QVariantAnimation emits finished only when it reaches its end, so an early stop has to
    // report it here.
    emit Finished();
}

bool TViewAnimation::IsRunning() const { return m_animation.state() == QAbstractAnimation::Running; }

TMapView TViewAnimation::DisplayView() const {
    return IsRunning() ? TMapView::Between(m_from, m_to, m_animation.currentValue().toDouble()) : m_to;
}
