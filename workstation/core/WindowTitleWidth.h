#pragma once

class QWidget;

// The width a window needs for the desktop to show its whole title: the
// title as the platform hands it on (the program's name after it), in a
// face like the title bars' bold one, and room for the bar's icon and
// buttons. A narrow dialog takes it as its least width.
int WindowTitleWidth(const QWidget &window);
