/*
 * Writes and checks the fixed-size login record. Encode and CheckLogin share the offsets below, so
 * a moved field moves for both. CheckLogin returns the decoded numbers only after size, markers
 * and account have passed.
 */
#include "standin/live/LinkLogin.h"

#include <QtEndian>

namespace {

// The fields lie end to end after the two markers: 2 + 32 = 34, 34 + 24 = 58, then 4, 4 and 2
// bytes up to 68, which is Size.
constexpr int UserOffset = 2, UserWidth = 32;
constexpr int PasswordOffset = 34, PasswordWidth = 24;
constexpr int ConnectionOffset = 58, VersionOffset = 62, GroupOffset = 66;

// A zero-terminated text in a fixed field; a field without its zero is no text.
std::optional<QByteArray> FieldText(const QByteArray &record, int offset, int width) {
    const QByteArray field = record.mid(offset, width);
    const int end = field.indexOf('\0');
    if (end < 0)
        return std::nullopt;
    return field.left(end);
}

void PutField(QByteArray &record, int offset, int width, const QByteArray &text) {
    // Replaces as many bytes as it writes, so later fields keep their offsets. At most width - 1
    // bytes go in, which leaves the closing zero: a user of 40 bytes is cut to 31.
    record.replace(offset, std::min<int>(int(text.size()), width - 1), text.left(width - 1));
}

} // namespace

QString LinkLogin::VersionText() const {
    return QString("%1.%2.%3.%4").arg(Version[0]).arg(Version[1]).arg(Version[2]).arg(Version[3]);
}

QByteArray LinkLogin::Encode(const QByteArray &user, const QByteArray &password, qint32 connection,
                             const quint8 (&version)[4], qint16 group) {
    QByteArray record(Size, '\0');
    record[0] = '<';
    record[1] = '<';
    PutField(record, UserOffset, UserWidth, user);
    PutField(record, PasswordOffset, PasswordWidth, password);
    qToLittleEndian<qint32>(connection, record.data() + ConnectionOffset);
    for (int i = 0; i < 4; ++i)
        record[VersionOffset + i] = char(version[i]);
    qToLittleEndian<qint16>(group, record.data() + GroupOffset);
    return record;
}

std::optional<LinkLogin> CheckLogin(const QByteArray &record, const LinkAccount &account, QString *refusal) {
    const auto refuse = [&](const char *why) {
        if (refusal)
            *refusal = QString::fromLatin1(why);
        return std::nullopt;
    };
    // Must come first, as the reads below rely on 68 bytes being there.
    if (record.size() < LinkLogin::Size)
        return refuse("short login record");
    if (record[0] != '<' || record[1] != '<')
        return refuse("bad markers");
    // An empty optional equals no QByteArray, so a field without its zero is refused here too,
    // even when the account's text is empty.
    if (FieldText(record, UserOffset, UserWidth) != account.User ||
        FieldText(record, PasswordOffset, PasswordWidth) != account.Password)
        return refuse("wrong user or password");
    LinkLogin login;
    login.Connection = qFromLittleEndian<qint32>(record.constData() + ConnectionOffset);
    for (int i = 0; i < 4; ++i)
        login.Version[i] = quint8(record[VersionOffset + i]);
    login.Group = qFromLittleEndian<qint16>(record.constData() + GroupOffset);
    return login;
}
