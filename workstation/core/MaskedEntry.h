#pragma once

#include <QString>

// The text of a date or time field edited as a mask: three sections of
// digit places between separators ("dd.MM.yy", "dd.MM.yyyy", "HH:mm:ss"),
// each character in its place. A digit takes the place at the caret, which
// moves on past a separator; Backspace and Delete blank a place; a separator
// ends the caret's section (the digits before the caret, with a leading 0
// where one is missing) and goes on to the next, unless it follows a digit
// that filled its section. What is typed is never taken as another section's.
// A blank place is a space. The last section of a field with two-digit years
// takes two more digits typed at its end, for a four-digit year.
class TMaskedEntry {
public:
    struct TLayout {
        QString separators; // taken when typed; the text keeps those it shows
        int lastPlaces = 2; // of the last section, drawn
        int lastMost = 2;   // digits the last section holds at most
    };

    // The field's text, caret and selection (`selectionLength` 0 without);
    // a text not of the layout (an edit from outside the mask) is taken as
    // `drawn`, the text of the field's value. A separator typed next still
    // follows the last digit typed, where nothing has moved since.
    void Begin(const TLayout &layout, const QString &text, const QString &drawn, int caret,
               int selectionStart, int selectionLength);

    // False when the key has no place: then nothing changed.
    bool Digit(QChar digit);
    bool Separator();
    void Erase(bool backward);
    // Digits and separators filling places from the caret; false, nothing
    // changed, when a character is neither or has no place.
    bool Type(QStringView text);

    const QString &Text() const { return text_; }
    int Caret() const { return caret_; }
    // Whether a digit was typed into the place since the text last showed
    // the field's value.
    bool Typed(int place) const { return place < 32 && (typed_ >> place & 1) != 0; }

private:
    bool Fits(const QString &text) const;
    void BlankPlace(int at);
    bool BlankSelection();
    bool ExtraPlace(int at) const;

    TLayout layout_;
    QString text_;
    int caret_ = 0;
    int selectionStart_ = 0;
    int selectionLength_ = 0;
    bool skipped_ = false; // the caret went past a separator after a digit filled its section
    quint32 typed_ = 0;    // a bit a place
};
