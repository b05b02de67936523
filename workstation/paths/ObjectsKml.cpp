/*
 * Turns lists of placemarks into KML text by filling marker lines in fixed templates, and writes
 * such text to disk. NetworkLinkText and DocumentText take the same path: Lines puts the XML head
 * before a template, a loop swaps marker lines for real content, and Joined makes one string of
 * the result. Names, descriptions and paths go through Escaped on the way, because they land
 * inside XML elements. The file-name helpers only clean or refuse text; WriteKmlFile uses its path
 * as given.
 */
#include "workstation/paths/ObjectsKml.h"

#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace ObjectsKml {

namespace {

// The kml element opened here is closed by the last lines of each template, so the two parts are
// well-formed only together.
constexpr const char *KmlHead[] = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                   "<kml xmlns=\"http://www.opengis.net/kml/2.2\">"};

// The empty last entry makes Joined end the text with a CR LF after the closing kml tag.
constexpr const char *NetworkLinkTemplate[] = {
    "<NetworkLink>",
    "\t<name>***NAME***</name>",
    "\t<open>1</open>",
    "\t<description>***DESCRIPTION***</description>",
    "\t<Style>",
    "\t\t<ListStyle>",
    "\t\t\t<listItemType>check</listItemType>",
    "\t\t\t<bgColor>00ffffff</bgColor>",
    "\t\t</ListStyle>",
    "\t</Style>",
    "\t<Link>",
    "\t\t<href>***FILE***</href>",
    "\t\t<refreshMode>onInterval</refreshMode>",
    "\t\t<refreshInterval>10</refreshInterval>",
    "\t</Link>",
    "</NetworkLink>",
    "</kml>",
    "",
};

// The markers have four stars here; the search for the three-star NAME marker still finds its
// line, as the longer text contains the shorter. PlacemarkText refers to the style id sn_cabs, so
// the two must change together.
constexpr const char *DocumentTemplate[] = {
    "<Document>",
    "\t<name>****NAME****</name>",
    "\t<open>1</open>",
    "\t<StyleMap id=\"msn_cabs\">",
    "\t\t<Pair>",
    "\t\t\t<key>normal</key>",
    "\t\t\t<styleUrl>#sn_cabs</styleUrl>",
    "\t\t</Pair>",
    "\t\t<Pair>",
    "\t\t\t<key>highlight</key>",
    "\t\t\t<styleUrl>#sh_cabs</styleUrl>",
    "\t\t</Pair>",
    "\t</StyleMap>",
    "\t<Style id=\"sn_cabs\">",
    "\t\t<IconStyle>",
    "\t\t\t<scale>0.6</scale>",
    "\t\t\t<Icon>",
    "\t\t\t\t****CARICON****",
    "\t\t\t</Icon>",
    "\t\t\t<hotSpot x=\"0.5\" y=\"0\" xunits=\"fraction\" yunits=\"fraction\"/>",
    "\t\t</IconStyle>",
    "\t\t<ListStyle>",
    "\t\t</ListStyle>",
    "\t</Style>",
    "        ****PLACEMARK****",
    "</Document>",
    "</kml>",
};

QString Escaped(const QString &text) {
    return text.toHtmlEscaped();
}

// Fixed notation gives no exponent and QString::number uses a point in every locale, so a comma
// only separates coordinates: 37.5 becomes 37.500000000000000.
QString Degrees(double value) {
    return QString::number(value, 'f', 15);
}

template <std::size_t N>
QStringList Lines(const char *const (&body)[N]) {
    QStringList lines;
    for (const char *line : KmlHead)
        lines << QString::fromLatin1(line);
    for (const char *line : body)
        lines << QString::fromLatin1(line);
    return lines;
}

QString Joined(const QStringList &lines) {
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// KML puts longitude before latitude, the reverse of the spoken order; the height is fixed at 0.
QString PlacemarkText(const TPlacemark &placemark) {
    return QStringLiteral("<Placemark><name>") + Escaped(placemark.Name) + QStringLiteral("</name><description>") +
           Escaped(placemark.Description) +
           QStringLiteral("</description><styleUrl>#sn_cabs</styleUrl><Point><coordinates>") + Degrees(placemark.Lon) +
           u',' + Degrees(placemark.Lat) + QStringLiteral(",0</coordinates></Point></Placemark>");
}

QString NetworkLinkText(const QString &nodeText, const QString &documentPath) {
    QStringList lines = Lines(NetworkLinkTemplate);
    for (QString &line : lines) {
        // The whole line is replaced, its tabs included. It is tested before the replacement and
        // not again, so a node text that itself holds a marker stays as it is.
        if (line.contains(QLatin1String("***NAME***")))
            line = QStringLiteral("<name>") + Escaped(nodeText) + QStringLiteral("</name>");
        else if (line.contains(QLatin1String("***DESCRIPTION***")))
            line = QStringLiteral("<description></description>");
        else if (line.contains(QLatin1String("***FILE***")))
            line = QStringLiteral("<href>") + Escaped(documentPath) + QStringLiteral("</href>");
    }
    return Joined(lines);
}

QString DocumentText(const QString &nodeText, const QString &carIconPath, const QList<TPlacemark> &placemarks) {
    QStringList lines = Lines(DocumentTemplate);
    for (QString &line : lines) {
        if (line.contains(QLatin1String("****PLACEMARK****"))) {
            // Without placemarks the line stays empty and the document is still complete.
            line.clear();
            for (const TPlacemark &placemark : placemarks)
                line += PlacemarkText(placemark);
        } else if (line.contains(QLatin1String("****CARICON****"))) {
            line = QStringLiteral("<href>") + Escaped(carIconPath) + QStringLiteral("</href>");
        } else if (line.contains(QLatin1String("***NAME***"))) {
            line = QStringLiteral("<name>") + Escaped(nodeText) + QStringLiteral("</name>");
        }
    }
    return Joined(lines);
}

QString FileNameComponent(const QString &text) {
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return {};
    QString cleaned = text;
    // Characters are replaced one for one: a/b\c becomes a_b_c.
    for (QChar &c : cleaned)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    return cleaned;
}

QString CoordFileStem(const QString &dispatcher, const QString &nodeText) {
    const QString left = FileNameComponent(dispatcher), right = FileNameComponent(nodeText);
    // An empty dispatcher is allowed, an empty node is not: an empty dispatcher with node 12 gives
    // _12, but the dispatcher ".." gives an empty stem. Both leave the left part empty, so the
    // dispatcher text itself is tested too.
    if ((left.isEmpty() && !dispatcher.isEmpty()) || right.isEmpty())
        return {};
    return left + u'_' + right;
}

bool WriteKmlFile(const QString &path, const QString &text) {
    // mkpath also succeeds when the folder already exists, so false here means it could not be
    // made, and nothing is written.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    TAtomicFile file(path);
    return file.Commit(text.toUtf8());
}

} // namespace ObjectsKml
