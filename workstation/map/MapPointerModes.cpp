// The map's pointer modes, its mouse presses, the Escape key and the tile
// download statistics.

#include "workstation/map/MapWindow2.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/Projector.h"
#include "workstation/map/CursorTable.h"

#include <QKeyEvent>

#include <cmath>

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
// Presses of other buttons than the left are kept moved by this much.
constexpr int OtherButtonShift = 16;

} // namespace

// The mode is stored even when no map is in use. Mode 0 returns to panning and drops the ruler
// points; the other modes keep them.
void TIMapShowForm::SetMapMode(int mode) {
    MapMode = mode;
    if (mode == 0) {
        RulerPoints.clear();
        if (MapInUse()) {
            MapWindow->SetCursorMode(TMapWinMap::cmPan);
            SetMapCursor(CursorTable::MoveCursor);
            MapPopupMenu = PopupMenu1;
            // Panning needs no handler for mouse moves, so one set for another mode is taken off
            // here.
            MapWindow->OnMouseMove = nullptr;
        }
        RedrawMap();
        return;
    }
    if (!MapInUse())
        return;
    MapWindow->Redraw();
    switch (mode) {
    case 1:
    case 5:
        // Modes 1 and 5 share the control's measuring tool and differ only in its type, 0 or 1.
        // The popup menu is off until mode 0 brings it back.
        MapWindow->Measuring().SetMeasuringType(mode == 1 ? 0 : 1);
        SetMapCursor(CursorTable::RuleCursor);
        MapWindow->SetCursorMode(TMapWinMap::cmMeasure);
        MapPopupMenu = nullptr;
        break;
    case 2:
    case 3:
    case 4:
        // These modes change the cursor's picture only; the control's cursor mode and the popup
        // menu stay as they were.
        SetMapCursor(CursorTable::AddPointCursor);
        break;
    default:
        break;
    }
}

void TIMapShowForm::SetMapCursor(int slot) {
    if (!MapWindow)
        return;
    MapWindow->SetMapCursor(TMapWinMap::crsrUserDefined);
    // A negative slot stands for the plain arrow and never reaches the cursor table.
    MapWindow->SetUDCursorHandle(slot < 0 ? QCursor(Qt::ArrowCursor) : CursorTable::Get(slot));
}

void TIMapShowForm::CancelLastPoint() {
    // Points can be taken back in modes 1, 3 and 4 only. Mode 4 also tells the zones' listener,
    // after the point has gone.
    if ((MapMode != 1 && MapMode != 3 && MapMode != 4) || RulerPoints.empty())
        return;
    RulerPoints.pop_back();
    RedrawMap();
    if (MapMode == 4 && OnZonesChanged)
        OnZonesChanged(nullptr);
}

void TIMapShowForm::MapWindowMouseDown(int button, int, int x, int y) {
    if (button == 1) {
        if (MapWindow)
            MapWindow->setFocus(Qt::MouseFocusReason);
        PressX = x;
        PressY = y;
        return;
    }
    // A right press at (100, 50) is stored as (116, 66). ClickedPointLatLon takes the 16 off
    // again, so it gives the pressed point for these buttons, but not for a left press.
    PressX = x + OtherButtonShift;
    PressY = y + OtherButtonShift;
}

bool TIMapShowForm::ClickedPointLatLon(double &lon, double &lat) const {
    double x, y, z = 0;
    // Inverse replaces x and y by radians, and only a finite result counts. On failure lon and lat
    // are left untouched.
    if (!MapInUse() || !Projector ||
        !MapWindow->PixelToProj(int(PressX - OtherButtonShift), int(PressY - OtherButtonShift), x, y) ||
        Projector->Inverse(x, y, z) != 0 || !std::isfinite(x) || !std::isfinite(y))
        return false;
    lon = x * DegreesPerRadian;
    lat = y * DegreesPerRadian;
    return true;
}

void TIMapShowForm::ShowDownloadStatistics() {
    const qint64 files = MapWindow ? MapWindow->Tiles().DownloadedTiles() : 0;
    const qint64 bytes = MapWindow ? MapWindow->Tiles().DownloadedBytes() : 0;
    const QChar separator = SystemDecimalSeparator();
    // 1048576 is 1024 times 1024, so 5242880 bytes are shown as 5 with three decimals. Without a
    // map control both figures are 0.
    Messenger->ShowMessage(tr("Uploaded for a session, file: ") + FormatFloat(QStringLiteral("0"), double(files), separator) +
                           u'\n' + tr("Uploaded for a session, MB: ") +
                           FormatFloat(QStringLiteral("0.000"), double(bytes) / 1048576, separator));
}

void TIMapShowForm::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape does both at once: it leaves the full screen and takes back the last point.
        LeaveFullScreen();
        CancelLastPoint();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
