/*
 * Edits a date or time text place by place, so that digits never slide into another section. Begin
 * takes over the field's state before a key, one of the editing methods changes it, and the caller
 * reads back the text and caret. What survives between keys is whether a separator was just
 * skipped and which places were typed. Digit, Separator and Type work on the live state and put
 * back a copy when they refuse.
 */
#include "workstation/core/MaskedEntry.h"

#include <algorithm>

namespace {

constexpr int SectionWidth = 3; // two places and a separator
constexpr int LastStart = 2 * SectionWidth;

bool IsDigit(QChar key) {
    return key >= u'0' && key <= u'9';
}
bool IsPlace(QChar key) {
    return IsDigit(key) || key == u' ';
}
// Separators stand at 2 and 5. The limit keeps 8, the third digit of a four-digit year, from
// counting as one.
bool IsSeparatorPlace(int at) {
    return at % SectionWidth == SectionWidth - 1 && at < LastStart;
}

} // namespace

bool TMaskedEntry::Fits(const QString &text) const {
    const qsizetype last = text.size() - LastStart;
    if (last < layout_.lastPlaces || last > layout_.lastMost)
        return false;
    for (int at = 0; at < text.size(); ++at)
        if (IsPlace(text[at]) == IsSeparatorPlace(at))
            return false;
    return true;
}

void TMaskedEntry::Begin(const TLayout &layout, const QString &text, const QString &drawn, int caret,
                         int selectionStart, int selectionLength) {
    layout_ = layout;
    // Compared with the state the last key left, so this must come before the members are
    // overwritten.
    const bool unmoved = text == text_ && caret == caret_ && selectionLength <= 0;
    if (!unmoved)
        skipped_ = false;
    const bool fits = Fits(text);
    if (!fits || text == drawn || text_ != text)
        typed_ = 0;
    text_ = fits ? text : drawn;
    caret_ = std::clamp(caret, 0, int(text_.size()));
    selectionStart_ = selectionStart;
    // A selection measured in a rejected text means nothing in the drawn one, so it is dropped.
    selectionLength_ = fits && selectionStart >= 0 ? selectionLength : 0;
}

// A place the field shows only while a four-digit year is typed into it.
bool TMaskedEntry::ExtraPlace(int at) const {
    return at >= LastStart + layout_.lastPlaces;
}

void TMaskedEntry::BlankPlace(int at) {
    if (ExtraPlace(at)) {
        text_.remove(at, 1);
        // Removing a place shifts those after it, so their marks go too.
        typed_ &= (1u << at) - 1;
    } else if (IsPlace(text_[at])) {
        text_[at] = u' ';
        typed_ &= ~(1u << at);
    }
}

bool TMaskedEntry::BlankSelection() {
    if (selectionLength_ <= 0)
        return false;
    const int from = std::clamp(selectionStart_, 0, int(text_.size()));
    const int to = std::clamp(selectionStart_ + selectionLength_, from, int(text_.size()));
    // Runs from the end because removing an extra place would shift the ones still to be blanked.
    for (int at = to - 1; at >= from; --at)
        BlankPlace(at);
    caret_ = from;
    selectionLength_ = 0;
    return true;
}

bool TMaskedEntry::Digit(QChar digit) {
    const TMaskedEntry before = *this;
    BlankSelection();
    int at = IsSeparatorPlace(caret_) ? caret_ + 1 : caret_;
    if (at < text_.size()) {
        // Overwrites in place; the text grows only at its end, when the last section has no blank:
        // "01.02.20" and a 2 give "01.02.202".
        text_[at] = digit;
    } else if (text_.size() - LastStart < layout_.lastMost && !text_.mid(LastStart).contains(u' ')) {
        text_ += digit;
    } else {
        *this = before;
        return false;
    }
    typed_ |= 1u << at;
    caret_ = at + 1;
    skipped_ = IsSeparatorPlace(caret_);
    if (skipped_)
        ++caret_;
    return true;
}

bool TMaskedEntry::Separator() {
    const TMaskedEntry before = *this;
    const bool selected = BlankSelection();
    // After "12" the caret has already passed the separator, so typing it now must not skip
    // another section.
    if (skipped_ && !selected) {
        skipped_ = false;
        return true;
    }
    const int section = caret_ / SectionWidth;
    if (section >= 2) {
        *this = before;
        return false;
    }
    const int start = section * SectionWidth;
    // Only what lies before the caret counts: "5 " with the caret at 1 becomes "05", and "12"
    // there becomes "01".
    const QString typed = text_.mid(start, caret_ - start);
    QString digits = typed;
    digits.remove(u' ');
    if (!digits.isEmpty() && digits.size() < 2)
        text_.replace(start, 2, digits.rightJustified(2, u'0'));
    caret_ = start + SectionWidth;
    skipped_ = false;
    return true;
}

void TMaskedEntry::Erase(bool backward) {
    skipped_ = false;
    if (BlankSelection())
        return;
    int at = caret_;
    if (backward) {
        // Steps over a separator: from caret 3 the place blanked is 1.
        do
            --at;
        while (at >= 0 && !IsPlace(text_[at]));
        if (at < 0)
            return;
        caret_ = at;
    } else {
        while (at < text_.size() && !IsPlace(text_[at]))
            ++at;
        if (at >= text_.size())
            return;
    }
    BlankPlace(at);
}

bool TMaskedEntry::Type(QStringView text) {
    const TMaskedEntry before = *this;
    for (const QChar key : text) {
        const bool taken = IsDigit(key) ? Digit(key) : layout_.separators.contains(key) && Separator();
        if (!taken) {
            *this = before;
            return false;
        }
    }
    return true;
}
