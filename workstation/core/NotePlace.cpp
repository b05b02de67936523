/*
 * Picks a place for a note by trying a fixed list of candidates in order of preference against the
 * controls and the screen.
 */
#include "workstation/core/NotePlace.h"

#include <algorithm>

namespace {

constexpr int Gap = 2;

bool CoversNone(const QRect &place, const QList<QRect> &controls) {
    return std::none_of(controls.begin(), controls.end(), [&](const QRect &control) { return place.intersects(control); });
}

// The right edge of the controls level with the field, the field's own included.
int RowRight(const QRect &field, const QList<QRect> &controls) {
    // Controls starting at or left of the field's left edge are passed over, so they cannot push
    // the note right.
    int right = field.right();
    for (const QRect &control : controls)
        if (control.top() <= field.bottom() && control.bottom() >= field.top() && control.left() > field.left())
            right = std::max(right, control.right());
    return right;
}

} // namespace

QPoint NotePlace(const QRect &field, QSize note, const QList<QRect> &controls, const QRect &window,
                 const QRect &screen) {
    // QRect::right() is the last pixel inside, hence the 1: a field at 10 of width 50 ends at 59,
    // and the note starts at 62.
    const int rowRight = RowRight(field, controls) + 1 + Gap;
    const QPoint below(field.left(), field.bottom() + 1 + Gap);
    const QList<QPoint> places{below,
                               {rowRight, field.top()},
                               {rowRight, field.bottom() + 1 - note.height()},
                               {field.left(), field.top() - Gap - note.height()},
                               {field.left() - Gap - note.width(), field.top()},
                               {window.right() + 1 + Gap, field.top()},
                               {window.left() - Gap - note.width(), field.top()},
                               {field.left(), window.bottom() + 1 + Gap},
                               {field.left(), window.top() - Gap - note.height()}};
    // The first pass takes only places wholly on the screen; the second accepts one off it rather
    // than cover a control.
    for (const bool onScreen : {true, false})
        for (const QPoint &place : places) {
            const QRect rect(place, note);
            if (CoversNone(rect, controls) && (!onScreen || screen.contains(rect)))
                return place;
        }
    return below;
}
