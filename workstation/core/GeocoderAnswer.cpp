/*
 * Reads the XML in one pass inside the constructor, adding text to the address of the innermost
 * open element; the accessors only hand out the outcome.
 */
#include "workstation/core/GeocoderAnswer.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <vector>

TGeocoderAnswer::TGeocoderAnswer(const QByteArray &answer, bool resultsMode) {
    const QString wanted = resultsMode ? QStringLiteral("result") : QStringLiteral("address");
    // For each open element: its slot in the address list, or -1.
    std::vector<qsizetype> open;
    QXmlStreamReader reader(answer);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.qualifiedName() == wanted) {
                open.push_back(m_addresses.size());
                m_addresses.append(QString());
            } else {
                // Other elements get an entry too, so the stack follows the nesting and their text
                // stays out of the address around them: a result holding A, a child with x, then B
                // yields AB.
                open.push_back(-1);
            }
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty() && open.back() >= 0)
                m_addresses[open.back()] += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (open.back() >= 0)
                m_addresses[open.back()] = m_addresses[open.back()].trimmed();
            open.pop_back();
            break;
        default:
            break;
        }
    }
    // Input that is empty or breaks off midway also ends here, and the addresses gathered so far
    // are dropped.
    if (reader.hasError()) {
        m_addresses.clear();
        m_error = QCoreApplication::translate("TGeocoderAnswer",
                                              "The geocoder's answer cannot be read: %1 (line %2, column %3)")
                      .arg(reader.errorString())
                      .arg(reader.lineNumber())
                      .arg(reader.columnNumber());
    }
}
