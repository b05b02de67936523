/*
 * Lets a test paint with an ordinary QPainter on a TRecordingDevice and then read back the list of
 * what was drawn. The painter gets its engine from the device, reports state changes through
 * updateState and sends shapes to the draw methods, which add entries to the log. Each entry
 * carries a copy of the state at that moment, so later pen or brush changes do not alter it.
 */
#pragma once

// A paint device whose engine logs every primitive with the pen, brush and
// background in force, so overlay tests read what was drawn, not pixels.

#include <QBrush>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

struct TPrimitive {
    enum Kind { Lines, Polyline, Polygon, Ellipse, Path, Rects, Text, Image };
    Kind kind;
    QPolygonF points;       // lines: pairs; polylines and polygons: the corners
    QRectF rect;            // ellipses, rects, images: the box; paths: their bounds
    QString text;
    QPen pen;
    QBrush brush;
    Qt::BGMode background = Qt::TransparentMode;
    QColor backgroundColor;
    QSize imageSize;

    QColor PenColor() const { return pen.color(); }
    int PenWidth() const { return pen.width(); }
};

class TRecordingEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating what an engine lacks, which would log
    // replacement shapes instead of the calls made.
    TRecordingEngine() : QPaintEngine(AllFeatures) {}

    std::vector<TPrimitive> log;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    // Qt passes only what has changed, marked by dirty flags, so the engine keeps the last value
    // of each part for the primitives that follow.
    void updateState(const QPaintEngineState &state) override {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyBackgroundMode)
            m_mode = state.backgroundMode();
        if (state.state() & DirtyBackground)
            m_background = state.backgroundBrush().color();
    }
    // One call makes one entry with two points per line. The base class turns integer lines into
    // these, so both kinds arrive here.
    void drawLines(const QLineF *lines, int count) override {
        QPolygonF points;
        for (int i = 0; i < count; ++i)
            points << lines[i].p1() << lines[i].p2();
        Add(TPrimitive::Lines).points = points;
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override {
        // Only the polyline mode is open; the other modes differ in how they fill and are all
        // logged as polygons.
        Add(mode == PolylineMode ? TPrimitive::Polyline : TPrimitive::Polygon).points =
            QPolygonF(QList<QPointF>(points, points + count));
    }
    void drawEllipse(const QRectF &rect) override { Add(TPrimitive::Ellipse).rect = rect; }
    void drawPath(const QPainterPath &path) override { Add(TPrimitive::Path).rect = path.boundingRect(); }
    // Unlike lines, each rectangle gets an entry of its own, even when several come in one call.
    void drawRects(const QRectF *rects, int count) override {
        for (int i = 0; i < count; ++i)
            Add(TPrimitive::Rects).rect = rects[i];
    }
    void drawTextItem(const QPointF &point, const QTextItem &item) override {
        TPrimitive &text = Add(TPrimitive::Text);
        text.text = item.text();
        // The point is where the text's baseline starts. The size stays empty, as the text is not
        // measured.
        text.rect = QRectF(point, QSizeF());
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &) override {
        Add(TPrimitive::Image).rect = rect;
        // This is the size of the whole pixmap, while rect is the area it is drawn into, so
        // scaling shows as a difference between them.
        log.back().imageSize = pixmap.size();
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override {
        Add(TPrimitive::Image).rect = rect;
        log.back().imageSize = image.size();
    }

private:
    // The returned reference points into the vector and is valid only until the next entry is
    // added, so callers fill it in at once. The initialiser follows the order of TPrimitive's
    // fields and must change with them.
    TPrimitive &Add(TPrimitive::Kind kind) {
        log.push_back(TPrimitive{kind, {}, {}, {}, m_pen, m_brush, m_mode, m_background, {}});
        return log.back();
    }

    QPen m_pen;
    QBrush m_brush;
    Qt::BGMode m_mode = Qt::TransparentMode;
    QColor m_background;
};

class TRecordingDevice : public QPaintDevice {
public:
    explicit TRecordingDevice(QSize size = QSize(800, 600)) : m_size(size) {}
    ~TRecordingDevice() override = default;

    // Qt declares this method const but wants an engine that can be written to, hence the mutable
    // member.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    // The list can be changed by the caller, so a test may clear it between two drawings.
    std::vector<TPrimitive> &Log() { return m_engine.log; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // 254 / 960 is 25.4 mm per inch over 96 dots, in whole numbers: 800 pixels give 211 mm, in
        // line with the 96 dpi reported below.
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // The same ratio of 1 in Qt's fixed-point form; the two answers must agree.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize m_size;
    mutable TRecordingEngine m_engine;
};
