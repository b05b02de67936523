#pragma once

#include <QByteArray>
#include <QString>

// The database speaks WIN1251; the program speaks Unicode. Characters that
// WIN1251 cannot hold become '?'.
QByteArray ToWin1251(const QString &text);
QString FromWin1251(const QByteArray &bytes);
