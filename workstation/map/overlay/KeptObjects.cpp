/*
 * Compares what each live object shows with what was taken from it before, so that only the
 * differing part is worked out again. Place goes before MarksOf, which reads the ScreenX and
 * ScreenY that Place writes. LabelChanged, MarksOf and TailChanged raise Look when what they
 * compare shows differently. TKeptObjects stamps each entry with the pass that asked for it, and
 * EndPass closes the pass.
 */
#include "workstation/map/overlay/KeptObjects.h"

#include "workstation/map/overlay/IMapPixels.h"
#include "workstation/map/overlay/PassKept.h"

#include <bit>

bool TKeptObject::Place(TSMovePoint &object, const IMapPixels &pixels) {
    // Bits are compared, not values: a NaN never equals itself and would otherwise be projected
    // again on each call.
    const quint64 lat = std::bit_cast<quint64>(object.Y), lon = std::bit_cast<quint64>(object.X);
    if (!Placed || lat != LatBits || lon != LonBits) {
        Placed = true;
        LatBits = lat;
        LonBits = lon;
        Projects = pixels.DegreesToMetres(object.Y, object.X, MetresX, MetresY);
    }
    double x, y;
    if (!Projects || !pixels.MetresToPixel(MetresX, MetresY, x, y))
        return false;
    object.ScreenX = int(x);
    object.ScreenY = int(y);
    return true;
}

bool TKeptObject::LabelChanged(const TSMovePoint &object, int dpiX, int dpiY) {
    if (dpiX == DpiX && dpiY == DpiY && Background == object.LabelColor && Ink == object.LabelTextColor &&
        Text == object.MapText)
        return false;
    DpiX = dpiX;
    DpiY = dpiY;
    Background = object.LabelColor;
    Ink = object.LabelTextColor;
    Text = object.MapText;
    Label = {};
    ++Look;
    return true;
}

const TMarks &TKeptObject::MarksOf(const TSMovePoint &object, bool vectors) {
    const QPoint at(object.ScreenX, object.ScreenY);
    const quint32 speed = std::bit_cast<quint32>(object.Speed), course = std::bit_cast<quint32>(object.Course);
    if (MarksMade && at == MarksAt && speed == SpeedBits && course == CourseBits && IconType == object.IconType &&
        MinVel == object.MinVel && MaxVel == object.MaxVel && Vectors == vectors)
        return Marks;
    if (!MarksMade || course != CourseBits)
        Turns = TMarkTurns::Of(object.Course);
    const bool made = MarksMade;
    MarksMade = true;
    MarksAt = at;
    SpeedBits = speed;
    CourseBits = course;
    IconType = object.IconType;
    MinVel = object.MinVel;
    MaxVel = object.MaxVel;
    Vectors = vectors;
    const TMarks marks = TMarks::Of(object, vectors, Turns);
    if (!made || marks != Marks)
        ++Look;
    // An empty key means no picture was named yet, so the first marks get their key even if they
    // equal the default ones.
    if (!MarksPicture.Key.isEmpty() && marks == Marks)
        return Marks; // the same shapes at another pixel: the picture stays
    Marks = marks;
    TPictureKey key('M');
    key << marks;
    MarksPicture.SetKey(key.Bytes());
    return Marks;
}

bool TKeptObject::TailChanged(const std::vector<QPoint> &points, QPoint at) {
    bool same = points.size() == TailMoves.size();
    // Moves are taken from the object's pixel: with the object at (100, 50), a point at (97, 52)
    // is (-3, 2), and stays so when a pan shifts both alike.
    for (size_t i = 0; same && i < points.size(); ++i)
        same = points[i] - at == TailMoves[i];
    if (same)
        return false;
    TailMoves.clear();
    TailReach = QRect(0, 0, 1, 1);
    for (QPoint point : points) {
        TailMoves.push_back(point - at);
        TailReach |= QRect(point - at, QSize(1, 1));
    }
    ++Look;
    return true;
}

TKeptObject &TKeptObjects::For(quint64 id) {
    TKeptObject &kept = kept_[id];
    // Only the first request in a pass counts, so asked_ is the number of distinct objects. A new
    // entry has Pass 0 while pass_ starts at 1, so it is counted too.
    if (kept.Pass != pass_) {
        kept.Pass = pass_;
        ++asked_;
    }
    return kept;
}

void TKeptObjects::EndPass() {
    DropUnasked(kept_, asked_, pass_);
    ++pass_;
    asked_ = 0;
}
