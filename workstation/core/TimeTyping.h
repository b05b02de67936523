#pragma once

#include <QTime>

#include <array>

// A time of day typed into an hours:minutes:seconds field shown as
// "HH:mm:ss": the sections fill in order, with colons or without, and a
// colon typed after a section that its digits already filled does not skip
// the next one. Typed over a selection, the sections it covers start from 0;
// typed at the caret, the sections not reached keep their values. Keys
// running past the last section of an entry begun after the first are a
// whole time: typed again from the first section, as over the whole text.
// A digit that would make a time no clock shows refuses the whole entry:
// the time from before it stays, and what follows is not taken.
class TTimeTyping {
public:
    static constexpr int SectionCount = 3;

    // Starts an entry in `time`; `selectionStart` is -1 without a selection.
    void Begin(QTime time, int caret, int selectionStart, int selectionLength);
    void End() { active_ = false; }
    bool Active() const { return active_; }

    // False when not taken: refused, or past the last section of a whole time.
    bool Digit(int digit);
    void Separator();
    // Digits and colons as one entry; false when a character is not taken
    // or there is no digit.
    bool Type(QStringView text);
    bool Refused() const { return refused_; }

    // Whole seconds: the field holds no milliseconds once typed into; the
    // time from before the entry once it is refused.
    QTime Time() const { return refused_ ? before_ : QTime(values_[0], values_[1], values_[2]); }
    // The section the next digit goes into, the last one once all are typed.
    int Section() const { return section_ < SectionCount ? section_ : SectionCount - 1; }

private:
    void Start(int section);
    void MoveOn();
    bool Overrun();

    QTime before_;
    std::array<int, SectionCount> values_{};
    int section_ = 0;
    int firstSection_ = 0;
    QString keys_; // of this entry
    int digitsTyped_ = 0;
    bool filledByDigits_ = false;
    bool active_ = false;
    bool refused_ = false;
};
