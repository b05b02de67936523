#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// Character formatting of one run of rich text.
struct RtfFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;     // invalid: the viewer's own
    int halfPoints = 0; // 0: the viewer's own size

    bool operator==(const RtfFormat &) const = default;
};

struct RtfRun {
    QString text; // paragraphs end in '\n', tabs are '\t'
    RtfFormat format;
};

// Reads the rich text that rich-edit controls write into runs of formatted
// text. Untrusted input: nesting is bounded, unknown words are skipped,
// unbalanced braces are tolerated, and a body that is no rich text at all is
// taken as plain text.
class RtfReader
{
public:
    static constexpr int kMaxDepth = 256;

    // At most maxChars characters of text (negative: all); the reading stops
    // there, so a huge body costs what is taken. `cut` tells whether text
    // was left out.
    static QList<RtfRun> read(const QByteArray &body, qsizetype maxChars = -1, bool *cut = nullptr);
    static QString toPlainText(const QByteArray &body);
    // HTML for a viewer that loads nothing from outside: text, breaks and
    // inline styles only; text left out beyond maxChars is told by cutNote.
    static QString toHtml(const QByteArray &body, qsizetype maxChars = -1, const QString &cutNote = QString());
};
