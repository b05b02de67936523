// The trips and parking report through the report window, over the stand-in
// database with the fixture fleet's day (embedded engine).

#include "tests/support/FirebirdSandbox.h"
#include "tests/support/TimerGapWatch.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/trips/RunStayFixture.h"
#include "platform/i18n/Translation.h"
#include "workstation/reports/framework/PlaceTag.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QPointer>
#include <QMessageBox>
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;
using namespace RunStayTest;

// One row as trimmed texts, gathered from several views. Tag belongs to the place view and is what
// a click on the place hands back.
struct TPrintedRow {
    QString Type, Begin, End, Run, Fuel, Place, Tag;
};
struct TPrintedObject {
    QString Name;
    std::vector<TPrintedRow> Rows;
    // Takes the memos that are not part of a row, headings included; one printed again for the
    // same object keeps its last text.
    QMap<QString, QString> Footer; // by view name
};

// The objects, rows and totals of the prepared report, in print order.
std::vector<TPrintedObject> Printed(const TReport &report) {
    // Walks the views in print order. Memo31 opens an object, the row's memos fill `row`, and
    // Memo11, the begin time, closes it. This relies on Memo11 being the last view of a row: one
    // printed after it would land in the next row. Views before the first object are skipped.
    std::vector<TPrintedObject> objects;
    TPrintedRow row;
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views) {
            const QString text = FrViewMemoText(view.Memo).trimmed();
            const QString &name = view.Name;
            if (name == QLatin1String("Memo31"))
                objects.emplace_back().Name = text;
            else if (objects.empty())
                continue;
            else if (name == QLatin1String("Memo51"))
                row.Type = text;
            else if (name == QLatin1String("Memo13"))
                row.End = text;
            else if (name == QLatin1String("Memo47"))
                row.Run = text;
            else if (name == QLatin1String("Memo28"))
                row.Fuel = text;
            else if (name == QLatin1String("Memo14"))
                row.Place = text, row.Tag = view.Tag;
            else if (name == QLatin1String("Memo11")) {
                row.Begin = text;
                // The exchange also empties `row`, so a view that the next row does not print
                // reads as empty instead of keeping this row's text.
                objects.back().Rows.push_back(std::exchange(row, {}));
            } else if (name.startsWith(QLatin1String("Memo")))
                objects.back().Footer[name] = text;
        }
    return objects;
}

class RunStayReport : public RunStayTest::TRunStayFixture {};

