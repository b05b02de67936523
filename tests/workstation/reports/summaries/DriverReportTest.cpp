// The driver assignments report through the report window, over the
// stand-in database with the fixture fleet's day and its driver
// registrations (embedded engine), with a map that answers places.

#include "tests/support/Eventually.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/framework/FixtureTrack.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/summaries/DriverRep.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;

const TDateTime March5 = EncodeDate(2024, 3, 5);
// This is 2^53 + 1, which a double cannot hold: it rounds to 9007199254740992, so an identifier
// passed through a double anywhere on its way would miss its rows.
constexpr quint64 Huge = 9007199254740993; // the SQL fixture's object above 2^53
// SetUp adds 999 to the driver map beside the catalogue's drivers, so it can be marked in the
// dialog but is expected to give no line in the report.
constexpr quint32 TruckDriver = 101, CarDriver = 102, Nobody = 999;

using TRow = QHash<QString, QString>;

// Runs the real report form inside the report window. SetUp wires the driver map, the statement
// counter and the form's clock; Open answers the parameters dialog and waits for the build; Lines
// and Value then read back what was printed or would be.
class DriverReport : public TripsReportTest::TReportWindowFixture<TripsReportTest::TPlacesMap> {
protected:
    void SetUp() override {
        for (const Driver &d : FixtureTrack::Model().Catalogue().Drivers)
            fleetDrivers[unsigned(d.Id)].Name = d.Name;
        fleetDrivers[Nobody].Name = QStringLiteral("Nobody Without Work");
        MakeWindow({{QStringLiteral("Driver assignments"), 16}});
        window->DataValues.DriverMap = &fleetDrivers;
        // Counts statements by a fragment of their text, so the tests can tell how many
        // registration queries a build made without looking at their results.
        session.OnStatement = [this](const QString &sql) {
            if (sql.contains(QLatin1String("source_id=8")))
                ++registrationQueries;
        };
        // The hook runs on the form when the window creates it, before a build can ask for the
        // time. The clock stands at 7 March 00:00 UTC, so the whole of 5 March is already past.
        window->Factory.Register(16, Creator<TDriverReportFrm>([this](TDriverReportFrm &form) {
            form.NowUtc = [] { return March5 + 2; };
            if (made)
                made(form);
        }));
        ShowMenu(1000, 800);
    }
    // The object above 2^53 in the tree and on the map.
    void AddHuge() {
        // Both halves are needed: the tree node lets the dialog offer the object, and the map
        // entry lets the form accept its identifier. Call this before Open, which looks for the
        // node in the dialog's tree.
        map.Objects[Huge].MapText = QStringLiteral("Far North");
        ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(tree.topLevelItem(0), QStringList("Far North")), Huge, 1);
    }

    // Opens the report over the local day of 5 March with the given objects
    // and every driver marked.
    void Open(const std::vector<int> &objects, bool huge = false) {
        // The dialog is modal and OpenReport does not return until it is answered, so the answer
        // is queued first and runs inside the dialog's own event loop. Capturing by reference
        // holds because that happens before Open returns.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TDriverParamEditForm *>(QApplication::activeModalWidget());
            // A failed assertion leaves just this lambda, not Open or the test.
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(March5);
            dialog->SetTimeTo(March5 + EncodeTime(23, 59, 59));
            // Marks by fixture index. The huge object has no such index, so it is marked
            // afterwards by its identifier.
            MarkOnly(*dialog->ObjectsTree, objects);
            if (huge)
                for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*dialog->ObjectsTree))
                    if (ObjectTreeNodes::NodeId(*node) == Huge)
                        dialog->ObjectsTree->SetMark(*node, TMarkedObjectTree::Marked);
            dialog->DriversTreeView->MarkAll(TMarkedObjectTree::Marked);
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        // The build goes on after OpenReport returns; reading the form's results before the window
        // is idle would see a part of them.
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 60000);
    }
    // Valid once entry 0 has its form, since the result of the cast is dereferenced without a
    // check.
    TDriverReportFrm &Form() const { return *qobject_cast<TDriverReportFrm *>(window->EntryForm(0)); }
    static QString Name(int index) { return FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Name; }

    // The printed lines: a driver line ("driver" → its text) or an assignment's five memos.
    std::vector<TRow> Lines() const {
        // Walks the views in print order. Memo33 gives a line of its own with the single key
        // "driver"; Memo1 starts an assignment row, Memo8 to Memo10 add to it and Memo7 ends it.
        // The order of the views therefore matters: a field printed after Memo7 would be lost.
        std::vector<TRow> lines;
        TRow row;
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &view : page.Views) {
                // A memo may break its text over lines, as the start does with its date above its
                // time. Joined by a space they read "05.03.2024 10:00:00", the form the tests
                // compare.
                const QString text = view.Memo.join(u' ').remove(QChar(1));
                if (view.Name == QLatin1String("Memo33"))
                    lines.push_back({{QStringLiteral("driver"), text}});
                else if (view.Name == QLatin1String("Memo1"))
                    row = {{view.Name, text}};
                else if (!row.isEmpty() && QStringList({"Memo8", "Memo9", "Memo10", "Memo7"}).contains(view.Name))
                    row.insert(view.Name, text);
                // Memo7 was put into the row just above, so the row is complete here. Clearing it
                // keeps stray fields out until the next Memo1.
                if (view.Name == QLatin1String("Memo7") && !row.isEmpty()) {
                    lines.push_back(row);
                    row.clear();
                }
            }
        return lines;
    }
    // Calls the report's value handler directly, so a value can be checked with its type and not
    // as printed text. Row values depend on where the detail dataset stands.
    TReportValue Value(const QString &name) {
        TReportValue value;
        Form().Report.OnGetValue(name, value);
        return value;
    }

    TDriverInfoMap fleetDrivers;
    int registrationQueries = 0;
    std::function<void(TDriverReportFrm &)> made;
};

