#pragma once

#include "standin/http/LoopbackHttpServer.h"

#include <QThread>

// A loopback server's routes answered on a thread of their own (a slow
// route holds only that thread), listening on a free port from construction
// to destruction. Made after the services that add their routes, so that it
// stops before they go.
class TServerThread {
public:
    explicit TServerThread(LoopbackHttpServer &server) {
        server.Routes().moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &server.Routes(), [&] { listening_ = server.Listen(0); }, Qt::BlockingQueuedConnection);
    }
    ~TServerThread() {
        thread_.quit();
        thread_.wait();
    }
    TServerThread(const TServerThread &) = delete;
    TServerThread &operator=(const TServerThread &) = delete;

    bool Listening() const { return listening_; }

private:
    QThread thread_;
    bool listening_ = false;
};
