#pragma once

#include <QHttpServerResponse>
#include <QObject>
#include <functional>
#include <optional>

class LoopbackHttpServer;
class QHttpServerRequest;

// The command gateway, routes of the stand-in's HTTP server on 127.0.0.1:
// "GET /DoCommand?cmd=" answers "OK" (two bytes) for a command of a known
// object and a longer text for anything else; "/updates/<name>" serves the
// release packages of a folder.
class CommandGateway : public QObject {
    Q_OBJECT
public:
    using LogSink = std::function<void(const QString &)>;
    // The COMMAND value of an object's command, when the object has it.
    using CommandLookup = std::function<std::optional<int>(quint64 objectId, int commandId)>;

    CommandGateway(LoopbackHttpServer &server, int shift, CommandLookup lookup, QString updatesFolder, LogSink log,
                   QObject *parent = nullptr);

private:
    QHttpServerResponse DoCommand(const QHttpServerRequest &request);
    QHttpServerResponse Package(const QString &name);

    int shift_;
    CommandLookup lookup_;
    QString updatesFolder_;
    LogSink log_;
};
