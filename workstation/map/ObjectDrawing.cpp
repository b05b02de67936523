// The drawing of one live object, one path event and the marker, called by
// the overlay pass with its pen and brush.

#include "workstation/map/MapWindow2.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Colors.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapGeometry.h"
#include "workstation/map/OverlayCanvas.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor Black = 0;
constexpr TColor Grey = 0x808080;
constexpr TColor Silver = 0xC0C0C0;
constexpr TColor White = 0xFFFFFF;
constexpr TColor Yellow = 0x00FFFF;
constexpr TColor Blue = 0xFF0000;
constexpr double RadiansPerDegree = M_PI / 180;

void RoundRect(QPainter &painter, const QRect &box, int corner) {
    painter.drawRoundedRect(box, corner / 2.0, corner / 2.0);
}

QPoint Turned(int x, int y, double angle, QPoint centre) {
    return MapGeometry::RotatePoint(x, y, std::sin(angle), std::cos(angle), centre.x(), centre.y());
}

// A label box with its shadow and a callout pointing at (x, y), then the
// join of box and callout in the label's colour.
void DrawCallout(QPainter &painter, TSmartPen &pen, TSmartBrush &brush, const QRect &box, QPoint tip,
                 TColor background) {
    const int left = box.left(), bottom = box.top() + box.height();
    const QPoint base1(left + 8, bottom - 2), base2(left + 14, bottom - 2);
    pen.SetPen(1, Grey);
    brush.SetColor(Grey);
    RoundRect(painter, box.translated(2, 2), 5);
    painter.drawPolygon(QPolygon{base1 + QPoint(2, 2), tip, base2 + QPoint(2, 2)});
    pen.SetPen(1, Black);
    brush.SetColor(background);
    RoundRect(painter, box, 5);
    painter.drawPolygon(QPolygon{base1, tip, base2});
    pen.SetPen(1, background);
    painter.drawLine(base1, QPoint(left + 17, bottom - 2));
}

QString LocalTimeText(TDateTime utc, const QString &format) {
    return ToQDateTime(UTCToLocal(utc)).toString(format);
}

// Where the k-th label of a path goes: the leader's end and the box's move
// from the event, for a box W wide and H·n high (H the line height).
struct TLabelPlace {
    QPoint leader;
    QPoint box;
};

TLabelPlace LabelPlace(int k, int w, int h, int n) {
    switch (k) {
    case 0: return {{20, 20}, {20, 19}};
    case 1: return {{40, 0}, {40, -h / 2}};
    case 2: return {{20, -20}, {20, -h * n - 20}};
    case 3: return {{0, -50}, {-w / 2, -50 - h * n}};
    case 4: return {{-20, -20}, {-w - 20, -h * n - 20}};
    case 5: return {{-40, 0}, {-w - 40, -h / 2}};
    case 6: return {{-20, 20}, {-w - 19, 20}};
    default: return {{0, 50}, {-w / 2, 52}};
    }
}

} // namespace

QString TIMapShowForm::ObjectName(quint64 objectId) const {
    const auto found = Objects.find(objectId);
    return found == Objects.end() ? QString() : found->second.Name;
}

