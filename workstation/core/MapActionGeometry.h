#pragma once

#include <QRect>
#include <QSize>
#include <vector>

// How the map shows a group of objects.
struct TGroupView {
    enum TKind { All, Centre, Area } Kind = All;
    float Size = 0; // the area's side in degrees
    float Lat = 0;
    float Lon = 0;
};

// The fit of a group's positions (longitude, latitude), in single precision
// as the map has always computed it: no usable position shows the whole map,
// one point centres on it, more show the area around them.
struct TGroupPosition {
    float X = 0; // longitude
    float Y = 0; // latitude
};
TGroupView GroupView(const std::vector<TGroupPosition> &positions);

// Where a bitmap lands on the page: each pixel becomes a square of dots,
// resolution / 70 dots a side, centred on the page. Empty below 70 dpi.
QRect PrintedRect(QSize bitmap, QSize page, int dpiX, int dpiY);

// The rows of the charts page: the visible charts share the panel's height
// above the information box.
int ChartRowHeight(int panelHeight, int infoBoxHeight, int visibleCharts);
