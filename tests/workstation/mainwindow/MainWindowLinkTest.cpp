// The main window's live link against the stand-in's link program on
// loopback: the dispatcher logs in to the stand-in database, the window
// opens the link, and the program plays a script of its own frames.

#include "MainWindowLinkFixture.h"
#include "workstation/core/ExeVersion.h"
#include "standin/live/LinkFrames.h"
#include "tests/platform/http/LoopbackListener.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "platform/db/DbConnection.h"
#include "platform/theme/Theme.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/eventlog/MessageWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QTcpSocket>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr quint64 kTruck = 1002;  // sensor 2001: the second fuel system
constexpr quint64 kTractor = 9007199254740993ull;
constexpr int kIgnitionOn = 12;   // a reaction with a message and a state text
// Its third byte is "<": with the item count and the first item's sensor
// after it, the bytes read as the header of a first extended position.
constexpr quint32 kLookAlikeDriver = 0x113C2233u;
constexpr float kTankAt47 = 47.0f; // "<" in its third byte, a keep-alive's header with sensor 6 after it
constexpr float kTemperature = 18.5f;

// Every object's position at once, an event, then the van driving on past
// a full tail; its last report of the third extended kind, whose payload
// reads as frame headers.
QString Script() {
    QString script = "# an event first: it must not count as reception\n";
    script += SendLine(LinkFrames::Event(kVan, {NowUTC(), kIgnitionOn, 4, 30.25f, 59.9f}));
    LinkPosition van = At(20, 30.0f, 40);
    van.Digital = 0x01;
    van.Analog[1] = 21.5f;
    van.Voltage1 = 12.5f, van.Level1 = 30, van.Level2 = 20;
    van.Output = 1;
    LinkPosition truck = At(20, 31.0f, 0);
    truck.Voltage2 = 24.5f, truck.Level2_1 = 100, truck.Level2_2 = 50;
    LinkPosition tractor = At(20, 32.0f, 5);
    tractor.DriverCode = 4000000001u;
    tractor.Sensors = {{1000, 13.25f}};
    script += SendLine(LinkFrames::Position(dtPositionExt, kVan, van) +
                       LinkFrames::Position(dtPositionExt2, kTruck, truck) +
                       LinkFrames::Position(dtPositionExt3, kTractor, tractor));
    for (int report = 1; report <= 9; ++report) {
        script += "pause 10\n";
        LinkPosition next = At(20 - report, 30.0f + 0.01f * report, 40);
        next.Digital = van.Digital, next.Analog[1] = van.Analog[1];
        next.Voltage1 = van.Voltage1, next.Level1 = van.Level1, next.Level2 = van.Level2;
        if (report == 9) {
            next.DriverCode = kLookAlikeDriver;
            next.Sensors = {{50, 1}, {1001, kTankAt47}, {6, kTemperature}};
        }
        script += SendLine(LinkFrames::Position(report == 9 ? dtPositionExt3 : dtPositionExt, kVan, next));
    }
    return script;
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
public:
    TPaintCounter(QWidget &widget, int &paints) : widget_(widget), paints_(paints) {
        widget_.installEventFilter(this);
    }
    ~TPaintCounter() override { widget_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    QWidget &widget_;
    int &paints_;
};

TEST_F(MainWindowLink, TheWindowLogsInOnTheLinkAndItsRecordsFollowTheFrames) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    window->FormCreate();
    TSMovePointSet &objects = window->MapWindow->Objects;
    ASSERT_EQ(objects.size(), 3u);
    std::vector<TEventLogRec> events;
    int sounds = 0;
    const auto logEvent = window->LiveEffects.AddEvent;
    window->LiveEffects.AddEvent = [&, logEvent](const TEventLogRec &event) {
        events.push_back(event);
        logEvent(event);
    };
    const auto playSound = window->LiveEffects.PlayEventSound;
    window->LiveEffects.PlayEventSound = [&, playSound] {
        ++sounds;
        playSound();
    };
    std::vector<const TSMovePoint *> photos;
    const auto showPhoto = window->LiveEffects.ShowDriverPhoto;
    ASSERT_TRUE(showPhoto) << "the driver's panel takes the live link's driver changes";
    window->LiveEffects.ShowDriverPhoto = [&, showPhoto](TSMovePoint &object) {
        photos.push_back(&object);
        showPhoto(object);
    };
    // The tractor is on show, its node timed out.
    auto *group = new QTreeWidgetItem(window->ObjectsTree);
    ObjectTreeNodes::SetGroupNode(*group, 1, true);
    auto *tractorNode = new QTreeWidgetItem(group);
    ObjectTreeNodes::SetObjectNode(*tractorNode, kTractor, 4);
    window->ObjectsTree->setCurrentItem(tractorNode);
    objects[kTractor].TreeNode = tractorNode;
    objects[kTractor].ShowOnMap = true;
    objects[kTractor].WaitTime = 60;

    // The photo of the tractor's former driver is on show.
    window->DrvPanel->setText(QStringLiteral("former driver"));
    window->DrvPanel->Tag = 1000;
    window->DrvPanel->show();

    const int port = StartLink(Script());
    ASSERT_NE(port, 0) << output.toStdString();
    window->LastReceptionTime = 0;
    EXPECT_FALSE(window->Shape1->isVisible());
    OpenLink(*window, port);

    ASSERT_TRUE(Printed("keep-alive: connection ")) << output.toStdString();
    const QString login = output.section("login: ", 1).section('\n', 0, 0);
    EXPECT_TRUE(login.startsWith("group 166, connection ")) << login.toStdString();
    EXPECT_TRUE(login.endsWith(", version " + GetExeVersion())) << login.toStdString();
    EXPECT_TRUE(output.indexOf("login: ") < output.indexOf("keep-alive: "));
    EXPECT_TRUE(window->Shape1->isVisible());
    EXPECT_TRUE(window->LinkConnected());

    TSMovePoint &van = objects[kVan];
    ASSERT_TRUE(QTest::qWaitFor([&] { return van.Tail.size() == 8 && van.X > 30.085; }, kWaitMs))
        << van.Tail.size() << " " << double(van.X);
    for (const auto &[id, object] : objects)
        EXPECT_GT(object.LastTime, 0) << id << " has its position at once";
    EXPECT_NEAR(double(van.X), 30.09, 1e-4);
    EXPECT_EQ(van.Speed, 40);
    EXPECT_NEAR(van.Course, 90, 1.5);
    EXPECT_EQ(van.Sensors[1000].Value, 12.5f);
    EXPECT_EQ(van.Sensors[1001].Value, kTankAt47);
    EXPECT_EQ(van.Sensors[5].Value, 1.0f);
    EXPECT_EQ(van.Sensors[6].Value, kTemperature);
    EXPECT_EQ(van.DriverCode, kLookAlikeDriver);
    EXPECT_EQ(van.Outputs.begin()->second.State, 0) << "the later reports switched the output off";
    EXPECT_EQ(objects[kTruck].Sensors[2001].Value, 150.0f);
    EXPECT_EQ(objects[kTruck].X, 31.0f);
    EXPECT_TRUE(objects[kTruck].Tail.empty()) << "standing";
    EXPECT_EQ(objects[kTractor].DriverCode, 4000000001u);
    const TOutputInfo &off = objects[kTractor].Outputs.begin()->second;
    EXPECT_EQ(off.Name, QCoreApplication::translate("LiveUpdates", "It is off"));
    const QColor edit = window->Theme().GetActiveEditColor();
    EXPECT_EQ(off.Color, TColor(edit.red() | edit.green() << 8 | edit.blue() << 16));
    EXPECT_EQ(ObjectTreeNodes::StateImage(*tractorNode), 2) << "valid, shown, within its waiting time";
    EXPECT_EQ(photos, std::vector<const TSMovePoint *>{&objects[kTractor]}) << "the new driver of the object on show";
    EXPECT_FALSE(window->DrvPanel->isVisible()) << "the panel follows the change: a driver the lists lack has no photo";

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(events[0].ObjectId, kVan);
    EXPECT_EQ(events[0].EventCode, 4u);
    EXPECT_EQ(events[0].ReactionId, kIgnitionOn);
    EXPECT_EQ(van.Sensors[5].StatusText, "Едет");
    EXPECT_GT(window->LastReceptionTime, 0);

    // The event is in the log's grid and in today's day file; its sound played
    // once in the step after it and waits for the step that removes it.
    ASSERT_NE(MessageFrm, nullptr);
    EXPECT_EQ(MessageFrm->Rows().rowCount(), 1);
    EXPECT_TRUE(MessageFrm->Rows().index(0, 3).data().toString().startsWith(QString("<%1> ").arg(kVan)));
    EXPECT_EQ(QFileInfo(EventLogFiles::DayPath(window->UserFolder, QString::number(DM->GroupId), Now())).size(), 32);
    const int sound = DM->Lists->ReactionMap[kIgnitionOn].PlaySound;
    EXPECT_EQ(DM->SoundQueue, (std::map<int, int>{{sound, 1}}));
    window->PlayEventSound(); // "No sounds" still empties the queue
    EXPECT_TRUE(DM->SoundQueue.empty());

    window.reset();
    EXPECT_TRUE(Printed("goodbye: connection ")) << output.toStdString();
}