// Three trips between four parkings make seven alternating rows: trip t is row 2t + 1 and the
// parking before it row 2t, so the trips are rows 1, 3 and 5.
TEST_F(RunStayReport, TheTrucksDayIsItsParkingsAndTripsWithFuelAndPlaces) {
    Open({TruckIndex}, [](TRunStayRepPForm &dialog) { dialog.ShowStayRashod->setChecked(true); });
    const std::vector<TPrintedObject> printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 1u) << messages.Errors.join(u'\n').toStdString();
    const TPrintedObject &truck = printed[0];
    // The expected times and distances come from the fixture's track model, not from another run
    // of the report.
    const ObjectTrack track = FixtureTrack::Model().Track(TruckIndex);
    const std::vector<FleetEvent> trips = EventsOf(track, FleetEventKind::Trip);
    ASSERT_EQ(trips.size(), 3u);
    ASSERT_EQ(truck.Rows.size(), 7u);
    // Allows two minutes either way: 08:30 expected accepts 08:28 to 08:32. The first nine
    // characters, the date and a space, must match exactly, and the two-digit times compare
    // correctly as text. The window must not cross midnight, where the dates would differ.
    const auto near = [](const QString &printed, TDateTime expected) {
        const QString a = Local(expected - 2 * OneMinute), b = Local(expected + 2 * OneMinute);
        return a.left(9) == printed.left(9) && a.mid(9) <= printed.mid(9) && printed.mid(9) <= b.mid(9);
    };
    EXPECT_EQ(truck.Rows[0].Begin, Local(Start()));
    for (std::size_t t = 0; t < trips.size(); ++t) {
        const TPrintedRow &trip = truck.Rows[2 * t + 1];
        const TPrintedRow &before = truck.Rows[2 * t];
        SCOPED_TRACE(t);
        EXPECT_TRUE(trip.Type.startsWith(QStringLiteral("Trip"))) << trip.Type.toStdString();
        EXPECT_TRUE(before.Type.startsWith(QStringLiteral("Parking"))) << before.Type.toStdString();
        EXPECT_TRUE(near(trip.Begin, trips[t].Start)) << trip.Begin.toStdString() << " " << Local(trips[t].Start).toStdString();
        EXPECT_TRUE(near(trip.End, trips[t].End)) << trip.End.toStdString() << " " << Local(trips[t].End).toStdString();
        EXPECT_EQ(before.End, trip.Begin) << "a parking ends where the movement begins";
        // The model's value is in metres and the report prints kilometres. The margin is 5 % plus
        // 0.2 km, so a trip of 40 km may be 2.2 km off.
        EXPECT_NEAR(Number(trip.Run), trips[t].Value / 1000, trips[t].Value / 1000 * 0.05 + 0.2);
        EXPECT_TRUE(trip.Place.isEmpty() && trip.Tag.isEmpty());
        EXPECT_TRUE(before.Place.startsWith(QStringLiteral("place "))) << before.Place.toStdString();
    }
    // With the margin of `near`, the parking may end from one minute before the modelled departure
    // to three minutes after it.
    EXPECT_TRUE(near(truck.Rows[0].End, DepotDeparture() + OneMinute));
    EXPECT_TRUE(near(truck.Rows[4].End, CustomerDeparture() + OneMinute));
    const TPrintedRow &depot = truck.Rows[6];
    EXPECT_TRUE(depot.Type.startsWith(QStringLiteral("Parking")));
    EXPECT_EQ(depot.End, Local(track.Rows.back().RegTime)) << "the depot parking ends at the last point";
    // Fuel: the station's 150 l fill is no consumption, nor is the depot's 60 l drain.
    for (std::size_t r : {2u, 6u}) {
        // Number() reads an empty text as 0, which would pass the limit below, so the fuel must
        // first be there.
        ASSERT_FALSE(truck.Rows[r].Fuel.isEmpty()) << "parking fuel is shown";
        EXPECT_LT(std::abs(Number(truck.Rows[r].Fuel)), 5.0) << r << " " << truck.Rows[r].Fuel.toStdString();
    }
    EXPECT_TRUE(truck.Footer.value(QStringLiteral("Memo25")).contains(QStringLiteral("of which about")));
    // Confirms the norm for month 3 on which the footer check below relies: 100 km would give 31.
    const TSMovePoint record = ObjectRecord(FixtureTrack::Truck());
    EXPECT_NEAR(NormForMonth(record, 3, false), 0.31, 1e-6);
    // Added up from rows already rounded for print, hence the margin of 0.2 against the footer's
    // own totals.
    double runs = 0;
    for (std::size_t r : {1u, 3u, 5u})
        runs += Number(truck.Rows[r].Run);
    EXPECT_NEAR(Number(truck.Footer.value(QStringLiteral("Memo45"))), runs * 0.31, 0.2);
    EXPECT_NEAR(Number(truck.Footer.value(QStringLiteral("Memo34"))), runs, 0.2);
    EXPECT_NEAR(Number(truck.Footer.value(QStringLiteral("Memo29"))), 160, 2);
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();

    // Each place was asked once; the depot's parkings share theirs when they stand on one spot.
    EXPECT_LE(map.Lookups, 4);
    EXPECT_GE(map.Lookups, 3);

    // A click on a parking's place marks it on the map.
    const TPrintedRow &station = truck.Rows[2];
    // Sent as the preview would send it, with the view's name and its tag. The tag alone carries
    // the position, so the handler needs no row.
    emit window->frPreview1->ViewClicked(QStringLiteral("Memo14"), station.Tag);
    EXPECT_TRUE(map.Marker.Shown);
    EXPECT_EQ(map.Marker.Text2, QStringLiteral("Parking place:"));
    EXPECT_EQ(map.Marker.Name.trimmed(), station.Place);
    const auto place = TPlaceTag::Read(station.Tag, SystemDecimalSeparator());
    ASSERT_TRUE(place);
    EXPECT_DOUBLE_EQ(map.Marker.X, place->Lon);
    // Cleared first, because the marker of the click above would otherwise still be shown and hide
    // what the unreadable tag did.
    map.Marker.Shown = false;
    emit window->frPreview1->ViewClicked(QStringLiteral("Memo14"), QStringLiteral("east;north"));
    EXPECT_FALSE(map.Marker.Shown);
}

