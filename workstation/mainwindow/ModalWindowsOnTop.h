#pragma once

#include <QObject>

// Every modal box and dialog of the program opens staying on top, above the
// windows of the program that stay on top themselves (the floating report
// window, the tool windows): one mapped beneath them would seem to be
// missing while it holds every window of the program.
class TModalWindowsOnTop : public QObject {
public:
    explicit TModalWindowsOnTop(QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
