#pragma once

#include "workstation/core/ZoneCtrlPoint.h"

#include <QPoint>
#include <QPointer>
#include <vector>

// The two handles that serve one point of the zone being edited: one on the
// point and one halfway to the next point. A pack names its zone by number
// and its point by position, so a handle left over from an earlier edit can
// never reach into a zone's points that have since changed or gone.
class TCPDoublePack {
public:
    enum Kind { Vertex = 0, Midpoint = 1 };

    // Both handles hidden, children of the map control.
    explicit TCPDoublePack(QWidget *map);
    ~TCPDoublePack();
    TCPDoublePack(const TCPDoublePack &) = delete;
    TCPDoublePack &operator=(const TCPDoublePack &) = delete;

    QPointer<TZoneCtrlPoint> Node;
    QPointer<TZoneCtrlPoint> Middle;
    quint32 ZoneKey = 0; // the zone the handles serve
    int PointIndex = 0;  // and the point there

    void SetVisible(bool visible);
    bool Visible() const { return visible_; }
    // Puts the handles at the point and at the middle of the edge to the next
    // one (each centred, halves toward zero).
    void Place(QPoint point, QPoint next);

private:
    bool visible_ = false;
};
