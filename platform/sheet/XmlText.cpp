#include "platform/sheet/XmlText.h"

namespace {

bool Allowed(char16_t code) {
    return (code >= 0x20 || code == u'\t' || code == u'\n' || code == u'\r') && code != 0xFFFE && code != 0xFFFF;
}

// Where the first character to drop is; the size when there is none.
qsizetype FirstUnsafe(const QString &text) {
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            ++at;
        else if (c.isSurrogate() || !Allowed(c.unicode()))
            return at;
    }
    return text.size();
}

} // namespace

// A text with nothing to drop comes back sharing its characters: a sheet
// holds one copy of a text however many cells and links repeat it.
QString XmlSafeText(const QString &text) {
    const qsizetype first = FirstUnsafe(text);
    if (first == text.size())
        return text;
    QString safe = text.left(first);
    for (qsizetype at = first + 1; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            safe += c;
            safe += text[++at];
        } else if (!c.isSurrogate() && Allowed(c.unicode())) {
            safe += c;
        }
    }
    return safe;
}