TEST_F(DriverReport, EachDriverLineListsItsAssignments) {
    Open({TruckIndex, CarIndex, StationaryIndex});
    const std::vector<TRow> lines = Lines();
    QStringList drivers;
    for (const TRow &line : lines)
        if (line.contains("driver"))
            drivers << line.value("driver");
    SCOPED_TRACE(drivers.join(u'|').toStdString());
    EXPECT_TRUE(drivers.contains("Driver: " + fleetDrivers[TruckDriver].Name));
    EXPECT_TRUE(drivers.contains("Driver: " + fleetDrivers[CarDriver].Name));
    EXPECT_FALSE(drivers.join(u' ').contains("Nobody")) << "a driver without assignments is absent";

    // Gives the line right after the driver's own. A missing driver, or one on the last line,
    // gives an empty row, so the expectations below fail with a readable message instead of
    // reading past the end.
    const auto rowOf = [&](quint32 driver) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].value("driver") == "Driver: " + fleetDrivers[driver].Name && i + 1 < lines.size())
                return lines[i + 1];
        return TRow();
    };
    const TRow truck = rowOf(TruckDriver);
    EXPECT_EQ(truck.value("Memo1"), Name(TruckIndex));
    // 07:00 UTC is 10:00 in Moscow.
    EXPECT_EQ(truck.value("Memo8"), QStringLiteral("05.03.2024 10:00:00"));
    EXPECT_TRUE(truck.value("Memo9").startsWith("05.03.2024 ")) << truck.value("Memo9").toStdString();
    EXPECT_TRUE(truck.value("Memo10").contains(QStringLiteral(" h. "))) << truck.value("Memo10").toStdString();
    EXPECT_TRUE(truck.value("Memo7").startsWith("place 55.")) << truck.value("Memo7").toStdString();
    const TRow car = rowOf(CarDriver);
    EXPECT_EQ(car.value("Memo1"), Name(CarIndex));
    EXPECT_EQ(car.value("Memo8"), QStringLiteral("05.03.2024 10:15:00"));

    // The PDF puts date and time on separate lines, so the time is looked for alone and not the
    // joined text that Lines gives.
    const QString text = ToolOutput(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"),
                                     PrintToPdf(Form().PrintDesk, QStringLiteral("drivers.pdf")), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(fleetDrivers[TruckDriver].Name)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("10:00:00"))) << "the start, its date above its time";
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));
}

TEST_F(DriverReport, OneQueryPerDriverAndEndPerObjectOnTheMap) {
    auto *unknown = new QTreeWidgetItem(tree.topLevelItem(0), QStringList("Not on the map"));
    // This object is in the tree but not among the map's objects. It gets marked with the others
    // and must not add a single query to the count below.
    ObjectTreeNodes::SetObjectNode(*unknown, 777777, 1);
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TDriverParamEditForm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->ObjectsTree->MarkAll(TMarkedObjectTree::Marked);
        dialog->DriversTreeView->MarkAll(TMarkedObjectTree::Marked);
        dialog->Button1->click();
    });
    window->OpenReport(0, 0);
    ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 60000);
    // The map's size includes the driver without work, who is queried like the rest. With 3
    // drivers each object on the map would cost 3 + 1 = 4 statements.
    const int drivers = int(fleetDrivers.size());
    EXPECT_EQ(registrationQueries, (drivers + 1) * ObjectCount);
}

