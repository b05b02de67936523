#pragma once

#include <QString>
#include <QStringList>

// A report view's memo as one line: its lines joined by single spaces (an
// empty line still adds its space), each without a final character of code 1,
// which the report engine leaves at the end of a broken paragraph line.
QString FrViewMemoText(const QStringList &memo);
