#pragma once

#include <QString>
#include <QtGlobal>

// How a vector layer's shapes are drawn. Colours are ARGB; the alpha of a
// colour is replaced by the matching transparency (0 clear .. 255 opaque).
struct TLayerDrawing {
    // Points: type 0 a standard symbol, 1 a character of pointFont.
    int pointType = 0;
    double pointSize = 5;
    int pointShape = 0; // 0 regular, 1 cross, 2 star, 3 circle, 4 arrow, 5 flag
    int pointCharacter = 42;
    double pointRotation = 0; // degrees
    QString pointFont;
    int lineStipple = 0; // 0 solid .. 4, five patterns
    double lineWidth = 1; // pixels
    double lineTransparency = 255;
    quint32 lineColor = 0xFF000000;
    bool lineVisible = true;
    quint32 fillColor = 0xFF808080;
    double fillTransparency = 255;
    quint32 fillBgColor = 0xFFFFFFFF;
    bool fillVisible = true;
};

// The labels of a layer; generated from an expression of attribute names in
// brackets, e.g. "[ID]" or "[NAME] ([KIND])".
struct TLayerLabels {
    bool frameVisible = true;
    bool haloVisible = false;
    int haloSize = 1;
    QString fontName = QStringLiteral("Arial");
    int fontSize = 8;
    quint32 fontColor = 0; // 0x00BBGGRR, as the layer files keep it
    bool bold = false;
    bool italic = false;
};
