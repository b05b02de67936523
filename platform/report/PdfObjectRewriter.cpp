/*
 * Copies one PDF object token by token, changing only object numbers and font subset tags. Rewrite
 * looks references up through Renumbered and hands names to TSubsetTags, which remembers them from
 * object to object within a part. A descriptor's tagged name must therefore pass through before
 * the /BaseFont that takes it over.
 */
#include "platform/report/PdfObjectRewriter.h"

#include "platform/report/PdfPartFile.h"
#include "platform/report/PdfSyntax.h"

// "/ABCDEF+Name" names an embedded subset.
void TSubsetTags::AppendName(QByteArrayView name, QByteArray &out) {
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
    const QByteArray tag = name.sliced(1, kTag).toByteArray();
    auto fresh = renamed_.find(tag);
    if (fresh == renamed_.end()) {
        // Writes the serial in base 26, lowest digit first: 0 gives AAAAAA, 1 BAAAAA, 27 BBAAAA.
        // The serial runs on across parts, which keeps their tags apart.
        QByteArray letters(kTag, 'A');
        quint32 serial = issued_++;
        for (char &letter : letters) {
            letter = char('A' + serial % 26);
            serial /= 26;
        }
        fresh = renamed_.insert(tag, letters);
    }
    QByteArray renamed = '/' + *fresh;
    renamed += name.sliced(kTag + 1);
    // After "/ABCDEF+Arial" the key "/Arial" leads to the fresh tagged name, ready for
    // AppendBaseFont.
    tagged_.insert('/' + name.sliced(kTag + 2).toByteArray(), renamed);
    out += renamed;
}

void TSubsetTags::AppendBaseFont(QByteArrayView name, QByteArray &out) {
    const auto tagged = tagged_.constFind(name.toByteArray());
    if (tagged != tagged_.cend())
        out += *tagged;
    else
        AppendName(name, out);
}

// An object left out has number 0, so a reference to it throws instead of pointing at nothing.
quint32 TPdfObjectRewriter::Renumbered(quint32 from, qint64 number) const {
    if (number < 0 || size_t(number) >= numbers_.size() || numbers_[number] == 0)
        throw EPdfPartFault::Missing(from, number);
    return numbers_[number];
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
    bool baseFont = false; // the last solid token was the key /BaseFont
    for (;;) {
        const TPdfToken token = lexer.Next();
        if (token.Kind == TKind::End || token.Kind == TKind::Cut) {
            // Even a clean end between tokens is not the object's end unless the caller said so.
            if (!whole)
                return TResult::NeedsMore;
            if (token.Kind == TKind::Cut)
                throw EPdfPartFault::Damaged(number);
            *consumed = end - begin;
            return TResult::Whole;
        }
        // Copied without touching the remembered numbers, so spacing may stand between a number,
        // its generation and R.
        if (!token.IsSolid()) {
            out += token.Text();
            continue;
        }
        // For "12 0 R" the 12 and the 0 are already in `out` when R comes, so it is cut back to
        // where the 12 began.
        if (token.IsWord("R") && referred >= 0 && last >= 0) {
            // Every object of a part is of generation 0.
            if (last != 0)
                throw EPdfPartFault::Missing(number, referred);
            out.truncate(referredAt);
            out += QByteArray::number(Renumbered(number, referred)) + " 0 R";
            referred = last = -1;
            continue;
        }
        // A second obj means the object has run into the next one.
        if (token.IsWord("obj"))
            throw EPdfPartFault::Damaged(number);
        referred = last;
        referredAt = lastAt;
        last = token.Number();
        lastAt = out.size();
        if (token.Kind == TKind::Name && baseFont)
            tags_.AppendBaseFont(token.Text(), out);
        else if (token.Kind == TKind::Name)
            tags_.AppendName(token.Text(), out);
        else
            out += token.Text();
        // Set after the token is written, so it holds for the next solid token only.
        baseFont = token.Kind == TKind::Name && token.Text() == "/BaseFont";
        // Stops right behind the word, because stream data is raw bytes that must not be read as
        // tokens.
        if (token.IsWord("stream")) {
            *consumed = token.End - begin;
            return TResult::StreamFollows;
        }
    }
}
