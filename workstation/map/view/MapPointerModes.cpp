/*
 * Switches the map between moving, measuring and point adding by setting the control's cursor
 * mode, cursor and popup, and keeps the last mouse press for later conversion to degrees. The
 * state belongs to the window and is reached through references, so a change made here is seen
 * there at once. SetMapMode stores the mode first, and CancelLastPoint later decides by it.
 */
#include "workstation/map/view/MapPointerModes.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/view/CursorTable.h"
#include "workstation/map/view/MapPixels.h"

namespace {

// Presses of other buttons than the left are kept moved by this much.
constexpr int OtherButtonShift = 16;

} // namespace

TMapPointerModes::TMapPointerModes(const TMapPixels &pixels, TMapWinMap *const &control, TMessenger *const &messenger,
                                   const TPointerState &state, std::function<void()> redraw,
                                   const std::function<void(QObject *sender)> &zonesChanged)
    : pixels_(pixels), control_(control), messenger_(messenger), state_(state), redraw_(std::move(redraw)),
      zonesChanged_(zonesChanged) {}

void TMapPointerModes::SetMapMode(int mode) {
    state_.Mode = mode;
    if (mode == 0) {
        // The points go and the redraw runs even when the map is not in use; only the control's
        // own settings depend on it.
        state_.Ruler.clear();
        if (pixels_.InUse()) {
            control_->SetCursorMode(TMapWinMap::cmPan);
            SetMapCursor(CursorTable::MoveCursor);
            state_.Popup = state_.DefaultPopup;
            control_->OnMouseMove = nullptr;
        }
        redraw_();
        return;
    }
    if (!pixels_.InUse())
        return;
    control_->Redraw();
    switch (mode) {
    case 1:
    case 5:
        // Mode 1 selects measuring type 0 and mode 5 type 1; the rest of the setup is shared.
        control_->Measuring().SetMeasuringType(mode == 1 ? 0 : 1);
        SetMapCursor(CursorTable::RuleCursor);
        control_->SetCursorMode(TMapWinMap::cmMeasure);
        state_.Popup = nullptr;
        break;
    case 2:
    case 3:
    case 4:
        SetMapCursor(CursorTable::AddPointCursor);
        break;
    default:
        break;
    }
}

void TMapPointerModes::SetMapCursor(int slot) {
    if (!control_)
        return;
    control_->SetMapCursor(TMapWinMap::crsrUserDefined);
    control_->SetUDCursorHandle(slot < 0 ? QCursor(Qt::ArrowCursor) : CursorTable::Get(slot));
}

// Modes 1, 3 and 4 give up their last point; only mode 4 reports the change, with no sender and
// after the redraw.
void TMapPointerModes::CancelLastPoint() {
    if ((state_.Mode != 1 && state_.Mode != 3 && state_.Mode != 4) || state_.Ruler.empty())
        return;
    state_.Ruler.pop_back();
    redraw_();
    if (state_.Mode == 4 && zonesChanged_)
        zonesChanged_(nullptr);
}

void TMapPointerModes::MouseDown(int button, int x, int y) {
    if (button == 1) {
        if (control_)
            control_->setFocus(Qt::MouseFocusReason);
        state_.PressX = x;
        state_.PressY = y;
        return;
    }
    state_.PressX = x + OtherButtonShift;
    state_.PressY = y + OtherButtonShift;
}

// Takes off the shift that MouseDown added: another button pressed at x 100 is stored as 116 and
// converted from 100 again.
bool TMapPointerModes::ClickedPointLatLon(double &lon, double &lat) const {
    return pixels_.InUse() && pixels_.PixelToLatLon(int(state_.PressX - OtherButtonShift),
                                                    int(state_.PressY - OtherButtonShift), lon, lat);
}

void TMapPointerModes::ShowDownloadStatistics() {
    const qint64 files = control_ ? control_->Tiles().DownloadedTiles() : 0;
    const qint64 bytes = control_ ? control_->Tiles().DownloadedBytes() : 0;
    const QChar separator = SystemDecimalSeparator();
    // A megabyte is 1048576 bytes here, so 1572864 bytes show as 1.500, or 1,500 with a decimal
    // comma.
    messenger_->ShowMessage(tr("Uploaded for a session, file: ") + FormatFloat(QStringLiteral("0"), double(files), separator) +
                           u'\n' + tr("Uploaded for a session, MB: ") +
                           FormatFloat(QStringLiteral("0.000"), double(bytes) / 1048576, separator));
}
