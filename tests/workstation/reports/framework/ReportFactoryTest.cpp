/*
 * Checks the base report form by itself and the factory that makes a form for a report kind. The
 * bench tests use a window whose creators record what they were given, so a call to
 * CreateReportForm can be compared with an expected argument list and the form's status callback
 * watched at the progress bar. The last test needs no window, as it is about refusals: a kind
 * without a creator gives no form, and a creator of the wrong shape is rejected when it is
 * registered.
 */
#include "tests/support/ScopedDataHome.h"
#include "ReportBench.h"

#include "platform/report/ReportPreview.h"
#include "workstation/map/MapWindow2.h"

#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

TEST(ComForm, BaseOperationsDoNothingAndAddressFormatComesFromTheWindow) {
    TComForm bare(nullptr, {}, nullptr, nullptr, QStringLiteral("r1.tmp"), {});
    EXPECT_TRUE(bare.TempFileName.isEmpty());
    EXPECT_FALSE(bare.ExportToExcel);
    EXPECT_EQ(bare.EarliestDate, 0);
    // Handed to ReportBeforePrint below and compared afterwards, as the base form must leave the
    // memo's text alone.
    QStringList memo{QStringLiteral("a")};
    TReportView view;
    bare.ReportBeforePrint(memo, view);
    bare.Build();
    bare.InitReport(7);
    bare.ShowBuilt(nullptr, {});
    bare.ShowCached(nullptr);
    bare.EditParams();
    bare.Print();
    bare.Export();
    bare.StopGeneration();
    bare.Trace(QStringLiteral("point"));
    EXPECT_EQ(bare.GetReport(), nullptr);
    EXPECT_EQ(memo, QStringList{QStringLiteral("a")});
    EXPECT_EQ(bare.GetAddrFormat(), QStringLiteral("1")) << "no owner";

    TReportBench bench;
    TComForm owned(bench.Window.get(), {}, nullptr, nullptr, QString(), {});
    EXPECT_EQ(owned.GetAddrFormat(), QStringLiteral("%ZONE%"));
    // Changed after the form was made: the form has to ask its window at each call and not keep
    // the format it saw at construction.
    bench.Window->AddrFormatText = QStringLiteral("%ADDR%");
    EXPECT_EQ(owned.GetAddrFormat(), QStringLiteral("%ADDR%")) << "the options changed it";
}

TEST(ReportFactory, EachKindGetsItsArgumentsInItsOrderAndItsStatusVariant) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    QMenu mapMenu;
    TScopedDataHome dataHome;
    TIMapShowForm map(nullptr, &mapMenu);
    // The map's height setting comes out as the last of the trips' arguments, so the map is set up
    // and given to the window before a form is created.
    map.UseHeight = true;
    window.MapWindowForm = &map;
    // The user argument is expected to be the last component of the reports folder's path, not the
    // whole path.
    const QString user = QFileInfo(bench.Folder.path()).fileName();
    const QStringList head{"database", "preview", "r4.tmp", "progress", "status"};
    const QStringList progressFirst{"progress", "database", "preview", "r4.tmp", "status", "tree"};
    const QStringList trips = head + QStringList{"false", "tree", "track query", "read transaction", "map", user,
                                                 "shifts", "shifts", "true"};
    // A numbered kind puts the status number itself on the bar, so status 3 gives 3; the others
    // move the bar one step, from 0 to 1.
    struct Case {
        int kind;
        QStringList arguments;
        bool numbered;
    } cases[] = {
        {0, trips, true},
        {1, trips, false},
        {2, trips, false},
        {3, trips, false},
        {4, trips, true},
        {5, progressFirst, false},
        {6, trips, true},
        {7, trips, false},
        {8, trips, true},
        {9, trips, true},
        {10, trips, false},
        {11, trips, true},
        {12, trips, true},
        {13, trips, true},
        {14, trips, true},
        {15, trips, true},
        {16, trips, true},
        {17, trips, true},
        {18, trips, true},
    };
    for (const Case &c : cases) {
        // The index is 4 for each kind, which is why r4.tmp stands in both argument lists whatever
        // the kind is.
        auto *form = dynamic_cast<TRecordingReport *>(window.CreateReportForm(c.kind, 4, bench.FileOf(4)));
        ASSERT_NE(form, nullptr) << c.kind;
        EXPECT_EQ(form->parent(), &window) << c.kind;
        EXPECT_EQ(bench.Arguments[c.kind], c.arguments) << "kind " << c.kind;
        // Back to zero for each kind, or a step would start from the value the previous kind left.
        window.ProgressBar->setValue(0);
        form->Status(3, QStringLiteral("step"));
        EXPECT_EQ(window.ProgressBar->value(), c.numbered ? 3 : 1) << "kind " << c.kind;
        delete form;
    }
}

TEST(ReportFactory, RefusesMissingKindsAndCreatorsOfTheWrongShape) {
    TReportFactory factory;
    TReportFactoryValues values;
    // Both sides of each bound: 0 and 18 are real kinds with no creator yet, -1 and 19 lie outside
    // the table. Create answers null for the four of them and does not throw.
    for (int kind : {-1, 0, 18, 19})
        EXPECT_EQ(factory.Create(kind, values), nullptr) << kind;
    EXPECT_FALSE(factory.Has(19));
    EXPECT_NE(TReportFactory::MissingReason(19), TReportFactory::MissingReason(3));
    // The creators return null because they are never called; only their type matters to Register.
    const ReportCreator::Trips trips = ReportCreator::Trips([](auto &&...) -> TComForm * { return nullptr; });
    const ReportCreator::ProgressFirst progressFirst = [](QWidget *, TProgressEvent, DbConnection *, TReportPreview *,
                                                          const QString &, TStatusCallback,
                                                          QTreeWidget *) -> TComForm * { return nullptr; };
    EXPECT_THROW(factory.Register(5, trips), std::logic_error) << "the object card takes the progress first";
    // out_of_range is itself a logic_error, so the narrower type is what tells an unknown kind
    // from a wrong shape.
    EXPECT_THROW(factory.Register(19, trips), std::out_of_range);
    EXPECT_THROW(factory.Register(3, progressFirst), std::logic_error)
        << "the sensor-use report takes the trips' arguments";
    factory.Register(3, trips);
    EXPECT_TRUE(factory.Has(3));
    EXPECT_STREQ(TReportFactory::Kind(13).ClassName, "TSummReportFrmDorv");
    EXPECT_EQ(TReportFactory::Kind(13).Mode, 1);
}

} // namespace
