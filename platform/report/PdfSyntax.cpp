/*
 * Cuts PDF bytes into tokens and reads dictionaries out of them. Next picks the kind of token from
 * its first byte and leaves strings, angle brackets and runs of ordinary characters to helpers; a
 * token points into the caller's bytes, which must outlive it. TPdfDictionary::Read copies the
 * keys and the raw text of their values, and Reference, References, Number and Name run a second
 * lexer over that text when asked.
 */
#include "platform/report/PdfSyntax.h"

#include <limits>

namespace {

bool IsPdfSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsPdfDelimiter(char c) {
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

} // namespace

// Only 1 to 10 digits count, so the value cannot overflow and -1 can stand for everything else:
// "12" gives 12, while "-3", "1.5" and eleven digits give -1.
qint64 TPdfToken::Number() const {
    const QByteArrayView text = Text();
    if (Kind != TKind::Word || text.isEmpty() || text.size() > 10)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

TPdfToken TPdfLexer::Take(TPdfToken::TKind kind, const char *end) {
    const TPdfToken token{kind, at_, end};
    at_ = end;
    return token;
}

// at_ stays where it is, so another call gives Cut again; a loop over tokens has to stop on it.
TPdfToken TPdfLexer::Cut() {
    return {TPdfToken::TKind::Cut, at_, end_};
}

TPdfToken TPdfLexer::Next() {
    using TKind = TPdfToken::TKind;
    if (at_ == end_)
        return {TKind::End, at_, at_};
    const char c = *at_;
    if (IsPdfSpace(c)) {
        const char *p = at_;
        while (p != end_ && IsPdfSpace(*p))
            ++p;
        return Take(TKind::Space, p);
    }
    switch (c) {
    case '%': {
        const char *p = at_;
        while (p != end_ && *p != '\n' && *p != '\r')
            ++p;
        return p == end_ && !whole_ ? Cut() : Take(TKind::Comment, p);
    }
    case '(':
        return LiteralString();
    case '<':
    case '>':
        return Angle();
    case '[':
        return Take(TKind::ArrayOpen, at_ + 1);
    case ']':
        return Take(TKind::ArrayClose, at_ + 1);
    case '{':
    case '}':
        return Take(TKind::Brace, at_ + 1);
    // Taken as a word of one byte, because Run would stop at this delimiter at once and return an
    // empty token without moving on.
    case ')':
        return Take(TKind::Word, at_ + 1);
    // Run starts behind the slash, which is itself a delimiter; "/Type/Pages" thus gives two
    // names.
    case '/':
        return Run(TKind::Name, at_ + 1);
    default:
        return Run(TKind::Word, at_);
    }
}

TPdfToken TPdfLexer::NextSolid() {
    for (;;) {
        const TPdfToken token = Next();
        if (token.IsSolid())
            return token;
    }
}

// Counts open brackets and skips the byte after a backslash. In "(a(b)\)c)" the depth goes 1, 2,
// 1, the escaped bracket is passed over, and the last one brings it to 0. With no closing bracket
// the result is Cut, even for whole bytes.
TPdfToken TPdfLexer::LiteralString() {
    int depth = 0;
    for (const char *p = at_; p != end_; ++p) {
        if (*p == '\\') {
            if (++p == end_)
                break;
        } else if (*p == '(') {
            ++depth;
        } else if (*p == ')' && --depth == 0) {
            return Take(TPdfToken::TKind::LiteralString, p + 1);
        }
    }
    return Cut();
}

// "<<" and ">>" against a hexadecimal string "<...>"; a lone ">" is kept as a word.
TPdfToken TPdfLexer::Angle() {
    using TKind = TPdfToken::TKind;
    if (at_ + 1 == end_)
        return Cut();
    if (at_[1] == *at_)
        return Take(*at_ == '<' ? TKind::DictOpen : TKind::DictClose, at_ + 2);
    if (*at_ == '>')
        return Take(TKind::Word, at_ + 1);
    const char *close = static_cast<const char *>(memchr(at_, '>', end_ - at_));
    return close ? Take(TKind::HexString, close + 1) : Cut();
}

TPdfToken TPdfLexer::Run(TPdfToken::TKind kind, const char *from) {
    const char *p = from;
    while (p != end_ && !IsPdfSpace(*p) && !IsPdfDelimiter(*p))
        ++p;
    // "12" at the end of partial bytes might go on as "123", so it is not given out yet.
    return p == end_ && !whole_ ? Cut() : Take(kind, p);
}

bool TPdfDictionary::Read(TPdfLexer &lexer) {
    using TKind = TPdfToken::TKind;
    if (lexer.NextSolid().Kind != TKind::DictOpen)
        return false;
    for (;;) {
        const TPdfToken key = lexer.NextSolid();
        if (key.Kind == TKind::DictClose)
            return true;
        if (key.Kind != TKind::Name)
            return false;
        const TPdfToken first = lexer.NextSolid();
        const char *end = first.End;
        if (first.Kind == TKind::DictOpen || first.Kind == TKind::ArrayOpen) {
            for (int depth = 1; depth > 0;) {
                const TPdfToken token = lexer.NextSolid();
                if (token.Kind == TKind::End || token.Kind == TKind::Cut)
                    return false;
                if (token.Kind == TKind::DictOpen || token.Kind == TKind::ArrayOpen)
                    ++depth;
                else if (token.Kind == TKind::DictClose || token.Kind == TKind::ArrayClose)
                    --depth;
                end = token.End;
            }
        } else if (first.Number() >= 0) {
            // A number may begin a reference, so a copy of the lexer looks two tokens ahead. For
            // "5 0 R" the lexer follows the copy and the value is all three tokens; for "12 /Root"
            // it stays right behind 12.
            TPdfLexer probe = lexer;
            if (probe.NextSolid().Number() >= 0 && probe.NextSolid().IsWord("R")) {
                lexer = probe;
                end = lexer.At();
            }
        } else if (first.Kind != TKind::Name && first.Kind != TKind::Word && first.Kind != TKind::LiteralString &&
                   first.Kind != TKind::HexString) {
            return false;
        }
        entries_.append({key.Text().sliced(1).toByteArray(), QByteArray(first.Begin, end - first.Begin)});
    }
}

QList<QByteArray> TPdfDictionary::Keys() const {
    QList<QByteArray> keys;
    for (const auto &[key, value] : entries_)
        keys << key;
    return keys;
}

QByteArrayView TPdfDictionary::Value(QByteArrayView key) const {
    for (const auto &[name, value] : entries_)
        if (name == key)
            return value;
    // A missing key gives an empty view, in which a lexer finds End at once, so the typed getters
    // return nothing for it.
    return {};
}

namespace {

// A reference "n 0 R" read from the lexer; the join knows only objects of generation 0.
std::optional<quint32> ReadReference(TPdfLexer &lexer) {
    // The tests run from left to right and take one token each, so their order is that of the
    // text.
    const qint64 number = lexer.NextSolid().Number();
    if (number < 0 || number > std::numeric_limits<qint32>::max() || lexer.NextSolid().Number() != 0 ||
        !lexer.NextSolid().IsWord("R"))
        return std::nullopt;
    return quint32(number);
}

TPdfLexer ValueLexer(QByteArrayView value) {
    return TPdfLexer(value.data(), value.data() + value.size(), true);
}

} // namespace

std::optional<quint32> TPdfDictionary::Reference(QByteArrayView key) const {
    TPdfLexer lexer = ValueLexer(Value(key));
    const std::optional<quint32> reference = ReadReference(lexer);
    return lexer.NextSolid().Kind == TPdfToken::TKind::End ? reference : std::nullopt;
}

std::optional<QList<quint32>> TPdfDictionary::References(QByteArrayView key) const {
    TPdfLexer lexer = ValueLexer(Value(key));
    if (lexer.NextSolid().Kind != TPdfToken::TKind::ArrayOpen)
        return std::nullopt;
    QList<quint32> references;
    for (;;) {
        // A copy looks for the closing bracket, so that a number met instead is still there for
        // ReadReference. "[4 0 R 9 0 R]" gives 4 and 9; "[]" gives an empty list, which is not the
        // same as nothing.
        TPdfLexer probe = lexer;
        if (probe.NextSolid().Kind == TPdfToken::TKind::ArrayClose)
            return probe.NextSolid().Kind == TPdfToken::TKind::End ? std::optional(references) : std::nullopt;
        const std::optional<quint32> reference = ReadReference(lexer);
        if (!reference)
            return std::nullopt;
        references << *reference;
    }
}

std::optional<qint64> TPdfDictionary::Number(QByteArrayView key) const {
    TPdfLexer lexer = ValueLexer(Value(key));
    const qint64 number = lexer.NextSolid().Number();
    if (number < 0 || lexer.NextSolid().Kind != TPdfToken::TKind::End)
        return std::nullopt;
    return number;
}

// The view points into the value stored here, so it holds only as long as the dictionary does.
QByteArrayView TPdfDictionary::Name(QByteArrayView key) const {
    const QByteArrayView value = Value(key);
    TPdfLexer lexer = ValueLexer(value);
    const TPdfToken token = lexer.NextSolid();
    return token.Kind == TPdfToken::TKind::Name && lexer.NextSolid().Kind == TPdfToken::TKind::End
               ? token.Text().sliced(1)
               : QByteArrayView();
}