TEST_F(MainWindowLink, EveryObjectOfTheLiveFleetHasItsPositionAtOnce) {
    QProcess fill;
    fill.start(STANDIN_FLEET_PROGRAM, {"--database", database, "--objects", "3", "--days", "1"});
    ASSERT_TRUE(fill.waitForFinished(120000));
    ASSERT_EQ(fill.exitCode(), 0) << fill.readAllStandardError().toStdString();
    auto window = Start({TLogin{{"DEMO", "demo"}}});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    window->FormCreate();
    TSMovePointSet &objects = window->MapWindow->Objects;
    ASSERT_EQ(objects.size(), 3u);

    const int port = StartLink({"--database", FirebirdSandbox::Instance().ThroughServer(database)});
    ASSERT_NE(port, 0) << output.toStdString();
    window->LastReceptionTime = 0;
    OpenLink(*window, port);
    ASSERT_TRUE(Printed("login: group 1, connection ")) << output.toStdString();
    const auto placed = [&] {
        return std::all_of(objects.begin(), objects.end(), [](const auto &entry) {
            return entry.second.LastTime > 0 && entry.second.X != 0 && entry.second.Y != 0;
        });
    };
    EXPECT_TRUE(QTest::qWaitFor(placed, kWaitMs));
    EXPECT_GT(window->LastReceptionTime, 0);
    EXPECT_TRUE(window->Shape1->isVisible());
}

