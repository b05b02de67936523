#include "workstation/core/SectionTyping.h"

#include <algorithm>

namespace {

constexpr int SectionWidth = 3; // two digits and a separator

bool IsDigit(QChar key) { return key >= u'0' && key <= u'9'; }

// The section a place in a field's text lies in, before the clamp to the
// last: the separators before it; in the text of the values when `text` is
// empty.
int SectionAt(QStringView text, int position) {
    if (text.isEmpty())
        return position / SectionWidth;
    return int(std::count_if(text.begin(), text.begin() + std::clamp(position, 0, int(text.size())),
                             [](QChar key) { return !IsDigit(key); }));
}

// A field's text cut into its sections' digits; none when it has not three.
struct TTextSections {
    std::array<int, TSectionTyping::SectionCount> start{};
    std::array<QStringView, TSectionTyping::SectionCount> digits{};
    bool valid = false;
};

TTextSections Split(QStringView text) {
    TTextSections sections;
    int section = 0;
    for (int at = 0; at <= text.size(); ++at) {
        if (at < text.size() && IsDigit(text[at]))
            continue;
        if (section >= TSectionTyping::SectionCount)
            return {};
        const int start = sections.start[size_t(section)];
        sections.digits[size_t(section)] = text.mid(start, at - start);
        if (++section < TSectionTyping::SectionCount)
            sections.start[size_t(section)] = at + 1;
    }
    sections.valid = section == TSectionTyping::SectionCount;
    return sections;
}

} // namespace

void TSectionTyping::Begin(const TValues &values, int caret, int selectionStart, int selectionLength,
                           QStringView shown, QStringView drawn) {
    before_ = values;
    values_ = values;
    whole_ = false;
    wholeToTheEnd_ = false;
    correcting_ = false;
    active_ = true;
    refused_ = false;
    const TTextSections sections = Split(shown);
    const TTextSections full = Split(drawn);
    const QStringView text = sections.valid && full.valid ? shown : QStringView();
    int section = std::min(SectionAt(text, caret), SectionCount - 1);
    QString kept = text.isEmpty() ? QString() : sections.digits[size_t(section)].toString();
    int at = caret - sections.start[size_t(section)];
    if (selectionStart >= 0 && selectionLength > 0) {
        // A selection beginning on a separator begins with the section after it.
        const int first = SectionAt(text, selectionStart + 1);
        const int last = std::min(SectionAt(text, selectionStart + selectionLength - 1), SectionCount - 1);
        if (first <= last) {
            // Inside one section, the digits beside the selection stay.
            section = first;
            at = selectionStart - sections.start[size_t(section)];
            kept = text.isEmpty() || first < last || at < 0 ? QString()
                                                            : sections.digits[size_t(section)].toString();
            kept.remove(at, selectionLength);
            if (kept.isEmpty()) {
                for (int covered = first; covered <= last; ++covered)
                    values_[size_t(covered)] = rules_->Blank(covered, before_);
            }
        }
    }
    // A text whose every digit has gone, or sections a selection covers, are
    // typed afresh.
    const bool digitsLeft = std::any_of(shown.begin(), shown.end(), IsDigit);
    const bool covered = selectionLength > 0 && kept.isEmpty();
    const int width = text.isEmpty() ? 0 : int(full.digits[size_t(section)].size());
    if (digitsLeft && !covered && kept.size() < width)
        return Correct(section, kept, at, width);
    Start(section);
}

// The digits a section still shows are kept, and so are the other sections.
void TSectionTyping::Correct(int section, const QString &kept, int at, int width) {
    Start(section);
    whole_ = true;
    correcting_ = true;
    digits_ = kept;
    insertAt_ = at;
    fullWidth_ = width;
}

void TSectionTyping::Start(int section) {
    section_ = section;
    firstSection_ = section;
    keys_.clear();
    digits_.clear();
    insertAt_ = -1;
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
    if (insertAt_ >= 0) {
        digits_.insert(insertAt_++, key);
        return Corrected();
    }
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
    // A correction is no whole value typed from a later section.
    if (firstSection_ > 0 && !(correcting_ && filledByDigits_)) {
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

// A corrected section is typed once it shows its digits again.
bool TSectionTyping::Corrected() {
    const int value = rules_->Value(section_, digits_, before_);
    if (digits_.size() < fullWidth_) {
        if (value >= 0)
            values_[size_t(section_)] = value;
        return true;
    }
    if (value < 0 || digits_.size() > rules_->Width(section_, digits_, before_))
        return Refuse();
    values_[size_t(section_)] = value;
    filledByDigits_ = true;
    MoveOn();
    return Settle();
}

void TSectionTyping::MoveOn() {
    ++section_;
    digits_.clear();
    insertAt_ = -1;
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

// A correction leaves every section shown: the value is whole.
bool TSectionTyping::Settle() {
    return rules_->Possible(values_, correcting_ ? SectionCount : section_) || Refuse();
}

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
