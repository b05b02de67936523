/*
 * Runs the list of requested paths against a Firebird sandbox: adding, removing, editing,
 * refreshing, saving and painting. A request gets a new identifier, a row in the list and a
 * container in the map's Tracks, which a loader thread fills while it reports percentages. The
 * fixture answers modal dialogs from code and records reports and errors, so tests wait for a
 * reported end and not for a fixed time. The two painting tests put rows and containers in by hand
 * and need no loader.
 */
#include "workstation/paths/PathsList.h"
#include "platform/files/SystemReason.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/db/ServiceSettings.h"
#include "platform/folders/DataFolders.h"
#include "tests/support/Eventually.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/workstation/core/TrackDatabase.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/paths/TrackDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTimeZone>

#include <cerrno>
#include <cstring>

namespace {

constexpr quint64 Car = 1001;    // the fixture's car: 10:00 to 13:00 UTC on 5 March 2024
constexpr quint64 Ghost = 4242;  // in the tree, not in the map window's objects

// Errors and plain messages land in one list in the order shown, and questions are answered with
// no, so nothing waits for a user.
class TErrors : public TMessenger {
public:
    void ShowError(const QString &text) override { Shown << text; }
    void ShowMessage(const QString &text) override { Shown << text; }
    bool Ask(const QString &) override { return false; }
    QStringList Shown;
};

// The list whose modal dialogs are answered by the test.
class TAnsweredPathsList : public TPathsList {
public:
    using TPathsList::TPathsList;
    // While unset, dialogs count as cancelled.
    std::function<int(QDialog &)> Answer;

protected:
    // Replaces the modal loop, which would block the test, with a direct call that returns the
    // dialog's result.
    int RunModal(QDialog &dialog) override { return Answer ? Answer(dialog) : int(QDialog::Rejected); }
};

// At(0, 0) stands for the day itself, so subtracting it from another value leaves the time of day.
TDateTime At(int hour, int minute) { return EncodeDateTime(QDate(2024, 3, 5), QTime(hour, minute)); }

class PathsListTest : public LoaderLog {
protected:
    void SetUp() override {
        LoaderLog::SetUp();
        // With UTC as local time, the rows show the same hours as the database holds, and the
        // result does not depend on the machine's zone.
        SetLocalTimeZone(QTimeZone::utc());
        map.TileCacheFolders = {dataHome.FilePath("common")};
        map.InitMap(2);
        // Car gets an entry in the map's objects while Ghost, added to the tree below, gets none.
        // That difference is what the missing object case relies on.
        map.Objects[Car].MapText = "Car 1001";
        auto *group = new QTreeWidgetItem(&tree, QStringList("Fleet"));
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList("Car 1001")), Car, 2);
        ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList("Ghost")), Ghost, 2);
        paths.Map = [this] { return &map; };
        paths.TrackParamsFrm = &dialog;
        paths.MainObjectsTree = &tree;
        paths.Messenger = &errors;
        paths.Source = [] { return Source(Database()); };
        paths.OnTrackProgress = [this](quint32 id, const QString &, const QString &, float percent, const TTrackBox &) {
            progress.push_back({id, percent});
        };
        // First loads and refreshes report into the same list, so Ended works for both.
        paths.OnTrackRefreshProgress = paths.OnTrackProgress;
        // The default answer asks for the whole period of the car. Tests that need another object
        // or period replace it.
        paths.Answer = [this](QDialog &shown) { return AnswerRequest(shown, "Car 1001", At(10, 0), At(13, 0)); };
    }

    void TearDown() override {
        // A loader still held at a log line could never finish, so it is let go before any waiting
        // starts.
        Release();
        // Identifiers count up from 1 to Tag. The QPointer becomes null when the loader is
        // deleted, and waiting for that keeps a thread from running on after the map and the list
        // are gone.
        for (quint32 id = 1; id <= paths.Tag; ++id)
            if (QPointer<TSQLThread> loader = paths.LoaderOf(id)) {
                loader->Detach();
                ASSERT_EVENTUALLY_WITHIN(loader.isNull(), ServerWaitMs);
            }
        LoaderLog::TearDown();
    }

    static QString Database() {
        // Made on the first call and shared by the later tests of the run, since creating a
        // database is slow.
        static const QString database = FirebirdSandbox::Instance().StandinDatabase();
        return database;
    }

    static TTrackSource Source(const QString &database) {
        return TTrackSource{FirebirdSandbox::Instance().ThroughServer(database), ServiceSettings::Load().Workstation(),
                            cache.path()};
    }

    // Fills in the request dialog as a user would, presses its button and returns the result the
    // dialog set itself. The object is searched recursively because objects sit below a group
    // node. An unknown name gives a null item.
    int AnswerRequest(QDialog &shown, const QString &object, TDateTime from, TDateTime to) {
        EXPECT_EQ(&shown, &dialog);
        const auto found = dialog.ObjectsTree->findItems(object, Qt::MatchExactly | Qt::MatchRecursive);
        dialog.ObjectsTree->setCurrentItem(found.value(0));
        // Time and day are passed separately: 13:00 on 5 March becomes 13:00 and the day at
        // midnight.
        dialog.SetFrom(from - At(0, 0), At(0, 0));
        dialog.SetTo(to - At(0, 0), At(0, 0));
        dialog.Button1Click();
        return dialog.result();
    }

    // Reports of 102 or more mark the end of a load. Old reports count too, so a test that loads
    // the same identifier twice has to clear the list in between.
    bool Ended(quint32 id) const {
        return std::any_of(progress.begin(), progress.end(), [id](const auto &p) { return p.first == id && p.second >= 102; });
    }

    // Searches by the identifier stored in the row, because positions shift when a row is removed.
    // A removed row gives null.
    QTreeWidgetItem *Row(quint32 id) const {
        for (int i = 0; i < paths.RequestListView->topLevelItemCount(); ++i)
            if (TPathsList::PathId(*paths.RequestListView->topLevelItem(i)) == id)
                return paths.RequestListView->topLevelItem(i);
        return nullptr;
    }

    // Static, so the folder is shared by the tests of this class and outlives each single list.
    inline static QTemporaryDir cache;
    TScopedDataHome dataHome;
    TIMapShowForm map{nullptr, nullptr};
    QTreeWidget tree;
    // Built on the map's objects, so the map has to be declared first.
    TTrackParamsFrm dialog{map.Objects};
    QLabel caption;
    TAnsweredPathsList paths{&caption};
    TErrors errors;
    std::vector<std::pair<quint32, float>> progress;
};

} // namespace

