#include "workstation/core/TimeTyping.h"

#include <algorithm>

namespace {

constexpr int SectionWidth = 3; // two digits and a colon

int Maximum(int section) { return section == 0 ? 23 : 59; }

} // namespace

void TTimeTyping::Begin(QTime time, int caret, int selectionStart, int selectionLength) {
    before_ = time;
    values_ = {time.hour(), time.minute(), time.second()};
    int section = std::clamp(caret / SectionWidth, 0, SectionCount - 1);
    if (selectionStart >= 0 && selectionLength > 0) {
        // A selection beginning on a colon begins with the section after it.
        const int first = (selectionStart + 1) / SectionWidth;
        const int last = std::min((selectionStart + selectionLength - 1) / SectionWidth, SectionCount - 1);
        if (first <= last) {
            section = first;
            std::fill(values_.begin() + first, values_.begin() + last + 1, 0);
        }
    }
    Start(section);
    active_ = true;
    refused_ = false;
}

void TTimeTyping::Start(int section) {
    section_ = section;
    firstSection_ = section;
    keys_.clear();
    digitsTyped_ = 0;
    filledByDigits_ = false;
}

bool TTimeTyping::Digit(int digit) {
    if (refused_)
        return false;
    keys_ += QChar(u'0' + digit);
    if (section_ >= SectionCount)
        return Overrun();
    const int maximum = Maximum(section_);
    if (digitsTyped_ == 0) {
        values_[size_t(section_)] = digit;
        digitsTyped_ = 1;
        // A first digit no second one can follow ("7") is the whole section.
        filledByDigits_ = digit * 10 > maximum;
        if (filledByDigits_)
            MoveOn();
        return true;
    }
    const int value = values_[size_t(section_)] * 10 + digit;
    if (value > maximum) {
        refused_ = true;
        return false;
    }
    values_[size_t(section_)] = value;
    filledByDigits_ = true;
    MoveOn();
    return true;
}

void TTimeTyping::Separator() {
    keys_ += u':';
    if (filledByDigits_)
        filledByDigits_ = false;
    else if (section_ < SectionCount - 1)
        MoveOn();
}

bool TTimeTyping::Type(QStringView text) {
    bool digits = false;
    for (const QChar key : text) {
        if (key == u':')
            Separator();
        else if (key < u'0' || key > u'9' || !Digit(key.digitValue()))
            return false;
        else
            digits = true;
    }
    return digits;
}

void TTimeTyping::MoveOn() {
    ++section_;
    digitsTyped_ = 0;
}

bool TTimeTyping::Overrun() {
    if (firstSection_ == 0)
        return false;
    const QString keys = keys_;
    values_ = {};
    Start(0);
    return Type(keys);
}
