/*
 * Builds one line from a memo piece by piece; an empty memo gives an empty string.
 */
#include "workstation/core/MemoText.h"

QString FrViewMemoText(const QStringList &memo) {
    QString result;
    for (qsizetype i = 0; i < memo.size(); ++i) {
        QString piece = memo[i];
        if (piece.endsWith(QChar(1)))
            piece.chop(1);
        if (i > 0)
            result += u' ';
        result += piece;
    }
    return result;
}
