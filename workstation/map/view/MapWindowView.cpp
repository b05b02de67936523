/*
 * Moves and reads the view of the map control and turns it into pictures. Points and boxes given
 * in degrees are converted to metres through pixels_ and handed to the control as extents.
 * ZoomToBox judges a box, fits it through ShowArea and leaves redrawing or falling back to
 * view-all to the caller. In most operations InUse() is the only guard before control_ is used, so
 * it may be true only while a control exists.
 */
#include "workstation/map/view/MapWindowView.h"

#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/view/MapPixels.h"

#include <QFileDialog>
#include <QImage>
#include <QSaveFile>

#include <algorithm>

namespace {

// The start values of a box no point has widened yet: the minimum lies above and the maximum below
// any real degree, so the first point replaces both.
constexpr float EmptyBoxMin = 10000;
constexpr float EmptyBoxMax = -10000;

} // namespace

TMapWindowView::TMapWindowView(const TMapPixels &pixels, TMapWinMap *const &control, TMessenger *const &messenger)
    : pixels_(pixels), control_(control), messenger_(messenger) {}

void TMapWindowView::ViewSelected(double lat, double lon) {
    double x, y;
    if (!pixels_.InUse() || !pixels_.DegreesToMetres(lat, lon, x, y))
        return;
    // Half the present size on each side of the point keeps the scale while the centre moves.
    const TExtents view = control_->Extents();
    const double halfWidth = view.Width() / 2, halfHeight = view.Height() / 2;
    TExtents box;
    box.SetBounds(x - halfWidth, y - halfHeight, 0, x + halfWidth, y + halfHeight, 0);
    control_->SetExtents(box);
}

// The box reaches 0.7 of the size each way: size 2 around longitude 179.5 starts at 178.1 and
// would end at 180.9, but is held at 180. The point is then no longer in the middle.
bool TMapWindowView::ShowArea(double size, double lat, double lon) {
    if (!pixels_.InUse())
        return false;
    // The box is held to the one copy of the world the map shows: past 180°
    // a longitude would wrap to the other edge and turn the box inside out.
    const double a = 0.7 * size, maxLat = TMercatorProjection::MaxLatitude;
    const auto clampLat = [maxLat](double value) { return std::clamp(value, -maxLat, maxLat); };
    const auto clampLon = [](double value) { return std::clamp(value, -180.0, 180.0); };
    double x0, y0, x1, y1;
    if (!pixels_.DegreesToMetres(clampLat(lat - a), clampLon(lon - a), x0, y0) ||
        !pixels_.DegreesToMetres(clampLat(lat + a), clampLon(lon + a), x1, y1))
        return false;
    TExtents box;
    box.SetBounds(x0, y0, 0, x1, y1, 0);
    // Past the tiles' deepest level they are only blown up: a parked car's
    // path, a few metres across, is shown at that level.
    return control_->SetExtents(box, control_->Tiles().MaxZoom());
}

TMapWindowView::TBoxAnswer TMapWindowView::ZoomToBox(bool redrawOnly, float maxLat, float minLat, float maxLon,
                                                     float minLon) {
    // A box without width or height is not fitted, so a single point gives None. These tests come
    // before redrawOnly, which therefore asks for no redraw on such a box.
    if (!pixels_.InUse() || maxLon == minLon || maxLat == minLat || minLon == EmptyBoxMin)
        return TBoxAnswer::None;
    if (redrawOnly)
        return TBoxAnswer::Redraw;
    if (maxLon == EmptyBoxMax || minLat == EmptyBoxMin || maxLat == EmptyBoxMax)
        return TBoxAnswer::ViewAll;
    // For latitudes 50 to 52 and longitudes 30 to 34 the halves are 1 and 2, the larger wins, and
    // ShowArea gets size 4 around 51, 32. It reaches 2.8 degrees each way where 2 are needed,
    // which leaves a margin.
    const float halfLon = (maxLon - minLon) / 2, halfLat = (maxLat - minLat) / 2;
    float size = halfLon >= halfLat ? halfLon : halfLat;
    if (size == 0)
        size = 0.1f;
    return ShowArea(2 * size, minLat + halfLat, minLon + halfLon) ? TBoxAnswer::Redraw : TBoxAnswer::ViewAll;
}

bool TMapWindowView::IsPointInView(double lat, double lon) const {
    if (!pixels_.InUse())
        return false;
    const TGeoExtents view = control_->GeographicExtents();
    // Points exactly on the edge count as in view.
    return view.xMin <= lon && lon <= view.xMax && view.yMin <= lat && lat <= view.yMax;
}

void TMapWindowView::ZoomBy(int delta) {
    // Steps stop at the ends: from level 19 a delta of 3 gives 20.
    if (pixels_.InUse())
        control_->ZoomToTileLevel(std::clamp(control_->CurrentZoom() + delta, 1, 20));
}

void TMapWindowView::PaintMapTo(QImage &bitmap) {
    if (pixels_.InUse())
        bitmap = control_->PaintFrame();
}

bool TMapWindowView::SaveMapPicture(const QString &fileName) {
    if (!pixels_.InUse())
        return false;
    // QSaveFile replaces the target only in commit(), which is reached only after the whole
    // picture was written. A failure before that leaves an existing file as it was.
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && control_->PaintFrame().save(&file, "BMP") && file.commit();
}

void TMapWindowView::SaveMapPictureAs(QWidget *parent) {
    QFileDialog dialog(parent, tr("Save map as"), QString(), tr("Raster images (*.bmp)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("BMP"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().first();
    // The message also appears when the map is not in use, since SaveMapPicture returns false for
    // that too.
    if (!SaveMapPicture(fileName))
        messenger_->ShowError(tr("The map could not be saved to \"%1\".").arg(fileName));
}

TExtents TMapWindowView::GetViewExtents() const { return control_ ? control_->Extents() : TExtents{}; }

// Unlike the operations in degrees, this needs only a control: the extents are already in the
// map's own units.
void TMapWindowView::SetViewExtents(double xMin, double yMin, double xMax, double yMax) {
    if (!control_)
        return;
    TExtents box;
    box.SetBounds(xMin, yMin, 0, xMax, yMax, 0);
    control_->SetExtents(box);
}
