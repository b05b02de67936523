#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a note beside a field goes, in screen coordinates: the first place
// that covers none of the window's other controls, on the screen where one
// is: below the field; right of the controls on the field's row, level with
// its top or with its bottom; above it; left of it; then outside the window,
// beside its right edge, its left edge, below it and above it. Where every
// place covers a control, below the field.
QPoint NotePlace(const QRect &field, QSize note, const QList<QRect> &controls, const QRect &window,
                 const QRect &screen);
