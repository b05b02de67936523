#pragma once

#include <QByteArray>
#include <QtGlobal>

// The one Qt application a benchmark program needs (fonts, images, widgets),
// on the offscreen platform unless another is set.
template <class TApplication>
TApplication &OffscreenApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: torn down among the exit handlers, after Qt's own
    // globals, a shown window's input devices crash the program at its end.
    static TApplication *app = new TApplication(argc, argv);
    return *app;
}
