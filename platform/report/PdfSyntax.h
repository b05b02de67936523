#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

// One token of PDF syntax as it stands in the bytes, so a copy of the tokens
// is the text itself.
struct TPdfToken {
    enum class TKind {
        Space, Comment, LiteralString, HexString, DictOpen, DictClose, ArrayOpen, ArrayClose, Brace, Name, Word,
        End, // no bytes left
        Cut, // the token goes on past the bytes given
    };
    TKind Kind = TKind::End;
    const char *Begin = nullptr;
    const char *End = nullptr;

    QByteArrayView Text() const { return {Begin, End}; }
    bool IsWord(QByteArrayView word) const { return Kind == TKind::Word && Text() == word; }
    bool IsSolid() const { return Kind != TKind::Space && Kind != TKind::Comment; }
    // The value of a whole number as object numbers are written; -1 for any other token.
    qint64 Number() const;
};

// Splits bytes into tokens. `whole` tells whether the bytes end where the data
// does: otherwise a token that reaches their end comes back as Cut, to be read
// again with more bytes.
class TPdfLexer {
public:
    TPdfLexer(const char *begin, const char *end, bool whole) : at_(begin), end_(end), whole_(whole) {}
    TPdfToken Next();
    // The next token that is neither blank nor a comment.
    TPdfToken NextSolid();
    const char *At() const { return at_; }

private:
    TPdfToken Take(TPdfToken::TKind kind, const char *end);
    TPdfToken Cut();
    TPdfToken LiteralString();
    TPdfToken Angle();
    TPdfToken Run(TPdfToken::TKind kind, const char *from);

    const char *at_;
    const char *end_;
    bool whole_;
};

// The entries of one dictionary, each value as the text it stands in.
class TPdfDictionary {
public:
    // Reads "<< ... >>" from the lexer's next solid token on; false when no
    // whole dictionary stands there.
    bool Read(TPdfLexer &lexer);
    QList<QByteArray> Keys() const;
    // A value's parts; nothing when the key is missing or holds something else.
    std::optional<quint32> Reference(QByteArrayView key) const;
    std::optional<QList<quint32>> References(QByteArrayView key) const;
    std::optional<qint64> Number(QByteArrayView key) const;
    QByteArrayView Name(QByteArrayView key) const;

private:
    QByteArrayView Value(QByteArrayView key) const;

    QList<std::pair<QByteArray, QByteArray>> entries_;
};
