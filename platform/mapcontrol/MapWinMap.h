#pragma once

#include "platform/mapcontrol/MapView.h"
#include "platform/mapcontrol/Measuring.h"
#include "platform/mapcontrol/MercatorProjection.h"

#include <QCursor>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class TMapFrameStage;
class TMapLayers;
class TMapNavigator;
class TMapTiles;
class TPanInertia;
class TViewAnimation;

// The coordinate system of the map: its PROJ definition text and name.
class TGeoProjection {
public:
    explicit TGeoProjection(const TMercatorProjection &projection) : m_projection(projection) {}
    QString ExportToProj4() const { return m_projection.ProjDefinition(); }
    QString Name() const { return m_projection.Name(); }

private:
    const TMercatorProjection &m_projection;
};

// A box in degrees: longitudes x, latitudes y.
struct TGeoExtents {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The map widget. It shows a view of spherical Mercator at tile levels,
// navigates by the pointer mode, measures, draws its frame in layers
// (background, tiles, vector layers, the owner's overlay, the measuring,
// the decorations) and reports mouse and view events, all on the main thread.
//
// Mouse codes of the events: button 1 left, 2 right, 4 middle (for moves the
// buttons held, or-ed); shift 1 Shift, 2 Ctrl, 4 Alt, or-ed; x, y in pixels.
class TMapWinMap : public QWidget {
    Q_OBJECT

public:
    // Cursor modes.
    enum { cmZoomIn = 0, cmZoomOut = 1, cmPan = 2, cmSelection = 3, cmMeasure = 5 };
    // Map cursors: 0 the mode's own cursor, 14 the owner's (UDCursorHandle).
    enum { crsrMapDefault = 0, crsrUserDefined = 14 };
    // States of the zoom animation and the panning inertia; the automatic
    // state animates and coasts while frames paint in under 50 ms.
    enum { asAuto = 0, asOn = 1, asOff = 2 };

    explicit TMapWinMap(QWidget *parent = nullptr);
    ~TMapWinMap() override;

    // ---- the view
    TExtents Extents() const;
    // Shown whole at the largest tile level it fits, none deeper than
    // `deepestLevel`, centred on it; a box without area or with a non-finite
    // bound changes nothing (false).
    bool SetExtents(const TExtents &box, int deepestLevel = TMapView::MaxLevel);
    TGeoExtents GeographicExtents() const;
    double Latitude() const;
    double Longitude() const;
    // The centre moves to the latitude or longitude; one that does not
    // project changes nothing (false).
    bool SetLatitude(double latitude);
    bool SetLongitude(double longitude);
    // False (outputs untouched) for a value that is not finite.
    bool ProjToPixel(double x, double y, double &px, double &py) const;
    bool PixelToProj(double px, double py, double &x, double &y) const;
    int CurrentZoom() const;
    void SetCurrentZoom(int level); // about the centre, clamped to the levels
    void ZoomToTileLevel(int level) { SetCurrentZoom(level); }
    void Redraw(); // the stages and the overlay paint again
    void Resize(int width, int height);
    TGeoProjection GeoProjection() const { return TGeoProjection(m_projection); }
    const TMercatorProjection &Projector() const { return m_projection; }
    // 1: the scale is always a tile level (the only behaviour; other values are kept).
    int ZoomBehavior() const { return m_zoomBehavior; }
    void SetZoomBehavior(int behavior) { m_zoomBehavior = behavior; }
    // 2, spherical Mercator, is the only projection; other values are refused (false).
    int Projection() const { return 2; }
    bool SetProjection(int projection) { return projection == 2; }

    // ---- navigation and measuring
    // Other modes than those above navigate as the selection mode does (not at all).
    int CursorMode() const { return m_cursorMode; }
    void SetCursorMode(int mode); // leaving mode 5 ends and clears the measurement
    int MapCursor() const { return m_mapCursor; }
    void SetMapCursor(int cursor);
    QCursor UDCursorHandle() const { return m_userCursor; }
    void SetUDCursorHandle(const QCursor &cursor);
    TMeasuring &Measuring() { return m_measuring; }
    int ZoomBoxStyle() const { return m_zoomBoxStyle; }
    void SetZoomBoxStyle(int style);
    int AnimationOnZooming() const { return m_animationState; }
    void SetAnimationOnZooming(int state) { m_animationState = state; }
    int InertiaOnPanning() const { return m_inertiaState; }
    void SetInertiaOnPanning(int state) { m_inertiaState = state; }
    bool IsAnimating() const;
    bool IsCoasting() const;
    // True when the view follows every move of a drag (the only way it pans; kept for callers).
    bool UseSeamlessPan() const { return m_seamlessPan; }
    void SetUseSeamlessPan(bool seamless) { m_seamlessPan = seamless; }

