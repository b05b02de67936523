/*
 * Splits the text at its dots, trims each part in place and joins them again.
 */
#include "dbchooser/ServerAddress.h"

#include <QStringList>

QString NormaliseServerAddress(const QString &server) {
    if (server.count(u'.') != 3)
        return server;
    QStringList parts = server.split(u'.');
    for (QString &part : parts) {
        qsizetype zeros = 0;
        while (zeros < part.size() && part[zeros] == u'0')
            ++zeros;
        part.remove(0, zeros);
        // A part of zeros only, such as 000, is empty by now.
        if (part.trimmed().isEmpty())
            part = QStringLiteral("0");
    }
    return parts.join(u'.');
}
