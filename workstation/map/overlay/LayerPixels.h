#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

// Pixel work on the overlay's kept layers (32-bit images of the view).

// The pixels go `by` further; what comes in is transparent.
void ScrollPixels(QImage &image, QPoint by);
// The box goes transparent.
void ClearBox(QImage &image, const QRect &box);
// The box's pixels of `from` replace those of `to` (images of one size).
void CopyBox(const QImage &from, QImage &to, const QRect &box);
// Boxes that overlap become one, so what they share is drawn once.
void MergeOverlapping(std::vector<QRect> &boxes);
