/*
 * Pure calculations for the map view, printing and the charts page; they share no state.
 */
#include "workstation/core/MapActionGeometry.h"

#include <algorithm>
#include <cmath>

TGroupView GroupView(const std::vector<TGroupPosition> &positions) {
    // The limits start outside the valid degrees, so the first usable position replaces them; if
    // none does, the test below returns the whole map.
    float minLon = 181, minLat = 181, maxLon = -181, maxLat = -181;
    for (const TGroupPosition &p : positions) {
        // The point 0, 0 stands for an object without a position.
        if (p.X == 0 && p.Y == 0)
            continue;
        minLon = std::min(minLon, p.X);
        maxLon = std::max(maxLon, p.X);
        minLat = std::min(minLat, p.Y);
        maxLat = std::max(maxLat, p.Y);
    }
    if (minLon >= 180 || maxLon <= -180 || minLat >= 89 || maxLat <= -89)
        return {};
    const float halfWidth = (maxLon - minLon) * 0.5f, halfHeight = (maxLat - minLat) * 0.5f;
    const float size = halfWidth >= halfHeight ? halfWidth : halfHeight;
    TGroupView view;
    view.Lat = minLat + halfHeight;
    view.Lon = minLon + halfWidth;
    // Longitudes 30 to 32 and latitudes 50 to 51 give an area of side 2 around 31, 50.5.
    if (size != 0) {
        view.Kind = TGroupView::Area;
        view.Size = size * 2;
    } else {
        view.Kind = TGroupView::Centre;
    }
    return view;
}

QRect PrintedRect(QSize bitmap, QSize page, int dpiX, int dpiY) {
    // Whole-number division: 300 dpi gives 4 dots a pixel.
    const int scaleX = dpiX / 70, scaleY = dpiY / 70;
    const int width = bitmap.width() * scaleX, height = bitmap.height() * scaleY;
    const int left = int(std::floor((page.width() - width) * 0.5));
    const int top = int(std::floor((page.height() - height) * 0.5));
    return QRect(left, top, width, height);
}

int ChartRowHeight(int panelHeight, int infoBoxHeight, int visibleCharts) {
    if (visibleCharts <= 0)
        return 0;
    // Rounds to the nearest pixel: 600 over 7 charts gives 86.
    return int(double(panelHeight - infoBoxHeight) / visibleCharts + 0.5);
}
