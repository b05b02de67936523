/*
 * Writes tracks as GPX text, line by line, through a memory buffer. The caller keeps the document
 * order: WriteHeader, then BeginTrack, the points and EndTrack for each track, then WriteFooter
 * and finally Commit. Lines gather in pending_ as UTF-8 and are appended to the file whenever
 * enough has built up; Commit hands over the rest. A file operation that fails is reported as a
 * std::runtime_error with the file's error text.
 */
#include "workstation/map/exports/GpxFormatter.h"

#include "workstation/map/exports/ExportNumbers.h"

#include <stdexcept>

void TGPXPoint::Init(double lat, double lon, float hdop, float vdop, float ele, qint32 sat, TDateTime time) {
    Lat = lat;
    Lon = lon;
    HDop = hdop;
    VDop = vdop;
    Ele = ele;
    Sat = sat;
    Time = time;
}

namespace {

// The text goes out in pieces of this size: few system calls, little memory.
constexpr qsizetype FlushSize = 1 << 16;

} // namespace

TGPXFormatter::TGPXFormatter(const QString &fileName) : file_(fileName) {
    // Throwing here means that no formatter exists without an open file.
    if (!file_.Open())
        throw std::runtime_error(file_.ErrorString().toStdString());
}

void TGPXFormatter::WriteLine(const QString &line) {
    pending_ += line.toUtf8() + "\r\n";
    // The size is tested after the whole line is added, so a piece has at least 65536 bytes and
    // never ends inside a line.
    if (pending_.size() >= FlushSize)
        Flush();
}

void TGPXFormatter::Flush() {
    if (!file_.Append(pending_))
        throw std::runtime_error(file_.ErrorString().toStdString());
    // Reached only after a successful append; when that fails, the text stays in pending_.
    pending_.clear();
}

void TGPXFormatter::Commit() {
    // The remaining text goes along with the commit, so no Flush is needed before it.
    if (!file_.Commit(pending_))
        throw std::runtime_error(file_.ErrorString().toStdString());
    pending_.clear();
}

void TGPXFormatter::WriteHeader() {
    WriteLine(QStringLiteral("<?xml version=\"1.0\" ?>"));
    WriteLine(QStringLiteral("<gpx version=\"1.0\" creator=\"Tovrin-Marob (https://tovrin-marob.example)\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns=\"http://www.topografix.com/GPX/1/0\" "
                             "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/0 "
                             "http://www.topografix.com/GPX/1/0/gpx.xsd\">"));
    WriteLine(QStringLiteral("<metadata>"));
    WriteLine(QStringLiteral(" <time>2009-08-04T10:42:16Z</time>"));
    WriteLine(QStringLiteral("</metadata>"));
}

void TGPXFormatter::BeginTrack(const QString &name) {
    WriteLine(QStringLiteral("<trk>"));
    // A name may contain characters that XML reserves; unescaped, an ampersand or angle bracket
    // would make the file unreadable to parsers.
    WriteLine(QStringLiteral(" <name>") + name.toHtmlEscaped() + QStringLiteral("</name>"));
    WriteLine(QStringLiteral("<trkseg>"));
}

void TGPXFormatter::WritePoint(const TGPXPoint &point) {
    using TrackExport::Fixed;
    // Fixed writes a decimal point whatever the system's language: 55.75123461 becomes 55.751235.
    WriteLine(QStringLiteral(" <trkpt lat=\"") + Fixed(point.Lat, 6) + QStringLiteral("\" lon=\"") +
              Fixed(point.Lon, 6) + QStringLiteral("\">"));
    WriteLine(QStringLiteral("  <ele>") + Fixed(point.Ele, 6) + QStringLiteral("</ele>"));
    WriteLine(QStringLiteral("  <geoidheight>0.000000</geoidheight>"));
    WriteLine(QStringLiteral("  <time>") + ToQDateTime(point.Time).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
              QStringLiteral("Z</time>"));
    WriteLine(QStringLiteral("  <hdop>") + Fixed(point.HDop, 1) + QStringLiteral("</hdop>"));
    WriteLine(QStringLiteral("  <vdop>") + Fixed(point.VDop, 1) + QStringLiteral("</vdop>"));
    WriteLine(QStringLiteral("  <sat>") + QString::number(point.Sat) + QStringLiteral("</sat>"));
    // A position with height needs at least four satellites, so 3 gives 2d and 4 gives 3d.
    WriteLine(point.Sat < 4 ? QStringLiteral("  <fix>2d</fix>") : QStringLiteral("  <fix>3d</fix>"));
    WriteLine(QStringLiteral("  </trkpt>"));
}

void TGPXFormatter::EndTrack() {
    WriteLine(QStringLiteral("</trkseg>"));
    WriteLine(QStringLiteral("</trk>"));
}

void TGPXFormatter::WriteFooter() { WriteLine(QStringLiteral("</gpx>")); }
