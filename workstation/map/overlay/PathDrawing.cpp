/*
 * Draws the requested paths, each as a line with its event icons and labels on top. Draw picks the
 * visible, settled paths; DrawPath takes each through a chain of kept stages, from points to
 * pixels, to screen vertices, to strokes, and then draws the strokes directly or through a kept
 * layer. DrawEvent follows for the events shown, placing labels by a counter that starts again
 * with each path. The kept stages live in kept_ under the path's address and go once a pass does
 * not draw that path.
 */
#include "workstation/map/overlay/PathDrawing.h"

#include "platform/datetime/FloatFormat.h"
#include "workstation/core/Color.h"
#include "workstation/core/Colors.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/overlay/IMapPixels.h"
#include "workstation/map/overlay/OverlayCanvas.h"
#include "workstation/map/overlay/OverlayLook.h"
#include "workstation/map/overlay/PathStroke.h"

#include <algorithm>
#include <set>

namespace {

using Colors::Black;
using Colors::Grey;
using Colors::Silver;

// Only fuel losses and parkings have a switch on the path; other kinds are shown whenever event
// icons are on.
bool EventShown(const TTrackContainer &path, const TInterestPoint &event) {
    switch (event.Kind) {
    case ikLossOfFuel: return path.ShowFuelEvents;
    case ikParking: return path.ShowParkings;
    default: return true;
    }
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

// Eight places around the event, so that labels of neighbouring events spread out. For w = 60, h =
// 10, n = 3 and k = 2 the box moves by (20, -50); being 30 high, it ends at -20, where the leader
// ends.
TLabelPlace LabelPlace(int k, int w, int h, int n) {
    switch (k) {
    case 0: return {{20, 20}, {20, 19}};
    // Half a line up, not half the box, so the leader meets the first line of text.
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

// The pixels, paths, objects and icons are held by reference and must outlive this object.
TPathDrawing::TPathDrawing(const IMapPixels &pixels, const TTrackSet &paths, const TSMovePointSet &objects,
                           const QList<QImage> &icons)
    : map_(pixels), paths_(paths), objects_(objects), icons_(icons) {}

QString TPathDrawing::ObjectName(const TSMovePointSet &objects, quint64 objectId) {
    const auto found = objects.find(objectId);
    return found == objects.end() ? QString() : found->second.Name;
}

void TPathDrawing::Draw(TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush, const TOverlayLook &look) {
    std::set<const TTrackContainer *> drawn;
    if (look.Paths) {
        for (const auto &[id, path] : paths_) {
            // A path is read only while no loader writes it.
            if (path && path->Visible && path->IsSettled()) {
                DrawPath(*path, canvas, pen, brush, look);
                drawn.insert(path.get());
            }
        }
    }
    // The keys are bare addresses, so entries of hidden or removed paths must not linger. With
    // paths switched off, everything kept goes.
    std::erase_if(kept_, [&](const auto &kept) { return !drawn.contains(kept.first); });
}

void TPathDrawing::DrawPath(const TTrackContainer &path, TOverlayCanvas &canvas, TSmartPen &pen, TSmartBrush &brush,
                            const TOverlayLook &look) {
    // Stands in for an object the set does not hold, so its path is still drawn, with default
    // limits and options. It is static because the reference to it must stay valid.
    static const TSMovePoint NoObject;
    const auto found = objects_.find(path.ObjectId);
    const TSMovePoint &object = found == objects_.end() ? NoObject : found->second;
    const bool stopCheck = !(object.Options & ooLowSpeedMotion);
    TKept &kept = kept_[&path];
    // The order matters: the vertices are made from these pixels and the strokes from those
    // vertices, and the generation of the pixels is handed on to both later stages.
    const std::vector<TPathPixels::TPixel> &pixels =
        kept.Pixels.For(path.Points, map_.Grid(), [this](double lat, double lon, double &x, double &y) {
            return map_.DegreesToMetres(lat, lon, x, y);
        });
    const std::vector<TScreenPath::TVertex> &vertices =
        kept.Screen.For(path.Points, pixels, kept.Pixels.Generation(), stopCheck);
    // Gathers what the strokes depend on besides the points; when Stay refuses it they are made
    // anew. A new setting that changes the line has to be added here.
    const TPathStrokes::TLook lineLook{kept.Pixels.Generation(), stopCheck, object.LineType != 0, path.Color,
                                       object.MinVel, object.MaxVel};
    if (!kept.Strokes.Stay(lineLook, path.Points))
        kept.Strokes.Make(lineLook, path, vertices, object);
    const QRect view(QPoint(0, 0), map_.View().Size);
    // The layer copies finished pixels, which needs a pixel-exact painter and a view with some
    // area; otherwise the strokes go straight to the painter.
    if (!canvas.Copies() || view.isEmpty()) {
        TDirectStroke direct(pen, brush, view);
        kept.Strokes.Draw(direct, kept.Pixels.Offset());
    } else {
        kept.Layer.Draw(canvas.Painter(), kept.Strokes, kept.Pixels.Offset(), view.size(), layerTools_);
    }

    // Labels are written with a filled background, and the canvas stays opaque after this path.
    canvas.SetOpaque(true);
    brush.SetColor(Silver);
    // Reset for each path, and before the event switch is looked at: afterwards the box belongs to
    // the last path drawn and is null if that one had no label.
    LastLabelRect = QRect();
    LabelCounter = 0;
    if (!look.EventIcons)
        return;
    for (const TInterestPoint &event : path.Events)
        if (EventShown(path, event))
            DrawEvent(&path, event, brush, pen, canvas, look);
}

void TPathDrawing::DrawEvent(const TTrackContainer *path, const TInterestPoint &event, TSmartBrush &brush,
                             TSmartPen &pen, TOverlayCanvas &canvas, const TOverlayLook &look) {
    const int zoom = map_.View().Zoom;
    double fx, fy;
    // Returns before the counter moves, so an event that is not drawn uses up no label place.
    if (!path || zoom < look.LabelZoom || !map_.LatLonToPixel(event.Lat, event.Lon, fx, fy))
        return;
    const int px = int(fx), py = int(fy);

    const QString volume = FormatFloat(tr("0.0 l."), event.Value, SystemDecimalSeparator());
    const QString start = QStringLiteral("dd.MM hh:mm");
    QStringList lines{tr("Object: ") + ObjectName(objects_, event.ObjectId)};
    switch (event.Kind) {
    case ikLossOfFuel:
    case ikRefuelling:
        // The blank third line gives these labels the same height as the other kinds, which also
        // have three lines.
        lines << (event.Kind == ikLossOfFuel ? tr("Loss") : tr("Refuelling")) + u' ' + volume + u' ' +
                     LocalTimeText(event.StartTime, start)
              << QStringLiteral(" ");
        break;
    case ikSensorChange: {
        // Clamped to the four sensors from 0 to 3, so an index outside them reads the nearest one.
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

    // The box is as wide as its longest line, but at least 20 pixels.
    int w = 20;
    for (const QString &line : lines)
        w = std::max(w, canvas.TextExtent(line).width());
    const int h = canvas.TextExtent(QStringLiteral("H")).height(), n = int(lines.size());
    // The counter is public and may be negative, where % alone would give a negative place: -3
    // becomes 5.
    const int k = ((LabelCounter % 8) + 8) % 8;
    // Counts even when the zoom is too low for the label to be drawn.
    ++LabelCounter;
    const TLabelPlace place = LabelPlace(k, w, h, n);
    const QRect box = BoxRect(px, py, px + w, py + h * n).translated(place.box);

    QPainter &painter = canvas.Painter();
    // The leader is drawn before the icon, so the icon covers its start.
    if (zoom >= look.TextZoom) {
        pen.SetPen(0, Grey);
        painter.drawLine(QPoint(px, py), QPoint(px, py) + place.leader);
    }
    // A kind without a picture in the list gets no icon, but its label is still drawn.
    if (event.Kind >= 0 && event.Kind < icons_.size()) {
        const QImage &icon = icons_.at(event.Kind);
        painter.drawImage(px - icon.width() / 2, py - icon.height() / 2, icon);
    }
    if (zoom >= look.TextZoom) {
        brush.SetColor(Silver);
        painter.fillRect(box, ToQColor(Silver));
        canvas.SetBackgroundColor(Silver);
        // One pixel in on each side. The longest line may be two pixels wider than this, which
        // does no harm as DrawText does not clip. LastLabelRect takes this inner box, not the
        // filled one.
        const QRect inner = box.adjusted(1, 1, -1, -1);
        canvas.SetTextColor(Black);
        canvas.DrawText(inner, Qt::AlignLeft | Qt::AlignTop, lines.join(u'\n'));
        LastLabelRect = inner;
    }
}
