/*
 * Turns a path's points into the text of the export files. The three Append functions only add
 * lines to the caller's list; the caller then hands that list to SingleByteText or Utf8Text, which
 * join and encode it. WriteGpx goes another way: it streams the points through a TGPXFormatter and
 * puts the file in place itself. The formats differ in the order of coordinates and the treatment
 * of time, so a change to one builder does not carry over to the others.
 */
#include "workstation/map/exports/TrackExportFormats.h"

#include "platform/db/Win1251.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/exports/GpxFormatter.h"
#include "workstation/map/geometry/MapGeometry.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

namespace TrackExport {
namespace {

QString tr(const char *text) { return QCoreApplication::translate("TrackExport", text); }

// KML wants longitude before latitude, so O_X comes first, the reverse of the Polish map's pairs.
// The altitude is the same constant for every point.
QString KmlCoordinates(const TTrackPoint &p) {
    return Fixed(p.O_X, 13) + u',' + Fixed(p.O_Y, 13) + QStringLiteral(",500");
}

QString LocalTimeText(const TTrackPoint &p, const QString &pattern) {
    return ToQDateTime(UTCToLocal(p.REG_TIME)).toString(pattern);
}

// The start or end mark of the line; without a point its time and
// coordinates are empty.
void AppendEndMark(QStringList &lines, const QString &nameLine, const QString &description, const TTrackPoint *p) {
    lines << QStringLiteral("<Placemark>") << nameLine << u'\t' + description
          << QStringLiteral("\t<styleUrl>#yellowLineGreenPoly</styleUrl>") << QStringLiteral("\t<Point>")
          << QStringLiteral("\t\t<coordinates>") + (p ? KmlCoordinates(*p) : QString()) +
                 QStringLiteral("</coordinates>")
          << QStringLiteral("\t</Point>") << QStringLiteral("</Placemark>");
}

// The styleUrl elements refer to these ids: yellowLineGreenPoly serves the route line and both end
// marks, Style2 the numbered marks between them.
void AppendKmlStyles(QStringList &lines) {
    lines << QStringLiteral("   <Style id=\"yellowLineGreenPoly\">") << QStringLiteral("    <IconStyle><scale>0.6</scale>")
          << QStringLiteral("    <Icon>")
          << QStringLiteral("    <href>https://maps.google.com/mapfiles/kml/shapes/target.png</href>")
          << QStringLiteral("    </Icon></IconStyle>") << QStringLiteral("<LabelStyle><scale>0.8</scale></LabelStyle>")
          << QStringLiteral("    <ListStyle>") << QStringLiteral("    <listItemType>checkHideChildren</listItemType>")
          << QStringLiteral("    <bgColor>00ffffff</bgColor>") << QStringLiteral("    </ListStyle>")
          << QStringLiteral("    <LineStyle>") << QStringLiteral("     <color>7f00ff00</color>")
          << QStringLiteral("     <width>4</width>") << QStringLiteral("    </LineStyle>")
          << QStringLiteral("    <PolyStyle>") << QStringLiteral("     <color>7f00ff00</color>")
          << QStringLiteral("    </PolyStyle>") << QStringLiteral("   </Style>");
    lines << QStringLiteral("   <Style id=\"Style2\">") << QStringLiteral("    <IconStyle><scale>0.5</scale>")
          << QStringLiteral("    <Icon>")
          << QStringLiteral("    <href>https://maps.google.com/mapfiles/kml/shapes/shaded_dot.png</href>")
          << QStringLiteral("    </Icon></IconStyle>") << QStringLiteral("<LabelStyle><scale>0.7</scale></LabelStyle>")
          << QStringLiteral("   </Style>");
}

// An empty list gives empty text, and an empty string in the list becomes a blank line, which is
// how AppendPolishMapLines ends its section.
QString JoinLines(const QStringList &lines) {
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace

// The whole path becomes one Data0 line of latitude and longitude pairs. Without points that line
// is just "Data0=" and the section is still closed.
void AppendPolishMapLines(QStringList &lines, const QString &caption, const TTrackPointSet &points) {
    lines << QStringLiteral("[IMG ID]") << QStringLiteral("ID=2") << QStringLiteral("Name=Route ") + caption
          << QStringLiteral("Preprocess=F") << QStringLiteral("TreSize=780") << QStringLiteral("TreMargin=0.00000")
          << QStringLiteral("RgnLimit=127") << QStringLiteral("POIIndex=Y") << QStringLiteral("Levels=2")
          << QStringLiteral("Level0=21") << QStringLiteral("Level1=19") << QStringLiteral("Zoom0=0")
          << QStringLiteral("Zoom1=1") << QStringLiteral("[END-IMG ID]") << QStringLiteral("[RGN40]")
          << QStringLiteral("Type=0xa") << QStringLiteral("LABEL=") + caption << QStringLiteral("DirIndicator=1");
    QString data = QStringLiteral("Data0=");
    // An estimate to spare reallocations, not a limit: a pair like (55.75000,37.50000) with its
    // comma takes 20 characters, and one with minus signs and three-digit degrees takes 23, when
    // the string simply grows.
    data.reserve(data.size() + qsizetype(points.size()) * 22);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i)
            data += u',';
        data += u'(' + Fixed(points[i].O_Y, 5) + u',' + Fixed(points[i].O_X, 5) + u')';
    }
    lines << data << QStringLiteral("[END-RGN40]") << QString();
}

// One pass over the points fills both the route line and a separate list of marks. The marks have
// to wait because the LineString must be closed before further placemarks begin.
void AppendKmlLines(QStringList &lines, const QString &caption, const QString &period, const TTrackPointSet &points) {
    // Both texts go into XML elements, where a bare ampersand or angle bracket would break the
    // document.
    const QString name = caption.toHtmlEscaped();
    const QString when = period.toHtmlEscaped();
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://earth.google.com/kml/2.1\">")
          << QStringLiteral(" <Document>") << QStringLiteral("  <name>") + name + u' ' + when + QStringLiteral("</name>")
          << QStringLiteral("   <description>") + tr("Route of the moving object: ") + name + tr(" for the period:") +
                 when + QStringLiteral("</description>");
    AppendKmlStyles(lines);
    const QString routeLine = tr("Route line");
    lines << QStringLiteral("   <Placemark>") << QStringLiteral("   <name>") + routeLine + QStringLiteral("</name>")
          << QStringLiteral("   <description>") + routeLine + QStringLiteral("</description>")
          << QStringLiteral("   <styleUrl>#yellowLineGreenPoly</styleUrl>") << QStringLiteral("   <LineString>")
          << QStringLiteral("    <extrude>0</extrude>") << QStringLiteral("    <tessellate>1</tessellate>")
          << QStringLiteral("    <altitudeMode>clampToGround </altitudeMode>") << QStringLiteral("    <coordinates>");

    // A mark at every point where the running distance passes 200 m.
    QStringList marks;
    double run = 0;
    int number = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const TTrackPoint &p = points[i];
        const QString coordinates = KmlCoordinates(p);
        lines << coordinates;
        if (i == 0)
            continue;
        const TTrackPoint &q = points[i - 1];
        run += MapGeometry::Distance(false, 1, 0, 0, q.O_Y, q.O_X, p.O_Y, p.O_X);
        if (run <= 200)
            continue;
        // The excess over 200 m is dropped, not carried on. With points 90 m apart the sum goes
        // 90, 180, 270, so the marks fall on the points with index 3, 6, 9.
        run = 0;
        const QString n = QString::number(++number);
        marks << QStringLiteral("<Placemark>")
              << QStringLiteral("\t<name>") + n + QStringLiteral(") ") + LocalTimeText(p, QStringLiteral("HH:mm:ss")) +
                     QStringLiteral("</name>")
              << QStringLiteral("\t<description>") + n + u' ' + tr("%1 km/h").arg(Fixed(p.O_VEL, 1)) +
                     QStringLiteral("</description>")
              << QStringLiteral("\t<styleUrl>#Style2</styleUrl>") << QStringLiteral("\t<Point>")
              << QStringLiteral("\t\t<coordinates>") + coordinates + QStringLiteral("</coordinates>")
              << QStringLiteral("\t</Point>") << QStringLiteral("</Placemark>");
    }
    lines << QStringLiteral("      </coordinates>") << QStringLiteral("    </LineString>")
          << QStringLiteral("    </Placemark>");