TEST_F(RunStayReport, TheOtherObjectsAndTheDepotFilter) {
    Open({CarIndex, StationaryIndex});
    std::vector<TPrintedObject> printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 2u);
    // Compares only the beginning, since the kind memo goes on with the duration.
    const auto count = [](const TPrintedObject &object, const char *type) {
        return std::count_if(object.Rows.begin(), object.Rows.end(),
                             [type](const TPrintedRow &row) { return row.Type.startsWith(QLatin1String(type)); });
    };
    EXPECT_EQ(count(printed[0], "Trip"), 3) << "the car";
    EXPECT_EQ(printed[1].Rows.size(), 1u) << "the stationary object";
    EXPECT_EQ(count(printed[1], "Parking"), 1);

    Open({SilentIndex});
    // An object without points may be left out or printed without rows; either will do. The order
    // matters, as `[0]` may be read only when the list is not empty.
    EXPECT_TRUE(Printed(Form().Report).empty() || Printed(Form().Report)[0].Rows.empty());
    TReportValue volume;
    // Asked of the events directly, as there may be no printed object whose footer could be read.
    Form().Events.GetValue(QStringLiteral("INITVOLUME"), volume);
    EXPECT_EQ(volume.AsText(), QStringLiteral("-"));

    // A geofence round the depot, parkings inside it only.
    const FleetEvent atDepot = EventsOf(FixtureTrack::Model().Track(TruckIndex), FleetEventKind::Parking).front();
    TZone depot;
    depot.Name = QStringLiteral("Depot");
    depot.Points = {{atDepot.Lat, atDepot.Lon}};
    depot.Radius = 300;
    // Put on the map before the dialog opens, because the lambda below ticks the first item of the
    // dialog's geofence list and needs it to be there.
    map.Zones[1] = depot;
    Open({TruckIndex}, [](TRunStayRepPForm &dialog) {
        dialog.ZoneFilterCheckBox->setChecked(true);
        dialog.ZonesCheckListBox->item(0)->setCheckState(Qt::Checked);
    });
    printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 1u) << messages.Errors.join(u'\n').toStdString();
    // The filter leaves the trips alone and, of the four parkings, drops those at the station and
    // at the customer.
    EXPECT_EQ(count(printed[0], "Trip"), 3);
    EXPECT_EQ(count(printed[0], "Parking"), 2) << "the morning and the evening at the depot";
}

TEST_F(RunStayReport, StopEndsAfterTheCurrentHourWithTheRowsSoFar) {
    // Stopped when the third hour is done: the hour in progress is the last.
    OnStatus = [this](int code) {
        // Hours count from 0, so code 2 is the third. The fourth is still finished, which is why
        // the last row ends after Start + 3 h and no later than Start + 4 h.
        if (code == 2)
            window->StopRunningBuild();
    };
    Open({TruckIndex, CarIndex});
    const std::vector<TPrintedObject> printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 1u) << "the car is not computed";
    ASSERT_FALSE(printed[0].Rows.empty());
    // The times compare as text, which holds because both fall on the same date and the hours have
    // two digits.
    EXPECT_LE(printed[0].Rows.back().End, Local(Start() + 4 * OneHour));
    EXPECT_GT(printed[0].Rows.back().End, Local(Start() + 3 * OneHour));
    EXPECT_EQ(printed[0].Rows[0].Begin, Local(Start()));
}

// Hours the server cannot give.
class TFailingSource : public TReportHourSource {
public:
    void BeginObject(quint64) override {}
    // Throws on the first hour asked for, after BeginObject has succeeded, so the build fails with
    // an object already begun.
    void FetchHour(qint64, std::vector<TTrackCacheRec> &) override {
        DbError error;
        error.ErrorMessage = {QStringLiteral("connection lost")};
        throw EDbError(error);
    }
    void EndObject() override {}
};

