#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The address texts of a geocoding service's XML answer: the text of every
// element named "result" (results mode, the reverse lookup's answer) or
// "address" (the other mode), in document order, an outer element before the
// ones nested in it. An element's text is the character data directly inside
// it, trimmed.
class TGeocoderAnswer {
public:
    TGeocoderAnswer(const QByteArray &answer, bool resultsMode);

    // False when the answer is not well-formed XML; Addresses() is then empty.
    bool IsValid() const { return m_error.isEmpty(); }
    QString ErrorText() const { return m_error; }
    QStringList Addresses() const { return m_addresses; }

private:
    QStringList m_addresses;
    QString m_error;
};
