#pragma once

#include "workstation/map/overlay/IMapPixels.h"

#include <memory>

class TMapWinMap;
class TProjector;

// The window's pixels over its map control and projector, read where the
// window keeps them, so a new control or projector is seen at once. The map
// is in use only in kind 2.
class TMapPixels final : public IMapPixels {
public:
    TMapPixels(TMapWinMap *const &control, const std::unique_ptr<TProjector> &projector, const int &kind);

    bool InUse() const { return kind_ == 2 && control_; }
    bool LatLonToPixel(double lat, double lon, double &x, double &y) const override;
    // Needs the projector only, not the control.
    bool DegreesToMetres(double lat, double lon, double &x, double &y) const override;
    TPathPixels::TView View() const override;
    TPixelGrid Grid() const override;
    bool MetresToPixel(double x, double y, double &px, double &py) const override;
    // The other way, with a control of any kind; outputs untouched on failure.
    bool PixelToLatLon(double x, double y, double &lon, double &lat) const;

private:
    TMapWinMap *const &control_;
    const std::unique_ptr<TProjector> &projector_;
    const int &kind_;
};
