/*
 * Owns the map's vector layers and keeps them in drawing order, the first at the bottom. Callers
 * name a layer by its handle, which stays the same while positions shift as layers are moved or
 * removed. A change to the list or to a layer's visibility is reported through OnChanged, and
 * Paint then draws the visible layers in order.
 */
#include "platform/mapcontrol/MapLayers.h"

#include "platform/mapcontrol/GlobalSettings.h"
#include "platform/mapcontrol/LayerPainter.h"
#include "platform/mapcontrol/MapView.h"
#include "platform/mapcontrol/VectorLayer.h"

#include <algorithm>

TMapLayers::TMapLayers() = default;
TMapLayers::~TMapLayers() = default;

int TMapLayers::AddLayer(const QString &fileName, bool shapefile, bool visible) {
    m_lastError.clear();
    std::unique_ptr<TVectorLayer> layer = TVectorLayer::Open(fileName, shapefile, m_lastError);
    if (!layer)
        return -1;
    // A handle is used up even if the layer is then cancelled, so it never comes to mean another
    // layer.
    const int handle = m_nextHandle++;
    // The handler may look the layer up while it decides.
    m_layers.push_back({handle, visible, std::move(layer)});
    // Refers to the layer itself, not to its entry, so it holds if the handler makes the list
    // grow. A handler that rejects the layer must set `cancel` rather than remove it, as Load
    // still needs it.
    TVectorLayer &added = *m_layers.back().layer;
    bool reproject = TMapGlobalSettings().ReprojectLayersOnAdding();
    if (added.ProjectionDiffers() && OnProjectionMismatch) {
        bool cancel = false;
        OnProjectionMismatch(handle, cancel, reproject);
        if (cancel) {
            RemoveLayer(handle);
            m_lastError = QStringLiteral("cancelled");
            return -1;
        }
    }
    // Loading waits for the decision on reprojection, and listeners hear of the layer after it.
    added.Load(reproject);
    Changed();
    return handle;
}

void TMapLayers::RemoveLayer(int handle) {
    // remove_if keeps the order of the other layers, and so the drawing order.
    const auto gone = std::remove_if(m_layers.begin(), m_layers.end(),
                                     [handle](const Entry &entry) { return entry.handle == handle; });
    if (gone == m_layers.end())
        return;
    m_layers.erase(gone, m_layers.end());
    Changed();
}

void TMapLayers::RemoveAllLayers() {
    m_layers.clear();
    Changed();
}

// The pointer leads into the vector: adding, removing or moving a layer makes it invalid.
const TMapLayers::Entry *TMapLayers::Find(int handle) const {
    const auto found =
        std::find_if(m_layers.begin(), m_layers.end(), [handle](const Entry &entry) { return entry.handle == handle; });
    return found == m_layers.end() ? nullptr : &*found;
}

bool TMapLayers::LayerVisible(int handle) const {
    const Entry *entry = Find(handle);
    return entry && entry->visible;
}

void TMapLayers::SetLayerVisible(int handle, bool visible) {
    // Setting the same visibility again reports nothing.
    if (Entry *entry = const_cast<Entry *>(Find(handle)); entry && entry->visible != visible) {
        entry->visible = visible;
        Changed();
    }
}

int TMapLayers::LayerPosition(int handle) const {
    const Entry *entry = Find(handle);
    return entry ? int(entry - m_layers.data()) : -1;
}

void TMapLayers::MoveLayer(int handle, int position) {
    const int from = LayerPosition(handle);
    if (from < 0)
        return;
    const int to = std::clamp(position, 0, NumLayers() - 1);
    Entry moving = std::move(m_layers[from]);
    m_layers.erase(m_layers.begin() + from);
    // The position counts in the list without the moved layer: moving A to 2 in A B C D gives B C
    // D, then B C A D.
    m_layers.insert(m_layers.begin() + to, std::move(moving));
    Changed();
}

QString TMapLayers::LayerFilename(int handle) const {
    const Entry *entry = Find(handle);
    return entry ? entry->layer->FileName() : QString();
}

bool TMapLayers::LayerExtents(int handle, TExtents &box) const {
    const Entry *entry = Find(handle);
    if (!entry || entry->layer->Features().empty())
        return false;
    const QRectF bounds = entry->layer->Bounds();
    // The top of the bounds is their smaller y, so it goes in with the minimums.
    box.SetBounds(bounds.left(), bounds.top(), 0, bounds.right(), bounds.bottom(), 0);
    return true;
}

// Null for an unknown handle and for a layer of the other kind, which OgrLayer returns. The list
// keeps ownership, so the pointer ends with the layer.
TVectorLayer *TMapLayers::Shapefile(int handle) const {
    const Entry *entry = Find(handle);
    return entry && entry->layer->IsShapefile() ? entry->layer.get() : nullptr;
}

TVectorLayer *TMapLayers::OgrLayer(int handle) const {
    const Entry *entry = Find(handle);
    return entry && !entry->layer->IsShapefile() ? entry->layer.get() : nullptr;
}

void TMapLayers::Changed() {
    if (OnChanged)
        OnChanged();
}

void TMapLayers::Paint(QPainter &painter, const TMapView &view) {
    for (const Entry &entry : m_layers)
        if (entry.visible)
            PaintVectorLayer(painter, view, *entry.layer);
}
