#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The program's name in the window titles the desktop shows ("Reports —
// <program>"). Qt adds it to a title when the title is set, so after a
// language switch a window could keep the old language's name beside its
// new title. The name changes as soon as the new catalogue is in, before any
// window re-translates (windows get their language change later, posted),
// and the titles already set are given the new name too.
class TWindowTitles : public QObject {
public:
    TWindowTitles(std::function<QString()> programName, QObject *parent);

    void Apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<QString()> programName_;
};