TEST_F(PathsListTest, AddLoadsThePathAndIdentifiersAreNeverReused) {
    paths.ActionAddTrackExecute();
    ASSERT_EQ(paths.RequestListView->topLevelItemCount(), 1);
    QTreeWidgetItem *first = Row(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(0), "Car 1001");
    EXPECT_EQ(first->text(1), "05.03.24 10:00");
    EXPECT_EQ(first->text(2), "05.03.24 13:00");
    EXPECT_TRUE(first->isSelected());
    EXPECT_FALSE(paths.ActionExportTrack->isEnabled()) << "no saving while the path loads";
    ASSERT_EVENTUALLY_WITHIN(Ended(1), ServerWaitMs);
    EXPECT_EQ(progress.front().second, 0);
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](const auto &p) { return p.second == 101; }));
    const std::shared_ptr<TTrackContainer> path = map.Tracks.at(1);
    // Three hours are 180 minutes, and counting both ends gives 181 points at one a minute.
    EXPECT_EQ(path->Points.size(), 181u);
    EXPECT_EQ(path->ObjectId, Car);
    EXPECT_TRUE(path->IsSettled());
    // The final report can arrive before the loader object is gone, so its removal is waited for
    // separately.
    ASSERT_EVENTUALLY(paths.LoaderOf(1) == nullptr);
    // The save action is updated by the repaint, so it is checked after this call.
    paths.RepaintList();
    EXPECT_TRUE(paths.ActionExportTrack->isEnabled());

    paths.ActionAddTrackExecute();
    ASSERT_NE(Row(2), nullptr);
    // Removing works on the current row, and adding path 2 has moved the selection.
    paths.RequestListView->setCurrentItem(Row(1));
    paths.ActionRemoveTrackExecute();
    EXPECT_EQ(Row(1), nullptr);
    EXPECT_EQ(map.Tracks.count(1), 0u);
    // Identifier 1 is free again by now, yet the new path must get 3, or a late report for the old
    // path 1 could reach it.
    paths.ActionAddTrackExecute();
    EXPECT_NE(Row(3), nullptr);
    ASSERT_EVENTUALLY_WITHIN(Ended(2) && Ended(3), ServerWaitMs);

    // An object missing from the map still gets its row and an empty container, but an error is
    // shown and no loader starts.
    paths.Answer = [this](QDialog &shown) { return AnswerRequest(shown, "Ghost", At(10, 0), At(13, 0)); };
    paths.ActionAddTrackExecute();
    EXPECT_EQ(errors.Shown, QStringList{TPathsList::tr("The path's object is not in the list!")});
    ASSERT_NE(Row(4), nullptr);
    EXPECT_TRUE(map.Tracks.at(4)->Points.empty());
    EXPECT_EQ(paths.LoaderOf(4), nullptr);
}

