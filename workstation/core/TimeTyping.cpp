#include "workstation/core/TimeTyping.h"

#include <algorithm>

namespace {

constexpr int SectionWidth = 3; // two digits and a colon

int Maximum(int section) { return section == 0 ? 23 : 59; }

} // namespace

void TTimeTyping::Begin(QTime time, int caret, int selectionStart, int selectionLength) {
    values_ = {time.hour(), time.minute(), time.second()};
    section_ = std::clamp(caret / SectionWidth, 0, SectionCount - 1);
    if (selectionStart >= 0 && selectionLength > 0) {
        // A selection beginning on a colon begins with the section after it.
        const int first = (selectionStart + 1) / SectionWidth;
        const int last = std::min((selectionStart + selectionLength - 1) / SectionWidth, SectionCount - 1);
        if (first <= last) {
            section_ = first;
            std::fill(values_.begin() + first, values_.begin() + last + 1, 0);
        }
    }
    digitsTyped_ = 0;
    filledByDigits_ = false;
    active_ = true;
}

void TTimeTyping::Digit(int digit) {
    if (section_ >= SectionCount)
        return;
    const int maximum = Maximum(section_);
    if (digitsTyped_ == 0) {
        values_[size_t(section_)] = digit;
        digitsTyped_ = 1;
        // A first digit no second one can follow ("7") is the whole section.
        filledByDigits_ = digit * 10 > maximum;
        if (filledByDigits_)
            MoveOn();
        return;
    }
    const int value = values_[size_t(section_)] * 10 + digit;
    if (value > maximum)
        return;
    values_[size_t(section_)] = value;
    filledByDigits_ = true;
    MoveOn();
}

void TTimeTyping::Separator() {
    if (filledByDigits_)
        filledByDigits_ = false;
    else if (section_ < SectionCount - 1)
        MoveOn();
}

void TTimeTyping::MoveOn() {
    ++section_;
    digitsTyped_ = 0;
}