TEST_F(MainWindowLink, TheHeartbeatKeepsTheLinkAliveReopensItAndTheEndSaysGoodbye) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    window->FormCreate();
    window->Timer3->stop(); // the ticks are the test's own
    QStringList statements; // outlives the window, whose end unregisters
    dm->HesperBase->OnStatement = [&statements](const QString &sql) { statements << sql; };
    const auto count = [this](const QString &text) { return static_cast<int>(output.count(text)); };
    const auto printedTimes = [&](const QString &text, int times) {
        return QTest::qWaitFor(
            [&] {
                output += QString::fromUtf8(link.readAllStandardOutput());
                return count(text) >= times;
            },
            kWaitMs);
    };

    int port = StartLink("silent\n");
    ASSERT_NE(port, 0) << output.toStdString();
    window->LastReceptionTime = Now();
    OpenLink(*window, port);
    ASSERT_TRUE(printedTimes("login: ", 1)) << output.toStdString();
    const int keepAlives = count("keep-alive: ");
    for (int tick = 1; tick <= 5; ++tick)
        window->Timer3Timer();
    EXPECT_TRUE(printedTimes("keep-alive: ", keepAlives + 1)) << output.toStdString();

    // Nothing received for more than ten minutes: closed and opened again.
    window->LastReceptionTime = Now() - 11 * OneMinute;
    window->Timer3Timer();
    EXPECT_TRUE(printedTimes("login: ", 2)) << output.toStdString();
    EXPECT_NEAR(window->LastReceptionTime, Now() - OneMinute, OneMinute / 2);

    // The server goes and comes back on another port: found within 7 ticks.
    link.terminate();
    ASSERT_TRUE(link.waitForFinished(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LinkConnected(); }, kWaitMs));
    output.clear();
    port = StartLink("silent\n");
    ASSERT_NE(port, 0) << output.toStdString();
    window->OptionsModel().Values().LinkPort = QString::number(port);
    window->LastReceptionTime = Now();
    for (int tick = 1; tick <= 7; ++tick)
        window->Timer3Timer();
    EXPECT_TRUE(printedTimes("login: ", 1)) << output.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->LinkConnected(); }, kWaitMs));

    window.reset();
    EXPECT_TRUE(printedTimes("goodbye: ", 1)) << output.toStdString();
    EXPECT_FALSE(statements.filter("UNREGISTER_DISP").isEmpty());
}

