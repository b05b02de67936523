#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class TMapWinMap;

// The map window's full-screen mode: out of its dock as a maximised
// top-level window with the tool panel folded to one pixel, and back into
// the remembered dock. While out, the panel unfolds under the mouse and
// folds again when the mouse moves down over the map.
class TMapFullScreen : public QObject {
public:
    static constexpr int PanelHeight = 32;
    static constexpr int FoldedPanelHeight = 1;

    // The window with its tool panel and, once made, its map control.
    TMapFullScreen(QWidget &window, QWidget &panel, TMapWinMap *const &control);

    void Switch();
    // Back into the dock; nothing when the window is docked.
    void Leave();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void WatchMap();

    QWidget &window_;
    QWidget *frame_; // the window, for what its destructor may still ask
    TMapWinMap *const &control_;
    QPointer<QWidget> panel_;
    QPointer<QWidget> dock_;
    QObject *watchedMap_ = nullptr;
};