TEST_F(PathsListTest, CloseAndPropertiesWhileLoadingLeaveNothingBehind) {
    // Stops the loader at the log line for hour 2, so the path is certain to be closed in the
    // middle of a load and not before or after it.
    HoldAt("Текущий Час: 2");
    paths.ActionAddTrackExecute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogCount("Текущий Час: 2") == 1; }, ServerWaitMs));
    QPointer<TSQLThread> held = paths.LoaderOf(1);
    ASSERT_FALSE(held.isNull());
    paths.ActionRemoveTrackExecute();
    // Counted after the removal but before the loader is let go, so a report it sends later shows
    // up as a difference.
    const size_t reports = progress.size();
    Release();
    // Once the loader is deleted it can send nothing more, which makes the comparison below final.
    ASSERT_EVENTUALLY_WITHIN(held.isNull(), ServerWaitMs);
    EXPECT_EQ(progress.size(), reports) << "no report after the close";
    EXPECT_EQ(map.Tracks.count(1), 0u);

    HoldAt("Текущий Час: 2");
    paths.ActionAddTrackExecute();
    // The log keeps the line of the first load, so the second one brings the count to 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogCount("Текущий Час: 2") == 2; }, ServerWaitMs));
    held = paths.LoaderOf(2);
    paths.Answer = [this](QDialog &shown) { return AnswerRequest(shown, "Car 1001", At(12, 0), At(12, 30)); };
    // Changes the period of path 2 while its first loader is held. The identifier stays, and a new
    // load takes over under it.
    paths.ActionShowTrackPropertyExecute();
    Release();
    // Waits for both: held is the old loader, while Ended(2) comes from its replacement.
    ASSERT_EVENTUALLY_WITHIN(held.isNull() && Ended(2), ServerWaitMs);
    const TTrackContainer &path = *map.Tracks.at(2);
    // Without this check the loop below would also pass for a path with no points.
    ASSERT_FALSE(path.Points.empty());
    for (const TTrackPoint &point : path.Points)
        ASSERT_TRUE(point.REG_TIME >= At(12, 0) && point.REG_TIME <= At(12, 30)) << "only the new period's points";
    EXPECT_EQ(Row(2)->text(1), "05.03.24 12:00");
}

