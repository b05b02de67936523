/*
 * Checks the order in which the main window's parts are taken down at exit and what is reported
 * when a step throws. A recording host stands in for the window: TShutdownSequence calls it, the
 * calls put short names in a list, and the tests compare that list with one expected order. The
 * error lines returned by Run are compared with fixed texts. Writing those lines to a file is
 * tested apart from the host, through static functions that take the folder and the time.
 */
#include "workstation/mainwindow/ShutdownSequence.h"

#include "platform/datetime/DateTime.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Records the steps in their order; the steps named in failing throw.
class RecordingHost : public TShutdownHost {
public:
    QStringList calls;
    QSet<QString> failing;
    // Both conditions start true, so a default host also gets the two conditional steps, "goodbye"
    // and "groups".
    bool connected = true;
    bool groupsChanged = true;

    void UnloadNavigator() override { Call("navigator"); }
    bool LinkConnected() const override { return connected; }
    void SendGoodbye() override { Call("goodbye"); }
    void FreeServerLink() override { Call("link"); }
    bool GroupsChanged() const override { return groupsChanged; }
    void SaveGroups() override { Call("groups"); }
    void FreeHttpClient() override { Call("http"); }
    void FreeReportForm() override { Call("report"); }
    void ForgetKmlNode() override { Call("kmlnode"); }
    void SaveObjectStateFile() override { Call("objstate"); }
    void RemoveCoordFolder() override { Call("coord"); }
    void FreeSimForm() override { Call("simform"); }
    void StopTimers() override { Call("timers"); }
    void StopWorkers() override { Call("workers"); }
    void FreeDataModule() override { Call("dm"); }
    void CloseZonesList() override { Call("zones"); }
    void FreeMapWindow() override { Call("map"); }
    void FreeOptions() override { Call("options"); }

private:
    void Call(const char *name) {
        // The name goes into the list before the throw, so a failed step still counts as taken and
        // the order can be compared in the failure test too.
        calls << QString::fromLatin1(name);
        if (failing.contains(calls.last()))
            throw std::runtime_error("cannot " + std::string(name));
    }
};

// The order for a connected link and changed groups. A test that expects skipped steps removes
// their names from a copy, so the order of the others stays checked.
const QStringList AllSteps{"navigator", "goodbye", "link", "groups", "http", "report",  "kmlnode", "objstate",
                           "coord",     "simform", "timers", "workers", "dm",  "zones",  "map", "options"};

QStringList ErrorFiles(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral("*_OutErrors.txt")}, QDir::Files);
}

} // namespace

TEST(ShutdownSequenceTest, CleanRunTakesEveryStepInOrderAndLeavesNoErrorFile) {
    RecordingHost host;
    const QStringList errors = TShutdownSequence(host).Run();
    EXPECT_EQ(host.calls, AllSteps);
    QTemporaryDir folder;
    // An empty list of errors counts as success and creates no file.
    EXPECT_TRUE(TShutdownSequence::WriteErrorFile(folder.path(), Now(), errors));
    EXPECT_TRUE(ErrorFiles(folder.path()).isEmpty());
}

TEST(ShutdownSequenceTest, NoGoodbyeOnAClosedLinkAndNoGroupsSaveWithoutChanges) {
    RecordingHost host;
    host.connected = false;
    host.groupsChanged = false;
    TShutdownSequence(host).Run();
    QStringList expected = AllSteps;
    expected.removeAll(QStringLiteral("goodbye"));
    expected.removeAll(QStringLiteral("groups"));
    EXPECT_EQ(host.calls, expected);
}

TEST(ShutdownSequenceTest, FailedStepsGiveOneLineEachAndTheRestStillRuns) {
    struct Case {
        QSet<QString> failing;
        QStringList lines;
    };
    // Each line is a fixed text for the step followed by the exception's own message: "dm" throws
    // "cannot dm", which gives "Error on destroying of DM cannot dm". Two failures give two lines
    // in the order of the steps.
    const Case cases[] = {
        {{"dm"}, {"Error on destroying of DM cannot dm"}},
        {{"groups"}, {"Error on save of Groups cannot groups"}},
        {{"zones"}, {"Error on destroying of ZonesForm cannot zones"}},
        {{"navigator", "map"},
         {"Error on unloading of Navigator cannot navigator", "Error on destroying of Map cannot map"}},
    };
    for (const Case &c : cases) {
        RecordingHost host;
        host.failing = c.failing;
        const QStringList errors = TShutdownSequence(host).Run();
        EXPECT_EQ(errors, c.lines);
        EXPECT_EQ(host.calls, AllSteps); // the dispatcher is still unregistered ("dm")
    }
}

TEST(ShutdownSequenceTest, ErrorFileIsNamedByTheLocalTimeAndHoldsTheLines) {
    QTemporaryDir folder;
    // 4 March 2026, 05:06:07 becomes 04_03_05_06_07: day, month, hour, minute, second. The year
    // does not appear in the name.
    const TDateTime at = EncodeDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QStringList lines{"Error on destroying of DM gone", "Error on save of Groups full"};
    ASSERT_TRUE(TShutdownSequence::WriteErrorFile(folder.path(), at, lines));
    EXPECT_EQ(ErrorFiles(folder.path()), QStringList{"04_03_05_06_07_OutErrors.txt"});
    QFile file(TShutdownSequence::ErrorFileName(folder.path(), at));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is opened without the text flag, so the bytes are compared as they lie on disk: a
    // bare line feed after each line, the last one included.
    EXPECT_EQ(file.readAll(), QByteArray("Error on destroying of DM gone\nError on save of Groups full\n"));
}
