#include "workstation/map/view/MapFullScreen.h"

#include "platform/mapcontrol/MapWinMap.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>

namespace {

// Below this the mouse is still at the panel's edge and leaves it open.
constexpr int PanelReach = 10;

} // namespace

TMapFullScreen::TMapFullScreen(QWidget &window, QWidget &panel, TMapWinMap *const &control)
    : QObject(&window), window_(window), frame_(&window), control_(control), panel_(&panel) {
    panel_->installEventFilter(this);
}

void TMapFullScreen::Switch() {
    if (window_.parentWidget() == nullptr) {
        Leave();
        return;
    }
    dock_ = window_.parentWidget();
    WatchMap();
    window_.setParent(nullptr, Qt::Window);
    panel_->setFixedHeight(FoldedPanelHeight);
    window_.showMaximized();
    window_.activateWindow();
}

void TMapFullScreen::Leave() {
    if (window_.parentWidget() != nullptr || !dock_)
        return;
    window_.setParent(dock_, Qt::Widget);
    if (auto *layout = qobject_cast<QBoxLayout *>(dock_->layout()))
        layout->addWidget(&window_);
    panel_->setFixedHeight(PanelHeight);
    window_.show();
}

void TMapFullScreen::WatchMap() {
    if (!control_ || watchedMap_ == control_)
        return;
    watchedMap_ = control_;
    control_->installEventFilter(this);
}

bool TMapFullScreen::eventFilter(QObject *watched, QEvent *event) {
    // Asks only the panel and the window as a plain widget: the panel's own
    // children leaving it while the window is destroyed come through here too.
    const bool move = event->type() == QEvent::MouseMove;
    if (!(move || event->type() == QEvent::Enter) || !panel_ || frame_->parentWidget() != nullptr)
        return false;
    if (watched == panel_)
        panel_->setFixedHeight(PanelHeight);
    else if (watched == watchedMap_ && move && static_cast<QMouseEvent *>(event)->position().y() > PanelReach)
        panel_->setFixedHeight(FoldedPanelHeight);
    return false;
}
