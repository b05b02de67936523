#include "workstation/core/SectionTyping.h"

#include <algorithm>

namespace {

constexpr int SectionWidth = 3; // two digits and a separator

} // namespace

void TSectionTyping::Begin(const TValues &values, int caret, int selectionStart, int selectionLength) {
    before_ = values;
    values_ = values;
    int section = std::clamp(caret / SectionWidth, 0, SectionCount - 1);
    if (selectionStart >= 0 && selectionLength > 0) {
        // A selection beginning on a separator begins with the section after it.
        const int first = (selectionStart + 1) / SectionWidth;
        const int last = std::min((selectionStart + selectionLength - 1) / SectionWidth, SectionCount - 1);
        if (first <= last) {
            section = first;
            for (int covered = first; covered <= last; ++covered)
                values_[size_t(covered)] = rules_->Blank(covered, before_);
        }
    }
    Start(section);
    whole_ = false;
    wholeToTheEnd_ = false;
    active_ = true;
    refused_ = false;
}

void TSectionTyping::Start(int section) {
    section_ = section;
    firstSection_ = section;
    keys_.clear();
    digits_.clear();
    filledByDigits_ = false;
}

bool TSectionTyping::End() {
    const bool open = active_ && !refused_;
    active_ = false;
    if (!open)
        return true;
    const bool typed = (digits_.isEmpty() || rules_->Value(section_, digits_, before_) >= 0) &&
                       (!wholeToTheEnd_ || section_ >= SectionCount - 1);
    return (typed && rules_->Possible(values_, SectionCount)) || Refuse();
}

bool TSectionTyping::Digit(int digit) {
    if (refused_)
        return false;
    const QChar key(u'0' + digit);
    keys_ += key;
    if (section_ >= SectionCount)
        return Overrun();
    if (!Begins(digits_ + key)) {
        if (firstSection_ == 0)
            return Refuse();
        // "13" in the months is no month, and no whole date either.
        wholeToTheEnd_ = true;
        return Again();
    }
    digits_ += key;
    if (const int value = rules_->Value(section_, digits_, before_); value >= 0)
        values_[size_t(section_)] = value;
    filledByDigits_ = digits_.size() >= rules_->Width(section_, digits_, before_);
    if (!filledByDigits_)
        return true;
    MoveOn();
    return Settle();
}

void TSectionTyping::Separator() {
    if (refused_)
        return;
    keys_ += rules_->Separator();
    if (firstSection_ > 0) {
        Again();
    } else if (filledByDigits_) {
        filledByDigits_ = false;
    } else if (section_ < SectionCount - 1) {
        if (!digits_.isEmpty() && rules_->Value(section_, digits_, before_) < 0) {
            Refuse();
            return;
        }
        MoveOn();
        Settle();
    }
}

bool TSectionTyping::Type(QStringView text) {
    bool digits = false;
    for (const QChar key : text) {
        if (rules_->IsSeparator(key))
            Separator();
        else if (key < u'0' || key > u'9' || !Digit(key.digitValue()))
            return false;
        else
            digits = true;
    }
    return digits && !refused_;
}

void TSectionTyping::MoveOn() {
    ++section_;
    digits_.clear();
    if (firstSection_ == 0 && !whole_) {
        whole_ = true;
        for (int left = section_; left < SectionCount; ++left)
            values_[size_t(left)] = rules_->Blank(left, before_);
    }
}

// "15.12.2026" typed where the year takes two digits is no date of the field.
bool TSectionTyping::Overrun() { return firstSection_ > 0 ? Again() : Refuse(); }

bool TSectionTyping::Again() {
    const QString keys = keys_;
    for (int section = 0; section < SectionCount; ++section)
        values_[size_t(section)] = rules_->Blank(section, before_);
    Start(0);
    whole_ = true;
    return Type(keys);
}

bool TSectionTyping::Refuse() {
    refused_ = true;
    return false;
}

bool TSectionTyping::Settle() { return rules_->Possible(values_, section_) || Refuse(); }

bool TSectionTyping::Begins(const QString &digits) const {
    if (rules_->Value(section_, digits, before_) >= 0)
        return true;
    if (digits.size() >= rules_->Width(section_, digits, before_))
        return false;
    for (char16_t next = u'0'; next <= u'9'; ++next)
        if (Begins(digits + QChar(next)))
            return true;
    return false;
}
