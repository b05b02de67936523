#include "workstation/map/geofences/ZoneCtrlPoints.h"

namespace {
// From a handle's centre to its top-left corner.
constexpr int HalfHandle = 7;
} // namespace

TCPDoublePack::TCPDoublePack(QWidget *map) : Node(new TZoneCtrlPoint(map)), Middle(new TZoneCtrlPoint(map)) {
    Node->SetMode(Vertex);
    Middle->SetMode(Midpoint);
}

// The map control may have gone first and taken its children with it.
TCPDoublePack::~TCPDoublePack() {
    delete Node.data();
    delete Middle.data();
}

void TCPDoublePack::SetVisible(bool visible) {
    visible_ = visible;
    for (TZoneCtrlPoint *handle : {Node.data(), Middle.data()})
        if (handle)
            handle->setVisible(visible);
}

void TCPDoublePack::Place(QPoint point, QPoint next) {
    const QPoint middle(point.x() + (next.x() - point.x()) / 2, point.y() + (next.y() - point.y()) / 2);
    if (Node)
        Node->move(point - QPoint(HalfHandle, HalfHandle));
    if (Middle)
        Middle->move(middle - QPoint(HalfHandle, HalfHandle));
}
