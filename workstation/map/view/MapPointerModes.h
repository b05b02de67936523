#pragma once

#include "workstation/core/TrackRecords.h"

#include <QCoreApplication>

#include <functional>
#include <vector>

class QMenu;
class QObject;
class TMapPixels;
class TMapWinMap;
class TMessenger;

// The window's pointer state that the modes keep.
struct TPointerState {
    int &Mode; // 0 moving, 1 and 5 measuring, 2 to 4 adding points
    // The points of the point-adding modes.
    std::vector<TTrackPoint> &Ruler;
    double &PressX;
    double &PressY;
    QMenu *&Popup;              // the popup the control offers now
    QMenu *const &DefaultPopup; // the one it offers while moving
};

// The map's pointer modes, its mouse presses and the tile download
// statistics.
class TMapPointerModes {
    Q_DECLARE_TR_FUNCTIONS(TMapPointerModes)

public:
    // zonesChanged is told when a route point is taken back.
    TMapPointerModes(const TMapPixels &pixels, TMapWinMap *const &control, TMessenger *const &messenger,
                     const TPointerState &state, std::function<void()> redraw,
                     const std::function<void(QObject *sender)> &zonesChanged);

    void SetMapMode(int mode);
    void SetMapCursor(int slot);
    void CancelLastPoint();
    void MouseDown(int button, int x, int y);
    // The last press in degrees; false, outputs untouched, unless the map is
    // in use and the point converts.
    bool ClickedPointLatLon(double &lon, double &lat) const;
    void ShowDownloadStatistics();

private:
    const TMapPixels &pixels_;
    TMapWinMap *const &control_;
    TMessenger *const &messenger_;
    TPointerState state_;
    std::function<void()> redraw_;
    const std::function<void(QObject *)> &zonesChanged_;
};
