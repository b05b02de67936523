/*
 * Drives the message window through its public members with a clock the tests set by hand, and
 * checks the day files, the rows and the callbacks that result. An event given to AddEvent is
 * appended to the file of the clock's day, shown if that day is in view, and its reaction's sound
 * is queued. The day changes inside AddEvent, not by a timer, so a test moves the clock first and
 * then adds an event. Failures take two routes: OpenLogFile throws, while a new day that cannot be
 * opened is reported through ShowFailure.
 */
#include "workstation/mainwindow/eventlog/MessageWindow.h"

#include "tests/support/Eventually.h"
#include "workstation/core/WorkstationErrors.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kGroup = QStringLiteral("166");
// Dates are counted in days, so adding 1 gives the next midnight and a minute is 1/1440.
const TDateTime kDay1 = EncodeDate(2026, 3, 4);
const TDateTime kDay2 = kDay1 + 1;
constexpr double kMinute = 1.0 / 1440;

// The time stays at the first day whatever the clock says. Events that land in the second day's
// file therefore show that the window's clock, not the record, chooses the file.
TEventLogRec Event(quint64 object, int reaction) {
    TEventLogRec record;
    record.ObjectId = object;
    record.EventCode = 400;
    record.Time = kDay1;
    record.ReactionId = reaction;
    return record;
}

// Has to match the window's own message character for character, line break included, since the
// lookup goes by the source text.
QString RunningCopyText() {
    return QCoreApplication::translate(
        "TMessageFrm", "It seems that a copy of a program with the user (or the other, but who are in the same "
                       "class)\nis already running. Close all client programs and try to connect again.");
}

// Supplies the window with objects, reactions and a clock, and records the sounds and failures it
// hands back. The callbacks refer to the fixture's members, so a window must not outlive the
// fixture; the tests keep it in a local variable.
class MessageWindowTest : public ::testing::Test {
protected:
    MessageWindowTest() {
        // Reaction 1 has sound 6 and background 0x00FFFF. The low byte is red, so that colour is
        // yellow.
        reactions[1] = {QStringLiteral("Alarm"), 0x00FFFF, 0, {}, 0, 0, 2, 6, false};
        objects[7].MapText = QStringLiteral("Van");
    }

    std::unique_ptr<TMessageFrm> Open(TDateTime now) {
        // The clock and the two folder names are set before OpenLogFile, which needs them to find
        // the day's file. The window is kept low so that a few dozen rows are enough to make it
        // scroll.
        clock = now;
        TMessageSources sources;
        sources.Objects = [this] { return &objects; };
        sources.Reactions = [this] { return &reactions; };
        sources.QueueSound = [this](int sound) { queued.push_back(sound); };
        sources.ShowFailure = [this](const QString &text) { failures << text; };
        sources.Clock = [this] { return clock; };
        auto window = std::make_unique<TMessageFrm>(nullptr, std::move(sources));
        window->UserFolder = folder.path();
        window->SubFolder = kGroup;
        window->resize(700, 200);
        window->OpenLogFile(kGroup);
        window->show();
        return window;
    }
    QString DayFile(TDateTime day) const { return EventLogFiles::DayPath(folder.path(), kGroup, day); }
    static qint64 Size(const QString &path) { return QFileInfo(path).size(); }
    // The date field's background is what tells the user that a new day has begun.
    static bool Yellow(const TMessageFrm &window) {
        return window.DateTimePicker1->palette().color(QPalette::Base) == QColor(Qt::yellow);
    }

    QTemporaryDir folder;
    TSMovePointSet objects;
    TReactionInfoMap reactions;
    std::vector<int> queued;
    QStringList failures;
    TDateTime clock = 0;
};

} // namespace