// A reverse geocoder on loopback that takes requests and answers only when told.
class THeldGeocoder {
public:
    THeldGeocoder()
        : m_listener([this](QTcpSocket *connection, const TRecordedRequest &) {
              QMutexLocker locker(&m_lock);
              m_held << connection;
          }) {}
    QString HostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_listener.Port()); }
    int Held() {
        QMutexLocker locker(&m_lock);
        return int(m_held.size());
    }
    void Answer(const QByteArray &body) {
        QMutexLocker locker(&m_lock);
        for (const QPointer<QTcpSocket> &connection : std::as_const(m_held))
            if (connection)
                QMetaObject::invokeMethod(connection, [connection, body] {
                    connection->write(AnswerHead(200, body.size()) + body);
                });
        m_held.clear();
    }

private:
    QMutex m_lock;
    QList<QPointer<QTcpSocket>> m_held;
    TLoopbackListener m_listener;
};

// The object on show moves while the geocoder keeps its answer: the window
// goes on reading frames and its timers keep time; the address appears
// once the answer is there.
TEST_F(MainWindowLink, ASilentGeocoderNeverHoldsTheWindow) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    window->FormCreate();
    THeldGeocoder geocoder;
    window->MapWindow->GeocoderOptions = [&geocoder] {
        TGeocoderSettings settings;
        settings.NominatimServer = geocoder.HostAndPort();
        settings.TimeoutMs = 60000;
        return settings;
    };
    window->MapWindow->SetAddressBaseFolder(QString());
    auto *group = new QTreeWidgetItem(window->ObjectsTree);
    ObjectTreeNodes::SetGroupNode(*group, 1, true);
    auto *vanNode = new QTreeWidgetItem(group);
    ObjectTreeNodes::SetObjectNode(*vanNode, kVan, 4);
    window->ObjectsTree->setCurrentItem(vanNode);
    TSMovePoint &van = window->MapWindow->Objects[kVan];
    van.TreeNode = vanNode;

    QString script;
    for (int report = 1; report <= 30; ++report) {
        script += SendLine(LinkFrames::Position(dtPositionExt, kVan, At(30 - report, 30.0f + 0.001f * report, 40)));
        script += "pause 100\n";
    }
    const int port = StartLink(script);
    ASSERT_NE(port, 0) << output.toStdString();
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    OpenLink(*window, port);
    sinceTick.start();
    ticks.start(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return van.X > 30.0295; }, kWaitMs)) << double(van.X);
    EXPECT_GE(geocoder.Held(), 1) << "the address was asked for";
    EXPECT_LT(longestGap, 1000);
    EXPECT_TRUE(van.Address.isEmpty()) << van.Address.toStdString();

    geocoder.Answer("<reversegeocode><addressparts><house_number>5</house_number><road>Lenina</road>"
                    "<city>Demograd</city></addressparts></reversegeocode>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return van.Address == "5, Lenina, Demograd"; }, kWaitMs))
        << van.Address.toStdString();
    EXPECT_LT(longestGap, 1000);
}