    // ---- decorations
    bool ShowZoomBar() const { return m_showZoomBar; }
    void SetShowZoomBar(bool show);
    // 0: the bar alone; any other value also writes the level beside the thumb.
    int ZoomBarVerbosity() const { return m_zoomBarVerbosity; }
    void SetZoomBarVerbosity(int verbosity);
    bool ScalebarVisible() const { return m_scalebarVisible; }
    void SetScalebarVisible(bool visible);
    // 0: metric, the only units drawn (other values are kept).
    int ScalebarUnits() const { return m_scalebarUnits; }
    void SetScalebarUnits(int units) { m_scalebarUnits = units; }
    // 0: no pointer coordinates on the map (nothing else is drawn; the value is kept).
    int ShowCoordinates() const { return m_showCoordinates; }
    void SetShowCoordinates(int show) { m_showCoordinates = show; }

    // ---- events
    // True: right-button presses and releases are reported; false: they are not.
    bool TrapRMouseDown() const { return m_trapRightButton; }
    void SetTrapRMouseDown(bool trap) { m_trapRightButton = trap; }
    bool SendMouseDown() const { return m_sendMouseDown; }
    void SetSendMouseDown(bool send) { m_sendMouseDown = send; }
    bool SendMouseUp() const { return m_sendMouseUp; }
    void SetSendMouseUp(bool send) { m_sendMouseUp = send; }
    bool SendMouseMove() const { return m_sendMouseMove; }
    void SetSendMouseMove(bool send) { m_sendMouseMove = send; }

    using MouseHandler = std::function<void(int button, int shift, int x, int y)>;
    // Handlers may be detached (set empty) and attached again at any time,
    // also from inside themselves.
    std::function<void(QPainter &painter)> OnDrawBackBuffer;
    std::function<void()> OnExtentsChanged;
    MouseHandler OnMouseDown, OnMouseUp, OnMouseMove;

    // ---- tiles
    // The tile object: providers, caches, sources, proxy, download counters
    // and pre-fetching. Its stage is the map's tile stage unless another is set.
    TMapTiles &Tiles() { return *m_tiles; }
    int TileProvider() const;
    void SetTileProvider(int id);

    // ---- vector layers
    // The layers drawn between the tiles and the overlay.
    TMapLayers &Layers() { return *m_layers; }
    // Shows the layer whole; false for an unknown or empty layer.
    bool ZoomToLayer(int handle);

    // ---- the frame
    // The map's frame as the widget shows it (without child widgets).
    QImage PaintFrame();
    // The stages of the tile and layer parts; null for none. Not owned.
    void SetTileStage(TMapFrameStage *stage);
    void SetLayerStage(TMapFrameStage *stage);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    friend class TMapNavigator;

    TMapView View() const; // the view at the widget's present size
    // Every change of the view goes through here: one OnExtentsChanged each.
    void ApplyView(const TMapView &view, bool animate);
    void ZoomAbout(QPointF pixel, int level, bool animate);
    void PanByPixels(QPointF delta);
    void AddMeasuringPoint(QPointF pixel);
    std::optional<TMeasuring::Point> MeasuringPointAt(QPointF pixel) const;
    bool AnimationWanted() const;
    bool InertiaWanted() const;
    void UpdateCursor();
    // `animated`: the zoom animation's frame, else the final view.
    void RenderFrame(QPainter &painter, bool animated);
    void RenderBase(qreal pixelRatio);

    TMercatorProjection m_projection;
    TMapView m_view;
    TMeasuring m_measuring;
    std::unique_ptr<TViewAnimation> m_animation;
    std::unique_ptr<TPanInertia> m_inertia;
    std::unique_ptr<TMapNavigator> m_navigator;
    std::unique_ptr<TMapTiles> m_tiles;
    std::unique_ptr<TMapLayers> m_layers;
    TMapFrameStage *m_tileStage = nullptr;
    TMapFrameStage *m_layerStage = nullptr;

    // The frame below the overlay, for the view it was painted for.
    QImage m_base;
    TMapView m_baseView;
    bool m_baseValid = false;
    qint64 m_lastFrameMs = 0;

    int m_zoomBehavior = 1;
    int m_cursorMode = cmPan;
    int m_mapCursor = crsrMapDefault;
    QCursor m_userCursor;
    int m_zoomBoxStyle = 1;
    int m_animationState = asAuto;
    int m_inertiaState = asAuto;
    bool m_seamlessPan = true;
    bool m_showZoomBar = true;
    int m_zoomBarVerbosity = 0;
    bool m_scalebarVisible = true;
    int m_scalebarUnits = 0;
    int m_showCoordinates = 0;
    bool m_trapRightButton = true;
    bool m_sendMouseDown = false;
    bool m_sendMouseUp = false;
    bool m_sendMouseMove = false;
};