// A template that is gone and one that cannot be read both lead to the standard template, but only
// the second is reported. A database error, in contrast, ends the build, and its text reaches the
// user unchanged.
TEST_F(RunStayReport, ABadTemplateIsNamedAndADatabaseErrorEndsTheBuildWithItsMessage) {
    Open({StationaryIndex});
    const QString foreign = folder.filePath(QStringLiteral("old.tpl"));
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a template of ours");
    file.close();
    for (const QString &name : {folder.filePath(QStringLiteral("gone.tpl")), foreign}) {
        // Each pass must see its own messages only, as the two names differ in whether an error is
        // expected.
        messages.Errors.clear();
        Configure({StationaryIndex}, [&name](TRunStayRepPForm &dialog) { dialog.OpenDialog1.FileName = name; });
        EXPECT_EQ(Printed(Form().Report).size(), 1u) << "built with the standard template";
        // The refused name is not kept, so the form stands as if no template had been chosen.
        EXPECT_TRUE(Form().TemplateName.isEmpty());
        if (name == foreign) {
            ASSERT_EQ(messages.Errors.size(), 1);
            EXPECT_TRUE(messages.Errors[0].contains(QStringLiteral("old.tpl"))) << messages.Errors[0].toStdString();
        } else {
            EXPECT_TRUE(messages.Errors.isEmpty()) << "a template file that is gone means the standard one";
        }
    }

    messages.Errors.clear();
    // Takes the place of the form's source for the build that follows.
    Form().HourSource = std::make_unique<TFailingSource>();
    Configure({StationaryIndex}, [](TRunStayRepPForm &dialog) {
        // Drops the template name used in the loop, so that the database's error is the only one
        // that can appear.
        dialog.OpenDialog1.FileName.clear();
        // Off, as hours kept from the builds above could otherwise answer in place of the failing
        // source.
        dialog.UseCach->setChecked(false);
    });
    EXPECT_EQ(messages.Errors, QStringList{QStringLiteral("connection lost")});
    // Even after a failure the window has to come back to rest: the panel is hidden and there is
    // nothing left to stop.
    EXPECT_FALSE(window->VPanel->isVisible());
    EXPECT_FALSE(window->ActionStopGen->isEnabled());
}

// A build against a database server that stops answering ends with the
// statement bound's error while the window's timers keep time.
TEST_F(RunStayReport, AFrozenServerEndsTheBuildWithinTheStatementBound) {
    FirebirdSandbox &sandbox = ThroughTheServer(2000);
    // Frozen only after the fixture database has been written and the session connected, so that
    // it is the build which meets the silence.
    sandbox.FreezeServer(true);
    // Thaws the server however the test ends, a failed assertion included. The sandbox is a single
    // instance, so a server left frozen would stall later tests too.
    const auto thaw = qScopeGuard([&sandbox] { sandbox.FreezeServer(false); });
    TTimerGapWatch gaps;
    QElapsedTimer took;
    took.start();
    Open({TruckIndex}, [](TRunStayRepPForm &dialog) { dialog.UseCach->setChecked(false); });
    EXPECT_LT(took.elapsed(), 8000);
    // A gap of a second would mean that the event loop stood still during the wait of two seconds,
    // and the window with it.
    EXPECT_LT(gaps.LongestGapMs(), 1000);
    ASSERT_EQ(messages.Errors.size(), 1);
    // Accepted in English or Russian, so the check does not depend on the language in force.
    EXPECT_TRUE(messages.Errors[0].contains(QStringLiteral("within 2 s"))
                || messages.Errors[0].contains(QStringLiteral("за 2 с")))
        << messages.Errors[0].toStdString();
    EXPECT_FALSE(window->ActionStopGen->isEnabled());
}

// The report window stays on top: the error of a build against a frozen
// server opens above it, not behind it where no one could press OK, and
// once it is closed the window no longer says "wait" but that the report
// could not be built.
TEST_F(RunStayReport, AFrozenServersErrorOpensAboveTheReportWindowWhichStopsWaiting) {
    FirebirdSandbox &sandbox = ThroughTheServer(1000);
    // Real message boxes instead of the recorder, because the box's parent is what matters here.
    // This is also why `messages.Errors` has to stay empty at the end.
    window->Messenger = windowBoxes;
    window->show();
    QWidget mainWindow; // active, as the main window is while a report builds
    mainWindow.show();
    mainWindow.activateWindow();
    ASSERT_EVENTUALLY(QApplication::activeWindow() == &mainWindow);

    // A guarded pointer, which turns null if the widget is destroyed before the comparison with
    // the window.
    QPointer<QWidget> boxParent;
    QString boxText, previewWhileShown;
    QTimer dispatcher;
    // Repeats, since the moment the box opens is not known in advance. Ticks go on inside the
    // box's modal loop, and the report's own dialog is passed over because it is no QMessageBox.
    QObject::connect(&dispatcher, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Everything is noted before `accept()`, which closes the box and lets the window go on to
        // its final text.
        boxParent = box->parentWidget();
        boxText = box->text();
        previewWhileShown = window->frPreview1->Text();
        box->accept();
    });
    dispatcher.start(50);
    sandbox.FreezeServer(true);
    const auto thaw = qScopeGuard([&sandbox] { sandbox.FreezeServer(false); });
    Open({TruckIndex}, [](TRunStayRepPForm &dialog) { dialog.UseCach->setChecked(false); });
    dispatcher.stop();

    EXPECT_TRUE(boxText.contains(QStringLiteral("within 1 s")) || boxText.contains(QStringLiteral("за 1 с")))
        << boxText.toStdString();
    EXPECT_EQ(boxParent, window.get()) << "the box is over the report window";
    EXPECT_FALSE(previewWhileShown.isEmpty()) << "the window waits while the box is open";
    // The preview repeats the words of the box, so the reason can still be read once the box is
    // closed.
    EXPECT_EQ(window->frPreview1->Text(), QStringLiteral("The report could not be built:\n") + boxText)
        << "no wait, but why there is no report";
    EXPECT_FALSE(window->VPanel->isVisible());
    EXPECT_FALSE(window->ActionStopGen->isEnabled());
    EXPECT_TRUE(messages.Errors.isEmpty());
}

