// The fleet summary through the report window, over the stand-in database
// with the fixture fleet's day (embedded engine).

#include "tests/support/Eventually.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/framework/FixtureTrack.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/fleet/SummRep.h"
#include "workstation/reports/framework/CommRepParamEdit.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace FixtureFleet;

// A date-time counts days, with the time as a fraction, so a date and a time are simply added:
// March5 + DayEnd is the last second of that day.
const TDateTime March5 = EncodeDate(2024, 3, 5);
const TDateTime DayEnd = EncodeTime(23, 59, 59);

// Drives the summary through the window: the tests fill the tree, call ShowMenu and then Open,
// which answers the modal dialog and waits for the build. Results are read from the PDF text, the
// form and the recorded statuses.
class SummReport : public TripsReportTest::TReportWindowFixture<> {
protected:
    void SetUp() override {
        MakeWindow({{QStringLiteral("Fleet summary"), 9}});
        // The number has to equal the one in the menu entry above, since the window finds the
        // form's creator by it.
        window->Factory.Register(9, Creator<TSummReportFrm>());
    }

    // The dialog as the dispatcher fills it: the period (local), the objects
    // marked in every group they appear in, and the groups of the given texts.
    struct TChoice {
        // Indexes into the fixture fleet and not object identifiers.
        std::vector<int> objects;
        QStringList groups{QStringLiteral("Fixture")};
        TDateTime from = March5;
        TDateTime to = March5 + DayEnd;
        QString templateFile;
        // When false the dialog is rejected and the other choices are not used, though the look at
        // the dialog still takes place.
        bool accept = true;
    };
    // Opens the report (a new form) and answers its dialog; `seen` looks at
    // the dialog as it was filled.
    void Open(const TChoice &choice, const std::function<void(TCommRepPForm &)> &seen = {}) {
        // The answer has to be queued before the report is opened: OpenReport does not return
        // while the modal dialog is up, and the dialog's own event loop fires this timer.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TCommRepPForm *>(QApplication::activeModalWidget());
            // A failure here leaves only this function and not the test, because the assertion
            // returns from the lambda.
            ASSERT_NE(dialog, nullptr);
            // The look comes before the dialog is changed, so it sees what the program itself has
            // filled in.
            if (seen)
                seen(*dialog);
            if (!choice.accept) {
                dialog->reject();
                return;
            }
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(choice.from);
            dialog->SetTimeTo(choice.to);
            dialog->UseCach->setChecked(false);
            dialog->OpenDialog1.FileName = choice.templateFile;
            MarkOnly(*dialog->ObjectsTree, choice.objects);
            // Groups are marked after the objects, by their text, and so take their final mark
            // here.
            for (QTreeWidgetItem *group : ObjectTreeNodes::GroupNodes(*dialog->ObjectsTree))
                if (choice.groups.contains(group->text(0)))
                    dialog->ObjectsTree->SetMark(*group, TMarkedObjectTree::Marked);
            // Clicking the real button runs the dialog's own checks, and closing it lets
            // OpenReport go on.
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        // The build can still be running when OpenReport returns, so results are read only after
        // the window is idle, within 30 seconds at most.
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 30000);
    }
    // The form exists only once the report has been opened; calling this earlier would dereference
    // null.
    TSummReportFrm &Form() const { return *qobject_cast<TSummReportFrm *>(window->EntryForm(0)); }
    QString Printed(const QString &name, const QString &pages = QString()) {
        return ToolOutput(QStringLiteral("pdftotext"),
                          {QStringLiteral("-layout"), PrintToPdf(Form().PrintDesk, name, pages), QStringLiteral("-")});
    }
    static QString Name(int index) { return FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Name; }
    // The printed line of an object's row.
    static QString RowOf(const QString &text, int index) {
        // Returns the first line with the name, or an empty text when the object is not printed,
        // which the tests use to show that a row is missing.
        for (const QString &line : text.split(u'\n'))
            if (line.contains(Name(index)))
                return line;
        return QString();
    }
    int StatusCount(int code) const {
        return int(std::count_if(statuses.begin(), statuses.end(), [code](const auto &s) { return s.first == code; }));
    }
};

TEST_F(SummReport, TheFixtureDayPrintsEachObjectsRow) {
    ShowMenu(1100, 760);
    Open({{TruckIndex, CarIndex, StationaryIndex, SilentIndex}});
    const QString text = Printed(QStringLiteral("summary.pdf"));
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("The summary report on park of cars")));
    EXPECT_TRUE(text.contains(QStringLiteral("05.03.24 00:00:00")));
    EXPECT_TRUE(text.contains(QStringLiteral("05.03.24 23:59:59")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Division:\\s+Fixture"))));

    // Splitting at blanks turns the figures into whole words, so "150" is not found inside a
    // longer number.
    const QStringList truck = RowOf(text, TruckIndex).split(u' ', Qt::SkipEmptyParts);
    EXPECT_TRUE(truck.contains(QStringLiteral("150"))) << "fueled";
    EXPECT_TRUE(truck.contains(QStringLiteral("60.0"))) << "wasted";
    // The pattern accepts digits, one backslash and digits, such as 5\30, and nothing around them.
    // The four backslashes in the literal stand for a single one in the text.
    EXPECT_EQ(truck.filter(QRegularExpression(QStringLiteral("^\\d+\\\\\\d+$"))).size(), 3) << "times as h\\m";
    // The form keeps the result of the object computed last. The silent object is the last one
    // opened, so the run left there must be zero.
    const double run = Form().Values.ResultSet.RUN; // the last object computed: the silent one
    EXPECT_EQ(run, 0);
    EXPECT_FALSE(RowOf(text, StationaryIndex).isEmpty());
    const QStringList silent = RowOf(text, SilentIndex).split(u' ', Qt::SkipEmptyParts);
    EXPECT_GE(silent.count(QStringLiteral("-")), 4) << "no fuel figures";

    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));
}

