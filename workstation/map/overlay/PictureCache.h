#pragma once

#include "workstation/map/overlay/ObjectLayer.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>

class QPainter;
struct TKeptPicture;

// Pictures of overlay shapes by what they show. A shape is drawn once into
// a transparent image and then copied wherever it goes: on a painter that
// draws pixel-exact (DrawsPixelExact) the copy gives the pixels of drawing
// it there. Pictures that two passes in a row did not use go when the
// second ends.
class TPictureCache {
public:
    // Draws the shape with its anchor at `at`.
    using TDraw = std::function<void(QPainter &painter, QPoint at)>;

    // The shape whose pixels lie in `reach` about its anchor, copied with
    // the anchor at `at` onto `painter`, or into `layer` when one is given
    // (then `painter` is the layer's); the key names what the shape shows.
    // A shape the device's edge cuts is drawn cut there (Qt cuts shapes in
    // its own way), its picture named by the cut as well and made when one
    // of the next two passes asks for it again. False, nothing drawn, for a
    // cut shape without its picture and on a transformed painter.
    bool Draw(QPainter &painter, const QByteArray &key, QPoint at, const QRect &reach, const TDraw &draw,
              TObjectLayer *layer = nullptr);
    // As above by kept.Key; a whole shape's picture is remembered in `kept`,
    // so while the key stays the next pass copies it without a look-up.
    bool Draw(QPainter &painter, TKeptPicture &kept, QPoint at, const QRect &reach, const TDraw &draw,
              TObjectLayer *layer = nullptr);
    // A kept picture this pass did not copy stays for the next all the same.
    void Keep(const TKeptPicture &kept);
    void EndPass();

    struct TPicture {
        QImage Image;
        QSize Size; // the image's
        TPictureRuns Runs;
        QPoint Anchor; // in the image
        quint64 Pass = 0;
        bool Held = true; // still in the cache
    };

private:
    // The picture to copy, null for none.
    // `shown` false: the caller draws the shape itself.
    TPicture *Find(QPainter &painter, const QByteArray &key, QPoint at, const QRect &reach, bool whole,
                   const TDraw &draw, bool &shown, std::shared_ptr<TPicture> &found);
    void Copy(QPainter &painter, TPicture &picture, QPoint at, TObjectLayer *layer);

    // Marks the picture as used by this pass.
    void Use(TPicture &picture);

    QHash<QByteArray, std::shared_ptr<TPicture>> pictures_;
    QHash<QByteArray, quint64> cutsSeen_; // cut pictures asked for, by the pass that asked
    quint64 pass_ = 1;
    qsizetype used_ = 0; // pictures this pass used
    int dpiX_ = 0, dpiY_ = 0;
    quint64 epoch_ = 1; // grows when every picture goes
};

// A shape's key and, once drawn whole, its picture in the cache of that epoch.
struct TKeptPicture {
    QByteArray Key;
    std::shared_ptr<TPictureCache::TPicture> Picture;
    quint64 Epoch = 0;

    void SetKey(const QByteArray &key) {
        Key = key;
        Picture.reset();
    }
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