// F3 against a database server that stops answering ends with a clear
// error within the statement bound while the window's timers keep time; the
// indicator turns red, and once the server goes on it turns lime again and
// the next F3 works.
TEST_F(MainWindowLink, AFrozenDatabaseServerEndsF3WithinItsBound) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    // Bounds this short only once logged in: a login on a busy machine takes longer.
    dm->SetBounds(1, 2);
    window->FormCreate();
    window->show();
    const auto indicator = [&window] { return window->ConnLabel->palette().color(QPalette::WindowText); };
    ASSERT_EQ(indicator(), QColor(0x00, 0xff, 0x00));
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    sandbox.FreezeServer(true);
    const auto thaw = qScopeGuard([&sandbox] { sandbox.FreezeServer(false); });
    sinceTick.start();
    ticks.start(100);

    QElapsedTimer took;
    took.start();
    window->ActionUpdateObjectsList->trigger();
    EXPECT_LT(took.elapsed(), 8000);
    EXPECT_LT(longestGap, 1000);
    ASSERT_EQ(messenger.errors.size(), 1);
    EXPECT_TRUE(messenger.errors.first().contains("2 с") || messenger.errors.first().contains("2 s"))
        << messenger.errors.first().toStdString();
    EXPECT_EQ(indicator(), QColor(Qt::red));

    sandbox.FreezeServer(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator() == QColor(0x00, 0xff, 0x00); }, kWaitMs));
    EXPECT_LT(longestGap, 1000);
    messenger.errors.clear();
    window->ActionUpdateObjectsList->trigger();
    EXPECT_TRUE(messenger.errors.isEmpty()) << messenger.errors.join('|').toStdString();
    EXPECT_EQ(window->MapWindow->Objects.size(), 3u);
}


// The heartbeat's ping already waits on the frozen server when F3 starts:
// the two take turns on the one attachment, so the abort at the statement
// bound never meets two threads inside the database client. Round after
// round the program lives, the window paints, each F3 shows its error, and
// the link comes back once the server goes on.
TEST_F(MainWindowLink, F3WhileTheHeartbeatPingsAFrozenServerEndsCleanlyEveryRound) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    // Bounds this short only once logged in: a login on a busy machine takes longer.
    dm->SetBounds(1, 1);
    window->FormCreate();
    window->show();
    const auto indicator = [&window] { return window->ConnLabel->palette().color(QPalette::WindowText); };
    int paints = 0;
    TPaintCounter counter(*window, paints);
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    const auto thaw = qScopeGuard([&sandbox] { sandbox.FreezeServer(false); });

    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EVENTUALLY_WITHIN(indicator() == QColor(0x00, 0xff, 0x00), kWaitMs);
        sandbox.FreezeServer(true);
        ASSERT_EVENTUALLY_WITHIN((dm->CheckLink(), dm->HesperBase->Pinging()), kWaitMs);
        messenger.errors.clear();
        window->ActionUpdateObjectsList->trigger();
        // Its reason is the bound's or the aborted ping's, whichever is told first.
        ASSERT_EQ(messenger.errors.size(), 1);
        sandbox.FreezeServer(false);
        const int before = paints;
        window->update();
        ASSERT_EVENTUALLY_WITHIN(paints > before, kWaitMs);
    }
    ASSERT_EVENTUALLY_WITHIN(indicator() == QColor(0x00, 0xff, 0x00), kWaitMs);
    messenger.errors.clear();
    window->ActionUpdateObjectsList->trigger();
    EXPECT_TRUE(messenger.errors.isEmpty()) << messenger.errors.join('|').toStdString();
}

} // namespace