void TIMapShowForm::DrawObject(TOverlayCanvas &canvas, const TSMovePoint &object, TSmartBrush &brush,
                               TSmartPen &pen) {
    QPainter &painter = canvas.Painter();
    const int x = object.ScreenX, y = object.ScreenY;
    const QSize text = canvas.TextExtent(object.MapText);
    const QRect box = BoxRect(x - 2, y - 2 - 40, x + std::max(text.width(), 20) + 2, y + text.height() + 2 - 40);
    DrawCallout(painter, pen, brush, box, QPoint(x, y), object.LabelColor);
    canvas.SetBackgroundColor(object.LabelColor);
    canvas.SetTextColor(object.LabelTextColor);
    canvas.DrawText(box, Qt::AlignCenter, object.MapText);

    const int d = int(object.Speed * 1.5);
    if (ShowVectors && d > 7) {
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
        if (object.MapSymbol >= 0 && object.MapSymbol < VehicklesImage.size()) {
            const QImage &picture = VehicklesImage.at(object.MapSymbol);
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

void TIMapShowForm::DrawPathEvent(const TTrackContainer *path, const TInterestPoint &event, TSmartBrush &brush,
                                  TSmartPen &pen, TOverlayCanvas &canvas) {
    if (!path || !MapInUse())
        return;
    const int zoom = MapWindow->CurrentZoom();
    double fx, fy;
    if (zoom < EventLabelZoom || !LatLonToPixel(event.Lat, event.Lon, fx, fy))
        return;
    const int px = int(fx), py = int(fy);

    const QString volume = FormatFloat(tr("0.0 l."), event.Value, SystemDecimalSeparator());
    const QString start = QStringLiteral("dd.MM hh:mm");
    QStringList lines{tr("Object: ") + ObjectName(event.ObjectId)};
    switch (event.Kind) {
    case ikLossOfFuel:
    case ikRefuelling:
        lines << (event.Kind == ikLossOfFuel ? tr("Loss") : tr("Refuelling")) + u' ' + volume + u' ' +
                     LocalTimeText(event.StartTime, start)
              << QStringLiteral(" ");
        break;
    case ikSensorChange: {
        const TUsedDigSensorsInfo &sensor = path->DigSensors.at(std::clamp(event.SensorIndex, 0, 3));
        const bool on = event.Value > 0;
        lines << sensor.Name + QStringLiteral(": ") + (on ? sensor.EventText0 : sensor.EventText1) + u' ' +
                     LocalTimeText(event.StartTime, QStringLiteral("dd.MM hh:mm:ss"))
              << (on ? sensor.StateText1 : sensor.StateText0) + u' ' + DurationToText(event.EndTime - event.StartTime);
        break;
    }
    default:
        lines << tr("Parking") + u' ' + LocalTimeText(event.StartTime, start)
              << u' ' + DurationToText(event.EndTime - event.StartTime);
        break;
    }

    int w = 20;
    for (const QString &line : lines)
        w = std::max(w, canvas.TextExtent(line).width());
    const int h = canvas.TextExtent(QStringLiteral("H")).height(), n = int(lines.size());
    const int k = ((EventLabelCounter % 8) + 8) % 8;
    ++EventLabelCounter;
    const TLabelPlace place = LabelPlace(k, w, h, n);
    const QRect box = BoxRect(px, py, px + w, py + h * n).translated(place.box);

    QPainter &painter = canvas.Painter();
    if (zoom >= EventTextZoom) {
        pen.SetPen(0, Grey);
        painter.drawLine(QPoint(px, py), QPoint(px, py) + place.leader);
    }
    if (event.Kind >= 0 && event.Kind < POIs.size()) {
        const QImage &icon = POIs.at(event.Kind);
        painter.drawImage(px - icon.width() / 2, py - icon.height() / 2, icon);
    }
    if (zoom >= EventTextZoom) {
        brush.SetColor(Silver);
        painter.fillRect(box, ToQColor(Silver));
        canvas.SetBackgroundColor(Silver);
        const QRect inner = box.adjusted(1, 1, -1, -1);
        canvas.SetTextColor(Black);
        canvas.DrawText(inner, Qt::AlignLeft | Qt::AlignTop, lines.join(u'\n'));
        LastEventLabelRect = inner;
    }
}

void TIMapShowForm::DrawMarker(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush) {
    double fx, fy;
    if (!Marker.Shown || !LatLonToPixel(Marker.Y, Marker.X, fx, fy))
        return;
    const int x = int(fx), y = int(fy);
    Marker.ScreenX = x;
    Marker.ScreenY = y;
    const QString &longer = Marker.Name.size() < Marker.Text2.size() ? Marker.Text2 : Marker.Name;
    const QSize text = canvas.TextExtent(longer);
    const int width = std::max(text.width(), 32), height = text.height();
    QRect a = BoxRect(x - 4, y - 4, x + width + 4, y + height + 4);
    QRect b = Marker.Text2.isEmpty() ? a : a.translated(0, 2 * height);
    QRect whole = BoxRect(a.left(), a.top(), a.right() + 1, b.bottom() + 1);
    const int up = whole.height() + 28;
    a.translate(0, -up);
    b.translate(0, -up);
    whole.translate(0, -up);

    QPainter &painter = canvas.Painter();
    DrawCallout(painter, pen, brush, whole, QPoint(x, y), Marker.LabelColor);
    canvas.SetBackgroundColor(Marker.LabelColor);
    canvas.SetTextColor(Marker.LabelTextColor);
    canvas.DrawText(a, Qt::AlignCenter, Marker.Name);
    if (!Marker.Text2.isEmpty())
        canvas.DrawText(b, Qt::AlignCenter, Marker.Text2);

    pen.SetPen(1, Black);
    brush.SetColor(Black);
    painter.drawEllipse(BoxRect(x - 3, y - 3, x + 4, y + 4));
    pen.SetPen(1, White);
    brush.SetColor(White);
    painter.drawEllipse(BoxRect(x - 1, y - 1, x + 1, y));
}
