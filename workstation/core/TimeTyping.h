#pragma once

#include <QTime>

#include <array>

// A time of day typed into an hours:minutes:seconds field shown as
// "HH:mm:ss": the sections fill in order, with colons or without, and a
// colon typed after a section that its digits already filled does not skip
// the next one. Typed over a selection, the sections it covers start from 0;
// typed at the caret, the sections not reached keep their values.
class TTimeTyping {
public:
    static constexpr int SectionCount = 3;

    // Starts an entry in `time`; `selectionStart` is -1 without a selection.
    void Begin(QTime time, int caret, int selectionStart, int selectionLength);
    void End() { active_ = false; }
    bool Active() const { return active_; }

    void Digit(int digit);
    void Separator();

    // Whole seconds: the field holds no milliseconds once typed into.
    QTime Time() const { return QTime(values_[0], values_[1], values_[2]); }
    // The section the next digit goes into, the last one once all are typed.
    int Section() const { return section_ < SectionCount ? section_ : SectionCount - 1; }

private:
    void MoveOn();

    std::array<int, SectionCount> values_{};
    int section_ = 0;
    int digitsTyped_ = 0;
    bool filledByDigits_ = false;
    bool active_ = false;
};
