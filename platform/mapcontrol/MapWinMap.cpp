/*
 * Holds the map widget's view, paints its frames and passes mouse input to the navigator. View
 * changes other than a resize meet in ApplyView, which sets m_view to the goal at once, while the
 * animation alters only what is displayed on the way. Painting has two steps: RenderBase draws the
 * tile and layer stages into the cached image m_base, and RenderFrame puts that image, moved and
 * scaled as needed, under the overlay, the measurement and the decorations. Redraw marks the
 * cached image stale, whereas a plain update() reuses it while the view is unchanged.
 */
#include "platform/mapcontrol/MapWinMap.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/mapcontrol/MapDecorations.h"
#include "platform/mapcontrol/MapFrameStage.h"
#include "platform/mapcontrol/MapLayers.h"
#include "platform/mapcontrol/MapNavigator.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MeasuringPainter.h"
#include "platform/mapcontrol/PanInertia.h"
#include "platform/mapcontrol/ViewAnimation.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTransform>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <exception>

// The cursor images live in the static library's resources, registered once.
static void InitResources() { Q_INIT_RESOURCE(mapcontrol); }
// The local static is initialised by the first call and later calls skip it. Q_INIT_RESOURCE must
// not be used inside a namespace, so these functions stand outside the unnamed one.
static void InitResourcesOnce() {
    static const bool done = (InitResources(), true);
    Q_UNUSED(done);
}

