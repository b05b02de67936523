/*
 * Cuts a connection text at its first colon, so "srv:D:\base" gives "srv" and "D:\base", the drive
 * letter's colon staying with the database.
 */
#include "platform/settingsfile/ConnectionText.h"

ConnectionText ConnectionText::Split(const QString &text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return {QString(), text};
    return {text.left(colon), text.mid(colon + 1)};
}

ConnectionText ConnectionText::SplitForWorkstation(const QString &text) {
    if (!text.contains(u':'))
        return {QStringLiteral("127.0.0.1"), text};
    return Split(text);
}