TEST_F(DriverReport, BoundsAreExcludedAndLargeIdentifiersFindTheirRows) {
    AddHuge();
    Open({TruckIndex}, true);
    TDriverReportFrm &form = Form();
    // Drives the form's loader directly with a chosen period. The list is cleared first so that
    // the returned size counts this load alone.
    const auto loaded = [&](TDateTime from, TDateTime to, quint64 object, int element) {
        form.Registrations.clear();
        form.PeriodStart = from;
        form.PeriodEnd = to;
        form.LoadDriverRegistrations(element, object);
        return form.Registrations.size();
    };
    const TDateTime hugeAt = March5 + EncodeTime(10, 16, 0);
    // The registration lies at 10:16:00 exactly. One second of room on both sides finds it; the
    // next two cases move one bound onto that moment, and each must lose it.
    EXPECT_EQ(loaded(hugeAt - OneSecond, hugeAt + OneSecond, Huge, int(TruckDriver)), 1u);
    EXPECT_EQ(loaded(hugeAt, hugeAt + OneSecond, Huge, int(TruckDriver)), 0u) << "at the start";
    EXPECT_EQ(loaded(hugeAt - OneSecond, hugeAt, Huge, int(TruckDriver)), 0u) << "at the end";
    EXPECT_EQ(loaded(hugeAt - OneSecond, hugeAt + OneSecond, Huge, int(CarDriver)), 0u) << "another driver";
    EXPECT_EQ(loaded(hugeAt - OneSecond, hugeAt + OneSecond, Huge + 1, int(TruckDriver)), 0u) << "not on the map";
    // The cases above left the list empty, so it is loaded again over the whole day before its
    // first element is read.
    ASSERT_EQ(loaded(March5, March5 + 1, Huge, int(TruckDriver)), 1u);
    EXPECT_EQ(form.Registrations[0].OBJ_ID, Huge);

    // The direct loads have replaced Registrations, so the build made by Open is judged by
    // Assignments instead.
    bool farNorth = false;
    for (const TAssignment &a : Form().Assignments)
        farNorth = farNorth || a.OBJECT == Huge;
    EXPECT_TRUE(farNorth) << "the report's own build found it too";
}

TEST_F(DriverReport, AStopBetweenQueriesEndsTheBuildWithWhatWasLoaded) {
    // Set before Open, because the stop has to come from inside the running build. Two statements
    // is well short of a full run: with three or more drivers, two objects would take at least 8.
    OnStatus = [this](int code) {
        if (code == 1)
            Form().StopGeneration();
    };
    Open({TruckIndex, CarIndex});
    EXPECT_EQ(registrationQueries, 2);
    EXPECT_GT(Form().Report.PreparedPageCount(), 0);
}

TEST_F(DriverReport, ValuesComeInLocalTimeAndPlacesOnlyWithAMap) {
    Open({TruckIndex});
    TDriverReportFrm &form = Form();
    ASSERT_FALSE(form.Assignments.empty());
    // A copy, so the expected values do not depend on the form's lists, one of which is replaced
    // on the next line.
    const TAssignment a = form.Assignments.front();
    form.DriverAssignments = {a};
    // Puts the dataset on the single assignment; the values below are read from that row.
    form.DetailDataSet.First();
    // The stored times are UTC and the report shows Moscow time, three hours ahead: 07:00 becomes
    // 10:00. The duration is a difference of two times, so no shift enters it.
    EXPECT_EQ(Value("START_REG"), TReportValue::DateTime(a.FROM + 3 * OneHour));
    EXPECT_EQ(Value("END_REG"), TReportValue::DateTime(a.TO + 3 * OneHour));
    EXPECT_EQ(Value("DUR_REG").AsText(), DurationToText(a.TO - a.FROM));
    EXPECT_TRUE(Value("PLACE").AsText().startsWith("place "));
    EXPECT_EQ(Value("MAXVELOCITY").AsText(), QStringLiteral("60"));
    EXPECT_EQ(Value("NUM_REGISTRATION"), TReportValue::Integer(0));
    EXPECT_EQ(Value("ResultSetO_OVERV_TIME").AsText(), QStringLiteral("00:00:00"));
    // Without a map the place has to be unset, which is not the same as an empty text.
    form.MapWindow = nullptr;
    EXPECT_TRUE(Value("PLACE").IsUnset());
}

} // namespace