TEST_F(PathsListTest, AFailedLoadShowsAndRefreshRetriesForTheLastMinutes) {
    const QString missing = FirebirdSandbox::Instance().NewPath("missing");
    bool serverBack = false;
    // The source is asked for again at each load, so flipping the flag is enough to bring the
    // server back.
    paths.Source = [&] { return Source(serverBack ? Database() : missing); };
    // Keeps the pauses between attempts short, so the load gives up within the allowed wait.
    paths.RetryPause = 1;
    paths.ActionAddTrackExecute();
    ASSERT_EVENTUALLY_WITHIN(Ended(1) && paths.LoaderOf(1) == nullptr, ServerWaitMs);
    // The reference stays in use after the refresh, which must therefore update the same container
    // and not put a new one in its place.
    const TTrackContainer &path = *map.Tracks.at(1);
    EXPECT_TRUE(path.LoadFailed);
    paths.RepaintList();
    EXPECT_FALSE(Row(1)->toolTip(0).isEmpty());

    serverBack = true;
    // The failed load also reported its end. Without clearing, the wait below could be satisfied
    // before the refresh has finished.
    progress.clear();
    dialog.sPageControl1->setCurrentIndex(TTrackParamsFrm::PageLast);
    dialog.LastSelectCombo->setCurrentIndex(1); // 10 minutes
    paths.ActionRefrTrackExecute();
    ASSERT_EVENTUALLY_WITHIN(Ended(1) && paths.LoaderOf(1) == nullptr, ServerWaitMs);
    EXPECT_FALSE(path.LoadFailed);
    // The length must match to a second, but the end is compared with the current time to a
    // minute, as loading takes a while.
    EXPECT_NEAR(path.PeriodTo - path.PeriodFrom, 10 * OneMinute, OneSecond);
    EXPECT_NEAR(path.PeriodTo, Now(), OneMinute);
    EXPECT_EQ(Row(1)->text(1), FormatDateTime("dd.mm.yy hh:nn", path.PeriodFrom));
    EXPECT_EQ(Row(1)->text(2), FormatDateTime("dd.mm.yy hh:nn", path.PeriodTo));
    paths.RepaintList();
    EXPECT_TRUE(Row(1)->toolTip(0).isEmpty());
}

TEST_F(PathsListTest, TheFirstPixelsOfARowToggleItsPathOnTheMap) {
    paths.ActionAddTrackExecute();
    ASSERT_EVENTUALLY_WITHIN(Ended(1), ServerWaitMs);
    paths.resize(400, 200);
    paths.show();
    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // list itself.
    const QRect row = paths.RequestListView->visualItemRect(Row(1));
    TTrackContainer &path = *map.Tracks.at(1);
    ASSERT_TRUE(path.Visible);
    // Clicks on both sides of the limit: x = 24 still toggles and x = 25 does not. The last click
    // at 3 turns the path back on.
    QTest::mouseClick(paths.RequestListView->viewport(), Qt::LeftButton, {}, QPoint(24, row.center().y()));
    EXPECT_FALSE(path.Visible);
    QTest::mouseClick(paths.RequestListView->viewport(), Qt::LeftButton, {}, QPoint(25, row.center().y()));
    EXPECT_FALSE(path.Visible);
    QTest::mouseClick(paths.RequestListView->viewport(), Qt::LeftButton, {}, QPoint(3, row.center().y()));
    EXPECT_TRUE(path.Visible);
}

