#pragma once

#include <QFont>
#include <QString>

// One resolution of the faces that templates and pictures name (the desktop
// faces they were drawn for) to installed families with the same metrics, so
// text is measured and drawn in one family on screen, in print and in PDF
// alike, never in whatever the font configuration substitutes case by case.
namespace FontFaces {

// The installed family that stands for `face`; a face the table does not know
// stands for itself when installed, else for the sans family.
QString Family(const QString &face);

// A font of that family that draws with the face's own advances at any
// resolution (unhinted), so a measured line keeps its width when drawn.
QFont Font(const QString &face);

} // namespace FontFaces
