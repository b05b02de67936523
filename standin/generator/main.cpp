// standin-fleet: fills the stand-in database with the demo fleet (or the
// fixture fleet) and writes the road network as a shapefile.

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/ServiceSettings.h"
#include "standin/generator/AddressTiles.h"
#include "standin/generator/FleetModel.h"
#include "standin/generator/FleetWriter.h"
#include "standin/generator/NoticeWriter.h"
#include "standin/generator/RoadShapefile.h"
#include "standin/generator/StandinLocation.h"
#include "standin/generator/TrackWriters.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <cstdio>
#include <QThread>

namespace {

// Ends the program through std::exit, which does not unwind the stack, so destructors of main's
// locals, the connection included, do not run. Code 2 marks a bad argument and code 1 a failure
// while writing.
[[noreturn]] void Fail(const QString &message, int code) {
    std::fprintf(stderr, "standin-fleet: %s\n", qPrintable(message));
    std::exit(code);
}

// Both bounds are inclusive: with 1 to 366, "366" passes while "0" ends the program. Empty text,
// fractions and numbers too large for an int clear `ok` and end it too, so a caller only ever gets
// a value in range.
int IntOption(const QCommandLineParser &parser, const QString &name, int low, int high) {
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        Fail(QString("--%1 must be a whole number from %2 to %3").arg(name).arg(low).arg(high), 2);
    return value;
}

// Returns only when every value was accepted, because Fail does not come back.
FleetOptions ReadOptions(const QCommandLineParser &parser) {
    FleetOptions options;
    options.Objects = IntOption(parser, "objects", 1, 1000);
    options.Days = IntOption(parser, "days", 1, 366);
    bool ok = false;
    options.Seed = parser.value("seed").toULongLong(&ok);
    if (!ok)
        Fail("--seed must be a whole number", 2);
    // Longitude comes first: "37.6173,55.7558" gives Lon 37.6173 and Lat 55.7558. With any other
    // number of parts both flags stay false, so the check below rejects the text.
    const QStringList centre = parser.value("centre").split(',');
    bool lonOk = false, latOk = false;
    if (centre.size() == 2) {
        options.Centre.Lon = centre[0].toDouble(&lonOk);
        options.Centre.Lat = centre[1].toDouble(&latOk);
    }
    if (!lonOk || !latOk || std::fabs(options.Centre.Lon) > 179 || std::fabs(options.Centre.Lat) > 80)
        Fail("--centre must be LONGITUDE,LATITUDE in degrees, as 37.6173,55.7558", 2);
    return options;
}

// The release the demo publishes: the program's own version and date, or one
// `days` newer.
Release DemoRelease(int days) {
    // The modification time of the program file beside this tool serves as its build date. Without
    // that file the current time is used.
    const QFileInfo program(QDir(QCoreApplication::applicationDirPath()).filePath("Kalvisto50"));
    const TDateTime built = program.exists() ? FromQDateTime(program.lastModified()) : Now();
    Release release;
    // Missing version parts count as 0, since value() gives an empty text past the end: "5.1"
    // becomes 5, 1, 0, 0.
    const QStringList parts = QString(KALVISTO_VERSION).split('.');
    for (std::size_t i = 0; i < 4; ++i)
        release.Version[i] = parts.value(int(i)).toInt();
    release.Version[3] += days;
    release.Date = built + days;
    release.Comment = days > 0 ? "Новые отчёты и исправления." : "Выпуск, с которым собран демо-стенд.";
    return release;
}

// The carriage return makes each report overwrite the one before. No line break is written here,
// so main writes one before it prints anything else.
void Progress(std::size_t object, std::size_t objects, qint64 rows) {
    std::fprintf(stderr, "\rwriting object %zu of %zu, %lld track rows", object, objects, static_cast<long long>(rows));
    std::fflush(stderr);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("standin-fleet");

    QCommandLineParser parser;
    parser.setApplicationDescription("Fills the stand-in database with a deterministic synthetic fleet.");
    parser.addHelpOption();
    // The default for writers is half the hardware threads, held between 1 and 4: 1 thread gives 0
    // and so 1, 6 threads give 3, 16 give 8 and so 4.
    parser.addOptions({
        {"objects", "Number of objects.", "N", "25"},
        {"days", "Days of tracks up to now.", "N", "14"},
        {"centre", "Centre of the road network.", "LON,LAT", "37.6173,55.7558"},
        {"seed", "Seed of the fleet; the same seed gives the same fleet.", "N", "1"},
        {"database", "Database name, server:path (a path alone opens it with the embedded engine).", "NAME",
         StandinLocation::DefaultDatabase()},
        {"roads", "Shapefile of the road network (default: roads.shp beside the database).", "FILE"},
        {"addresses", "Folder of the address tiles (default: address beside the database).", "DIR"},
        {"fixture", "Write the small fixture fleet of 5 March 2024 instead."},
        {"release-days", "Publish a release this many days newer than the program.", "N", "0"},
        {"updates", "Folder of the release packages (default: updates beside the database).", "DIR"},
        {"writers", "Attachments that write the tracks at once.", "N",
         QString::number(std::clamp(QThread::idealThreadCount() / 2, 1, 4))},
    });
    // Prints the message and exits by itself for --help and for unknown options.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        Fail("unexpected argument " + parser.positionalArguments().first(), 2);

    // The numeric options are all checked before any file or table is written, so a bad number
    // leaves the earlier data as it was.
    const FleetOptions options = ReadOptions(parser);
    const int releaseDays = IntOption(parser, "release-days", 0, 3650);
    const int writers = IntOption(parser, "writers", 1, 16);
    const QString updates = parser.isSet("updates") ? parser.value("updates")
                                                    : StandinLocation::BesideDatabase(parser.value("database"), "updates");
    QElapsedTimer generation;
    // Runs to the end of the program for the "in all" figure, while `writing` starts only just
    // before the tracks.
    generation.start();
    // The fixture takes no options: objects, days, centre and seed are still checked above but
    // have no effect on it.
    const FleetModel model = parser.isSet("fixture") ? FleetModel::Fixture() : FleetModel::Demo(options);

    const QString database = parser.value("database");
    const QString roads = parser.isSet("roads")
                              ? parser.value("roads")
                              : StandinLocation::BesideDatabase(database, "roads.shp");
    // The shapefile and the address tiles are written before the database is opened, so they stay
    // on disk when the connection fails. An empty text from either step means success.
    const QString roadError = WriteRoadShapefile(model.Roads(), roads);
    if (!roadError.isEmpty())
        Fail(roadError, 1);
    const QString addresses = parser.isSet("addresses") ? parser.value("addresses")
                                                        : StandinLocation::BesideDatabase(database, "address");
    const QString addressError =
        AddressTiles::Write(StreetAddresses::Houses(StreetAddresses::LinesOf(model.Roads())), addresses);
    if (!addressError.isEmpty())
        Fail(addressError, 1);

    // The same account serves this connection and the track writers below.
    const DbAccount account = ServiceSettings::Load().Workstation();
    DbConnection connection;
    connection.SetDatabaseName(database);
    connection.SetAccount(account);
    QElapsedTimer writing;
    qint64 rows = 0;
    try {
        connection.Connect();
        FleetWriter writer(connection);
        writer.ReplaceCatalogue(model.Catalogue());
        if (!parser.isSet("fixture"))
            writer.RecordFleet(model);
        // The track writers work through attachments of their own, which cannot see uncommitted
        // rows of this one, so the catalogue must be committed before they start. If the tracks
        // then fail, the new catalogue stays.
        writer.Commit();
        writing.start();
        TrackWriters tracks(model, database, account, writers);
        // The callback holds references to locals of main, so it must not be called after this
        // block ends.
        tracks.OnProgress = [&](std::size_t done, qint64 sofar) { Progress(done, model.Catalogue().Objects.size(), sofar); };
        rows = tracks.Write(writer);
        writer.Commit();
        // The fixture fleet gets no messages and no release, just as RecordFleet is skipped for it
        // above.
        if (!parser.isSet("fixture")) {
            NoticeWriter notices(connection);
            notices.WriteMessages(model.Catalogue().Groups, Now());
            const QString releaseError = notices.WriteRelease(DemoRelease(releaseDays), updates);
            // Leaves before the notices are committed; the catalogue and the tracks were committed
            // earlier and remain.
            if (!releaseError.isEmpty())
                Fail(releaseError, 1);
            notices.Commit();
        }
    } catch (const EDbError &error) {
        // Ends the progress line, so that the error starts on a line of its own.
        std::fprintf(stderr, "\n");
        Fail(QString("%1: %2").arg(database, error.Error().Message()), 1);
    }
    // At least one millisecond is assumed, which keeps the rows per second from dividing by zero.
    // The time also covers the commit and the notices that follow the tracks.
    const double seconds = std::max(writing.elapsed(), qint64(1)) / 1000.0;
    std::fprintf(stderr, "\n");
    std::printf("wrote %lld track rows of %zu objects over %d days in %.1f s: %.0f rows/s (%.1f s in all); "
                "roads in %s\n",
                static_cast<long long>(rows), model.Catalogue().Objects.size(), model.Options().Days, seconds,
                double(rows) / seconds, generation.elapsed() / 1000.0, qPrintable(roads));
    return 0;
}