TEST_F(PathsListTest, SaveToFileWritesTheChosenTypeAndSaysWhenItCannot) {
    paths.ActionAddTrackExecute();
    ASSERT_EVENTUALLY_WITHIN(Ended(1), ServerWaitMs);
    QTemporaryDir dir;
    // The save helper picks a type by its index here: 0 is mp, 1 sql, 2 kml, 3 gpx and 4 dat.
    const QStringList filters{"'Polish map' files (*.mp)", "Interbase script files (*.sql)",
                              "Google Earth kml files (*.kml)", "GPS eXchange Format (*.gpx)",
                              "Simulator files (*.dat)"};
    EXPECT_EQ(QDir(paths.SaveDialog1->directory()).absolutePath(), QDir(DocumentsFolder()).absolutePath())
        << "not the folder the program started in";
    paths.SaveDialog1->setNameFilters(filters);
    paths.SaveDialog1->setDirectory(dir.path());
    emit paths.SaveDialog1->filterSelected(filters[3]);
    EXPECT_EQ(paths.SaveDialog1->defaultSuffix(), "gpx") << "a bare name takes the extension of the type on show";
    emit paths.SaveDialog1->filterSelected(filters[4]);
    EXPECT_TRUE(paths.SaveDialog1->selectedFiles().value(0).endsWith("/sim.dat"));
    EXPECT_EQ(paths.SaveDialog1->defaultSuffix(), "dat");

    QString shownType;
    // Runs one complete save. The answer refers to the file name by reference, which is fine
    // because the export calls it before this lambda returns.
    const auto save = [&](int type, const QString &file) {
        paths.Answer = [&, type](QDialog &shown) {
            EXPECT_EQ(&shown, paths.SaveDialog1);
            // Read before the test picks its own type, so it tells which type the dialog opened
            // with.
            shownType = paths.SaveDialog1->selectedNameFilter();
            paths.SaveDialog1->selectNameFilter(filters[type]);
            emit paths.SaveDialog1->filterSelected(filters[type]); // as the type box does
            paths.SaveDialog1->selectFile(file);
            return int(QDialog::Accepted);
        };
        paths.ActionExportTrackExecute();
    };
    save(4, dir.filePath("car.dat"));
    // Each of the 181 points takes 140 bytes, which makes 25340 with nothing before or after them.
    EXPECT_EQ(QFileInfo(dir.filePath("car.dat")).size(), 181 * 140);
    EXPECT_EQ(paths.SaveDialog1->defaultSuffix(), "dat");

    save(3, dir.filePath("car.gpx"));
    EXPECT_EQ(shownType, filters[4]) << "the dialog shows the type of the extension it proposes";
    QProcess babel;
    // An independent reader parses the file and writes one text line per point to standard output,
    // so the test does not rest on the exporter's own idea of the format.
    babel.start("gpsbabel", {"-t", "-i", "gpx", "-f", dir.filePath("car.gpx"), "-o", "unicsv", "-F", "-"});
    ASSERT_TRUE(babel.waitForFinished(60000));
    QFile gpx(dir.filePath("car.gpx"));
    ASSERT_TRUE(gpx.open(QIODevice::ReadOnly));
    const int written = int(gpx.readAll().count("<trkpt"));
    EXPECT_GT(written, 0);
    EXPECT_EQ(babel.readAllStandardOutput().trimmed().split('\n').size() - 1, written) << "a header line, then the points";

    save(2, dir.filePath("car.kml"));
    QProcess ogr;
    ogr.start("ogrinfo", {"-ro", "-al", "-so", dir.filePath("car.kml")});
    ASSERT_TRUE(ogr.waitForFinished(60000));
    // A zero exit code and a feature count show that another program can open the file as a layer.
    EXPECT_EQ(ogr.exitCode(), 0) << ogr.readAllStandardError().toStdString();
    EXPECT_TRUE(ogr.readAllStandardOutput().contains("Feature Count"));
    EXPECT_EQ(paths.SaveDialog1->defaultSuffix(), "kml") << "the next name typed without extension gets .kml";
    paths.SaveDialog1->setNameFilters(filters); // as a change of language lists the types anew
    // A bare name has neither folder nor extension, so both must come from the dialog: the folder
    // of the last save, and mp from the chosen type although kml was the suffix before.
    save(0, "car");
    EXPECT_EQ(shownType, filters[2]);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("car.mp"))) << "saved where the last file went, as the type chosen";

    save(4, dir.filePath("no/such/folder/car.dat"));
    // Exactly one error also proves that the saves before this one raised none.
    ASSERT_EQ(errors.Shown.size(), 1);
    // The file and the system's reason.
    EXPECT_EQ(errors.Shown[0],
              TPathsList::tr("It was not possible to save a route to file: ") + dir.filePath("no/such/folder/car.dat") +
                  "!\n" + SystemReason::OfError(ENOENT));
}

