/*
 * Builds command texts: a plain prefix fixed at construction, followed by a scrambled part with
 * the kind, object id and command number.
 */
#include "workstation/mainwindow/commands/ComCoder.h"

#include "platform/db/ServiceSettings.h"

TComCoder::TComCoder(const QString &a, const QString &b, int n, int shift)
    : prefix_(QStringLiteral("A_") + QString::number(n) + u'_' + a + u'_' + b + u'_'), shift_(shift) {}

QString TComCoder::EncodeCommand(int commandKind, int command, quint64 objectId) const {
    switch (commandKind) {
    case 0:
        return Encode1(command, objectId);
    case 1:
        return Encode0(command, objectId);
    default:
        return Encode2(command, objectId);
    }
}

QString TComCoder::Encode(const QString &kind, int command, quint64 objectId) const {
    // Only the part after the prefix is scrambled, its underscores included.
    return prefix_ + ScrambleText(kind + QString::number(objectId) + u'_' + QString::number(command));
}

QString TComCoder::ScrambleText(const QString &text) const {
    QString scrambled = text;
    // Each character code moves by the shift, so "12" with shift 3 becomes "45". Spaces and
    // carriage returns become a bar whatever the shift.
    for (QChar &c : scrambled)
        c = c == u' ' || c == u'\r' ? QChar(u'|') : QChar(char16_t(c.unicode() + shift_));
    return scrambled;
}

// An empty or non-numeric setting gives no value rather than 0, because 0 is itself a valid shift.
std::optional<int> TComCoder::ShiftSetting(const ServiceSettings &settings) {
    bool ok = false;
    const int shift = settings.Value(QStringLiteral("CommandShift")).trimmed().toInt(&ok);
    return ok ? std::optional<int>(shift) : std::nullopt;
}
