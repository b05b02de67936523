/*
 * Turns the raw bytes of geocoder answers into an address text or a place with a state. The two
 * address readers share one XML walk that hands them the children of a named element, and they
 * drop what they gathered when that walk reports failure. The two place readers stop at the first
 * result and let a common range check choose between found and unreadable. Nothing is kept between
 * calls.
 */
#include "workstation/map/addresses/GeocoderReplies.h"

#include "workstation/core/PlaceRange.h"

#include <QCoreApplication>
#include <QStringList>
#include <QXmlStreamReader>
#include <functional>

namespace GeocoderReplies {

namespace {

using TChildVisitor = std::function<void(QXmlStreamReader &child)>;

// Calls the visitor for each child element of the root's first child named
// `element`; false when there is none or the answer is not well-formed.
// The visitor reads the child's text (or nothing); the rest is skipped.
bool VisitChildrenOf(const QByteArray &answer, QLatin1String element, const TChildVisitor &visit) {
    // The first readNextStartElement enters the root, whatever its name; the next ones step
    // through the root's children, and those of another name are skipped whole.
    QXmlStreamReader xml(answer);
    if (!xml.readNextStartElement())
        return false;
    bool found = false;
    while (!found && xml.readNextStartElement()) {
        if (xml.name() != element) {
            xml.skipCurrentElement();
            continue;
        }
        found = true;
        while (xml.readNextStartElement()) {
            visit(xml);
            // A visitor that read the text leaves the reader on the child's end tag. Skipping from
            // there would run to the end of the parent and lose the remaining children.
            if (!xml.isEndElement())
                xml.skipCurrentElement();
        }
    }
    // The walk stops at the end of the matched element, so an error further on shows only when the
    // rest is read too.
    if (found) // the whole answer must be well-formed
        while (!xml.atEnd())
            xml.readNext();
    return found && !xml.hasError();
}

// Numbers that are no place on the earth ("nan", "inf", 1000) are an
// unreadable answer, never a place found.
TFoundPlace::Kind PlaceState(bool read, double lat, double lon) {
    // IsWorldPlace takes the longitude first, the reverse of this function's own order.
    return read && PlaceRange::IsWorldPlace(lon, lat) ? TFoundPlace::Found : TFoundPlace::Unreadable;
}

QString ElementText(QXmlStreamReader &xml) {
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

} // namespace

QString NominatimAddress(const QByteArray &answer) {
    static const QStringList skipped{"postcode", "suburb", "administrative", "state",
                                     "county", "country", "city_district", "country_code"};
    QString address;
    // Parts keep the order of the answer: house_number "5", road "Lenina" and a postcode give "5,
    // Lenina".
    const bool read = VisitChildrenOf(answer, QLatin1String("addressparts"), [&](QXmlStreamReader &xml) {
        if (skipped.contains(xml.name()))
            return;
        const QString value = ElementText(xml);
        address += address.isEmpty() ? value : QStringLiteral(", ") + value;
    });
    return read ? address : QString();
}

QString GeonamesIntersection(const QByteArray &answer, bool withDistance, const QString &kmText) {
    QString text;
    const bool read = VisitChildrenOf(answer, QLatin1String("intersection"), [&](QXmlStreamReader &xml) {
        // street1 assigns while the others append, so the text relies on street1 coming before
        // them in the answer.
        if (xml.name() == QLatin1String("street1"))
            text = ElementText(xml);
        else if (xml.name() == QLatin1String("street2"))
            text += QStringLiteral(" \\ ") + ElementText(xml);
        else if (withDistance && xml.name() == QLatin1String("distance"))
            text += QCoreApplication::translate("GeocoderReplies", ", дист. ") + ElementText(xml) + u' ' + kmText;
    });
    return read ? text : QString();
}

TFoundPlace NominatimPlace(const QByteArray &answer) {
    QXmlStreamReader xml(answer);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("place"))
            continue;
        bool latOk = false, lonOk = false;
        TFoundPlace place;
        // A missing attribute reads as empty text, which fails the conversion and makes the place
        // Unreadable; NotFound is left for an answer in which no "place" was reached.
        place.Lat = xml.attributes().value(QLatin1String("lat")).toDouble(&latOk);
        place.Lon = xml.attributes().value(QLatin1String("lon")).toDouble(&lonOk);
        place.State = PlaceState(latOk && lonOk, place.Lat, place.Lon);
        return place;
    }
    return {};
}

TFoundPlace GooglePlace(const QByteArray &answer) {
    const QStringList items = QString::fromUtf8(answer).split(u',');
    // Splitting an empty answer still gives one item, so first() is valid here.
    // "200,8,55.75,37.61" gives latitude 55.75 and longitude 37.61; "200,8" has too few items and
    // ends as Unreadable.
    if (items.first().trimmed() != QLatin1String("200"))
        return {};
    TFoundPlace place;
    bool latOk = false, lonOk = false;
    if (items.size() >= 4) {
        place.Lat = items[2].toDouble(&latOk);
        place.Lon = items[3].toDouble(&lonOk);
    }
    place.State = PlaceState(latOk && lonOk, place.Lat, place.Lon);
    return place;
}

} // namespace GeocoderReplies
