/*
 * Collects the steps of a scripted link, by chained calls or from text. Parse goes through the
 * same builder calls, so both ways give the same steps.
 */
#include "standin/live/LinkScript.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

LinkScript &LinkScript::Send(const QByteArray &bytes) {
    steps_.push_back({LinkScriptStep::Send, bytes, 0});
    return *this;
}

LinkScript &LinkScript::Pause(int ms) {
    steps_.push_back({LinkScriptStep::Pause, {}, std::max(ms, 0)});
    return *this;
}

LinkScript &LinkScript::Silent() {
    steps_.push_back({LinkScriptStep::Silent, {}, 0});
    return *this;
}

LinkScript &LinkScript::Close() {
    steps_.push_back({LinkScriptStep::Close, {}, 0});
    return *this;
}

LinkScript &LinkScript::SendCut(const QByteArray &bytes, const std::vector<int> &offsets, int pauseMs) {
    int from = 0;
    for (int offset : offsets) {
        // The clamp keeps offsets rising and in range. For 10 bytes and offsets 4, 2, 20 the
        // pieces are 0-4, an empty one, 4-10 and an empty rest, with a pause after each of the
        // first three.
        const int at = std::clamp(offset, from, int(bytes.size()));
        Send(bytes.mid(from, at - from));
        Pause(pauseMs);
        from = at;
    }
    return Send(bytes.mid(from));
}

LinkScript LinkScript::Parse(const QString &text, QString *error) {
    LinkScript script;
    const QStringList lines = text.split('\n');
    static const QRegularExpression hex("^([0-9a-fA-F]{2})+$");
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QString word = line.section(' ', 0, 0);
        // "send 3c 3c" leaves "3c3c". The pattern then wants whole pairs, because fromHex skips
        // characters that are not hexadecimal.
        const QString rest = line.section(' ', 1).remove(' ');
        bool ok = true;
        if (word == "send" && hex.match(rest).hasMatch())
            script.Send(QByteArray::fromHex(rest.toLatin1()));
        else if (word == "pause")
            script.Pause(rest.toInt(&ok));
        else if (word == "silent" && rest.isEmpty())
            script.Silent();
        else if (word == "close" && rest.isEmpty())
            script.Close();
        else
            ok = false;
        // Pause would raise a negative time to 0, so it has to be caught here; a missing number
        // already fails in toInt.
        if (!ok || (word == "pause" && rest.toInt() < 0)) {
            if (error)
                *error = QString("line %1: expected send HEX, pause MS, silent or close: %2").arg(i + 1).arg(line);
            // Steps read so far are dropped. A text without steps also gives an empty script, so
            // only `error` tells the two apart.
            return {};
        }
    }
    return script;
}
