#pragma once

#include <QHttpServer>
#include <QObject>
#include <functional>
#include <optional>

// The command gateway on 127.0.0.1: "GET /DoCommand?cmd=" answers "OK" (two
// bytes) for a command of a known object and a longer text for anything
// else; "/updates/<name>" serves the release packages of a folder.
class CommandGateway : public QObject {
    Q_OBJECT
public:
    using LogSink = std::function<void(const QString &)>;
    // The COMMAND value of an object's command, when the object has it.
    using CommandLookup = std::function<std::optional<int>(quint64 objectId, int commandId)>;

    CommandGateway(int shift, CommandLookup lookup, QString updatesFolder, LogSink log, QObject *parent = nullptr);

    // Port 0 picks a free one; false when the port cannot be had.
    bool Listen(quint16 port);
    quint16 Port() const { return port_; }

private:
    QHttpServerResponse DoCommand(const QHttpServerRequest &request);
    QHttpServerResponse Package(const QString &name);

    QHttpServer server_;
    int shift_;
    CommandLookup lookup_;
    QString updatesFolder_;
    LogSink log_;
    quint16 port_ = 0;
};
