/*
 * Replaces characters one for one, so the length is kept, except that an empty name becomes "_".
 */
#include "workstation/core/NameAsFileName.h"

QString NameAsFileName(const QString &name) {
    QString result = name;
    result.replace(u'/', u'_').replace(u'\\', u'_').replace(QChar(0), u'_');
    if (result.isEmpty())
        return QStringLiteral("_");
    if (result == QStringLiteral(".") || result == QStringLiteral(".."))
        result.fill(u'_');
    return result;
}
