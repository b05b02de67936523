#pragma once

#include "FrameReader.h"

#include "standin/live/LinkLogin.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <gtest/gtest.h>

// A workstation's end of the link over a raw socket.
class LinkClient {
public:
    explicit LinkClient(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket.waitForConnected(10000));
    }

    static QByteArray Login(qint16 group, const QByteArray &password = "Gravitol") {
        const quint8 version[4] = {5, 0, 12, 89};
        return LinkLogin::Encode("USER", password, 734, version, group);
    }

    void Write(const QByteArray &bytes) {
        socket.write(bytes);
        socket.flush();
    }

    // Reads until `count` bytes have come; false when the link closed or stayed silent.
    bool ReadAtLeast(int count, int timeoutMs = 20000) {
        QElapsedTimer waited;
        waited.start();
        // The server runs on this thread: wait in the event loop.
        QSignalSpy arrived(&socket, &QTcpSocket::readyRead);
        received += socket.readAll();
        while (received.size() < count && waited.elapsed() < timeoutMs) {
            if (socket.bytesAvailable() == 0 && !arrived.wait(int(timeoutMs - waited.elapsed())))
                break;
            received += socket.readAll();
        }
        return received.size() >= count;
    }

    std::vector<WireFrame> Frames() { return CutFrames(received); }

    // The server closed the link.
    bool Closed(int timeoutMs = 20000) {
        if (socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        QSignalSpy gone(&socket, &QTcpSocket::disconnected);
        return gone.wait(timeoutMs);
    }

    QTcpSocket socket;
    QByteArray received;
};
