#pragma once

#include <QString>

#include <array>

// What is typed into a field of three numbered sections between separators,
// each drawn as two digits and a separator ("HH:mm:ss", "dd.MM.yy"). The
// sections fill in order, with separators or without: a section takes its
// digits (a year two or four), or fewer ended by a separator, and a separator
// after a section that its digits filled does not skip the next.
// An entry begins at the caret's section, or at the first section a
// selection covers, the covered sections blank. In a section that shows
// fewer digits than it holds (a Backspace or Delete took some, or a
// selection inside it stands for them), a digit goes in among those left,
// as in any text: the section is typed once it shows its digits again, and
// the entry goes on from there as a whole value does. Begun at the first section
// and gone past it, the entry is a whole value: the sections it does not
// reach are blank. Begun at a later section, it is that section's value until
// a separator, digits that begin no value of the section or keys past the
// last section show a whole value: then it is typed again from the first
// section (shown by digits, it has to reach the last section). Digits that
// begin no value, a value no field holds (31.04), or keys past the last
// section of a whole value refuse the entry: the value from before it stays,
// and what follows is not taken.
class TSectionTyping {
public:
    static constexpr int SectionCount = 3;
    using TValues = std::array<int, SectionCount>;

    // What one kind of field holds.
    class TRules {
    public:
        virtual ~TRules() = default;
        // The separator shown; the field may take others as well.
        virtual QChar Separator() const = 0;
        virtual bool IsSeparator(QChar key) const { return key == Separator(); }
        // The most digits a section takes that begins with `digits`.
        virtual int Width(int section, QStringView digits, const TValues &before) const = 0;
        // The value typed as `digits`, -1 when they are none of the section.
        virtual int Value(int section, QStringView digits, const TValues &before) const = 0;
        // The value of a section that a whole value leaves out.
        virtual int Blank(int section, const TValues &before) const = 0;
        // Whether the later sections can still make a value of the field
        // with the first `settled` sections of `values`.
        virtual bool Possible(const TValues &values, int settled) const = 0;
    };

    explicit TSectionTyping(const TRules &rules) : rules_(&rules) {}

    // Starts an entry; `selectionStart` is -1 without a selection. The caret
    // and the selection lie in `shown`, the field's text, when it is given
    // with `drawn`, the text of `values`; else in the text of `values`,
    // each section two digits wide.
    void Begin(const TValues &values, int caret, int selectionStart, int selectionLength,
               QStringView shown = {}, QStringView drawn = {});
    // Ends the entry; false when it ends on no value of the field (a date no
    // calendar has), which refuses it.
    bool End();
    bool Active() const { return active_; }

    // False when not taken: the entry is refused.
    bool Digit(int digit);
    void Separator();
    // A key that is neither refuses the entry.
    void Foreign() { Refuse(); }
    // Digits and separators as one entry; false when a character is not
    // taken or there is no digit.
    bool Type(QStringView text);
    bool Refused() const { return refused_; }
    bool IsSeparator(QChar key) const { return rules_->IsSeparator(key); }

    // The values from before the entry once it is refused.
    const TValues &Values() const { return refused_ ? before_ : values_; }
    // The section the next digit goes into, the last one once all are typed.
    int Section() const { return section_ < SectionCount ? section_ : SectionCount - 1; }

private:
    void Start(int section);
    void Correct(int section, const QString &kept, int at, int width);
    bool Corrected();
    void MoveOn();
    bool Overrun();
    bool Again();
    bool Refuse();
    bool Settle();
    bool Begins(const QString &digits) const;

    const TRules *rules_;
    TValues before_{};
    TValues values_{};
    int section_ = 0;
    int firstSection_ = 0;
    QString keys_;            // of this entry
    QString digits_;          // of the section being typed
    int insertAt_ = -1;       // in digits_ while a section is corrected
    int fullWidth_ = 0;       // of the section corrected, in digits
    bool correcting_ = false; // the entry began as a correction
    bool filledByDigits_ = false;
    bool whole_ = false;
    bool wholeToTheEnd_ = false; // taken only when it reaches the last section
    bool active_ = false;
    bool refused_ = false;
};
