#pragma once

#include <QString>
#include <optional>

class ServiceSettings;

// The text of a command to an object as the server's command gateway takes
// it: a fixed prefix, then "<kind>_<object>_<command number>" scrambled by a
// character shift that the gateway undoes.
class TComCoder {
public:
    // The prefix is "A_<n>_<a>_<b>_".
    TComCoder(const QString &a, const QString &b, int n, int shift);

    // The kinds "1_", "0_" and "2_".
    QString Encode1(int command, quint64 objectId) const { return Encode(QStringLiteral("1_"), command, objectId); }
    QString Encode0(int command, quint64 objectId) const { return Encode(QStringLiteral("0_"), command, objectId); }
    QString Encode2(int command, quint64 objectId) const { return Encode(QStringLiteral("2_"), command, objectId); }
    // The kind by an object's command value: 0 gives "1_", 1 gives "0_", anything else "2_".
    QString EncodeCommand(int commandKind, int command, quint64 objectId) const;

    // Every character shifted, a blank or a carriage return turned into "|".
    QString ScrambleText(const QString &text) const;

    const QString &Prefix() const { return prefix_; }

    // The deployment's shift, CommandShift of the defaults file; none when
    // it is missing or not a number.
    static std::optional<int> ShiftSetting(const ServiceSettings &settings);

private:
    QString Encode(const QString &kind, int command, quint64 objectId) const;

    QString prefix_;
    int shift_;
};