    // Calling front or back on an empty container is undefined, hence the null pointers, which
    // AppendEndMark accepts. A path of one point gets its start and end marks at the same place.
    const TTrackPoint *first = points.empty() ? nullptr : &points.front();
    const TTrackPoint *last = points.empty() ? nullptr : &points.back();
    const QString startTime = first ? LocalTimeText(*first, QStringLiteral("dd.MM.yy HH:mm:ss")) : QString();
    AppendEndMark(lines, QStringLiteral("\t<name>") + startTime + tr(" Start") + QStringLiteral("</name>"),
                  QStringLiteral("<description>") + tr("Starting point of the route") + QStringLiteral("</description>"),
                  first);
    lines << marks;
    AppendEndMark(lines, QStringLiteral("\t<name>") + tr("End") + QStringLiteral("</name>"),
                  QStringLiteral("<description>") + tr("End point of the route") + QStringLiteral("</description>"),
                  last);
    lines << QStringLiteral("  </Document>") << QStringLiteral("</kml>");
}

// Each point becomes a statement of its own, with the values in the order of the head's column
// list. REG_TIME is written as stored, without the shift to local time that the KML marks get.
void AppendSqlLines(QStringList &lines, quint64 objectId, const TTrackPointSet &points) {
    const QString head = QStringLiteral("INSERT INTO GROUPTRACK (GROUP_ID,OBJ_TIME,X,Y,VELOCITY,CURSE,NAV,FUEL1,FUEL2,"
                                        "UNIV_IN1,UNIV_IN2,POW) VALUES (") +
                         QString::number(objectId) + u',';
    for (const TTrackPoint &p : points) {
        // The fraction is cut off, so 12.9 gives 12. Casting a NaN or an infinity to an integer is
        // undefined, so those are written as 0 below.
        const double pow = std::trunc(double(p.O_POW));
        lines << head + u'\'' + ToQDateTime(p.REG_TIME).toString(QStringLiteral("dd.MM.yy HH:mm:ss")) +
                     QStringLiteral("',") + Fixed(p.O_X, 8) + u',' + Fixed(p.O_Y, 8) + u',' + Fixed(p.O_VEL, 2) + u',' +
                     Fixed(p.O_CUR, 2) + u',' + ((p.Flags & tpNavValid) ? u'1' : u'0') + u',' +
                     Fixed(p.O_FUEL1, 2) + u',' + Fixed(p.O_FUEL2, 2) + u',' + Fixed(p.Analog[0], 2) + u',' +
                     Fixed(p.Analog[1], 2) + u',' + (std::isfinite(pow) ? QString::number(qint64(pow)) : QStringLiteral("0")) +
                     QStringLiteral(");");
    }
}

