// The geofence visit report through the report window: each layout's pages,
// the place clicks, Cancel, a geofence deleted meanwhile and the stop.

#include "tests/workstation/reports/geofencevisits/CPReportFixture.h"

#include "platform/i18n/Translation.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

using namespace FixtureFleet;
using namespace CPTest;
using CPReport = TCPReportFixture;

TEST_F(CPReport, AllVisitsPrintTheTrucksDay) {
    marked = {TruckIndex, CarIndex};
    Open(vrAllVisits);
    EXPECT_EQ(Form().CurrentLayout(), 1);
    EXPECT_EQ(Form().Geofences.size(), 3u);
    const QStringList names = Printed("Memo9");
    const QStringList day{"Depot", "Station", "Customer", "Depot"};
    // With two objects the truck may be printed first or last, so its four visits are looked for
    // at both ends of the list.
    EXPECT_TRUE(names.mid(0, 4) == day || names.mid(names.size() - 4) == day) << names.join(", ").toStdString();
    const QString text = Pdf("visits1.pdf");
    // The period is printed with four-digit years and seconds, the visits with neither. The last
    // text is the truck's departure from the depot, expected one minute after the fixture's own
    // moment.
    for (const QString &part : {QStringLiteral("Report: visits to all geofences"), QStringLiteral("Fixture"),
                                truck, car, QStringLiteral("Depot road"), Local(Start(), "dd.mm.yyyy hh:nn:ss"),
                                Local(End(), "dd.mm.yyyy hh:nn:ss"), Local(DepotDeparture() + OneMinute)})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
}

TEST_F(CPReport, EachGeofenceCountsAndPassages) {
    Open(vrEachGeofence);
    EXPECT_EQ(Form().CurrentLayout(), 2);
    // The depot's second visit prints no name, so the truck's names are each geofence once.
    EXPECT_EQ(Printed("Memo9").mid(0, 3), (QStringList{"Depot", "Station", "Customer"}));
    EXPECT_EQ(Printed("Memo14").mid(0, 3), (QStringList{"Depot road", "Station road", "Customer road"}));
    EXPECT_TRUE(Printed("Memo1_4").contains("-")) << "the depot's last visit is open";
    EXPECT_TRUE(Pdf("visits2.pdf").contains("Report: visits to each geofence"));

    Configure(vrVisitCounts);
    EXPECT_EQ(Form().CurrentLayout(), 3);
    // In the order depot, station, customer: the truck starts and ends its day at the depot, hence
    // the 2.
    EXPECT_EQ(Printed("Memo13").mid(0, 3), (QStringList{"2", "1", "1"}));
    EXPECT_TRUE(Pdf("visits3.pdf").contains("Number of visits"));

    Configure(vrPassages);
    EXPECT_EQ(Form().CurrentLayout(), 4);
    // Four visits make three passages. The A column is the visits without the last and the B
    // column the visits without the first, so each B is the next row's A.
    EXPECT_EQ(Printed("Memo14_1").mid(0, 3), (QStringList{"Depot", "Station", "Customer"}));
    EXPECT_EQ(Printed("Memo14").mid(0, 3), (QStringList{"Station", "Customer", "Depot"}));
    EXPECT_TRUE(Pdf("visits4.pdf").contains("Parked in 'A'"));

    // A click on A and on B marks each geofence's place.
    const TReportView *a = FirstView("Memo14_1");
    const TReportView *b = FirstView("Memo14");
    ASSERT_TRUE(a && b);
    // The click carries only the view's name and tag, so the marker's place has to come from the
    // coordinates in the tag. X is the longitude and Y the latitude.
    emit window->frPreview1->ViewClicked(a->Name, a->Tag);
    EXPECT_TRUE(map.Marker.Shown);
    EXPECT_EQ(map.Marker.Text2, QStringLiteral("Address:"));
    EXPECT_NEAR(map.Marker.X, map.Zones[DepotZone].Points[0].Lon, 1e-6);
    EXPECT_NEAR(map.Marker.Y, map.Zones[DepotZone].Points[0].Lat, 1e-6);
    emit window->frPreview1->ViewClicked(b->Name, b->Tag);
    EXPECT_NEAR(map.Marker.X, map.Zones[StationZone].Points[0].Lon, 1e-6);
}

