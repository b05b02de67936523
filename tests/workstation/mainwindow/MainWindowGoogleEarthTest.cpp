// Live objects and the selected path in Google Earth: the files the main
// window writes, the refresh on the heartbeat, and the desktop's opening of
// them through xdg-open to a handler that records what it was given.
#include "MainWindowFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/ToolOutput.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/paths/PathsList.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A file that is missing or cannot be opened reads as empty, so Opened() gives an empty list until
// the handler has first run.
QByteArray ReadAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this function: a failed open is recorded as a fatal failure, but the
// caller carries on. The folders are made first because the temporary data home starts out empty.
void WriteText(const QString &path, const QByteArray &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The desktop of the test: a display named and, in its XDG folders, every
// type a KML file may be taken for opening in a handler that appends its
// argument to a file.
class TRecordingDesktop {
public:
    TRecordingDesktop(const QString &dataHome, const QString &configHome) : opened_(work_.filePath("opened.txt")) {
        // xdg-open picks a desktop's own opener by these variables. With them unset it takes its
        // generic route, which follows the XDG folders filled below.
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "BROWSER"}) {
            saved_.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        saved_.emplace_back("DISPLAY", qgetenv("DISPLAY"));
        // The generic route consults the desktop entries only when a display is set. The handler
        // is a plain shell script, so nothing has to answer at that display.
        qputenv("DISPLAY", ":97");
        const QString script = work_.filePath("record.sh");
        // Appends one line per call, so a second opening shows as a second entry instead of
        // replacing the first.
        WriteText(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened_.toUtf8() + "'\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteText(dataHome + "/applications/kmlrecorder.desktop",
                  "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script.toUtf8() + " %f\n");
        QByteArray defaults = "[Default Applications]\n";
        for (const char *type : {"application/vnd.google-earth.kml+xml", "application/xml", "text/xml"})
            defaults += QByteArray(type) + "=kmlrecorder.desktop\n";
        WriteText(configHome + "/mimeapps.list", defaults);
    }
    ~TRecordingDesktop() {
        // qgetenv gives a null array for a variable that was not set and an empty, non-null one
        // for a variable set to nothing, so each goes back to exactly its former state.
        for (const auto &[name, value] : saved_)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
    }
    QStringList Opened() const { return QString::fromUtf8(ReadAll(opened_)).split('\n', Qt::SkipEmptyParts); }

private:
    // Must stay declared before opened_, whose path is taken from it during construction.
    QTemporaryDir work_;
    QString opened_;
    std::vector<std::pair<const char *, QByteArray>> saved_;
};

class GoogleEarthSession : public MainWindowTest {
protected:
    GoogleEarthSession() : database(FirebirdSandbox::Instance().StandinDatabase()) {
        WriteSettings(FirebirdSandbox::Instance().ThroughServer(database));
    }

    void SetUp() override {
        window = Start({North});
        ASSERT_TRUE(window->Started()) << (messenger.messages + messenger.errors).join('|').toStdString();
        window->FormCreate();
        window->Timer3->stop(); // the test ticks it
        ASSERT_EQ(window->ObjectsTree->topLevelItemCount(), 1);
        group = window->ObjectsTree->topLevelItem(0);
        ASSERT_EQ(group->childCount(), 3);
        Place(0, 37.5, 55.5);
    }

    // Every object of the group moved, each a little further east.
    void Place(int step, double lon, double lat) {
        // Place(1, 37.5, 55.5) puts the second child at 37.5 + 0.25 + 1 = 38.75. Steps of a
        // quarter degree are exact in binary, so the tests can look for the coordinates as text.
        for (int i = 0; i < group->childCount(); ++i) {
            TSMovePoint &object = window->MapWindow->Objects[ObjectTreeNodes::NodeId(*group->child(i))];
            object.X = lon + 0.25 * i + step;
            object.Y = lat;
        }
    }

    QString CoordFile(const QTreeWidgetItem &node, const QString &suffix) const {
        return UserFolder() + "/Coord/" + window->DispatcherName->text() + "_" + node.text(0) + suffix;
    }

    // Opens the file read-only and lists all features of all layers as text, which the tests then
    // search.
    QString Ogr(const QString &file) const {
        return ToolOutput(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), file});
    }

    // Heartbeat ticks until the file changes, the seventh at the latest.
    bool TicksRewrite(const QString &file) {
        // Compares contents, not file times: a rewrite with the same bytes counts as none. Move
        // the objects with Place() before calling this, or a false result proves nothing.
        const QByteArray before = ReadAll(file);
        for (int tick = 0; tick < 7; ++tick) {
            window->Timer3Timer();
            if (ReadAll(file) != before)
                return true;
        }
        return false;
    }

    QString database;
    // Built after the base class has made dataHome, and declared before the window so that the
    // environment is restored only once the window is gone. XDG_CONFIG_HOME has to be set by
    // whoever runs the tests.
    TRecordingDesktop desktop{dataHome.path(), qEnvironmentVariable("XDG_CONFIG_HOME")};
    std::unique_ptr<TMainFrm> window;
    // Owned by the window's tree, so valid only while the window lives.
    QTreeWidgetItem *group = nullptr;
};

