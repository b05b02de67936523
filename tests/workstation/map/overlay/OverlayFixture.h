/*
 * Ties geographic positions to pixels, so that tests can say where on the screen things lie. The
 * constructor makes and initialises the window before it sets the zoom and centre; At inverts that
 * view, so its positions fit only while the view stays unchanged. ObjectAt and PathOf write into
 * the window's own maps, and Draw runs the back buffer pass over that state.
 */
#pragma once

// A real map window at zoom 15 over central Moscow, 800 x 600, with helpers
// that put objects, paths and zones at exact pixels.

#include "tests/workstation/map/MapFixture.h"
#include "tests/workstation/map/RecordingPainter.h"

#include "workstation/core/Projector.h"

#include <QPainter>

class OverlayFixture : public MapFixture {
protected:
    static constexpr double CentreLat = 55.75;
    static constexpr double CentreLon = 37.62;

    OverlayFixture() {
        window = MakeWindow();
        InitMap(*window);
        Map().ZoomToTileLevel(15);
        Map().SetLatitude(CentreLat);
        Map().SetLongitude(CentreLon);
    }

    TMapWinMap &Map() { return *window->MapWindow; }

    // The degrees (lat, lon) whose pixel truncates to (px, py).
    std::pair<double, double> At(int px, int py) {
        double x, y, z = 0;
        // The half pixel aims at the middle: for (100, 200) the position is that of (100.5,
        // 200.5), so a small rounding, such as PointAt's cast to float, does not tip it into the
        // next pixel.
        EXPECT_TRUE(Map().PixelToProj(px + 0.5, py + 0.5, x, y));
        EXPECT_EQ(window->Projector->Inverse(x, y, z), 0);
        // Radians to degrees, and y first, since the pair is (lat, lon).
        return {y * 57.29577951308232, x * 57.29577951308232};
    }

    TSMovePoint &ObjectAt(quint64 id, int px, int py) {
        TSMovePoint &object = window->Objects[id];
        std::tie(object.Y, object.X) = At(px, py);
        object.Name = QStringLiteral("Truck %1").arg(id);
        object.MapText = object.Name;
        object.ShowOnMap = true;
        return object;
    }

    static TTrackPoint PointAt(std::pair<double, double> latLon, float speed, float course = 90, double time = 46000) {
        TTrackPoint point;
        point.O_Y = float(latLon.first);
        point.O_X = float(latLon.second);
        point.O_VEL = speed;
        point.O_CUR = course;
        point.REG_TIME = time;
        point.Flags = tpNavValid;
        return point;
    }

    TTrackContainer &PathOf(quint32 key, quint64 objectId) {
        auto &path = window->Tracks[key];
        // A new container replaces the one under this key, so a second call starts with an empty
        // path.
        path = std::make_shared<TTrackContainer>();
        path->ObjectId = objectId;
        path->LoadState = TTrackLoadState::Ready;
        return *path;
    }

    TInterestPoint EventAt(int px, int py, int kind, quint64 objectId) {
        TInterestPoint event;
        std::tie(event.Lat, event.Lon) = At(px, py);
        event.Kind = kind;
        event.ObjectId = objectId;
        event.StartTime = 46000.5;
        event.EndTime = 46000.55;
        event.Value = 42.5f;
        return event;
    }

    // One pass of the overlay into a recording painter.
    std::vector<TPrimitive> Draw() {
        TRecordingDevice device;
        {
            // The painter must end before the log is read, hence the inner scope.
            QPainter painter(&device);
            window->MapWindowDrawBackBuffer(painter);
        }
        return device.Log();
    }

    std::unique_ptr<TIMapShowForm> window;
};
