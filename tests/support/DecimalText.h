#pragma once

#include "platform/datetime/FloatFormat.h"

#include <QRegularExpression>
#include <QString>

// A page's or sheet's text as a test writes it, with points ("11.5 l"), in
// the separator the program's texts take: the desktop's, unless the language
// sets one. Only a point between digits changes, so keep dates out of it.
inline QString InTextSeparator(const QString &text) {
    static const QRegularExpression point(QStringLiteral(R"((?<=\d)\.(?=\d))"));
    return QString(text).replace(point, QString(TextDecimalSeparator()));
}