// The same form is printed in two ways: with no printer, where one message must be the whole
// result, and to a PDF limited to the first page.
TEST_F(RunStayReport, PrintsAPageRangeToAFileAndWithoutAPrinterOnlyTheMessage) {
    Open({TruckIndex, CarIndex, StationaryIndex});
    TRunStayReportFrm &form = Form();
    // Overrides the question whether there is a printer, so that the outcome does not depend on
    // the machine running the test.
    form.PrintDesk.HasPrinter = [] { return false; };
    window->ActionPrint->trigger();
    EXPECT_EQ(messages.Errors, QStringList{TReportSequences::NoPrinterText()});

    const QString pdf = PrintToPdf(form.PrintDesk, QStringLiteral("printed.pdf"), QStringLiteral("1-1"));
    // Untrimmed: the page count is the form feeds.
    QProcess reader;
    // The last argument, a dash, makes pdftotext write to standard output instead of a file.
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    reader.waitForFinished(-1);
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Trips and parking report"))) << text.toStdString();
    EXPECT_TRUE(text.contains(Local(Start()))) << "times in local time";
    EXPECT_TRUE(text.contains(FixtureTrack::Truck().Name));
    // pdftotext ends each page with a form feed, the last one included, so a single one means a
    // single page.
    EXPECT_EQ(text.count(u'\f'), 1) << "one page of " << form.Report.PreparedPageCount();
}

} // namespace

namespace {

// A row here is a plain list of three texts, and the tags are kept apart in the order of the
// places.
struct TDetailPrinted {
    std::vector<QStringList> Rows; // time, place, description
    QMap<QString, QString> Footer;
    QStringList Tags;
};

// The detail template's rows and footer in print order.
TDetailPrinted DetailPrinted(const TReport &report) {
    // Memo11 opens a row here, whereas in Printed() it closes one. The place and the description
    // are appended to the last row, so the time has to be printed before them: `back()` needs a
    // row to exist.
    TDetailPrinted printed;
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views) {
            const QString text = FrViewMemoText(view.Memo).trimmed();
            if (view.Name == QLatin1String("Memo11"))
                printed.Rows.push_back({text});
            else if (view.Name == QLatin1String("Memo14"))
                printed.Rows.back().push_back(text), printed.Tags.push_back(view.Tag);
            else if (view.Name == QLatin1String("Memo28"))
                printed.Rows.back().push_back(text);
            else if (QStringList{"Memo34", "Memo43", "Memo36", "Memo37", "Memo1"}.contains(view.Name))
                printed.Footer[view.Name] = text;
        }
    return printed;
}

