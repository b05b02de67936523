#pragma once

#include <QHttpServer>

// The stand-in's one HTTP server: a QHttpServer that listens on 127.0.0.1
// only. The services (command gateway, tiles, geocoder) add their routes to it.
class LoopbackHttpServer {
public:
    // Port 0 picks a free one; false when the port cannot be had.
    bool Listen(quint16 port);
    quint16 Port() const { return port_; }
    QHttpServer &Routes() { return server_; }

private:
    QHttpServer server_;
    quint16 port_ = 0;
};
