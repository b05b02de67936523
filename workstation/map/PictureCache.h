#pragma once

#include "workstation/map/ObjectLayer.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>

class QPainter;

// Pictures of overlay shapes by what they show. A shape is drawn once into
// a transparent image and then copied wherever it goes: on a painter that
// draws pixel-exact (DrawsPixelExact) the copy gives the pixels of drawing
// it there. Pictures a pass did not use go when the pass ends.
class TPictureCache {
public:
    // Draws the shape with its anchor at `at`.
    using TDraw = std::function<void(QPainter &painter, QPoint at)>;

    // The shape whose pixels lie in `reach` about its anchor, copied with
    // the anchor at `at` onto `painter`, or into `layer` when one is given
    // (then `painter` is the layer's); the key names what the shape shows.
    // A shape the device's edge cuts is drawn cut there (Qt cuts shapes in
    // its own way), its picture named by the cut as well and made when the
    // next pass asks for it again. False, nothing drawn, for a cut shape
    // without its picture and on a transformed painter.
    bool Draw(QPainter &painter, const QByteArray &key, QPoint at, const QRect &reach, const TDraw &draw,
              TObjectLayer *layer = nullptr);
    void EndPass();

private:
    struct TPicture {
        QImage Image;
        TPictureRuns Runs;
        QPoint Anchor; // in the image
        quint64 Pass = 0;
    };

    QHash<QByteArray, TPicture> pictures_;
    QHash<QByteArray, quint64> cutsSeen_; // cut pictures asked for, by the pass that asked
    quint64 pass_ = 1;
    int dpiX_ = 0, dpiY_ = 0;
};

// Builds a picture's key from whole numbers and texts.
class TPictureKey {
public:
    explicit TPictureKey(char kind) {
        bytes_.reserve(96); // most keys fit: no growing on the way
        bytes_.append(kind);
    }
    TPictureKey &operator<<(int value) {
        bytes_.append(reinterpret_cast<const char *>(&value), sizeof value);
        return *this;
    }
    TPictureKey &operator<<(QPoint point) { return *this << point.x() << point.y(); }
    TPictureKey &operator<<(const QString &text) {
        *this << int(text.size());
        bytes_.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
        return *this;
    }
    const QByteArray &Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};