TEST_F(RunStayReport, TheTrucksDetailListsItsParkingsAndAPointEvery2Km) {
    // The trips report is built first and kept, as its runs and footer are what the detail of the
    // same day is measured against.
    Open({TruckIndex});
    const std::vector<TPrintedObject> standard = Printed(Form().Report);
    ASSERT_EQ(standard.size(), 1u);
    double runs = 0;
    for (std::size_t r : {1u, 3u, 5u})
        runs += Number(standard[0].Rows[r].Run);

    Configure({TruckIndex}, [](TRunStayRepPForm &dialog) {
        dialog.RepTypeComboBox->setCurrentIndex(1);
        dialog.ShowStayOnTime->setChecked(true);
    });
    // The detail comes from a template of the program's own, so choosing it must not leave a file
    // name behind.
    EXPECT_EQ(Form().TemplateName, QString());
    const TDetailPrinted detail = DetailPrinted(Form().Report);
    EXPECT_EQ(detail.Footer.value(QStringLiteral("Memo1")), QStringLiteral("Отчет \"Поездки и стоянки\" (детальный)"));
    // Each row has to be a parking or a movement by its Russian wording; any other description
    // fails the test rather than going uncounted.
    int parkings = 0, movements = 0;
    for (const QStringList &row : detail.Rows) {
        // A missing view would leave a row short, and the indexes below would then run past its
        // end.
        ASSERT_EQ(row.size(), 3) << row.join(u'|').toStdString();
        EXPECT_TRUE(row[1].startsWith(QStringLiteral("place "))) << row[1].toStdString();
        if (row[2].startsWith(QStringLiteral("Стоянка ")))
            ++parkings;
        else if (row[2] == QStringLiteral("Движение"))
            ++movements;
        else
            ADD_FAILURE() << row[2].toStdString();
    }
    EXPECT_EQ(parkings, 4) << "depot, station, customer, depot";
    EXPECT_TRUE(detail.Rows.front()[2].startsWith(QStringLiteral("Стоянка ")));
    // Fourteen characters reach as far as the minutes, so seconds in the detail's time would make
    // no difference.
    EXPECT_EQ(detail.Rows.front()[0].left(14), Local(Start()).left(14));
    // Points may lie up to 2.1 km apart, and three more may be missing, one for the remainder of
    // each trip. A total run of 100 km would allow from 44 to 50 movements.
    EXPECT_GE(movements, int(runs / 2.1) - 3);
    EXPECT_LE(movements, int(runs / 2.0));
    // Unlike in the trips report, where trips have no tag, the points on the way carry a position
    // as well.
    EXPECT_FALSE(detail.Tags.contains(QString()));
    // the footer describes the object as the trips report does
    EXPECT_EQ(detail.Footer.value(QStringLiteral("Memo43")), standard[0].Footer.value(QStringLiteral("Memo43")));
    EXPECT_NEAR(Number(detail.Footer.value(QStringLiteral("Memo37"))), runs, 0.2);
    // The detail prints this figure with one decimal, so the trips report's value is brought to
    // the same form before the texts are compared.
    EXPECT_EQ(detail.Footer.value(QStringLiteral("Memo36")),
              FormatFloat(QStringLiteral("0.0"), Number(standard[0].Footer.value(QStringLiteral("Memo36"))),
                          SystemDecimalSeparator()));
    EXPECT_TRUE(detail.Footer.value(QStringLiteral("Memo34")).contains(QStringLiteral("(из них со вкл. двигателем:")))
        << detail.Footer.value(QStringLiteral("Memo34")).toStdString();
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
}

// Out and Back are times put together from two views each, an hour and a minute.
struct TWaybillTrip {
    QString Line, Date, From, To, Out, Back, Run;
};

// The waybill's first page texts and its trips in print order.
struct TWaybillPrinted {
    QStringList FirstPage;
    std::vector<TWaybillTrip> Trips;
    QString Vehicle;
};
TWaybillPrinted WaybillPrinted(const TReport &report) {
    // Memo21, the line number, opens a trip and the later memos fill the last one opened. The hour
    // and the minute are printed by separate views: the first to arrive is taken as it is and the
    // second follows a colon, so "8" and "05" give "8:05". The hour must therefore be printed
    // first.
    TWaybillPrinted printed;
    const TPreparedPages &pages = report.Prepared().Pages;
    for (qsizetype p = 0; p < pages.size(); ++p)
        for (const TReportView &view : pages[p].Views) {
            const QString text = FrViewMemoText(view.Memo).trimmed();
            const QString &name = view.Name;
            if (p == 0)
                printed.FirstPage << text;
            if (name == QLatin1String("Memo31"))
                printed.Vehicle = text;
            else if (name == QLatin1String("Memo21"))
                printed.Trips.emplace_back().Line = text;
            else if (printed.Trips.empty())
                continue;
            else if (name == QLatin1String("Memo13"))
                printed.Trips.back().Date = text;
            else if (name == QLatin1String("Memo14"))
                printed.Trips.back().From = text;
            else if (name == QLatin1String("Memo8"))
                printed.Trips.back().To = text;
            else if (name == QLatin1String("Memo11") || name == QLatin1String("Memo24"))
                printed.Trips.back().Out += (printed.Trips.back().Out.isEmpty() ? "" : ":") + text;
            else if (name == QLatin1String("Memo25") || name == QLatin1String("Memo26"))
                printed.Trips.back().Back += (printed.Trips.back().Back.isEmpty() ? "" : ":") + text;
            else if (name == QLatin1String("Memo23"))
                printed.Trips.back().Run = text;
        }
    return printed;
}

