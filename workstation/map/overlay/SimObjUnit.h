#pragma once

#include <QPolygon>
#include <QWidget>

// The playback marker on the map control: a red arrow turned to the course,
// 33 x 33 pixels centred on its point; hidden until shown.
class TSimObject : public QWidget {
    Q_OBJECT

public:
    explicit TSimObject(QWidget *map);

    // Centres the marker on the map pixel (x, y), pointing along the course
    // (degrees, 0 up, 90 right).
    void MoveTo(int x, int y, float course);
    float Course() const { return m_course; }
    // The arrow's corners in the marker's own pixels, turned to the course.
    static QPolygon ArrowPoints(float course);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void DrawArrow(QPainter &painter) const;

    float m_course = 0;
};
