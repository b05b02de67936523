#pragma once

#include <QObject>

// A window showing the local layers of the last load, for the layers
// editor's "Show on map".
class ILocalLayerMap {
public:
    // Shows the layer of a row of the editor's `rows`, when the map shows as
    // many layers.
    virtual void ZoomToLocalLayer(int row, int rows) = 0;

protected:
    ~ILocalLayerMap() = default;
};

Q_DECLARE_INTERFACE(ILocalLayerMap, "Kalvisto.ILocalLayerMap")
