// The map window's drawing pass over the map control's frame, and keeping
// the pixel geometry current when the view changes.

#include "workstation/map/MapWindow2.h"

#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Projector.h"
#include "workstation/map/OverlayCanvas.h"
#include "workstation/map/PolylineRun.h"
#include "workstation/map/SimObjUnit.h"

#include <cmath>

namespace {

// Colours are written with blue in the high byte and red in the low one, so 0x0000FF is red and
// 0x00FFFF is yellow. TailColor, 0x77BBFF, is thus red FF, green BB, blue 77: a light orange.
constexpr TColor Black = 0;
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor Grey = 0x808080;
constexpr TColor White = 0xFFFFFF;
constexpr TColor Yellow = 0x00FFFF;
constexpr TColor TailColor = 0x77BBFF;
constexpr TColor UserLabelColor = 0xC0DCC0;
constexpr double RadiansPerDegree = 0.017453292519943295;
const QChar NumberSign(0x2116);

// A user object's label: its identifier, or the number at the head of a name
// such as "№12 Depot".
QString UserObjectLabel(quint64 id, const TSMovePoint &object) {
    // The name must start with the sign and contain a space. "№12" alone has none, so it falls
    // back to the identifier.
    const qsizetype space = object.Name.indexOf(u' ');
    if (object.Name.startsWith(NumberSign) && space > 0)
        return object.Name.left(space);
    return QString::number(id);
}

} // namespace

// What is drawn later lies on top: zones at the bottom, then paths, objects, user objects, the
// ruler and the marker. One pen and one brush are handed through all steps, so each step finds
// them as the previous one left them.
void TIMapShowForm::MapWindowDrawBackBuffer(QPainter &painter) {
    if (!MapInUse())
        return;
    // Made at the first frame and kept by the window, so later frames share the same text widths.
    if (!textWidths_)
        textWidths_ = std::make_unique<TTextWidths>();
    TOverlayCanvas canvas(painter, *textWidths_);
    TSmartPen pen(painter, 1, Red);
    TSmartBrush brush(painter, White);
    if (!Zones.empty() && ShowZones)
        DrawZones(canvas, pen, brush);
    DrawPaths(canvas, pen, brush);
    DrawObjects(canvas, pen, brush);
    DrawUserObjects(canvas, pen, brush);
    DrawRuler(canvas, pen);
    // DrawMarker receives its pen and brush set up here, whatever the ruler left behind.
    pen.SetPen(1, Grey);
    brush.SetColor(Yellow);
    DrawMarker(canvas, pen, brush);
}

void TIMapShowForm::DrawObjects(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush) {
    // Set before the early return, because DrawUserObjects draws its labels without choosing a
    // background mode of its own.
    canvas.SetOpaque(true);
    if (!ShowObjects)
        return;
    const TSMovePoint *selected = nullptr;
    for (auto &[id, object] : Objects) {
        // ScreenX and ScreenY are used below only after ObjectToPixel has succeeded; hidden
        // objects are not converted at all.
        if (!object.ShowOnMap || !ObjectToPixel(object))
            continue;
        if (id == SelectedObjectId)
            selected = &object;
        if (ShowTail && !object.Tail.empty()) {
            pen.SetPen(3, TailColor);
            TPolylineRun tail(canvas.Painter(), QRect(QPoint(0, 0), MapWindow->size()));
            bool started = false;
            for (const TCoordPoint &point : object.Tail) {
                double x, y;
                // A point without a pixel position is left out, and the line joins its neighbours
                // directly. The flag rather than the index marks the start, since the first points
                // may be the ones left out.
                if (!LatLonToPixel(point.Y, point.X, x, y))
                    continue;
                if (started)
                    tail.LineTo(QPoint(int(x), int(y)));
                else
                    tail.MoveTo(QPoint(int(x), int(y)));
                started = true;
            }
            // The last segment ties the tail to the object's present position.
            if (started)
                tail.LineTo(QPoint(object.ScreenX, object.ScreenY));
        }
        DrawObject(canvas, object, brush, pen);
    }
    // The selected object is drawn a second time, after all others, so that none of them covers
    // it.
    if (selected)
        DrawObject(canvas, *selected, brush, pen);
}

void TIMapShowForm::DrawUserObjects(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush) {
    QPainter &painter = canvas.Painter();
    for (auto &[id, object] : UserObjects) {
        if (!ObjectToPixel(object))
            continue;
        const int x = object.ScreenX, y = object.ScreenY;
        brush.SetColor(object.Marked ? Red : Yellow);
        pen.SetPen(1, Black);
        painter.drawEllipse(BoxRect(x - 4, y - 4, x + 4, y + 4));
        // Labels go to marked objects and to the object with identifier 0, marked or not.
        if (!object.Marked && id != 0)
            continue;
        const QString label = UserObjectLabel(id, object);
        const int lx = x + 7, ly = y - 6;
        const QSize text = canvas.TextExtent(label);
        brush.SetColor(UserLabelColor);
        pen.SetPen(1, Black);
        canvas.SetTextColor(Black);
        // An object at (100, 50) has its text at (107, 44); a text of 30 by 12 then gets a box
        // from (105, 43) to (140, 57).
        painter.drawRoundedRect(BoxRect(lx - 2, ly - 1, lx + text.width() + 3, ly + text.height() + 1), 1.5, 1.5);
        canvas.TextOut(lx, ly, label);
    }
}

void TIMapShowForm::DrawRuler(TOverlayCanvas &canvas, TSmartPen &pen) {
    // The mode left here is the one DrawMarker starts with: transparent without ruler points,
    // opaque with them.
    canvas.SetOpaque(false);
    if (RulerPoints.empty())
        return;
    canvas.SetOpaque(true);
    pen.SetPen(3, Blue);
    TPolylineRun line(canvas.Painter(), QRect(QPoint(0, 0), MapWindow->size()));
    bool started = false;
    for (const TTrackPoint &point : RulerPoints) {
        double x, y;
        if (!LatLonToPixel(point.O_Y, point.O_X, x, y))
            continue;
        if (started)
            line.LineTo(QPoint(int(x), int(y)));
        else
            line.MoveTo(QPoint(int(x), int(y)));
        started = true;
    }
}

// Pixel positions hold for one view only, so the simulated object, the zones and the edited zone's
// control points are all placed again.
void TIMapShowForm::MapWindowExtentsChanged() {
    MoveSimObject();
    for (auto &[key, zone] : Zones)
        UpdateZoneScreenPoints(zone);
    PlaceCtrlPoints(EditedZone);
    if (MapWindow)
        MapWindow->OnExtentsChanged = [this] { MapWindowExtentsChanged(); };
}

void TIMapShowForm::MoveSimObject() {
    if (!SimObject)
        return;
    // A position that can't be placed puts the object at (-100, -100), outside the map's visible
    // area.
    QPoint pixel(-100, -100);
    double x = PlayPoint.X * RadiansPerDegree, y = PlayPoint.Y * RadiansPerDegree, z = 0, px, py;
    // Forward turns x and y from radians into map coordinates in place, so it must run before
    // ProjToPixel. The limit of 1e9 keeps the conversion to int in range, and a NaN fails the
    // comparison too.
    if (MapInUse() && Projector && Projector->Forward(x, y, z) == 0 && MapWindow->ProjToPixel(x, y, px, py) &&
        std::abs(px) < 1e9 && std::abs(py) < 1e9)
        pixel = QPoint(int(px), int(py));
    SimObject->MoveTo(pixel.x(), pixel.y(), PlayPoint.Course);
}
