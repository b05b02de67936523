// standin-link: the monitoring server's live socket link and command
// gateway over the stand-in database, on 127.0.0.1 only.

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/ServiceSettings.h"
#include "platform/signals/QuitOnSignals.h"
#include "standin/generator/StandinLocation.h"
#include "standin/http/LoopbackHttpServer.h"
#include "standin/live/CommandGateway.h"
#include "standin/live/LinkServer.h"
#include "standin/live/LiveFeed.h"
#include "standin/live/LiveStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <memory>

namespace {

// Exit code 2 stands for bad arguments, script or settings, 1 for a port or database that fails.
// std::exit does not unwind main, so the destructors of its local objects do not run.
[[noreturn]] void Fail(const QString &message, int code) {
    std::fprintf(stderr, "standin-link: %s\n", qPrintable(message));
    std::exit(code);
}

void Log(const QString &line) {
    std::printf("%s %s\n", qPrintable(QDateTime::currentDateTime().toString("hh:mm:ss")), qPrintable(line));
    // Flushed per line, because output to a pipe or file is otherwise held back until a buffer
    // fills.
    std::fflush(stdout);
}

quint16 PortOption(const QCommandLineParser &parser, const QString &name) {
    bool ok = false;
    const int port = parser.value(name).toInt(&ok);
    // Checked before the cast to 16 bits: 65536 would become 0, which asks for any free port.
    if (!ok || port < 0 || port > 65535)
        Fail(QString("--%1 must be a port number from 0 to 65535").arg(name), 2);
    return quint16(port);
}

LinkScript ReadScript(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QString("cannot read the script %1: %2").arg(path, file.errorString()), 2);
    QString error;
    LinkScript script = LinkScript::Parse(QString::fromUtf8(file.readAll()), &error);
    if (!error.isEmpty())
        Fail(QString("%1: %2").arg(path, error), 2);
    return script;
}

// The feeds take their time from this function, in UTC like the track rows they compare it with.
FleetClock UtcClock() { return DateTimeToClock(NowUTC()); }

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("standin-link");
    TQuitOnSignals quitOnSignals;
    QObject::connect(&quitOnSignals, &TQuitOnSignals::QuitRequested, &app, &QCoreApplication::quit);
    QElapsedTimer startUp;
    startUp.start();

    QCommandLineParser parser;
    parser.setApplicationDescription("Live link and command gateway of the stand-in, on 127.0.0.1.");
    parser.addHelpOption();
    parser.addOptions({
        {"port", "Port of the live link; 0 picks a free one.", "N", "1090"},
        {"http-port", "Port of the command gateway; 0 picks a free one.", "N", "8080"},
        {"database", "Database name, server:path.", "NAME", StandinLocation::DefaultDatabase()},
        {"updates", "Folder of the release packages (default: updates beside the database).", "DIR"},
        {"script", "Play this script to every workstation instead of the live fleet; no database is used.", "FILE"},
    });
    // Ends the process by itself on --help or an unknown option.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        Fail("unexpected argument " + parser.positionalArguments().first(), 2);

    const ServiceSettings settings = ServiceSettings::Load();
    const LinkAccount account{settings.Value("LinkUser").toUtf8(), settings.Value("LinkPassword").toUtf8()};
    bool shiftOk = false;
    const int shift = settings.Value("CommandShift").toInt(&shiftOk);
    // toInt also gives 0 when it fails, so the flag is what tells a missing shift from a real 0.
    if (account.User.isEmpty() || !shiftOk)
        Fail("LinkUser, LinkPassword and CommandShift are missing from " + ServiceSettings::DefaultsFile(), 2);

    // Created ahead of the store and the feeds, so it is destroyed after the feeds that hold a
    // reference to it.
    LinkServer link(account, Log);
    if (!link.Listen(PortOption(parser, "port")))
        Fail("the link cannot listen: " + link.ErrorText(), 1);

    // Script mode ends here: it opens no database and starts no feed or command gateway.
    if (parser.isSet("script")) {
        link.SetScript(ReadScript(parser.value("script")));
        Log(QString("scripted link on 127.0.0.1:%1, ready in %2 s").arg(link.Port()).arg(startUp.elapsed() / 1000.0));
        return app.exec();
    }

    const QString database = parser.value("database");
    DbConnection connection;
    connection.SetDatabaseName(database);
    connection.SetAccount(settings.Workstation());
    // Locals are destroyed in reverse order, so the feeds go before the store they use, and the
    // store before its connection.
    std::unique_ptr<LiveStore> store;
    std::vector<std::unique_ptr<LiveFeed>> feeds;
    try {
        connection.Connect();
        // The Firebird client takes the signals at its first attachment and
        // then takes its time to shut down; the link takes them back and
        // ends at once, closing the database itself.
        quitOnSignals.Arm();
        store = std::make_unique<LiveStore>(connection);
        // One feed per recorded fleet; they all share the store and the link.
        for (const FleetOptions &options : store->RecordedFleets()) {
            feeds.push_back(std::make_unique<LiveFeed>(*store, link, options, UtcClock, Log));
            // While the event loop runs, a single stopped feed ends the whole program with code 1,
            // even if others could go on.
            QObject::connect(feeds.back().get(), &LiveFeed::Stopped, &app, [] { QCoreApplication::exit(1); });
            feeds.back()->Start();
        }
    } catch (const EDbError &error) {
        Fail(QString("%1: %2").arg(database, error.Error().Message()), 1);
    }
    // An empty list is no error: the link and the command gateway still start.
    if (feeds.empty())
        Log("no demo fleet recorded in the database: the link sends keep-alive answers only");
    // Joins the newest positions of all fleets, since any of them may have objects in the group.
    // The feeds are captured by reference, so the list must stay in main's scope while the link
    // can call this.
    link.SetFirstFrames([&feeds](int group) {
        QByteArray frames;
        for (const auto &feed : feeds)
            frames += feed->NewestFrames(group);
        return frames;
    });

    const QString updates = parser.isSet("updates") ? parser.value("updates")
                                                    : StandinLocation::BesideDatabase(database, "updates");
    LoopbackHttpServer http;
    // The gateway gets a lookup instead of the store itself; an empty result means the object has
    // no such command.
    CommandGateway gateway(
        http, shift, [&store](quint64 object, int command) { return store->CommandKind(object, command); }, updates,
        Log);
    if (!http.Listen(PortOption(parser, "http-port")))
        Fail("the command gateway cannot listen on its port", 1);

    // The ports come from the servers, not the options, so the line shows the real number when 0
    // was asked for.
    Log(QString("link on 127.0.0.1:%1, command gateway on 127.0.0.1:%2, ready in %3 s")
            .arg(link.Port()).arg(http.Port()).arg(startUp.elapsed() / 1000.0, 0, 'f', 1));
    return app.exec();
}
