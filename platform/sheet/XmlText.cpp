#include "platform/sheet/XmlText.h"

QString XmlSafeText(const QString &text) {
    QString safe;
    safe.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const char16_t code = c.unicode();
        if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            safe += c;
            safe += text[++at];
        } else if ((code >= 0x20 || code == u'\t' || code == u'\n' || code == u'\r') && !c.isSurrogate() &&
                   code != 0xFFFE && code != 0xFFFF) {
            safe += c;
        }
    }
    return safe;
}
