#pragma once

// The main window with the stand-in's link program on loopback: the
// dispatcher logs in to the stand-in database, the window opens the link,
// and the program plays a script of its own frames.

#include "MainWindowFixture.h"
#include "standin/live/LinkFrames.h"
#include "tests/support/FirebirdSandbox.h"
#include "platform/datetime/DateTime.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

inline constexpr int kWaitMs = 30000;

// The stand-in's van: sensors 1000, 1001, ignition 5 on the first digital
// input, temperature 6 on the second analog input.
inline constexpr quint64 kVan = 1001;

// A valid position of `minutesAgo`, heading east.
inline LinkPosition At(double minutesAgo, float lon, quint16 speed) {
    LinkPosition p;
    p.Time = NowUTC() - minutesAgo * OneMinute;
    p.Lon = lon;
    p.Lat = 59.9f;
    p.Speed = speed;
    p.Course = 90;
    p.Satellites = 9;
    p.Valid = true;
    return p;
}

inline QString SendLine(const QByteArray &bytes) { return "send " + QString::fromLatin1(bytes.toHex()) + '\n'; }

// Starts the link program on a script and points the window at it.
class MainWindowLink : public MainWindowTest {
protected:
    MainWindowLink() : database(FirebirdSandbox::Instance().StandinDatabase()) {
        WriteSettings(FirebirdSandbox::Instance().ThroughServer(database));
    }
    ~MainWindowLink() override {
        if (link.state() != QProcess::NotRunning) {
            link.terminate();
            link.waitForFinished(20000);
        }
    }

    // Starts the program on the script; the link's port.
    int StartLink(const QString &script) {
        QFile file(folder.filePath("live.script"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.toLatin1());
        file.close();
        return StartLink({"--script", file.fileName()});
    }

    int StartLink(const QStringList &arguments) {
        link.start(STANDIN_LINK_PROGRAM, arguments + QStringList{"--port", "0", "--http-port", "0"});
        static const QRegularExpression ready("link on 127\\.0\\.0\\.1:(\\d+)");
        if (!Printed("ready in"))
            return 0;
        return ready.match(output).captured(1).toInt();
    }

    // Opens the window's link to the program's port.
    void OpenLink(TMainFrm &window, int port) {
        window.OptionsModel().Values().LinkPort = QString::number(port);
        window.SetLinkSocketPort(port);
        window.show();
        window.ConnectServerLink();
    }

    bool Printed(const QString &text) {
        return QTest::qWaitFor(
            [&] {
                output += QString::fromUtf8(link.readAllStandardOutput());
                return output.contains(text);
            },
            kWaitMs);
    }

    bool PrintedTimes(const QString &text, int times) {
        return QTest::qWaitFor(
            [&] {
                output += QString::fromUtf8(link.readAllStandardOutput());
                return output.count(text) >= times;
            },
            kWaitMs);
    }

    QString database;
    QProcess link;
    QString output;
};
