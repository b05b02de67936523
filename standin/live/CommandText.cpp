/*
 * Turns a command into its scrambled text and back; both directions must be given the same shift.
 * With shift 3, "1_25_7" is sent as "4b58b:" after the prefix.
 */
#include "standin/live/CommandText.h"

#include <QRegularExpression>

std::optional<CommandText> CommandText::Decode(const QString &text, int shift) {
    if (!text.startsWith(QLatin1String(Prefix)))
        return std::nullopt;
    QString plain = text.mid(int(qstrlen(Prefix)));
    for (QChar &c : plain)
        c = c == '|' ? QChar(' ') : QChar(char16_t(c.unicode() - shift));
    static const QRegularExpression form("^([0-2])_([0-9]{1,20})_([0-9]{1,5})$");
    const auto match = form.match(plain);
    bool objectOk = false;
    CommandText command;
    // Twenty digits can exceed 64 bits: 99999999999999999999 matches the form, but toULongLong
    // fails and the text is refused like one that did not match.
    command.ObjectId = match.hasMatch() ? match.captured(2).toULongLong(&objectOk) : 0;
    if (!objectOk)
        return std::nullopt;
    command.Kind = match.captured(1).toInt();
    command.CommandId = match.captured(3).toInt();
    command.Plain = plain;
    return command;
}

QString CommandText::Encode(int kind, quint64 objectId, int commandId, int shift) {
    QString part = QString("%1_%2_%3").arg(kind).arg(objectId).arg(commandId);
    for (QChar &c : part)
        c = c == ' ' ? QChar('|') : QChar(char16_t(c.unicode() + shift));
    return QLatin1String(Prefix) + part;
}