TEST_F(CPReport, ByObjectTotalsAreTheSumsOfTheRows) {
    marked = {TruckIndex, CarIndex};
    Open(vrByObject);
    EXPECT_EQ(Form().CurrentLayout(), 5);
    EXPECT_EQ(Printed("Memo65").size(), 3u);
    // Three geofences times two objects.
    EXPECT_EQ(Printed("Memo9").size(), 6u) << "each geofence lists both objects";
    EXPECT_EQ(Printed("MemoGN").value(0), "Fixture");
    // The first two counts belong to the depot's two objects, whose order is left open.
    EXPECT_TRUE(Printed("Memo28").mid(0, 2).contains("Посещений: 2")) << "the truck at the depot";
    const TReportVisitTotals &totals = Form().State.Visits.ReportTotals;
    EXPECT_GT(totals.VisitTime, OneHour);
    // Standing and moving must split the visit time without a remainder; the tolerance covers only
    // the rounding of the sums.
    EXPECT_NEAR(totals.StandTime + totals.MoveTime, totals.VisitTime, 1e-9);
    const QString shown = Printed("TotalVisitTime").value(0);
    EXPECT_EQ(shown, FormatDuration(totals.VisitTime));
    const QString text = Pdf("visits5.pdf");
    EXPECT_TRUE(text.contains("Посещений: 2")) << text.toStdString();
    EXPECT_TRUE(text.contains(shown)) << "the preview's total in the PDF printed afterwards";
}

// Built in English, the layout by object prints its mileages with a decimal
// point, as every English page does, though its template fixes a comma.
TEST_F(CPReport, ByObjectInEnglishPrintsADecimalPoint) {
    // Declared before the switches, so English is set again even when an assertion leaves the test
    // early.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    // Going to Russian first makes the next call a real change of language, even if English was
    // already in use.
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    marked = {TruckIndex, CarIndex};
    Open(vrByObject);
    // Digits, a point and exactly one decimal: "12.5" matches, while "12,5" and "12.50" do not.
    const QRegularExpression point(QStringLiteral("^\\d+\\.\\d$"));
    for (const char *view : {"VisitRun", "ObjectRun", "TotalMileage"}) {
        const QStringList printed = Printed(view);
        ASSERT_FALSE(printed.isEmpty()) << view;
        for (const QString &figure : printed)
            EXPECT_TRUE(point.match(figure).hasMatch()) << view << ": " << figure.toStdString();
    }
    const QString text = Pdf("visits5-en.pdf");
    // Covers every figure on the pages, not only the three views above: no comma may stand between
    // two digits.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d,\\d")))) << text.toStdString();
}

TEST_F(CPReport, CancelKeepsTheReportAndAGeofenceGoneIsSkipped) {
    Open(vrPassages);
    const TDateTime start = Form().PeriodStart;
    // Changes the type and the start of the period before cancelling, so a dialog that wrote its
    // values through regardless would show in the checks below.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TCPRepParams *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->TypeRepCBox->setCurrentIndex(vrAllVisits);
        dialog->SetTimeFrom(EncodeDate(2024, 3, 1));
        dialog->Button2->click();
    });
    window->ActionAdjustReport->trigger();
    ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 30000);
    EXPECT_EQ(Form().ReportType, int(vrPassages));
    EXPECT_EQ(Form().CurrentLayout(), 4);
    EXPECT_EQ(Form().Geofences.size(), 3u);
    EXPECT_EQ(Form().PeriodStart, start);

    // The station is deleted while the dialog is open.
    Configure(vrAllVisits, {DepotZone, StationZone, CustomerZone},
              [this](TCPRepParams &) { map.Zones.erase(StationZone); });
    // The geofence was already marked when it vanished from the map, so the form gets a number it
    // can no longer find and goes on with the other two.
    ASSERT_EQ(Form().Geofences.size(), 2u);
    EXPECT_FALSE(Printed("Memo9").contains("Station"));
}

TEST_F(CPReport, StopDuringTheBuildEndsWithTheEarlierObjects) {
    marked = {TruckIndex, CarIndex, StationaryIndex};
    // Starts are counted as one for the whole build, then one per object: 1 is the build, 2 the
    // first object, 3 the second.
    int objectsStarted = 0;
    bool stopped = false;
    OnStatus = [&](int code) {
        if (code == scStart)
            ++objectsStarted;
        // Waiting for a code of zero or more puts the stop in the middle of the second object's
        // work, and the flag makes it a single call.
        if (code >= 0 && objectsStarted == 3 && !stopped) { // the second object's hours; the first -1 is the build's
            stopped = true;
            Form().StopGeneration();
        }
    };
    // Returns once the window is idle, so the callback does not outlive the locals it refers to
    // during the build.
    Open(vrAllVisits);
    EXPECT_TRUE(stopped);
    // The object being worked on when the stop came is still printed, which makes two.
    EXPECT_EQ(Printed("Memo64").size(), 2u) << "the third object is not reached";
}

} // namespace
