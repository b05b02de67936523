// The driver assignments report through the report window, over the
// stand-in database with the fixture fleet's day and its driver
// registrations (embedded engine), with a map that answers places.

#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/shifts/DriverReportFixture.h"

#include "platform/i18n/Translation.h"
#include "workstation/core/DurationTexts.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using namespace DriverTest;

class DriverReport : public TDriverReportFixture {
protected:
    // Asks the report's value handler directly, the way the report does for a field of a memo, so
    // a field can be checked without finding it on a printed page. The answer depends on the row
    // at which the form's data sets stand.
    TReportValue Value(const QString &name) {
        TReportValue value;
        Form().Report.OnGetValue(name, value);
        return value;
    }
};

// Prints three objects for all the drivers and looks at the result twice: first as the prepared
// memos gathered by Lines, then as the text of the PDF.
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

    // Gives the line after the driver's heading, which is that driver's first assignment.
    // Assignment lines have no "driver" key and so cannot match. A driver who is absent, or whose
    // heading is the last line, yields an empty row, and the comparisons fail without reading past
    // the end.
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
    // The end, the duration and the place are checked by their form, while the object and the
    // start are checked exactly.
    EXPECT_TRUE(truck.value("Memo9").startsWith("05.03.2024 ")) << truck.value("Memo9").toStdString();
    EXPECT_TRUE(truck.value("Memo10").contains(QStringLiteral(" h. "))) << truck.value("Memo10").toStdString();
    EXPECT_TRUE(truck.value("Memo7").startsWith("place 55.")) << truck.value("Memo7").toStdString();
    const TRow car = rowOf(CarDriver);
    EXPECT_EQ(car.value("Memo1"), Name(CarIndex));
    // 07:15 UTC, a quarter of an hour after the truck's driver.
    EXPECT_EQ(car.value("Memo8"), QStringLiteral("05.03.2024 10:15:00"));

    const QString text = ToolOutput(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"),
                                     PrintToPdf(Form().PrintDesk, QStringLiteral("drivers.pdf")), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(fleetDrivers[TruckDriver].Name)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("10:00:00"))) << "the start, its date above its time";
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));
}

