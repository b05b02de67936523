#pragma once

#include "platform/mapcontrol/MapView.h"

#include <QCoreApplication>

class QImage;
class QWidget;
class TMapPixels;
class TMapWinMap;
class TMessenger;

// The view operations on the window's map control: centring, fitting a box,
// zooming by steps, the extents, and the map as an image or BMP file. Each
// does nothing unless the map is in use.
class TMapWindowView {
    Q_DECLARE_TR_FUNCTIONS(TMapWindowView)

public:
    TMapWindowView(const TMapPixels &pixels, TMapWinMap *const &control, TMessenger *const &messenger);

    // Centres the view on the point at the present scale.
    void ViewSelected(double lat, double lon);
    // A box of about `size` degrees around the point, at no deeper level than
    // the tiles have; false when it is not shown.
    bool ShowArea(double size, double lat, double lon);
    // What ZoomToBox asks of the window after fitting.
    enum class TBoxAnswer { None, Redraw, ViewAll };
    TBoxAnswer ZoomToBox(bool redrawOnly, float maxLat, float minLat, float maxLon, float minLon);
    bool IsPointInView(double lat, double lon) const;
    void ZoomBy(int delta);
    void PaintMapTo(QImage &bitmap);
    // False when the map is not in use or the file cannot be written.
    bool SaveMapPicture(const QString &fileName);
    // Asks for a file and saves the map there; a failure is told.
    void SaveMapPictureAs(QWidget *parent);
    TExtents GetViewExtents() const; // all 0 without a control
    void SetViewExtents(double xMin, double yMin, double xMax, double yMax);

private:
    const TMapPixels &pixels_;
    TMapWinMap *const &control_;
    TMessenger *const &messenger_;
};
