/*
 * Collects the account, version, group and a connection number into the fields from which
 * BuildLoginPacket makes the login record.
 */
#include "workstation/mainwindow/link/LinkLogin.h"

#include "platform/db/ServiceSettings.h"

#include <QRandomGenerator>

TLoginPacket LinkLoginPacket(const ServiceSettings &settings, qint32 workstationValue,
                             std::optional<qint32> groupId, const QString &version) {
    // Sizes below are counted in encoded bytes, not characters: an é in the user name takes two.
    const QByteArray user = settings.Value(QStringLiteral("LinkUser")).toUtf8();
    const QByteArray password = settings.Value(QStringLiteral("LinkPassword")).toUtf8();
    const QByteArray versionText = version.toLatin1();
    TLoginFields fields;
    fields.User = {user.constData(), std::size_t(user.size())};
    fields.Password = {password.constData(), std::size_t(password.size())};
    // The bound is exclusive, so the random part is 0 to 999.
    fields.ConnectionNumber = ConnectionNumber(QRandomGenerator::global()->bounded(1000u), workstationValue);
    fields.Version = {versionText.constData(), std::size_t(versionText.size())};
    fields.GroupId = groupId.value_or(0);
    return BuildLoginPacket(fields);
}
