#pragma once

#include <QLabel>

// A panel shown for a while: Tag holds the seconds it has left to stay
// visible (0: no count-down); the one-second timer counts it down.
class TTimedPanel : public QLabel {
public:
    using QLabel::QLabel;
    int Tag = 0;

    // One second passed: the panel hides when its time is up.
    void CountDown() {
        if (Tag > 0 && --Tag == 0)
            hide();
    }
};