// The column heads of the assignments read in the program's language.
TEST_F(DriverReport, TheColumnHeadsReadInTheProgramsLanguage) {
    // Puts English back for the tests that follow, even if an ASSERT ends this one in the Russian
    // pass.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    const struct {
        QString language;
        QStringList heads;
    } cases[] = {
        {QStringLiteral("ru"),
         {"Объект", "Начало назначения", "Конец назначения", "Длительность", "Место назначения водителя"}},
        {QStringLiteral("en"),
         {"Object", "Start of assignment", "End of assignment", "Duration", "Place of the driver's assignment"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        ASSERT_TRUE(Translation::SetLanguage(c.language));
        // The report is opened anew after the switch, so that its heads are made in the language
        // under test.
        Open({TruckIndex});
        QStringList heads;
        // value(0) gives an empty page when nothing was prepared; the heads then come out empty
        // and the comparison fails cleanly, with no index out of range.
        const TPreparedPage first = Form().Report.Prepared().Pages.value(0);
        // The limit of five keeps the first set of heads, should the page carry these memos again.
        for (const TReportView &view : first.Views)
            if (QStringList({"Memo2", "Memo3", "Memo4", "Memo5", "Memo6"}).contains(view.Name) && heads.size() < 5)
                heads << view.Memo.join(u' ').remove(QChar(1)).trimmed();
        EXPECT_EQ(heads, c.heads);
    }
}

// Counts the registration queries of a build over the whole tree, for which the fixture's
// statement hook keeps registrationQueries.
TEST_F(DriverReport, OneQueryPerDriverAndEndPerObjectOnTheMap) {
    // The node is in the tree, which MarkAll marks completely, but map.Objects has no such number.
    // It must cost no query, or the count below would be higher.
    auto *unknown = new QTreeWidgetItem(tree.topLevelItem(0), QStringList("Not on the map"));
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
    const int drivers = int(fleetDrivers.size());
    // An object takes one query for each driver and one more for the registrations that end an
    // assignment. With 5 drivers and 4 objects that makes (5 + 1) * 4 = 24. The driver without
    // work counts too, as he is marked like the rest.
    EXPECT_EQ(registrationQueries, (drivers + 1) * ObjectCount);
}

TEST_F(DriverReport, BoundsAreExcludedAndLargeIdentifiersFindTheirRows) {
    AddHuge();
    Open({TruckIndex}, true);
    TDriverReportFrm &form = Form();
    // Runs a single load on the finished form with bounds of its own. The registrations are
    // cleared first, so the size returned belongs to this call alone.
    const auto loaded = [&](TDateTime from, TDateTime to, quint64 object, int element) {
        form.Registrations.clear();
        form.PeriodStart = from;
        form.PeriodEnd = to;
        form.LoadDriverRegistrations(element, object);
        return form.Registrations.size();
    };
    // The registration sits at 10:16. A period from one second before to one second after finds
    // it, while a period that starts or ends exactly at 10:16 does not, so both bounds are
    // exclusive.
    const TDateTime hugeAt = March5 + EncodeTime(10, 16, 0);
    EXPECT_EQ(loaded(hugeAt - OneSecond, hugeAt + OneSecond, Huge, int(TruckDriver)), 1u);
    EXPECT_EQ(loaded(hugeAt, hugeAt + OneSecond, Huge, int(TruckDriver)), 0u) << "at the start";
    EXPECT_EQ(loaded(hugeAt - OneSecond, hugeAt, Huge, int(TruckDriver)), 0u) << "at the end";
    EXPECT_EQ(loaded(hugeAt - OneSecond, hugeAt + OneSecond, Huge, int(CarDriver)), 0u) << "another driver";
    EXPECT_EQ(loaded(hugeAt - OneSecond, hugeAt + OneSecond, Huge + 1, int(TruckDriver)), 0u) << "not on the map";
    ASSERT_EQ(loaded(March5, March5 + 1, Huge, int(TruckDriver)), 1u);
    // The number is 2^53 + 1, which a double cannot hold: passed through one, it would come back
    // as 9007199254740992. Equality here shows that it stays an integer on the way to the query
    // and back.
    EXPECT_EQ(form.Registrations[0].OBJ_ID, Huge);

    // Looks at the assignments built during Open; the loads above were for counting and went into
    // Registrations.
    bool farNorth = false;
    for (const TAssignment &a : Form().Assignments)
        farNorth = farNorth || a.OBJECT == Huge;
    EXPECT_TRUE(farNorth) << "the report's own build found it too";
}

TEST_F(DriverReport, AStopBetweenQueriesEndsTheBuildWithWhatWasLoaded) {
    // Status 1 arrives while the registrations are being loaded, and the stop is asked for from
    // inside that report. The hook has to be in place before Open, because the build runs in
    // there.
    OnStatus = [this](int code) {
        if (code == 1)
            Form().StopGeneration();
    };
    Open({TruckIndex, CarIndex});
    // A full run over two objects would take (drivers + 1) * 2 queries; the build gives up after
    // two.
    EXPECT_EQ(registrationQueries, 2);
    // A stopped build still prepares its pages, so the dispatcher sees what had been loaded.
    EXPECT_GT(Form().Report.PreparedPageCount(), 0);
}

TEST_F(DriverReport, ValuesComeInLocalTimeAndPlacesOnlyWithAMap) {
    Open({TruckIndex});
    TDriverReportFrm &form = Form();
    ASSERT_FALSE(form.Assignments.empty());
    // A copy, so that the expected values do not depend on the form's lists, one of which is
    // replaced next.
    const TAssignment a = form.Assignments.front();
    // The detail rows are cut down to this one assignment, and First puts the data set on it; the
    // values asked for below are those of the current row.
    form.DriverAssignments = {a};
    form.DetailDataSet.First();
    // Assignments are kept in UTC and shown in Moscow time, three hours ahead: 07:00 becomes
    // 10:00. The duration is a difference of two such times and needs no shift.
    EXPECT_EQ(Value("START_REG"), TReportValue::DateTime(a.FROM + 3 * OneHour));
    EXPECT_EQ(Value("END_REG"), TReportValue::DateTime(a.TO + 3 * OneHour));
    EXPECT_EQ(Value("DUR_REG").AsText(), DurationToText(a.TO - a.FROM));
    EXPECT_TRUE(Value("PLACE").AsText().startsWith("place "));
    EXPECT_EQ(Value("MAXVELOCITY").AsText(), QStringLiteral("60"));
    EXPECT_EQ(Value("NUM_REGISTRATION"), TReportValue::Integer(0));
    EXPECT_EQ(Value("ResultSetO_OVERV_TIME").AsText(), QStringLiteral("00:00:00"));
    // With no map to ask, the place is left unset, which is not the same as an empty text.
    form.MapWindow = nullptr;
    EXPECT_TRUE(Value("PLACE").IsUnset());
}

} // namespace
