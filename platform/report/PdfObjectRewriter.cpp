#include "platform/report/PdfObjectRewriter.h"

#include "platform/report/PdfPartFile.h"
#include "platform/report/PdfSyntax.h"

QByteArray TSubsetTags::Renamed(QByteArrayView tag) {
    const auto known = renamed_.constFind(tag.toByteArray());
    if (known != renamed_.cend())
        return *known;
    QByteArray fresh(6, 'A');
    quint32 serial = issued_++;
    for (char &letter : fresh) {
        letter = char('A' + serial % 26);
        serial /= 26;
    }
    renamed_.insert(tag.toByteArray(), fresh);
    return fresh;
}

quint32 TPdfObjectRewriter::Renumbered(quint32 from, qint64 number) const {
    if (number < 0 || size_t(number) >= numbers_.size() || numbers_[number] == 0)
        throw EPdfPartFault::Missing(from, number);
    return numbers_[number];
}

// "/ABCDEF+Name" names an embedded subset.
void TPdfObjectRewriter::AppendName(QByteArrayView name, QByteArray &out) const {
    constexpr qsizetype kTag = 6;
    const auto isTag = [&] {
        if (name.size() < kTag + 2 || name[kTag + 1] != '+')
            return false;
        for (const char c : name.sliced(1, kTag))
            if (c < 'A' || c > 'Z')
                return false;
        return true;
    };
    if (!isTag()) {
        out += name;
        return;
    }
    out += '/';
    out += tags_.Renamed(name.sliced(1, kTag));
    out += name.sliced(kTag + 1);
}

TPdfObjectRewriter::TResult TPdfObjectRewriter::Rewrite(quint32 number, const char *begin, const char *end,
                                                        bool whole, QByteArray &out, qsizetype *consumed) const {
    using TKind = TPdfToken::TKind;
    TPdfLexer lexer(begin, end, whole);
    const TPdfToken object = lexer.NextSolid(), generation = lexer.NextSolid(), keyword = lexer.NextSolid();
    if (keyword.Kind == TKind::Cut && !whole)
        return TResult::NeedsMore;
    if (object.Number() != number || generation.Number() != 0 || !keyword.IsWord("obj"))
        throw EPdfPartFault::Damaged(number);
    out += QByteArray::number(Renumbered(number, number)) + " 0 obj";
    // The last two solid tokens, when whole numbers, may be a reference's
    // number and generation; where the first of them starts in `out`.
    qint64 referred = -1, last = -1;
    qsizetype referredAt = 0, lastAt = 0;
    for (;;) {
        const TPdfToken token = lexer.Next();
        if (token.Kind == TKind::End || token.Kind == TKind::Cut) {
            if (!whole)
                return TResult::NeedsMore;
            if (token.Kind == TKind::Cut)
                throw EPdfPartFault::Damaged(number);
            *consumed = end - begin;
            return TResult::Whole;
        }
        if (!token.IsSolid()) {
            out += token.Text();
            continue;
        }
        if (token.IsWord("R") && referred >= 0 && last >= 0) {
            // Every object of a part is of generation 0.
            if (last != 0)
                throw EPdfPartFault::Missing(number, referred);
            out.truncate(referredAt);
            out += QByteArray::number(Renumbered(number, referred)) + " 0 R";
            referred = last = -1;
            continue;
        }
        if (token.IsWord("obj"))
            throw EPdfPartFault::Damaged(number);
        referred = last;
        referredAt = lastAt;
        last = token.Number();
        lastAt = out.size();
        if (token.Kind == TKind::Name)
            AppendName(token.Text(), out);
        else
            out += token.Text();
        if (token.IsWord("stream")) {
            *consumed = token.End - begin;
            return TResult::StreamFollows;
        }
    }
}