namespace {

const QColor Background(0xE8, 0xE6, 0xE1);
constexpr qint64 SmoothFrameMs = 50; // the automatic states animate while frames paint faster

// The bits add up: left and right held together give 3. Press and release pass the one button that
// changed, a move passes all that are held.
int ButtonCode(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// Equal views give the identity, so the cached image is drawn without scaling or rounding errors
// in the offset.
QTransform ToTransform(const TMapView &from, const TMapView &to) {
    if (from == to)
        return {};
    const TViewMapping m = TMapView::Mapping(from, to);
    return QTransform(m.scale, 0, 0, m.scale, m.dx, m.dy);
}

// Does nothing when no handler is set. Positions are rounded down, so -0.5 is reported as -1 and
// not as pixel 0 inside the widget.
void Report(const TMapWinMap::MouseHandler &handler, int button, QMouseEvent *event) {
    // A copy: the handler may detach itself.
    if (const TMapWinMap::MouseHandler call = handler)
        call(button, ShiftCode(event->modifiers()), int(std::floor(event->position().x())),
             int(std::floor(event->position().y())));
}

} // namespace

// The stage pointers are read from m_tiles and m_layers, so the class must declare those two
// members before them.
TMapWinMap::TMapWinMap(QWidget *parent)
    : QWidget(parent), m_animation(std::make_unique<TViewAnimation>()), m_inertia(std::make_unique<TPanInertia>()),
      m_navigator(std::make_unique<TMapNavigator>(*this)), m_tiles(std::make_unique<TMapTiles>()),
      m_layers(std::make_unique<TMapLayers>()), m_tileStage(&m_tiles->Stage()), m_layerStage(m_layers.get()) {
    m_layers->OnChanged = [this] { Redraw(); };
    InitResourcesOnce();
    m_tiles->OnRedrawNeeded = [this] { Redraw(); };
    // Moves with no button held are needed too: the navigator keeps the pointer position from them
    // for the measurement.
    setMouseTracking(true);
    // Qt no longer clears the widget before a paint, so RenderFrame has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_view.SetSize(width(), height());
    connect(m_animation.get(), &TViewAnimation::Frame, this, qOverload<>(&QWidget::update));
    connect(m_animation.get(), &TViewAnimation::Finished, this, qOverload<>(&QWidget::update));
    connect(m_inertia.get(), &TPanInertia::Step, this, [this](QPointF delta) { PanByPixels(delta); });
    UpdateCursor();
}

TMapWinMap::~TMapWinMap() = default;

// ---------------------------------------------------------------- the view

TMapView TMapWinMap::View() const {
    // The size is read from the widget, so the result is right even before a resize event has
    // reached m_view.
    TMapView view = m_view;
    view.SetSize(width(), height());
    return view;
}

// Makes the view current, either gliding to it or at once. An equal view changes nothing and is
// not reported.
void TMapWinMap::ApplyView(const TMapView &view, bool animate) {
    const TMapView old = View();
    if (view == old)
        return;
    // A glide under way goes on from what is on the screen, so a second wheel notch does not make
    // the picture jump.
    if (animate && AnimationWanted())
        m_animation->Start(m_animation->IsRunning() ? m_animation->DisplayView() : old, view);
    else
        m_animation->Stop();
    // Set to the goal even while the glide runs: CurrentZoom and the next ZoomAbout count from it,
    // so two quick notches give two levels. The handler is called last and sees the new view.
    m_view = view;
    update();
    if (const std::function<void()> handler = OnExtentsChanged)
        handler();
}

TExtents TMapWinMap::Extents() const { return View().Extents(); }

bool TMapWinMap::SetExtents(const TExtents &box, int deepestLevel) {
    TMapView view = View();
    if (!view.FitBox(box, deepestLevel))
        return false;
    ApplyView(view, false);
    return true;
}

TGeoExtents TMapWinMap::GeographicExtents() const {
    constexpr double half = TMercatorProjection::HalfWorld;
    const TExtents box = Extents();
    TGeoExtents geo;
    // The view may reach past the world: at level 0 the world is 256 pixels wide, so a widget of
    // 1024 shows four times that. The corners are pulled back to the square before they are
    // converted.
    m_projection.Inverse(std::clamp(box.xMin, -half, half), std::clamp(box.yMin, -half, half), geo.xMin, geo.yMin);
    m_projection.Inverse(std::clamp(box.xMax, -half, half), std::clamp(box.yMax, -half, half), geo.xMax, geo.yMax);
    return geo;
}

double TMapWinMap::Latitude() const {
    double longitude = 0, latitude = 0;
    m_projection.Inverse(m_view.CentreX(), m_view.CentreY(), longitude, latitude);
    return latitude;
}

double TMapWinMap::Longitude() const {
    double longitude = 0, latitude = 0;
    m_projection.Inverse(m_view.CentreX(), m_view.CentreY(), longitude, latitude);
    return longitude;
}

bool TMapWinMap::SetLatitude(double latitude) {
    double x, y;
    // In Mercator y depends on the latitude alone, so any valid longitude serves here. A latitude
    // that cannot be projected leaves the view as it is.
    if (!m_projection.Forward(0, latitude, x, y))
        return false;
    TMapView view = View();
    view.SetCentre(view.CentreX(), y);
    ApplyView(view, false);
    return true;
}

bool TMapWinMap::SetLongitude(double longitude) {
    double x, y;
    if (!m_projection.Forward(longitude, 0, x, y))
        return false;
    TMapView view = View();
    view.SetCentre(x, view.CentreY());
    ApplyView(view, false);
    return true;
}

bool TMapWinMap::ProjToPixel(double x, double y, double &px, double &py) const {
    // A refused call leaves px and py untouched, so the caller must look at the result first.
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    View().ProjToPixel(x, y, px, py);
    return true;
}

bool TMapWinMap::PixelToProj(double px, double py, double &x, double &y) const {
    if (!std::isfinite(px) || !std::isfinite(py))
        return false;
    View().PixelToProj(px, py, x, y);
    return true;
}

int TMapWinMap::CurrentZoom() const { return m_view.Level(); }

void TMapWinMap::SetCurrentZoom(int level) { ZoomAbout(QPointF(width() / 2.0, height() / 2.0), level, true); }

void TMapWinMap::ZoomAbout(QPointF pixel, int level, bool animate) {
    TMapView view = View();
    view.ZoomAbout(pixel.x(), pixel.y(), level);
    ApplyView(view, animate);
}

void TMapWinMap::PanByPixels(QPointF delta) {
    TMapView view = View();
    view.PanByPixels(delta.x(), delta.y());
    ApplyView(view, false);
}

void TMapWinMap::Redraw() {
    m_baseValid = false;
    update();
}

void TMapWinMap::Resize(int width, int height) {
    resize(width, height);
    // A hidden widget gets its resize event only when shown; the view changes now.
    if (m_view.Width() != this->width() || m_view.Height() != this->height())
        resizeEvent(nullptr);
}

void TMapWinMap::resizeEvent(QResizeEvent *) {
    // Qt's own event may come after Resize has already done this work. The lower bound of 1
    // matches TMapView::SetSize, so a widget of width 0 does not count as changed every time.
    if (m_view.Width() == std::max(width(), 1) && m_view.Height() == std::max(height(), 1))
        return;
    m_view.SetSize(width(), height());
    // A running glide was started for views of the old size.
    m_animation->Stop();
    Redraw();
    if (const std::function<void()> handler = OnExtentsChanged)
        handler();
}

// In the automatic state the last frame's time decides: after one of 50 ms or more the next view
// change is shown at once, until a faster frame is measured. A hidden widget never glides.
bool TMapWinMap::AnimationWanted() const {
    return isVisible() && (m_animationState == asOn || (m_animationState == asAuto && m_lastFrameMs < SmoothFrameMs));
}

bool TMapWinMap::InertiaWanted() const {
    return m_inertiaState == asOn || (m_inertiaState == asAuto && m_lastFrameMs < SmoothFrameMs);
}

bool TMapWinMap::IsAnimating() const { return m_animation->IsRunning(); }

bool TMapWinMap::IsCoasting() const { return m_inertia->IsCoasting(); }

// ---------------------------------------------------------------- modes and cursors

void TMapWinMap::SetCursorMode(int mode) {
    if (mode == m_cursorMode)
        return;
    // A measurement lasts only as long as its mode; it must be cleared while m_cursorMode still
    // names the mode being left.
    if (m_cursorMode == cmMeasure)
        m_measuring.Clear();
    m_cursorMode = mode;
    UpdateCursor();
    update();
}

void TMapWinMap::SetMapCursor(int cursor) {
    m_mapCursor = cursor;
    UpdateCursor();
}

void TMapWinMap::SetUDCursorHandle(const QCursor &cursor) {
    m_userCursor = cursor;
    UpdateCursor();
}

void TMapWinMap::UpdateCursor() {
    // A user-defined cursor goes before the mode's own, so changing the mode does not replace it.
    if (m_mapCursor == crsrUserDefined) {
        setCursor(m_userCursor);
        return;
    }
    switch (m_cursorMode) {
    case cmPan:
        setCursor(Qt::OpenHandCursor);
        break;
    case cmZoomIn:
        // The two numbers are the hot spot, the image pixel that counts as the pointer's position.
        setCursor(QCursor(QPixmap(QStringLiteral(":/mapcontrol/cursors/zoomin.png")), 12, 12));
        break;
    case cmZoomOut:
        setCursor(QCursor(QPixmap(QStringLiteral(":/mapcontrol/cursors/zoomout.png")), 12, 12));
        break;
    case cmMeasure:
        setCursor(Qt::CrossCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
    }
}

void TMapWinMap::SetZoomBoxStyle(int style) {
    m_zoomBoxStyle = style;
    update();
}

std::optional<TMeasuring::Point> TMapWinMap::MeasuringPointAt(QPointF pixel) const {
    TMeasuring::Point point{};
    View().PixelToProj(pixel.x(), pixel.y(), point.x, point.y);
    if (!m_projection.Inverse(point.x, point.y, point.longitude, point.latitude))
        return std::nullopt; // off the world
    return point;
}

// A click beyond the edge of the world adds no point.
void TMapWinMap::AddMeasuringPoint(QPointF pixel) {
    if (const auto point = MeasuringPointAt(pixel)) {
        m_measuring.AddPoint(*point);
        update();
    }
}

// ---------------------------------------------------------------- decorations

void TMapWinMap::SetShowZoomBar(bool show) {
    m_showZoomBar = show;
    update();
}

void TMapWinMap::SetZoomBarVerbosity(int verbosity) {
    m_zoomBarVerbosity = verbosity;
    update();
}

void TMapWinMap::SetScalebarVisible(bool visible) {
    m_scalebarVisible = visible;
    update();
}

// ---------------------------------------------------------------- the frame

int TMapWinMap::TileProvider() const { return m_tiles->ProviderId(); }

// No redraw is needed here: a changed id makes the tile object call OnRedrawNeeded, which leads to
// Redraw.
void TMapWinMap::SetTileProvider(int id) { m_tiles->SetProviderId(id); }

// A null stage is allowed and leaves its part out of the frame. The pointer is used at each later
// RenderBase, so the stage must live as long as it is set.
void TMapWinMap::SetTileStage(TMapFrameStage *stage) {
    m_tileStage = stage;
    Redraw();
}

// Gives false with the view unchanged for an unknown or empty layer, and also for one whose box
// has no area, such as a single point, because SetExtents refuses it.
bool TMapWinMap::ZoomToLayer(int handle) {
    TExtents box;
    return m_layers->LayerExtents(handle, box) && SetExtents(box);
}

void TMapWinMap::SetLayerStage(TMapFrameStage *stage) {
    m_layerStage = stage;
    Redraw();
}

// Paints both stages for the goal view, not the displayed one, and records that view so that
// RenderFrame can tell where the image belongs.
void TMapWinMap::RenderBase(qreal pixelRatio) {
    const TMapView view = View();
    // On a high-density screen the stages paint at the screen's own pixels.
    const QSize pixels = QSize(view.Width(), view.Height()) * pixelRatio;
    // The image is reused until its size or ratio changes. A widget of 800 x 600 at ratio 1.5
    // takes 1200 x 900 pixels, while the ratio set on the image lets the stages go on drawing in
    // widget coordinates.
    if (m_base.size() != pixels || m_base.devicePixelRatio() != pixelRatio) {
        m_base = QImage(pixels, QImage::Format_RGB32);
        m_base.setDevicePixelRatio(pixelRatio);
    }
    m_base.fill(Background);
    QPainter painter(&m_base);
    // The order matters: tiles first, then the layers over them. Saving and restoring keeps one
    // stage's pen or transform from reaching the next.
    for (TMapFrameStage *stage : {m_tileStage, m_layerStage}) {
        if (stage) {
            painter.save();
            stage->Paint(painter, view);
            painter.restore();
        }
    }
    m_baseView = view;
    m_baseValid = true;
}

// Paints a whole frame from back to front. With `animated` false a running glide is ignored and
// the goal view is painted.
void TMapWinMap::RenderFrame(QPainter &painter, bool animated) {
    QElapsedTimer clock;
    clock.start();
    const TMapView view = View();
    const bool animating = animated && m_animation->IsRunning();
    const TMapView shown = animating ? m_animation->DisplayView() : view;
    // While the view glides the last frame is stretched; the new one is painted at the end.
    const qreal pixelRatio = painter.device()->devicePixelRatioF();
    if (!m_baseValid || (!animating && (!(m_baseView == view) || m_base.devicePixelRatio() != pixelRatio)))
        RenderBase(pixelRatio);
    // Zooming out shrinks the old image: one level out it ends at half its width, and the
    // background has to fill the rest.
    painter.fillRect(QRect(0, 0, view.Width(), view.Height()), Background);
    painter.save();
    painter.setTransform(ToTransform(m_baseView, shown));
    painter.drawImage(0, 0, m_base);
    painter.restore();

    painter.save();
    // The overlay and the measurement draw in the goal view's pixels; this transform carries them
    // to the displayed view, so they glide with the map.
    painter.setTransform(ToTransform(view, shown));
    if (const std::function<void(QPainter &)> handler = OnDrawBackBuffer) {
        painter.save();
        // An exception must not cross Qt's event loop: the frame goes on without the rest of the overlay.
        try {
            handler(painter);
        } catch (const std::exception &error) {
            DebugLog(QStringLiteral("map overlay failed: ") + QString::fromUtf8(error.what()));
        }
        painter.restore();
    }
    // Stays empty outside the measure mode, when the pointer has left the widget and when it is
    // off the world.
    std::optional<TMeasuring::Point> pointer;
    if (m_cursorMode == cmMeasure && m_navigator->Pointer())
        pointer = MeasuringPointAt(*m_navigator->Pointer());
    PaintMeasuring(painter, m_measuring, view, pointer);
    painter.restore();

    // From here on the painter is back in plain widget pixels, so the box and the bars are not
    // stretched by a glide.
    const QRect box = m_navigator->ZoomBox();
    if (!box.isEmpty())
        PaintZoomBox(painter, box, m_zoomBoxStyle);
    // The scale bar takes the displayed view, so it changes along with a glide. It needs the
    // centre's y because Mercator stretches distances away from the equator.
    if (m_scalebarVisible)
        TScaleBar().Paint(painter, QRect(0, 0, view.Width(), view.Height()),
                          TScaleBar::GroundMetresPerPixel(shown.MetresPerPixel(), shown.CentreY()));
    if (m_showZoomBar)
        m_navigator->ZoomBar().Paint(painter, view.Level(), m_zoomBarVerbosity != 0);
    // Read by AnimationWanted and InertiaWanted. It includes RenderBase when that ran, so a
    // stretched frame measures shorter than a fully painted one.
    m_lastFrameMs = clock.elapsed();
}

// Paints at one image pixel per widget pixel. On a high-density screen this leaves m_base at ratio
// 1, so the widget's next still frame renders it again.
QImage TMapWinMap::PaintFrame() {
    const TMapView view = View();
    QImage image(view.Width(), view.Height(), QImage::Format_RGB32);
    QPainter painter(&image);
    RenderFrame(painter, false);
    return image;
}

void TMapWinMap::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    RenderFrame(painter, true);
}

// ---------------------------------------------------------------- mouse

void TMapWinMap::mousePressEvent(QMouseEvent *event) {
    const bool right = event->button() == Qt::RightButton;
    // The handler is told before the navigator acts and so sees the view as it was. The navigator
    // gets the event whether or not it was reported.
    if (m_sendMouseDown && (!right || m_trapRightButton))
        Report(OnMouseDown, ButtonCode(event->button()), event);
    m_navigator->Press(event);
}

void TMapWinMap::mouseDoubleClickEvent(QMouseEvent *event) {
    const bool right = event->button() == Qt::RightButton;
    // Qt sends the second press of a pair as a double click instead of a press, so it is reported
    // as a mouse down here.
    if (m_sendMouseDown && (!right || m_trapRightButton))
        Report(OnMouseDown, ButtonCode(event->button()), event);
    m_navigator->DoubleClick(event);
}

void TMapWinMap::mouseReleaseEvent(QMouseEvent *event) {
    const bool right = event->button() == Qt::RightButton;
    if (m_sendMouseUp && (!right || m_trapRightButton))
        Report(OnMouseUp, ButtonCode(event->button()), event);
    m_navigator->Release(event);
}

void TMapWinMap::mouseMoveEvent(QMouseEvent *event) {
    // A move has no button of its own, so the buttons held are reported.
    if (m_sendMouseMove)
        Report(OnMouseMove, ButtonCode(event->buttons()), event);
    m_navigator->Move(event);
    // The navigator asks for no repaint when the pointer merely moves, but the frame of an open
    // measurement depends on the pointer's position.
    if (m_cursorMode == cmMeasure && m_measuring.PointCount() > 0 && !m_measuring.IsFinished())
        update();
}

void TMapWinMap::wheelEvent(QWheelEvent *event) { m_navigator->Wheel(event); }

void TMapWinMap::leaveEvent(QEvent *) {
    // The pointer is forgotten first, so the repaint shows the measurement without it.
    m_navigator->Leave();
    if (m_cursorMode == cmMeasure)
        update();
}