QByteArray SingleByteText(const QStringList &lines) { return ToWin1251(JoinLines(lines)); }

QByteArray Utf8Text(const QStringList &lines) { return JoinLines(lines).toUtf8(); }

void WriteGpx(const QString &fileName, const QString &caption, const TTrackPointSet &points,
              const std::function<void()> &keepResponsive) {
    // Constructed outside the try block, so a failure to create the file reaches the caller as the
    // plain std::runtime_error; only what fails later becomes a TGpxWriteError.
    TGPXFormatter formatter(fileName);
    try {
        TGPXPoint point;
        formatter.WriteHeader();
        formatter.BeginTrack(caption);
        for (size_t i = 0; i < points.size(); ++i) {
            // The index counts slow points too, so the callback keeps its pace through a long
            // stop. The loop goes on reading points after it, so the callback must not change that
            // set.
            if (i % 1000 == 0 && keepResponsive)
                keepResponsive();
            const TTrackPoint &p = points[i];
            // Exactly 1.0 is left out, as is a NaN, for which the comparison is false. A path that
            // never moves still yields a complete file with an empty track.
            if (p.O_VEL > 1.0f) {
                // Latitude goes first here. The dilution values, the elevation and the satellite
                // count are constants, not readings of the point.
                point.Init(p.O_Y, p.O_X, 1.2f, 2.0f, 0, 4, p.REG_TIME);
                formatter.WritePoint(point);
            }
        }
        formatter.EndTrack();
        formatter.WriteFooter();
        formatter.Commit();
    } catch (const std::runtime_error &e) {
        throw TGpxWriteError(e.what());
    }
}

} // namespace TrackExport
