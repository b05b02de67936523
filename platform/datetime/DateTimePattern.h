#pragma once

#include <QString>

#include <vector>

// A date-time pattern in pieces, read alike by the formatter and the
// scanner: quoted text, one other character, or a run of one field letter.
struct TPatternPiece {
    enum TKind { Literal, Character, Field };
    TKind Kind = Literal;
    QString Text;  // the quoted text, the character, or the run as written
    QChar Letter;  // a field's letter in lower case; 'n' for minutes
    int Count = 0; // the run's length
};

std::vector<TPatternPiece> SplitDateTimePattern(const QString &pattern);