// "H:nn" of a trips report time "dd.mm.yy hh:nn".
QString HourMinutes(const QString &printed) {
    const QString time = printed.mid(9);
    // Turns "05.03.24 08:05" into "8:05": the conversion to a number drops the leading zero, which
    // the waybill does not print.
    return QString::number(time.left(2).toInt()) + time.mid(2);
}

TEST_F(RunStayReport, TheTrucksWaybillIsItsHeaderAndThreeTripsFromPlaceToPlace) {
    // The form as it is filled in by default, in Russian.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    // Switched after the guard above is in place, so that English returns even if the assertion
    // fails.
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    // Built first as the measure for the comparison near the end. Its rows are used by position,
    // so the language of their texts does not matter.
    Open({TruckIndex});
    const std::vector<TPrintedObject> standard = Printed(Form().Report);
    ASSERT_EQ(standard.size(), 1u);

    // The map's object supplies the description and number for the vehicle line, so both are set
    // before the waybill is built.
    map.Objects[Id(TruckIndex)].Description = QStringLiteral("Грузовик");
    map.Objects[Id(TruckIndex)].RegNum = QStringLiteral("А123ВС");
    // Looked up on each use, because the form can be asked for only once OpenWaybill has run.
    const auto waybill = [this] { return qobject_cast<TRunStayPutReportFrm *>(window->EntryForm(1)); };
    OpenWaybill(*window, Id(TruckIndex), 10);
    TWaybillPrinted printed = WaybillPrinted(waybill()->Report);
    EXPECT_TRUE(printed.FirstPage.contains(QStringLiteral("ПУТЕВОЙ ЛИСТ ГРУЗОВОГО АВТОМОБИЛЯ")));
    // An opening bracket on the page would be a field name that no value has replaced.
    EXPECT_FALSE(printed.FirstPage.join(u' ').contains(u'['));
    EXPECT_EQ(printed.Vehicle, QStringLiteral("Автомобиль: Грузовик, гос. номер А123ВС"));
    ASSERT_EQ(printed.Trips.size(), 3u);
    QStringList places;
    for (std::size_t t = 0; t < 3; ++t) {
        const TWaybillTrip &trip = printed.Trips[t];
        SCOPED_TRACE(t);
        EXPECT_EQ(trip.Line, QString::number(t + 1));
        EXPECT_EQ(trip.Date, Local(Start()).left(8));
        EXPECT_TRUE(trip.From.startsWith(QStringLiteral("place "))) << trip.From.toStdString();
        EXPECT_TRUE(trip.To.startsWith(QStringLiteral("place "))) << trip.To.toStdString();
        // Trip t puts its start at 2t and its end at 2t + 1, so entries 1 and 2 are the end of the
        // first trip and the start of the second.
        places << trip.From << trip.To;
    }
    // depot -> station -> customer -> depot, to within the few metres between stopping and standing
    const auto same = [](const QString &a, const QString &b) {
        // A place reads as a word and two coordinates. They may differ by less than 0.003 degrees,
        // about 330 m of latitude, which still keeps the stops apart.
        const QStringList x = a.split(u' '), y = b.split(u' ');
        return std::abs(x[1].toDouble() - y[1].toDouble()) < 0.003 && std::abs(x[2].toDouble() - y[2].toDouble()) < 0.003;
    };
    EXPECT_TRUE(same(places[1], places[2]) && same(places[3], places[4]));
    EXPECT_TRUE(same(places[0], places[5])) << "back at the depot";
    EXPECT_FALSE(same(places[0], places[1]));
    // Saves a picture of the window only if the variable names a file; the checks do not depend on
    // it.
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));

    // Printed: the header page, then the trips.
    const QString pdf = PrintToPdf(waybill()->PrintDesk, QStringLiteral("waybill.pdf"));
    // The form feed after the last page would leave an empty part at the end, which is skipped so
    // that the parts are the pages.
    const QStringList pages = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                  .split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("ПУТЕВОЙ ЛИСТ"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("А123ВС")) && pages[1].contains(QStringLiteral("place "))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Страница 2"))) << pages[1].toStdString();

    // With the truck's own least stay, the trips are the trips report's.
    OpenWaybill(*window, Id(TruckIndex), 3);
    printed = WaybillPrinted(waybill()->Report);
    ASSERT_EQ(printed.Trips.size(), 3u);
    for (std::size_t t = 0; t < 3; ++t) {
        const TPrintedRow &trip = standard[0].Rows[2 * t + 1];
        SCOPED_TRACE(t);
        EXPECT_EQ(printed.Trips[t].Out, HourMinutes(trip.Begin));
        EXPECT_EQ(printed.Trips[t].Back, HourMinutes(trip.End));
        // Both reports take the trip from the same points with the same least stay, so only
        // rounding may separate the runs.
        EXPECT_NEAR(Number(printed.Trips[t].Run), Number(trip.Run), 0.01);
    }

    // An object that never moves has no trips; one that is not on the map none and "-".
    OpenWaybill(*window, Id(StationaryIndex), 10);
    EXPECT_TRUE(WaybillPrinted(waybill()->Report).Trips.empty());
    // Only the map forgets the truck; its track is still in the database. The waybill must come
    // out empty all the same, without an error.
    map.Objects.erase(Id(TruckIndex));
    OpenWaybill(*window, Id(TruckIndex), 10);
    printed = WaybillPrinted(waybill()->Report);
    EXPECT_TRUE(printed.Trips.empty());
    for (const char *name : {"DESCRIPTION", "REGNUM", "NAME"}) {
        TReportValue value;
        // With no trips printed, the fields are asked of the events directly.
        waybill()->PutEvents.GetValue(QLatin1String(name), value);
        EXPECT_EQ(value.AsText(), QStringLiteral("-")) << name;
    }
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
}

