// The sensor-use report through the report window over the fixture fleet's
// day in the stand-in database: the truck's engine, its geofence filter,
// the printed report, a click on a place and a stop while the rows are read.

#include "tests/workstation/reports/sensoruse/UsingSensFixture.h"

namespace {

using namespace SensorUseTest;
using UsingSensReport = TUsingSensFixture;

// The expected rows are worked out from the fleet model's ignition events and compared with the
// printed ones: row i + 1 belongs to change i, because row 0 is the state at the period's start.
// The same run is then checked in the PDF and through a click on a place.
TEST_F(UsingSensReport, TheEngineListsTheRecordedIgnitionChangesWithTheirTotals) {
    Open(QStringLiteral("Engine"));
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join('\n').toStdString();
    const std::vector<FleetEvent> switches = Switches();
    // Two changes at least, so that one of the rows ends at a following change and not at the
    // period's end.
    ASSERT_GE(switches.size(), 2u);
    const std::vector<TPrintedUse> rows = Printed();
    // The first row is the state before the first change, from the period's start.
    ASSERT_EQ(rows.size(), switches.size() + 1);
    // A first change strictly after the start gives the leading row a real duration, and its being
    // a switch-on means that the state before it was off.
    ASSERT_GT(switches.front().Start, Start());
    ASSERT_EQ(switches.front().Kind, FleetEventKind::IgnitionOn);
    // The events are kept in UTC while the report prints local time, hence the conversion wherever
    // a time is compared.
    const QString format = ShortDateFormat() + u' ' + LongTimeFormat();
    EXPECT_EQ(rows.front().Time, FormatDateTime(format, UTCToLocal(Start())));
    EXPECT_EQ(rows.front().State, QStringLiteral("Двигатель выключен"));
    EXPECT_EQ(rows.front().Duration, StateDurationText(switches.front().Start - Start()));
    EXPECT_EQ(rows.front().Place, rows[1].Place) << "where the first change happened";
    TDateTime onTime = 0;
    int ons = 0;
    for (std::size_t i = 0; i < switches.size(); ++i) {
        const TPrintedUse &row = rows[i + 1];
        const bool on = switches[i].Kind == FleetEventKind::IgnitionOn;
        // A state lasts until the next change, and the last one until the period's end. For
        // example, changes at 07:00 and 09:00 in a period ending at 21:00 give rows of 2 and 12
        // hours.
        const TDateTime next = i + 1 < switches.size() ? switches[i + 1].Start : End();
        EXPECT_EQ(row.Time, FormatDateTime(format, UTCToLocal(switches[i].Start))) << i;
        EXPECT_EQ(row.State, on ? QStringLiteral("Двигатель включен") : QStringLiteral("Двигатель выключен")) << i;
        EXPECT_EQ(row.Duration, StateDurationText(next - switches[i].Start)) << i;
        EXPECT_TRUE(row.Place.startsWith(QStringLiteral("place "))) << row.Place.toStdString();
        if (on) {
            onTime += next - switches[i].Start;
            ++ons;
        }
    }
    EXPECT_EQ(Shown("Memo30"), QString::number(ons));
    // With 7 changes, 4 of them on, this expects 3, although 4 rows read "off": the leading row
    // shows a state and not a change.
    EXPECT_EQ(Shown("Memo31"), QString::number(int(switches.size()) - ons)) << "the period's start is no change";
    EXPECT_EQ(Shown("Memo17"), StateDurationText(float(onTime)));
    EXPECT_EQ(Shown("Memo18"), StateDurationText(float(End() - Start() - onTime)))
        << "off from the period's start: the two states cover the whole period";
    EXPECT_EQ(Shown("Memo12"), QStringLiteral("Двигатель включен"));
    EXPECT_EQ(Shown("Memo29"), u'<' + QString::number(Id(TruckIndex)) + QStringLiteral("> ") + Name());
    EXPECT_FALSE(Form().Transaction.Active()) << "committed once the rows are read";

    // The layout option keeps the cells of a printed row side by side, and the final dash sends
    // the text to standard output, where ToolOutput picks it up.
    const QString text = ToolOutput("pdftotext", {"-layout", PrintToPdf(Form().PrintDesk, "use.pdf"), "-"});
    for (const QString &expected : {QStringLiteral("Equipment use report"),
                                    QStringLiteral("05.03.24 09:00:00"), QStringLiteral("Monitored sensor:"),
                                    rows.front().Time, QStringLiteral("Двигатель выключен"), rows.front().Duration,
                                    QStringLiteral("Total:"), StateDurationText(float(onTime))})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

    // A click on a place marks it on the map.
    emit window->frPreview1->ViewClicked(QStringLiteral("Memo14"), rows.front().Tag);
    // The signal carries the memo's name and the row's tag, as a click in the preview would. The
    // leading row borrows the place of the first change, so the marker must land on that change.
    EXPECT_TRUE(map.Marker.Shown);
    EXPECT_EQ(map.Marker.Name, rows.front().Place);
    EXPECT_EQ(map.Marker.Text2, QStringLiteral("Place of the event:"));
    // The tolerance of 0.0001 degrees is about 11 metres of latitude.
    EXPECT_NEAR(map.Marker.X, switches.front().Lon, 1e-4);
    EXPECT_NEAR(map.Marker.Y, switches.front().Lat, 1e-4);
}

TEST_F(UsingSensReport, ADepotGeofenceKeepsOnlyTheDepotsChanges) {
    const TrackRow parked = FixtureTrack::Model().Track(TruckIndex).Rows.front(); // at the depot until 07:00
    // The zone has to be on the map before Open, since the callback below checks item 0 of the
    // dialog's list. Latitude (Y) goes before longitude (X) in the call.
    map.Zones = {{1, TripsFixture::Circle(QStringLiteral("Depot"), parked.Y, parked.X, 300)}};
    Open(QStringLiteral("Engine"), [](TUsSensParamEditForm &dialog) {
        dialog.ZoneFilterCheckBox->setChecked(true);
        dialog.ZonesCheckListBox->item(0)->setCheckState(Qt::Checked);
    });
    // Flat distance in metres: a degree of latitude is taken as 111320 m, and a degree of
    // longitude shrinks with the cosine of the latitude. At 60 degrees, where the cosine is 0.5,
    // 0.001 degrees of longitude come to about 56 m. The limit of 300 matches the radius of the
    // circle.
    const auto inDepot = [&parked](const FleetEvent &e) {
        const double dy = (e.Lat - parked.Y) * 111320, dx = (e.Lon - parked.X) * 111320 * std::cos(parked.Y * M_PI / 180);
        return std::hypot(dx, dy) < 300;
    };
    int atDepot = 0;
    for (const FleetEvent &e : Switches())
        atDepot += inDepot(e);
    // The period's start is printed with the place of the first change. If that change lay outside
    // the depot, the extra row counted below would not be expected.
    ASSERT_TRUE(inDepot(Switches().front()));
    ++atDepot; // the row of the period's start, at the first change's place
    // Makes sure that the filter has something to remove. An unfiltered report has one row more
    // than there are changes, so the filtered one must be at least two rows shorter.
    ASSERT_LT(atDepot, int(Switches().size()));
    EXPECT_EQ(int(Printed().size()), atDepot);
    EXPECT_EQ(Shown("Memo3"), QStringLiteral("Depot"));
    EXPECT_EQ(Shown("Memo30").toInt() + Shown("Memo31").toInt(), atDepot - 1)
        << "the printed changes only, the period's start none";
}

// Three runs in one window: the ignition sensor, then the output, then the engine with a stop. The
// later runs go through ActionAdjustReport on the same form, so state left over from the run
// before would show.
TEST_F(UsingSensReport, TheIgnitionSensorCountsItsReactionAndAStopEndsTheRead) {
    Open(QStringLiteral("Зажигание"));
    const std::vector<TPrintedUse> rows = Printed();
    ASSERT_EQ(rows.size(), Switches().size() + 1) << "the period's start, then the changes";
    // Its REACTION_0, the ignition switched on, is the state counted "on".
    EXPECT_EQ(Form().OnEventCode, IgnitionOnReaction);
    EXPECT_EQ(Shown("Memo12"), QStringLiteral("Зажигание включено"));
    EXPECT_EQ(Form().SensorName, QStringLiteral("Зажигание"));

    // The output: no rows, and the on code is set afresh, not kept from the run before.
    QTimer::singleShot(0, [] {
        // This runs inside the dialog's own modal loop, so the timer has to be armed before the
        // action that opens the dialog; by then the active modal widget is that dialog.
        auto *dialog = qobject_cast<TUsSensParamEditForm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->SourcesList->setCurrentIndex(dialog->SourcesList->findText(QStringLiteral("Output")));
        dialog->Button1->click();
    });
    window->ActionAdjustReport->trigger();
    // The trigger returns before the rows are certain to be read, so the form is looked at once
    // the window is no longer busy.
    ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    EXPECT_EQ(Form().OnEventCode, 0);
    EXPECT_TRUE(Printed().empty());
    EXPECT_EQ(Shown("Memo17"), QStringLiteral("0 sec."));

    // A stop while the server answers: no row after it.
    session.OnStatement = [this](const QString &sql) {
        // The stop is tied to the statement that reads the sensor's use; other statements of the
        // session pass through untouched.
        if (sql.contains(QLatin1String("GET_SENS_USING")))
            Form().StopGeneration();
    };
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TUsSensParamEditForm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Index 0 is the engine, which has changes on this day, so missing rows can be put down to
        // the stop. The output used before would be empty anyway.
        dialog->SourcesList->setCurrentIndex(0);
        dialog->Button1->click();
    });
    window->ActionAdjustReport->trigger();
    ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    // A full read would print one row more than there are changes. The bound leaves open how many
    // rows arrived before the stop took hold.
    EXPECT_LT(Printed().size(), Switches().size());
    EXPECT_FALSE(Form().Transaction.Active());
}

} // namespace
