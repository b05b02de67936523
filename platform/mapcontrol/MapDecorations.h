#pragma once

#include <QPoint>
#include <QRect>

class QPainter;

// The zoom bar in the top left corner: a "+" button, a track with one step
// per tile level (the thumb at the current level) and a "-" button.
class TZoomBar {
public:
    QRect Rect() const;
    // The level a click asks for: one up or down on the buttons, the step's
    // level on the track; -1 when the point misses the bar.
    int LevelAt(QPoint point, int currentLevel) const;
    // `showLevel` writes the level's number beside the thumb.
    void Paint(QPainter &painter, int level, bool showLevel) const;

private:
    QRect PlusButton() const;
    QRect MinusButton() const;
    QRect Track() const;
    int StepY(int level) const;
};

// The metric scale bar in the bottom left corner: a bar of a round length
// (1, 2 or 5 times a power of ten metres) no longer than MaxPixels, measured
// at the view's centre, where Mercator's scale is true for the centre's latitude.
class TScaleBar {
public:
    static constexpr int MaxPixels = 120;

    struct Length {
        int pixels;
        double metres;
    };
    // Ground metres of one pixel at the projected northing y for a view of the
    // given metres per pixel.
    static double GroundMetresPerPixel(double metresPerPixel, double y);
    static Length Choose(double groundMetresPerPixel);

    void Paint(QPainter &painter, const QRect &widget, double groundMetresPerPixel) const;
};

// The rubber box of the zoom-in mode. Style 0: a grey dotted line; any other:
// a blue line over a light blue veil.
void PaintZoomBox(QPainter &painter, const QRect &box, int style);
