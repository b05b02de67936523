#include "workstation/map/overlay/PictureCache.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

bool TPictureCache::Draw(QPainter &painter, const QByteArray &key, QPoint at, const QRect &reach, const TDraw &draw,
                         TObjectLayer *layer) {
    TKeptPicture kept{key, nullptr, 0};
    return Draw(painter, kept, at, reach, draw, layer);
}

bool TPictureCache::Draw(QPainter &painter, TKeptPicture &kept, QPoint at, const QRect &reach, const TDraw &draw,
                         TObjectLayer *layer) {
    const QPaintDevice *device = painter.device();
    if (!device)
        return false;
    const QRect bounds(0, 0, device->width(), device->height());
    const bool whole = bounds.contains(painter.transform().mapRect(reach.translated(at)));
    if (whole && kept.Picture && kept.Picture->Held && kept.Epoch == epoch_ && device->logicalDpiX() == dpiX_ &&
        device->logicalDpiY() == dpiY_) {
        Use(*kept.Picture);
        Copy(painter, *kept.Picture, at, layer);
        return true;
    }
    bool shown = true;
    std::shared_ptr<TPicture> found;
    TPicture *picture = Find(painter, kept.Key, at, reach, whole, draw, shown, found);
    if (!picture)
        return shown;
    if (whole) {
        kept.Picture = std::move(found);
        kept.Epoch = epoch_;
    }
    Copy(painter, *picture, at, layer);
    return true;
}

TPictureCache::TPicture *TPictureCache::Find(QPainter &painter, const QByteArray &key, QPoint at, const QRect &reach,
                                             bool whole, const TDraw &draw, bool &shown,
                                             std::shared_ptr<TPicture> &found) {
    const QPaintDevice *device = painter.device();
    const QRect bounds(0, 0, device->width(), device->height());
    QRect part = reach; // of the picture, about the anchor
    QByteArray cutKey;
    if (!whole) {
        // Qt cuts a shape at the device's edge in its own way: the picture is
        // drawn cut where the device cuts it, and named by that cut too.
        shown = painter.transform().isIdentity();
        if (!shown)
            return nullptr;
        part = (reach.translated(at) & bounds).translated(-at);
        if (part.isEmpty())
            return nullptr;
        cutKey = key + (TPictureKey('/') << part.topLeft() << part.bottomRight()).Bytes();
    }
    const QByteArray &name = cutKey.isEmpty() ? key : cutKey;
    const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    if (dpiX != dpiX_ || dpiY != dpiY_) {
        // The texts' sizes follow the device's resolution.
        pictures_.clear();
        ++epoch_;
        dpiX_ = dpiX;
        dpiY_ = dpiY;
    }
    auto kept = pictures_.find(name);
    if (kept == pictures_.end() && !cutKey.isEmpty()) {
        // A cut moves with the view: its picture is made only when a pass asks for it again.
        auto seen = cutsSeen_.find(name);
        if (seen == cutsSeen_.end() || *seen == pass_) {
            cutsSeen_.insert(name, pass_);
            shown = false;
            return nullptr;
        }
    }
    if (kept == pictures_.end()) {
        auto picture = std::make_shared<TPicture>();
        picture->Image = QImage(part.size(), QImage::Format_ARGB32_Premultiplied);
        picture->Image.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
        picture->Image.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
        picture->Image.fill(Qt::transparent);
        picture->Anchor = -part.topLeft();
        {
            QPainter drawing(&picture->Image);
            drawing.setRenderHints(painter.renderHints());
            // The background mode changes how Qt draws some outlines.
            drawing.setBackgroundMode(painter.backgroundMode());
            drawing.setBackground(painter.background());
            draw(drawing, picture->Anchor);
        }
        picture->Size = picture->Image.size();
        picture->Runs = TPictureRuns::Of(picture->Image);
        kept = pictures_.insert(name, std::move(picture));
    }
    Use(**kept);
    found = *kept;
    return found.get();
}

void TPictureCache::Copy(QPainter &painter, TPicture &picture, QPoint at, TObjectLayer *layer) {
    const QPoint origin = at - picture.Anchor;
    if (!layer)
        painter.drawImage(origin, picture.Image);
    else if (!picture.Runs.Opaque || !layer->Write(picture.Runs, origin, picture.Size))
        layer->DrawImage(origin, picture.Image);
}

void TPictureCache::Keep(const TKeptPicture &kept) {
    if (kept.Picture && kept.Picture->Held && kept.Epoch == epoch_)
        Use(*kept.Picture);
}

void TPictureCache::Use(TPicture &picture) {
    if (picture.Pass != pass_) {
        picture.Pass = pass_;
        ++used_;
    }
}

void TPictureCache::EndPass() {
    // Pictures and cuts stay over one pass without them: a view panned to
    // and fro asks for a cut every other pass.
    const auto idle = [this](quint64 pass) { return pass + 1 < pass_; };
    // A pass that used every picture kept leaves nothing to look for.
    if (used_ != pictures_.size())
        pictures_.removeIf([&idle](const auto &picture) {
            TPicture &kept = *picture.value();
            kept.Held = !idle(kept.Pass);
            return !kept.Held;
        });
    used_ = 0;
    cutsSeen_.removeIf([&idle](const auto &seen) { return idle(seen.value()); });
    ++pass_;
}