// The waybill's fixed texts follow the program's language, on the page, in
// print and in the sheet's vehicle line alike.
TEST_F(RunStayReport, TheWaybillReadsInTheProgramsLanguage) {
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    // Latin letters on purpose: the English case rejects any Cyrillic letter on the first page,
    // and a Russian description would count as one.
    map.Objects[Id(TruckIndex)].Description = QStringLiteral("Truck");
    map.Objects[Id(TruckIndex)].RegNum = QStringLiteral("A123BC");
    const struct {
        QString language;
        QString title;
        QString vehicle;
        QString secondPageFoot;
        // What must not appear on the first page in that language: some English words for Russian,
        // any character from U+0400 to U+04FF for English.
        QRegularExpression foreign;
    } cases[] = {
        {QStringLiteral("ru"), QStringLiteral("ПУТЕВОЙ ЛИСТ ГРУЗОВОГО АВТОМОБИЛЯ"),
         QStringLiteral("Автомобиль: Truck, гос. номер A123BC"), QStringLiteral("Страница 2"),
         QRegularExpression(QStringLiteral("TRUCK WAYBILL|Vehicle|Driver"))},
        {QStringLiteral("en"), QStringLiteral("TRUCK WAYBILL"), QStringLiteral("Vehicle: Truck, reg. number A123BC"),
         QStringLiteral("Page 2"), QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        // Set before the waybill is opened, so that the build and the print both run in the
        // language of the case.
        ASSERT_TRUE(Translation::SetLanguage(c.language));
        OpenWaybill(*window, Id(TruckIndex), 10);
        auto *waybill = qobject_cast<TRunStayPutReportFrm *>(window->EntryForm(1));
        ASSERT_NE(waybill, nullptr);
        const TWaybillPrinted printed = WaybillPrinted(waybill->Report);
        EXPECT_TRUE(printed.FirstPage.contains(c.title)) << printed.FirstPage.join(u'|').toStdString();
        EXPECT_FALSE(printed.FirstPage.join(u' ').contains(c.foreign)) << printed.FirstPage.join(u'|').toStdString();
        EXPECT_EQ(printed.Vehicle, c.vehicle);
        // Named after the language, so that neither case can read the PDF left by the other.
        const QString pdf = PrintToPdf(waybill->PrintDesk, c.language + QStringLiteral("-waybill.pdf"));
        const QStringList pages =
            ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                .split(u'\f', Qt::SkipEmptyParts);
        // The foot is looked for on the second page, so the PDF must have at least two before it
        // is indexed.
        ASSERT_GE(pages.size(), 2);
        EXPECT_TRUE(pages[1].contains(c.secondPageFoot)) << pages[1].toStdString();
    }
}

} // namespace
