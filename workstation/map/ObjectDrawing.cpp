#include "workstation/map/ObjectDrawing.h"

#include "workstation/map/IMapPixels.h"
#include "workstation/map/MapGeometry.h"
#include "workstation/map/OverlayCanvas.h"
#include "workstation/map/OverlayLook.h"
#include "workstation/map/PolylineRun.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor Black = 0;
constexpr TColor Red = 0x0000FF;
constexpr TColor White = 0xFFFFFF;
constexpr TColor Yellow = 0x00FFFF;
constexpr TColor Blue = 0xFF0000;
constexpr TColor TailColor = 0x77BBFF;
constexpr TColor UserLabelColor = 0xC0DCC0;
constexpr double RadiansPerDegree = M_PI / 180;
const QChar NumberSign(0x2116);

QPoint Turned(int x, int y, double angle, QPoint centre) {
    return MapGeometry::RotatePoint(x, y, std::sin(angle), std::cos(angle), centre.x(), centre.y());
}

// A user object's label: its identifier, or the number at the head of a name
// such as "№12 Depot".
QString UserObjectLabel(quint64 id, const TSMovePoint &object) {
    const qsizetype space = object.Name.indexOf(u' ');
    if (object.Name.startsWith(NumberSign) && space > 0)
        return object.Name.left(space);
    return QString::number(id);
}

} // namespace

TObjectDrawing::TObjectDrawing(const IMapPixels &pixels, TSMovePointSet &objects, TSMovePointSet &userObjects,
                               const QList<QImage> &pictures)
    : pixels_(pixels), objects_(objects), userObjects_(userObjects), pictures_(pictures) {}

bool TObjectDrawing::ObjectToPixel(TSMovePoint &object) const {
    QPoint pixel;
    if (!PixelOf(pixels_, object.Y, object.X, pixel))
        return false;
    object.ScreenX = pixel.x();
    object.ScreenY = pixel.y();
    return true;
}

void TObjectDrawing::Draw(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TOverlayLook &look) {
    canvas.SetOpaque(true);
    if (!look.Objects)
        return;
    const TSMovePoint *selected = nullptr;
    for (auto &[id, object] : objects_) {
        if (!object.ShowOnMap || !ObjectToPixel(object))
            continue;
        if (id == look.Selected)
            selected = &object;
        if (look.Tails && !object.Tail.empty())
            DrawTail(canvas, pen, object);
        DrawObject(canvas, object, brush, pen, look.Vectors);
    }
    if (selected)
        DrawObject(canvas, *selected, brush, pen, look.Vectors);
}

void TObjectDrawing::DrawTail(TOverlayCanvas &canvas, TSmartPen &pen, const TSMovePoint &object) {
    pen.SetPen(3, TailColor);
    TPolylineRun tail(canvas.Painter(), QRect(QPoint(0, 0), pixels_.View().Size));
    for (const TCoordPoint &point : object.Tail)
        if (QPoint pixel; PixelOf(pixels_, point.Y, point.X, pixel))
            tail.Through(pixel);
    if (tail.Started())
        tail.LineTo(QPoint(object.ScreenX, object.ScreenY));
}

void TObjectDrawing::DrawUserObjects(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush) {
    QPainter &painter = canvas.Painter();
    for (auto &[id, object] : userObjects_) {
        if (!ObjectToPixel(object))
            continue;
        const int x = object.ScreenX, y = object.ScreenY;
        brush.SetColor(object.Marked ? Red : Yellow);
        pen.SetPen(1, Black);
        painter.drawEllipse(BoxRect(x - 4, y - 4, x + 4, y + 4));
        if (!object.Marked && id != 0)
            continue;
        const QString label = UserObjectLabel(id, object);
        const int lx = x + 7, ly = y - 6;
        const QSize text = canvas.TextExtent(label);
        brush.SetColor(UserLabelColor);
        pen.SetPen(1, Black);
        canvas.SetTextColor(Black);
        painter.drawRoundedRect(BoxRect(lx - 2, ly - 1, lx + text.width() + 3, ly + text.height() + 1), 1.5, 1.5);
        canvas.TextOut(lx, ly, label);
    }
}

void TObjectDrawing::DrawObject(TOverlayCanvas &canvas, const TSMovePoint &object, TSmartBrush &brush,
                                TSmartPen &pen, bool vectors) {
    QPainter &painter = canvas.Painter();
    const int x = object.ScreenX, y = object.ScreenY;
    const QSize text = canvas.TextExtent(object.MapText);
    const QRect box = BoxRect(x - 2, y - 2 - 40, x + std::max(text.width(), 20) + 2, y + text.height() + 2 - 40);
    DrawCallout(pen, brush, box, QPoint(x, y), object.LabelColor);
    canvas.SetBackgroundColor(object.LabelColor);
    canvas.SetTextColor(object.LabelTextColor);
    canvas.DrawText(box, Qt::AlignCenter, object.MapText);

    const int d = int(object.Speed * 1.5);
    if (vectors && d > 7) {
        const int length = d + 15;
        const double angle = object.Course * RadiansPerDegree;
        const QPoint centre(x, y);
        pen.SetPen(2, Blue);
        brush.SetColor(White);
        painter.drawLine(centre, Turned(x, y - length + 2, angle, centre));
        painter.drawPolygon(QPolygon{Turned(x, y - length, angle, centre), Turned(x - 6, y - length + 10, angle, centre),
                                     Turned(x + 6, y - length + 10, angle, centre)});
    }

    if (object.IconType == 0) {
        if (object.MapSymbol >= 0 && object.MapSymbol < pictures_.size()) {
            const QImage &picture = pictures_.at(object.MapSymbol);
            painter.drawImage(x - picture.width() / 2, y - picture.height() / 2, picture);
        }
        return;
    }
    pen.SetPen(1, Black);
    if (object.Speed == 0) {
        brush.SetColor(Yellow);
        painter.drawEllipse(BoxRect(x - 5, y - 5, x + 5, y + 5));
        return;
    }
    const int minVel = qint16(object.MinVel);
    const int range = std::max(int(qint16(object.MaxVel)) - minVel, 1);
    const float f = (object.Speed - minVel) * 255 / range;
    const int red = !(f > 0) ? 0 : f >= 255 ? 255 : int(f);
    brush.SetColor(TColor(red) | TColor(255 - red) << 8);
    const double angle = (object.Course - 90) * RadiansPerDegree;
    const QPoint centre(x, y);
    painter.drawPolygon(QPolygon{Turned(x - 6, y + 8, angle, centre), Turned(x - 12, y, angle, centre),
                                 Turned(x - 6, y - 8, angle, centre), Turned(x + 14, y, angle, centre)});
}
