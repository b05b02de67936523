/*
 * Takes the fuel report through its window as a user would: it fills in the parameter dialog,
 * waits for the build and reads the prepared pages back as objects, rows and totals. Open has to
 * come before Built, Printed and Pictures, which all look at the form it leaves in the window's
 * first entry. AtThePump works without a report and gives a test the position for a filling
 * station zone, which must be set before Open.
 */
#pragma once

// The fuel report through the report window, over the stand-in database
// with the fixture fleet's day (embedded engine), 5 March 2024 06:00-12:00 UTC.

#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/MemoLayout.h"
#include "platform/report/ReportPreview.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/framework/PlaceTag.h"
#include "workstation/reports/fuel/FullChDshRep.h"
#include "workstation/reports/fuel/FullRepParamEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace FuelReportTest {

using namespace FixtureFleet;

// An object as printed: its caption, its rows and its totals by view.
struct TPrintedRow {
    // All fields hold text exactly as printed. Tag is the place view's hidden data, the string a
    // click in the preview passes on.
    QString Line, Type, Begin, End, From, To, Value, Place, Tag;
};
struct TPrintedObject {
    QString Caption;
    std::vector<TPrintedRow> Rows;
    // Keyed by view name; if a view prints more than once for an object, the last text stays.
    QMap<QString, QString> Totals; // value views of the totals blocks
};

// Adds the fuel report's dialog handling and page reading to the shared report window fixture.
class TFuelReportFixture : public TripsReportTest::TReportWindowFixture<TripsReportTest::TPlacesMap> {
protected:
    explicit TFuelReportFixture(bool recordSheets = false) : TReportWindowFixture(recordSheets) {}
    void SetUp() override {
        MakeWindow({{QStringLiteral("Fuel"), 4}});
        // The number 4 is the one given to the menu entry above; the two have to agree for the
        // entry to find its form.
        window->Factory.Register(4, Creator<TChDschFReportFrm>());
        ShowMenu(1100, 760);
    }

    // Opens the report with the given objects marked and the chart as asked.
    void Open(const std::vector<int> &objects, bool chart, bool onlyLosses = false) {
        // OpenReport shows a modal dialog, so the code that fills it in must be queued beforehand
        // and runs from the event loop. Capturing by reference works because Open does not return
        // before the dialog is done.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFullChDRepPForm *>(QApplication::activeModalWidget());
            // A failed assertion leaves only this lambda, not the test.
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            // The dialog takes local time while the fixture's day is given in UTC.
            dialog->SetTimeFrom(UTCToLocal(Start()));
            dialog->SetTimeTo(UTCToLocal(End()));
            dialog->UseCach->setChecked(false);
            dialog->ShowFuelChart->setChecked(chart);
            dialog->CalcFuelCheckBox->setChecked(true);
            dialog->ShowOnlyFuelLoss->setChecked(onlyLosses);
            MarkOnly(*dialog->ObjectsTree, objects);
            // Pressed last, once all the settings are in place.
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        // The build goes on after OpenReport returns, so the pages are complete only when the
        // window is no longer busy. A timeout ends Open alone and the test carries on with its own
        // checks.
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 30000);
    }
    // Valid only after Open has built the report, as the cast result is dereferenced unchecked.
    TChDschFReportFrm &Built() const { return *qobject_cast<TChDschFReportFrm *>(window->EntryForm(0)); }

    std::vector<TPrintedObject> Printed() const {
        // The views whose texts go into Totals; a totals view not named here is ignored.
        static const QStringList totals{"Memo42", "Memo31", "Memo36", "Memo41", "Memo34", "Memo45", "Memo23",
                                        "Memo25", "Memo53", "Memo54", "Memo55", "Memo30", "Memo37", "Memo43"};
        std::vector<TPrintedObject> objects;
        for (const TPreparedPage &page : Built().Report.Prepared().Pages)
            for (const TReportView &view : page.Views) {
                const QString text = view.Memo.join(u' ').remove(ParagraphEnd).trimmed();
                // Each caption starts an object, and the views that follow belong to it until the
                // next caption.
                if (view.Name == QLatin1String("Memo64"))
                    objects.push_back({text, {}, {}});
                if (objects.empty())
                    continue;
                TPrintedObject &object = objects.back();
                // The event type opens a row, so the template must place this view before the
                // others of its row. A line number coming earlier would land in the previous row.
                if (view.Name == QLatin1String("Memo51"))
                    object.Rows.push_back({{}, text, {}, {}, {}, {}, {}, {}, {}});
                else if (totals.contains(view.Name))
                    object.Totals[view.Name] = text;
                // Objects without events have captions and totals but no row to fill.
                if (object.Rows.empty())
                    continue;
                TPrintedRow &row = object.Rows.back();
                if (view.Name == QLatin1String("Memo52"))
                    row.Line = text;
                else if (view.Name == QLatin1String("Memo11"))
                    row.Begin = text;
                else if (view.Name == QLatin1String("Memo13"))
                    row.End = text;
                else if (view.Name == QLatin1String("Memo47"))
                    row.From = text;
                else if (view.Name == QLatin1String("Memo8"))
                    row.To = text;
                else if (view.Name == QLatin1String("Memo18"))
                    row.Value = text;
                else if (view.Name == QLatin1String("Memo14")) {
                    row.Place = text;
                    // Kept beside the visible text so that a test can replay a click on this
                    // place.
                    row.Tag = view.Tag;
                }
            }
        return objects;
    }
    // Looks an object up by its catalogue name in the caption and gives null if it was not
    // printed. The pointer leads into the given vector, so that vector must outlive it.
    const TPrintedObject *Find(const std::vector<TPrintedObject> &printed, int index) const {
        for (const TPrintedObject &object : printed)
            if (object.Caption == "Object " + FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Name)
                return &object;
        return nullptr;
    }
    // Counts views that hold an image; an empty chart view adds nothing.
    int Pictures() const {
        int count = 0;
        for (const TPreparedPage &page : Built().Report.Prepared().Pages)
            for (const TReportView &view : page.Views)
                count += view.Name == QLatin1String("Picture1") && !view.Picture.isNull() ? 1 : 0;
        return count;
    }
    // The truck where the pump started: the filling station.
    TTrackPoint AtThePump() {
        // Reads the truck's points from the database with the report hour loader, so the position
        // is a real track point and not a constant.
        TDbReportHourSource source(trackQuery, read);
        TReportHourLoader loader(source, THourStatusTexts::Loading);
        const TTrackPointSet points =
            loader.Load({Id(TruckIndex), QString(), Start(), End(), true, folder.filePath("own")}).Points;
        // The first point at or after the start of the refuelling, which relies on the points
        // being in time order.
        for (const TTrackPoint &point : points)
            if (point.REG_TIME >= RefuelStart())
                return point;
        // With no such point the result is empty; the calling test recognises it by a zero
        // REG_TIME.
        return {};
    }
    // Formats a time like the report's own columns, so it can be compared with Begin or End as
    // text.
    static QString Local(TDateTime utc) {
        return FormatDateTime(ShortDateFormat() + QStringLiteral(" ") + LongTimeFormat(), UTCToLocal(utc));
    }
    // Accepts a comma or a point as decimal separator. Text that is not a number, or is empty,
    // gives 0.
    static double Number(const QString &text) { return QString(text).replace(u',', u'.').toDouble(); }
};

} // namespace FuelReportTest
