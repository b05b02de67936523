/*
 * The objects drawn on the map are kept as a picture between frames, so that a pan or a small
 * change redraws only parts of it. Plan compares the new objects with the previous ones, scrolls
 * the picture and returns the boxes to draw again; Take then copies those boxes from the fresh
 * drawing. Places reported as live are cut out of the kept picture and handled by ShowLive, while
 * Show paints the rest. Take relies on the boxes of the Plan before it. TBoxCells is a grid that
 * finds boxes near a place without going through them all.
 */
#include "workstation/map/overlay/KeptObjectLayer.h"

#include "workstation/map/overlay/LayerPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

// Rounded up, so a partly filled last cell counts: with cells of 64 pixels, a width of 100 would
// give 2 columns. The cells are emptied but keep their memory for the next frame.
void TBoxCells::Reset(QSize size) {
    columns_ = (size.width() + Cell - 1) / Cell;
    rows_ = (size.height() + Cell - 1) / Cell;
    boxes_.clear();
    cells_.resize(size_t(columns_) * size_t(rows_));
    for (std::vector<quint32> &cell : cells_)
        cell.clear();
}

// Files the box under each cell it touches. Only the far ends are limited to the grid, so the box
// must not begin left of or above it.
void TBoxCells::Add(const QRect &box) {
    const auto index = quint32(boxes_.size());
    boxes_.push_back(box);
    for (int row = box.top() / Cell; row <= std::min(box.bottom() / Cell, rows_ - 1); ++row)
        for (int column = box.left() / Cell; column <= std::min(box.right() / Cell, columns_ - 1); ++column)
            cells_[size_t(row) * size_t(columns_) + size_t(column)].push_back(index);
}

// Gives one rectangle around all the overlaps, which may also cover ground between boxes. A box
// met in several cells does no harm, as uniting it again changes nothing.
QRect TBoxCells::Within(const QRect &box) const {
    QRect met;
    if (box.isEmpty() || box.right() < 0 || box.bottom() < 0 || boxes_.empty())
        return met;
    const int left = std::max(box.left() / Cell, 0), top = std::max(box.top() / Cell, 0);
    const int right = std::min(box.right() / Cell, columns_ - 1), bottom = std::min(box.bottom() / Cell, rows_ - 1);
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            for (quint32 index : cells_[size_t(row) * size_t(columns_) + size_t(column)])
                met |= boxes_[index] & box;
    return met;
}

// How far the kept picture has to move to fit the new grid, or none when it cannot be reused. An
// offset going from 100 to 112 gives 12; going to 112.4 leaves 0.4 over and gives none. A move as
// large as the view leaves nothing worth keeping.
std::optional<QPoint> TKeptObjectLayer::Shift(const TPixelGrid &grid, QSize size, int dpiX, int dpiY) const {
    if (!made_ || image_.size() != size || dpiX != dpiX_ || dpiY != dpiY_ || !grid.InUse || !grid_.InUse ||
        grid.ScaleX != grid_.ScaleX || grid.ScaleY != grid_.ScaleY)
        return std::nullopt;
    const double dx = grid.OffsetX - grid_.OffsetX, dy = grid.OffsetY - grid_.OffsetY;
    const QPoint shift(int(std::lround(dx)), int(std::lround(dy)));
    // A pan by a part of a pixel moves objects by one or none: all drawn again.
    if (std::abs(dx - shift.x()) > 1e-6 || std::abs(dy - shift.y()) > 1e-6 || std::abs(shift.x()) >= size.width() ||
        std::abs(shift.y()) >= size.height())
        return std::nullopt;
    return shift;
}

void TKeptObjectLayer::Add(const QRect &box) {
    const QRect seen = box & image_.rect();
    if (seen.isEmpty())
        return;
    planned_.push_back(seen);
}