TEST_F(GoogleEarthSession, TheGroupGoesToGoogleEarthAndIsRewrittenOnTheHeartbeatUntilPressedAgain) {
    window->ObjectsTree->setCurrentItem(group);
    window->ShowInButton->click();
    ASSERT_TRUE(window->ShowInButton->isChecked());
    // The desktop is handed the "_gr.kml" file, while the points are read from the plain ".kml"
    // one, which is also the one the heartbeat rewrites.
    const QString link = CoordFile(*group, "_gr.kml"), document = CoordFile(*group, ".kml");
    // The handler runs in a process of its own some time after the click, so its record is polled
    // for.
    ASSERT_EVENTUALLY_WITHIN(desktop.Opened() == QStringList{link}, 20000);

    const QString features = Ogr(document);
    EXPECT_TRUE(features.contains("Feature Count: 3")) << features.toStdString();
    for (int i = 0; i < group->childCount(); ++i)
        EXPECT_TRUE(features.contains("Name (String) = " + group->child(i)->text(0))) << i;
    EXPECT_TRUE(features.contains("POINT Z (37.75 55.5 0)")) << features.toStdString();

    Place(1, 37.5, 55.5);
    ASSERT_TRUE(TicksRewrite(document));
    EXPECT_TRUE(Ogr(document).contains("POINT Z (38.75 55.5 0)"));

    window->ShowInButton->click();
    EXPECT_FALSE(window->ShowInButton->isChecked());
    // Moved once more so that a refresh still running would change the bytes and be noticed.
    Place(2, 37.5, 55.5);
    EXPECT_FALSE(TicksRewrite(document));
    EXPECT_TRUE(QFile::exists(link)); // the files stay until shutdown
    // Still a single entry: neither the heartbeat's rewrites nor the second press opened anything
    // again.
    EXPECT_EQ(desktop.Opened(), QStringList{link});
}

TEST_F(GoogleEarthSession, AnObjectLeavingTheTreeStopsTheRefresh) {
    QTreeWidgetItem *object = group->child(1);
    window->ObjectsTree->setCurrentItem(object);
    window->ShowInButton->click();
    ASSERT_EVENTUALLY_WITHIN(desktop.Opened() == QStringList{CoordFile(*object, "_gr.kml")}, 20000);
    const QString document = CoordFile(*object, ".kml");
    const QString features = Ogr(document);
    EXPECT_TRUE(features.contains("Feature Count: 1")) << features.toStdString();
    EXPECT_TRUE(features.contains("POINT Z (37.75 55.5 0)"));

    // Deleting the item also takes it out of its group, and the pointer dangles from here on; the
    // file names were worked out beforehand for that reason. Place() then moves just the two
    // objects left.
    delete object;
    Place(1, 37.5, 55.5);
    EXPECT_FALSE(TicksRewrite(document));
    EXPECT_FALSE(window->ShowInButton->isChecked());
}

TEST_F(GoogleEarthSession, TheSelectedPathOpensAsTReportKml) {
    const quint64 objectId = ObjectTreeNodes::NodeId(*group->child(0));
    auto path = std::make_shared<TTrackContainer>();
    path->ObjectId = objectId;
    path->LoadState = TTrackLoadState::Ready;
    const TDateTime start = EncodeDateTime(QDate(2024, 3, 5), QTime(10, 0));
    for (int minute = 0; minute < 5; ++minute) {
        TTrackPoint point;
        // TDateTime counts days, so a minute is 1/1440. The five points run from 10:00 to 10:04,
        // matching the times in the row below.
        point.REG_TIME = start + minute / 1440.0;
        point.O_X = 37.5 + minute * 0.01;
        point.O_Y = 55.75;
        point.O_VEL = 40;
        path->Points.push_back(point);
    }
    window->MapWindow->Tracks[7] = path;
    auto *row = new QTreeWidgetItem(window->PathsList->RequestListView,
                                    {group->child(0)->text(0), "05.03.24 10:00", "05.03.24 10:04"});
    // The row finds its track through this number, which has to equal the key in Tracks.
    row->setData(0, Qt::UserRole, 7u);
    // The action depends on a current row: disabled while there is none, enabled once the row is
    // selected.
    EXPECT_FALSE(window->ActionShowInGoogle->isEnabled());
    window->PathsList->RequestListView->setCurrentItem(row);
    ASSERT_TRUE(window->ActionShowInGoogle->isEnabled());

    window->ActionShowInGoogle->trigger();
    const QString file = UserFolder() + "/QuorvReports/TReport.kml";
    ASSERT_EVENTUALLY_WITHIN(desktop.Opened() == QStringList{file}, 20000);
    const QString features = Ogr(file);
    EXPECT_TRUE(features.contains("Layer name: " + row->text(0) + "  (05.03.24 10:00-05.03.24 10:04)"))
        << features.toStdString();
    // The text stops after the first point's latitude, leaving the height unchecked.
    EXPECT_TRUE(features.contains("LINESTRING Z (37.5 55.75 ")) << features.toStdString();
}

} // namespace
