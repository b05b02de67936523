/*
 * Binds to the loopback address; a zero port marks failure.
 */
#include "standin/http/LoopbackHttpServer.h"

bool LoopbackHttpServer::Listen(quint16 port) {
    port_ = server_.listen(QHostAddress::LocalHost, port);
    return port_ != 0;
}
