#pragma once

#include "platform/mapcontrol/MapView.h"

#include <QObject>
#include <QVariantAnimation>

// The zoom animation: the view shown glides from one scale to the next about
// the point both views share, while the map's own view is already the final
// one. Frame() asks for a repaint; the last frame shows the final view.
class TViewAnimation : public QObject {
    Q_OBJECT

public:
    explicit TViewAnimation(QObject *parent = nullptr);

    // Views of one scale need no animation and start nothing.
    void Start(const TMapView &from, const TMapView &to);
    void Stop();
    bool IsRunning() const;
    TMapView DisplayView() const;

signals:
    void Frame();
    void Finished();

private:
    QVariantAnimation m_animation;
    TMapView m_from, m_to;
};
