#pragma once

#include <QList>
#include <QString>

// A local layer that the map window added from the local layers file: the
// file it shows and its handle in the map control.
struct TLocalLayer {
    QString fileName;
    int handle = -1;
};
using TLocalLayerList = QList<TLocalLayer>;
