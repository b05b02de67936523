#pragma once

#include <QIcon>

// The map tool bar's pictures, 16 x 16, drawn rather than shipped, so that
// the bar shows pictures with the captions as tool tips and fits a narrow dock.
namespace MapToolBarIcons {
QIcon Select();       // an arrow pointer
QIcon Pan();          // four arrows out of the centre
QIcon ZoomBox();      // a dashed box with a magnifier
QIcon ZoomIn();       // a magnifier with a plus
QIcon ZoomOut();      // a magnifier with a minus
QIcon ViewAll();      // a frame with four corners
QIcon FullScreen();   // arrows into the four corners
QIcon Rule();         // a ruler with its marks
QIcon Area();         // a shaded polygon
QIcon SavePicture();  // a landscape picture
} // namespace MapToolBarIcons