TEST_F(MessageWindowTest, AnEventIsAppendedShownAndItsSoundQueued) {
    auto window = Open(kDay1 + 0.5);
    window->AddEvent(Event(7, 1));
    window->AddEvent(Event(8, 99));
    // Two records of 32 bytes: an event with an unknown reaction is stored like the other one.
    EXPECT_EQ(Size(DayFile(kDay1)), 64);
    ASSERT_EQ(window->Rows().rowCount(), 2);
    EXPECT_EQ(queued, std::vector<int>{6}) << "the unknown reaction has no sound";
    const QModelIndex first = window->Rows().index(0, 3);
    EXPECT_EQ(first.data().toString(), "<7> Van , " + QCoreApplication::translate("EventRows", "Input"));
    EXPECT_EQ(window->Rows().index(0, 4).data().toString(), "Alarm");
    EXPECT_EQ(window->Rows().index(0, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(window->Rows().index(1, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(window->Rows().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QCoreApplication::translate("TEventLogModel", " Time"));
    EXPECT_GE(window->ListGrid->columnWidth(2), 114);
    EXPECT_EQ(window->ListGrid->columnWidth(3), 268);

    // Go to source hands over the place and the texts.
    EXPECT_FALSE(window->ActionGoToSource->isEnabled());
    QString source, text;
    float x = 0;
    window->GoToSourceHandler = [&](const TEventLogRec &place, const QString &s, const QString &t) {
        x = place.X;
        source = s;
        text = t;
    };
    // The handler has only just been set, so the action's state is refreshed by hand before it is
    // checked.
    window->ActionGoToSourceUpdate();
    EXPECT_TRUE(window->ActionGoToSource->isEnabled());
    window->ListGrid->setCurrentIndex(window->Rows().index(0, 2));
    window->ActionGoToSource->trigger();
    EXPECT_EQ(source, first.data().toString());
    // The text handed over is the row's time, a space and the reaction's description.
    EXPECT_EQ(text, window->Rows().index(0, 2).data().toString() + " Alarm");
}

// Starts at 23:00 and moves the clock to 30 seconds past midnight. The yellow mark is still there
// for the event at 3 minutes and gone with the one at 5.5 minutes, by which time the new file
// holds three records, 96 bytes.
TEST_F(MessageWindowTest, TheDayChangesAtTheFirstEventAfterMidnight) {
    auto window = Open(kDay1 + 23.0 / 24);
    window->AddEvent(Event(7, 1));
    clock = kDay2 + 0.5 * kMinute;
    EXPECT_EQ(window->DayFileDate, kDay1) << "no event, no new day";
    EXPECT_EQ(window->DateTimePicker1->date(), QDate(2026, 3, 4));

    window->AddEvent(Event(7, 1));
    EXPECT_EQ(window->DayFileDate, kDay2);
    EXPECT_EQ(window->DateTimePicker1->date(), QDate(2026, 3, 5));
    EXPECT_TRUE(Yellow(*window));
    EXPECT_EQ(Size(DayFile(kDay1)), 32);
    EXPECT_EQ(Size(DayFile(kDay2)), 32);
    EXPECT_EQ(window->Rows().rowCount(), 1);
    clock = kDay2 + 3 * kMinute;
    window->AddEvent(Event(7, 1));
    EXPECT_TRUE(Yellow(*window));
    clock = kDay2 + 5.5 * kMinute;
    window->AddEvent(Event(7, 1));
    EXPECT_FALSE(Yellow(*window));
    EXPECT_EQ(Size(DayFile(kDay2)), 96);

    // Earlier days are still there to look at.
    window->SpeedButton1Click();
    // One step back shows yesterday's single event; the second step reaches a day without a file,
    // which gives an empty view and not an error.
    EXPECT_EQ(window->Rows().rowCount(), 1);
    window->SpeedButton1Click();
    EXPECT_EQ(window->Rows().rowCount(), 0);
    // Forward again to yesterday. The next event still goes to today's file, which grows from 96
    // to 128 bytes, so viewing and writing use separate days.
    window->SpeedButton2Click();
    window->AddEvent(Event(7, 1));
    EXPECT_EQ(window->Rows().rowCount(), 1) << "the view of another day stays on it";
    EXPECT_EQ(Size(DayFile(kDay2)), 128);
}

TEST_F(MessageWindowTest, ANewDayThatCannotBeOpenedIsRetriedAndNeverFillsYesterday) {
    auto window = Open(kDay1 + 0.9);
    window->AddEvent(Event(7, 1));
    QProcess holder;
    // Another process takes an exclusive lock on the new day's file and keeps it until its input
    // closes. Opening the file also creates it, which is why its size is 0 and not missing.
    holder.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import fcntl,sys\nf=open(sys.argv[1],'a')\nfcntl.flock(f,fcntl.LOCK_EX)\n"
                                 "print('held',flush=True)\nsys.stdin.read()\n"),
                  DayFile(kDay2)});
    // The clock may move only after the lock is confirmed; otherwise the window could open the
    // file first.
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), "held");

    clock = kDay2 + kMinute;
    window->AddEvent(Event(7, 1));
    window->AddEvent(Event(7, 1));
    EXPECT_EQ(Size(DayFile(kDay1)), 32) << "nothing of the new day in yesterday's file";
    EXPECT_EQ(Size(DayFile(kDay2)), 0);
    // The old date stays in place after the failure, and that makes the next event try the new day
    // again.
    EXPECT_EQ(window->DayFileDate, kDay1);
    EXPECT_EQ(failures.size(), 1) << "reported once";
    EXPECT_EQ(queued.size(), 3u) << "the events still sound";

    // End of input lets the script finish, and its exit releases the lock.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    window->AddEvent(Event(7, 1));
    EXPECT_EQ(window->DayFileDate, kDay2);
    // One record, not three: the two events refused while the file was locked are not written
    // later.
    EXPECT_EQ(Size(DayFile(kDay2)), 32);
    EXPECT_EQ(Size(DayFile(kDay1)), 32);
}

