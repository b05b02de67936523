/*
 * GoogleTest finds these overloads by argument type, so a failed comparison shows readable values;
 * lists reuse the text overload for their items.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <ostream>

// Lets GoogleTest show Qt texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// Two items print as {"a", "b"}, an empty list as {}.
inline void PrintTo(const QStringList &list, std::ostream *os) {
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i ? ", " : "");
        PrintTo(list[i], os);
    }
    *os << '}';
}

// Line ends are spelled out, so texts differing only in \r\n against \n can be told apart.
inline void PrintTo(const QByteArray &bytes, std::ostream *os) {
    *os << '"';
    for (char c : bytes) {
        if (c == '\n')
            *os << "\\n";
        else if (c == '\r')
            *os << "\\r";
        else
            *os << c;
    }
    *os << '"';
}

// An invalid date prints as nothing.
inline void PrintTo(const QDate &date, std::ostream *os) { *os << date.toString(Qt::ISODate).toStdString(); }

inline void PrintTo(const QTime &time, std::ostream *os) { *os << time.toString(u"HH:mm:ss.zzz").toStdString(); }

inline void PrintTo(const QDateTime &time, std::ostream *os) {
    *os << time.toString(Qt::ISODateWithMs).toStdString();
}