TEST_F(SummReport, AnUncheckedGroupIsLeftOutWithItsCheckedObjects) {
    // The stationary object now stands in two groups. The tree has to be complete before the menu
    // is shown and the dialog filled from it.
    auto *other = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Other haulage")));
    ObjectTreeNodes::SetGroupNode(*other, 2, true);
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(other, QStringList(Name(StationaryIndex))),
                                   Id(StationaryIndex), 1);
    ShowMenu(1100, 760);
    // Only the group "Fixture" is chosen by default, so the other group stays unmarked while the
    // object inside it is marked.
    Open({{TruckIndex, StationaryIndex}});
    // Status -5 comes once for each build, which is how these tests tell a new report from a kept
    // one.
    EXPECT_EQ(StatusCount(-5), 1);
    const QString text = Printed(QStringLiteral("groups.pdf"));
    EXPECT_FALSE(text.contains(QStringLiteral("Other haulage"))) << text.toStdString();
    EXPECT_FALSE(RowOf(text, TruckIndex).isEmpty()) << text.toStdString();
    EXPECT_EQ(text.count(Name(StationaryIndex)), 1) << "under its checked group only";
}

TEST_F(SummReport, CancellingTheFirstDialogBuildsNothing) {
    ShowMenu(1100, 760);
    Open({.accept = false});
    // No status, no prepared page and no file together show that the build was never begun.
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(Form().Report.PreparedPageCount(), 0);
    EXPECT_FALSE(QFile::exists(Form().ReportFileName));
}

TEST_F(SummReport, AStopWhileAnObjectLoadsKeepsTheRowsBeforeIt) {
    ShowMenu(1100, 760);
    bool stopped = false;
    OnStatus = [&](int code) {
        // Waits for the progress status that names the car, which follows the truck. The handler
        // reads the newest entry of statuses, so that entry is recorded before the handler is
        // called, and the flag makes the stop happen once.
        if (code >= 0 && !stopped && statuses.size() > 1 && statuses.last().second.contains(Name(CarIndex))) {
            stopped = true;
            Form().StopGeneration();
        }
    };
    Open({{TruckIndex, CarIndex, StationaryIndex}});
    // Without this check the test could go on although the stop was never asked for.
    ASSERT_TRUE(stopped);
    const QString text = Printed(QStringLiteral("stopped.pdf"));
    EXPECT_FALSE(RowOf(text, TruckIndex).isEmpty()) << text.toStdString();
    EXPECT_TRUE(RowOf(text, CarIndex).isEmpty()) << "the stopped object has no row";
    EXPECT_TRUE(RowOf(text, StationaryIndex).isEmpty()) << "nor the objects after it";
}

TEST_F(SummReport, PrintsThePagesChosenAndShowsTheKeptReport) {
    // Objects the map does not know print their zero rows, enough for pages.
    QTreeWidgetItem *group = ObjectTreeNodes::GroupNodes(tree).first();
    for (int i = 0; i < 90; ++i)
        ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList(QStringLiteral("Spare %1").arg(i))),
                                       900000 + quint64(i), 1);
    ShowMenu(1100, 760);
    Open({{TruckIndex}}, [](TCommRepPForm &dialog) { dialog.ObjectsTree->MarkAll(TMarkedObjectTree::Marked); });
    // The range printed below is 2-3, so there have to be at least three pages.
    ASSERT_GE(Form().Report.PreparedPageCount(), 3);
    const QString pdf = PrintToPdf(Form().PrintDesk, QStringLiteral("pages.pdf"), QStringLiteral("2-3"));
    // The word boundary keeps a count such as 20 from passing as 2.
    EXPECT_TRUE(ToolOutput(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));

    // Earlier statuses are dropped, so the counts below belong to ShowCached alone.
    statuses.clear();
    Form().ShowCached(window->frPreview1);
    EXPECT_EQ(StatusCount(-5), 0) << "the kept report is loaded";
    // With the kept file gone the same call has to build the report again, and it must write the
    // file anew.
    ASSERT_TRUE(QFile::remove(Form().ReportFileName));
    Form().ShowCached(window->frPreview1);
    EXPECT_EQ(StatusCount(-5), 1) << "built again";
    EXPECT_TRUE(QFile::exists(Form().ReportFileName));
}

TEST_F(SummReport, ReopeningRestoresGroupsObjectsAndPeriod) {
    ShowMenu(1100, 760);
    // The hours differ from the full day used by default, so a dialog that merely showed its
    // defaults would fail.
    const TChoice first{{CarIndex, SilentIndex}, {QStringLiteral("Fixture")}, March5 + EncodeTime(6, 0, 0),
                        March5 + EncodeTime(18, 30, 0)};
    Open(first);
    std::vector<quint64> marked;
    TDateTime from = 0, to = 0;
    // The second dialog is only read and then cancelled. The values are copied out because it is
    // gone once Open returns.
    Open({.accept = false}, [&](TCommRepPForm &dialog) {
        marked = dialog.ObjectsTree->MarkedIds();
        from = dialog.GetTimeFrom();
        to = dialog.GetTimeTo();
    });
    // The leading 1 is the identifier of the group, which is marked and listed together with the
    // objects.
    EXPECT_EQ(marked, (std::vector<quint64>{1, Id(CarIndex), Id(SilentIndex)}));
    // The times are compared exactly: 06:00 is a quarter of a day and must come back as the same
    // number, not just as the same printed text.
    EXPECT_EQ(from, first.from);
    EXPECT_EQ(to, first.to);
}

} // namespace