TEST_F(MessageWindowTest, AFollowedViewStaysAtItsEndAndAScrolledBackOneStaysPut) {
    {
        QFile file(EventLogFiles::DayPath(folder.path(), kGroup, kDay1));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 100 whole records and one stray byte. Without cutting that byte off, the new records
        // would be shifted by one and row 101 would not show object 7.
        file.write(QByteArray(3201, '\0'));
    }
    auto window = Open(kDay1 + 0.5);
    EXPECT_EQ(window->Rows().rowCount(), 100);
    QScrollBar *bar = window->ListGrid->verticalScrollBar();
    // Qt lays out and scrolls the table in the event loop, so the scroll bar is polled instead of
    // read at once.
    ASSERT_EVENTUALLY(bar->maximum() > 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "a day opens at its end";

    window->AddEvent(Event(7, 1));
    window->AddEvent(Event(7, 1));
    ASSERT_EVENTUALLY_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(window->Rows().rowCount(), 102) << "the cut record is cut back, the new ones stay whole";
    EXPECT_EQ(window->Rows().index(101, 3).data().toString().left(4), "<7> ");

    // Away from its end the view stops following: the new row extends the range but leaves the
    // position at 10.
    bar->setValue(10);
    window->AddEvent(Event(7, 1));
    EXPECT_EQ(bar->value(), 10);
    EXPECT_LT(bar->value(), bar->maximum());
}

TEST_F(MessageWindowTest, HomeAndEndGoToTheDaysFirstAndLastEvent) {
    auto window = Open(kDay1 + 0.5);
    for (int i = 0; i < 40; ++i)
        window->AddEvent(Event(7, 1));
    window->ListGrid->setFocus();
    // In a plain QTableView, Home and End without Ctrl move along the row; here they have to move
    // to the first and last row.
    QTest::keyClick(window->ListGrid, Qt::Key_Home);
    EXPECT_EQ(window->ListGrid->currentIndex().row(), 0);
    EXPECT_EQ(window->ListGrid->verticalScrollBar()->value(), 0);
    QTest::keyClick(window->ListGrid, Qt::Key_End);
    EXPECT_EQ(window->ListGrid->currentIndex().row(), 39);
    ASSERT_EVENTUALLY_EQ(window->ListGrid->verticalScrollBar()->value(),
                         window->ListGrid->verticalScrollBar()->maximum());
}

// The second copy of this test program, started by the test below.
TEST(MessageWindowSecondCopy, IsRefused) {
    // The variable is both the switch and the folder to use. An ordinary run of the tests does not
    // set it and skips this one.
    const QString home = qEnvironmentVariable("KALVISTO_SECOND_COPY_HOME");
    if (home.isEmpty())
        GTEST_SKIP() << "run by SecondCopyInAnotherProcessIsRefused";
    TMessageSources sources;
    // The same day and group as the first copy, so both aim at the same file. The other callbacks
    // stay empty, as opening the log is all this copy does.
    sources.Clock = [] { return kDay1 + 0.5; };
    TMessageFrm window(nullptr, std::move(sources));
    window.UserFolder = home;
    try {
        window.OpenLogFile(kGroup);
        std::printf("OPENED\n");
    } catch (const EWorkstationError &error) {
        // The parent process reads this line from the standard output, so its wording is part of
        // the check.
        std::printf("REFUSED:%s\n", error.what());
    }
}

TEST_F(MessageWindowTest, ASecondCopyInAnotherProcessIsRefusedWhileTheFirstKeepsAppending) {
    auto window = Open(kDay1 + 0.5);
    window->AddEvent(Event(7, 1));
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child gets the first window's folder this way, and the offscreen platform lets it run
    // without a display.
    environment.insert(QStringLiteral("KALVISTO_SECOND_COPY_HOME"), folder.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=MessageWindowSecondCopy.IsRefused")});
    ASSERT_TRUE(second.waitForFinished(60000));
    const QString output = QString::fromUtf8(second.readAllStandardOutput());
    EXPECT_TRUE(output.contains("REFUSED:" + RunningCopyText())) << output.toStdString();
    // The refused copy must not have disturbed the first one's hold on the file: the second append
    // still works and gives 64 bytes.
    window->AddEvent(Event(7, 1));
    EXPECT_EQ(Size(DayFile(kDay1)), 64);
}