TEST_F(PathsListTest, RowsShowTheLoadTheMarkAndAFailedLoad) {
    // Puts in a row and its container without a request, so the state to paint can be set
    // directly. The returned pointer shares the container with the map.
    const auto add = [this](quint32 id, const QString &text) {
        auto *row = new QTreeWidgetItem(paths.RequestListView, {text, "05.03.24 10:00", "05.03.24 13:00"});
        row->setData(0, Qt::UserRole, id);
        return map.Tracks[id] = std::make_shared<TTrackContainer>();
    };
    const auto loading = add(1, "Loading");
    loading->LoadState = TTrackLoadState::Loading;
    loading->Percent = 40;
    add(2, "Hidden")->Visible = false;
    const auto failed = add(3, "Failed");
    failed->LoadFailed = true;
    // Red is in the low byte and blue in the high one, the reverse of the usual RGB notation, as
    // the sample's colour below confirms.
    failed->Color = 0xFF0000; // blue
    paths.RepaintList();
    paths.resize(360, 160);
    paths.show();
    const QImage picture = paths.RequestListView->viewport()->grab().toImage();
    const QRect first = paths.RequestListView->visualItemRect(Row(1));
    // Three pixels below the top edge lies within the progress bar.
    const int y = first.top() + 3;
    EXPECT_EQ(picture.pixelColor(40, y), QColor(0x5E, 0xF7, 0xA3)) << "40 % of the bar";
    // (123 - 35) * 40 / 100 is 35 in whole numbers, so x is 32 + 35 + 3 = 70, just right of the
    // filled part.
    EXPECT_NE(picture.pixelColor(32 + (123 - 35) * 40 / 100 + 3, y), QColor(0x5E, 0xF7, 0xA3));
    const QRect third = paths.RequestListView->visualItemRect(Row(3));
    EXPECT_EQ(picture.pixelColor(20, third.top() + 8), QColor(0, 0, 255)) << "the colour sample";
    EXPECT_FALSE(Row(3)->toolTip(0).isEmpty());
    EXPECT_TRUE(Row(1)->toolTip(0).isEmpty());

    // The period reads on a light edit colour: dark text, not yellow on white.
    const int from = paths.RequestListView->columnWidth(0);
    int dark = 0;
    for (int x = from; x < from + paths.RequestListView->columnWidth(1); ++x)
        for (int row = first.top(); row <= first.bottom(); ++row)
            dark += picture.pixelColor(x, row).lightness() < 100;
    EXPECT_GT(dark, 10);
    // Saves a picture for viewing by eye when the variable is set. Otherwise it has no effect on
    // the test.
    if (const QString shot = qEnvironmentVariable("KALVISTO_PATHS_SCREENSHOT"); !shot.isEmpty())
        paths.grab().save(shot);
}

// The selected row's caption takes the highlight's contrast colour where it
// reads, and a readable one where it does not: on a middle blue the contrast
// colour is red (1.08 : 1), as is a failed load's caption.
TEST_F(PathsListTest, TheSelectedRowsCaptionReadsOnTheHighlight) {
    // Fixes the highlight, so the result does not depend on the desktop's theme.
    paths.RequestListView->HighlightColor = [] { return QColor(48, 140, 198); };
    const struct {
        quint32 id;
        const char *caption;
        bool failed;
    } rows[] = {{1, "Loaded truck", false}, {2, "Failed truck", true}};
    for (const auto &r : rows) {
        auto *row = new QTreeWidgetItem(paths.RequestListView, {r.caption, "05.03.24 10:00", "05.03.24 13:00"});
        row->setData(0, Qt::UserRole, r.id);
        (map.Tracks[r.id] = std::make_shared<TTrackContainer>())->LoadFailed = r.failed;
    }
    paths.resize(360, 160);
    paths.show();
    for (const auto &r : rows) {
        SCOPED_TRACE(r.caption);
        paths.RequestListView->setCurrentItem(Row(r.id));
        paths.RepaintList();
        const QImage picture = paths.RequestListView->viewport()->grab().toImage();
        const QRect bounds = paths.RequestListView->visualItemRect(Row(r.id));
        // Makes sure that the highlight was really painted behind the caption, since the colour
        // counts below would mean little on another background.
        ASSERT_EQ(picture.pixelColor(paths.RequestListView->columnWidth(0) - 2, bounds.top() + 1), QColor(48, 140, 198));
        int dark = 0, red = 0;
        // Starts to the right of the colour sample, so that its pixels are not counted as text.
        for (int x = 40; x < paths.RequestListView->columnWidth(0); ++x)
            for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
                const QColor pixel = picture.pixelColor(x, y);
                // The highlight itself has a lightness of 123, so a limit of 60 counts text and
                // not the background.
                dark += pixel.lightness() < 60;
                red += pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
            }
        EXPECT_GT(dark, 10);
        EXPECT_EQ(red, 0);
        // Taken for the loaded row alone, so the failed one does not overwrite the picture.
        if (const QString shot = qEnvironmentVariable("KALVISTO_SELECTED_PATH_SCREENSHOT"); !shot.isEmpty() && !r.failed)
            paths.grab().save(shot);
    }
}
