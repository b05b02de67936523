#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QTimer;
class TIMapShowForm;

// The map's keys and mouse wheel in the main window: it sees every key and
// every wheel turn over the map before the control under them, consumes no
// key, and adds quick wheel notches up into one zoom step.
class TMapShortcuts : public QObject {
    Q_OBJECT

public:
    TMapShortcuts(QWidget &window, std::function<TIMapShowForm *()> mapWindow);

    QTimer *MouseWheelTimer; // 200 ms after the last notch
    int PendingNotches = 0;  // up: positive

    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    // True when the wheel turn is handled and must go no further.
    bool FormMouseWheelUp();
    bool FormMouseWheelDown();
    void MouseWheelTimerTimer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool InWindow(QObject *watched) const;
    bool OverMap(QObject *watched) const;
    bool CountNotch(int step);

    QWidget &window_;
    std::function<TIMapShowForm *()> mapWindow_;
    int partialDelta_ = 0;
    quint64 lastWheelTime_ = 0;
    QPointer<QWidget> lastWheelTarget_;
};