const std::vector<QRect> &TKeptObjectLayer::Plan(const std::vector<TShownObject> &shown, QSize size,
                                                   const TPixelGrid &grid, int dpiX, int dpiY) {
    // Has to come first, because it compares with the grid and resolution that the next lines
    // overwrite.
    const std::optional<QPoint> shift = Shift(grid, size, dpiX, dpiY);
    grid_ = grid;
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    planned_.clear();
    plannedCells_.Reset(size);
    const QRect view(QPoint(0, 0), size);
    if (!shift) {
        if (image_.size() != size)
            image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined content, and an old one still shows the last frame.
        image_.fill(Qt::transparent);
        made_ = true;
        live_.clear();
        livePlaces_.Forget();
        Add(view);
    } else {
        const QPoint by = *shift;
        if (!by.isNull()) {
            ScrollPixels(image_, by);
            const int w = size.width(), h = size.height(), dx = by.x(), dy = by.y();
            // The strips the scroll laid bare: in a view 800 wide, dx = 12 gives columns 0 to 11
            // and dx = -12 gives 788 to 799. For a zero move the strip is empty and Add drops it.
            Add(dx > 0 ? QRect(0, 0, dx, h) : QRect(w + dx, 0, -dx, h));
            Add(dy > 0 ? QRect(0, 0, w, dy) : QRect(0, h + dy, w, -dy));
            // What an edge across the pan cut, before or now, is drawn whole
            // again; along an edge a cut moves with what it cuts.
            const auto cut = [&](const QRect &reach) {
                return (dx != 0 && (reach.left() < 0 || reach.right() >= w)) ||
                       (dy != 0 && (reach.top() < 0 || reach.bottom() >= h));
            };
            for (const TShownObject &before : shown_)
                if (const QRect moved = before.Reach.translated(by); cut(before.Reach) || cut(moved))
                    Add(moved);
            for (const TShownObject &now : shown)
                if (cut(now.Reach))
                    Add(now.Reach);
        }
        for (QRect &live : live_)
            live = live.translated(by) & view;
        livePlaces_.Move(by, size);
        // Both lists hold the objects by identifier, then the selected one again.
        const auto drawn = [](const std::vector<TShownObject> &list) {
            return list.size() - (!list.empty() && list.back().Again ? 1 : 0);
        };
        const size_t beforeEnd = drawn(shown_), nowEnd = drawn(shown);
        size_t i = 0, j = 0;
        // An object that only moved with the pan needs nothing. Otherwise its old place is drawn
        // again to erase it, and its new place to show it.
        const auto changed = [&](const TShownObject *before, const TShownObject *now) {
            if (before && now && now->SameAs(*before, by))
                return;
            if (before)
                Add(before->Reach.translated(by));
            if (now)
                Add(now->Reach);
        };
        // Walks both lists in step, which needs ascending identifiers. With 1 and 3 before and 1
        // and 2 now, 1 is compared with itself, 2 counts as new and 3 as gone.
        while (i < beforeEnd || j < nowEnd) {
            if (j == nowEnd || (i < beforeEnd && shown_[i].Id < shown[j].Id))
                changed(&shown_[i++], nullptr);
            else if (i == beforeEnd || shown[j].Id < shown_[i].Id)
                changed(nullptr, &shown[j++]);
            else
                changed(&shown_[i++], &shown[j++]);
        }
        const TShownObject *againBefore = beforeEnd < shown_.size() ? &shown_.back() : nullptr,
                           *againNow = nowEnd < shown.size() ? &shown.back() : nullptr;
        // When the selection went to another object, the two are unrelated: one is erased and the
        // other drawn.
        if (againBefore && againNow && againBefore->Id != againNow->Id) {
            changed(againBefore, nullptr);
            changed(nullptr, againNow);
        } else {
            changed(againBefore, againNow);
        }
    }
    // Only now, since the comparison above needed the previous objects.
    shown_ = shown;
    reach_ = QRect();
    for (const TShownObject &now : shown)
        reach_ |= now.Reach;
    reach_ &= view;
    // Boxes along an edge overlap a lot: as fewer, larger ones a part finds them sooner.
    MergeOverlapping(planned_);
    for (const QRect &box : planned_)
        plannedCells_.Add(box);
    return planned_;
}

void TKeptObjectLayer::Take(const QImage &drawn, std::vector<QRect> live) {
    for (const QRect &box : planned_)
        CopyBox(drawn, image_, box);
    // Only within the planned boxes was everything drawn again: there the
    // places are new, elsewhere they stay as they were.
    std::vector<QRect> met;
    // The reported places move to met, and live starts empty to collect the result.
    met.swap(live);
    for (const QRect &place : met)
        for (const QRect &box : planned_)
            if (const QRect within = place & box; !within.isEmpty())
                live.push_back(within);
    const QRegion planned = Union(planned_, 0, planned_.size());
    livePlaces_.Drop(planned);
    // Earlier live places survive where nothing was redrawn; one partly inside the planned boxes
    // keeps only the rest outside them.
    for (const QRect &before : live_) {
        if (!planned.intersects(before)) {
            live.push_back(before);
            continue;
        }
        for (const QRect &rest : QRegion(before).subtracted(planned))
            live.push_back(rest);
    }
    for (QRect &box : live)
        box &= image_.rect();
    std::erase_if(live, [](const QRect &box) { return box.isEmpty(); });
    const auto order = [](const QRect &a, const QRect &b) {
        return std::tuple(a.top(), a.left(), a.bottom(), a.right()) < std::tuple(b.top(), b.left(), b.bottom(), b.right());
    };
    // Overlapping planned boxes can yield the same place twice, and unique removes only
    // neighbours, so equal boxes must be brought together first.
    std::ranges::sort(live, order);
    live.erase(std::unique(live.begin(), live.end()), live.end());
    live_ = std::move(live);
    // Blanked in the kept picture, so that Show leaves these places to ShowLive.
    for (const QRect &box : live_)
        ClearBox(image_, box);
}

QRegion TKeptObjectLayer::ShowLive(QPainter &target) {
    const QRegion drawn = livePlaces_.Restore(target, Union(live_, 0, live_.size()));
    // Indexes what was really restored, which is what Restore returned and not necessarily all of
    // live_.
    liveCells_.Reset(image_.size());
    for (const QRect &box : drawn)
        liveCells_.Add(box);
    return drawn;
}

QRegion TKeptObjectLayer::Union(const std::vector<QRect> &boxes, size_t from, size_t to) {
    // Halves joined, so no region grows one box at a time.
    if (to - from == 1)
        return QRegion(boxes[from]);
    // An empty range must end here: halving it would give the same empty range again without end.
    if (to == from)
        return {};
    const size_t middle = from + (to - from) / 2;
    return Union(boxes, from, middle) | Union(boxes, middle, to);
}

// Paints only the part that objects reach, so a few objects close together do not cost a full
// view.
void TKeptObjectLayer::Show(QPainter &target) const {
    if (!reach_.isEmpty())
        target.drawImage(reach_.topLeft(), image_, reach_);
}
