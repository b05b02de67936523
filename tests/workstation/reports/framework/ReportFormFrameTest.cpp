// A small report form on the frame through the real report window and
// engine, over the fixture fleet's objects.

#include "tests/support/Keyboard.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "platform/report/ReportExportFilter.h"
#include "platform/report/ReportPreview.h"
#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/framework/ReportRowsDataset.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// The parameter dialog, answered without being shown.
class TTestParams : public QDialog {
public:
    // Static because the form makes the dialog inside EditParams, where a test cannot reach it.
    // The values outlast a test, so SetUp puts Accept and Shown back.
    static inline bool Accept = true;
    static inline int Shown = 0;
    static inline TDateTime ProposedFrom = 0, ProposedTo = 0;
    TDateTime From = 0, To = 0;
    // Returns at once without an event loop, so a test never waits for an answer.
    int exec() override {
        ++Shown;
        return Accept ? Accepted : Rejected;
    }
    TDateTime GetTimeFrom() const { return From; }
    TDateTime GetTimeTo() const { return To; }
};

// Counts the views an export walks.
class TRecordingExport : public TReportExportFilter {
public:
    int Views = 0;
    // Starts again at zero, so a second export with the same filter counts its own views only.
    void OnBeginDoc() override { Views = 0; }
    void OnData(double, double, const TReportView &) override { ++Views; }
};

TReportView Memo(const QString &name, const QString &text) {
    TReportView view;
    view.Name = name;
    view.Width = 300;
    view.Height = 20;
    view.Memo = QStringList(text);
    return view;
}

// Groups and objects of the walk, a row per object from the rows dataset.
class TFrameForm : public TReportFormFrame {
public:
    // Read while the form is constructed, so a test has to set it before it opens the report.
    static inline TPreparedName Naming = TPreparedName::Given;
    // Points at the running test's list, or is null when nobody listens.
    static inline QList<int> *Progress = nullptr;

    // The progress callback is wrapped before the base form gets it, so the numbers the frame
    // reports pass through the recorder on their way to the window.
    TFrameForm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &file,
               const TProgressEvent &progress, const TStatusCallback &status, bool, QTreeWidget *tree, DbQuery *track,
               DbTransaction *read, TIMapShowForm *map, const QString &userFolder, const TShiftMinutes &starts,
               const TShiftMinutes &ends, bool useHeight)
        : TReportFormFrame(owner, database, preview, file, Recorded(progress), status, tree, track, read, map,
                           userFolder, starts, ends, useHeight, Naming) {
        TReportPage page = TReportPage::A4(false);
        // A band finds its rows by the dataset's name, so the names used here must be those of the
        // datasets added to the report below.
        const auto band = [](TReportBand::TType type, const QString &dataset, const TReportView &view) {
            TReportBand b;
            b.Type = type;
            b.Name = view.Name + QStringLiteral("Band");
            b.Dataset = dataset;
            b.Height = 20;
            b.Views = {view};
            return b;
        };
        // Three nested levels: a line per group, under it a line per object, under that the
        // object's rows. The first two texts come from OnGetValue, the third from a field of the
        // rows dataset.
        page.Bands = {band(TReportBand::TType::MasterData, Walk.GroupsDataSet.Name(), Memo("G", "[GROUP]")),
                      band(TReportBand::TType::DetailData, Walk.ObjectsDataset.Name(), Memo("O", "[OBJECT]")),
                      band(TReportBand::TType::SubdetailData, rows_.Name(), Memo("R", "[Rows.\"TEXT\"]"))};
        Report.Template.Pages = {page};
        Report.AddDataset(&Walk.GroupsDataSet);
        Report.AddDataset(&Walk.ObjectsDataset);
        Report.AddDataset(&rows_);
        // Answers only the two names the walk keeps up to date and leaves the value untouched for
        // others.
        Report.OnGetValue = [this](const QString &name, TReportValue &value) {
            if (name == QLatin1String("GROUP"))
                value = TReportValue::Text(group_);
            else if (name == QLatin1String("OBJECT"))
                value = TReportValue::Text(QString::number(object_));
        };
        Walk.OnGroup = [this](int, const QString &text) { group_ = text; };
        // Drops the rows of the object before, so that an object whose rows are not computed does
        // not print somebody else's.
        Walk.OnObjectRecord = [this] { texts_.clear(); };
        Walk.OnObject = [this](quint64 id, int) {
            object_ = id;
            // The test's hook runs before the row is stored. A stop requested in the hook
            // therefore does not take this object's own row away.
            if (OnObject)
                OnObject(id);
            texts_ = {QStringLiteral("row of %1").arg(id)};
        };
    }

    // Makes Build fail before it prepares anything.
    bool Throw = false;
    std::function<void(quint64)> OnObject;
    TRecordingExport Exported;

    void EditParams() override {
        TTestParams dialog;
        // The first callback fills the dialog, the second takes the choice over from it. The
        // period is kept in UTC and shown in local time, and the proposed values are also stored
        // in the statics, because the dialog is gone when a test looks.
        RunParamsDialog(
            dialog,
            [this](TTestParams &filled) {
                TTestParams::ProposedFrom = UTCToLocal(PeriodStart);
                TTestParams::ProposedTo = UTCToLocal(PeriodEnd);
                filled.From = TTestParams::ProposedFrom;
                filled.To = TTestParams::ProposedTo;
            },
            [this](TTestParams &) {
                if (ObjectTree)
                    Walk.ChooseGroups(*ObjectTree);
            });
    }
    void Build() override {
        if (Throw)
            throw std::runtime_error("no build");
        PrepareAndSave();
    }

protected:
    TReportExportFilter *PrepareExport() override { return &Exported; }

private:
    // Static, as it is called for a base class argument, before the form's own members exist.
    static TProgressEvent Recorded(const TProgressEvent &progress) {
        return [progress](int number) {
            // Keeps only the start (0) and the end (-1). The positive steps between depend on the
            // fleet, so a run of 0, 1, 2, -1 is recorded as 0, -1, while the window still gets the
            // four numbers.
            if (Progress && number <= 0)
                *Progress << number;
            if (progress)
                progress(number);
        };
    }

    // Must stay ahead of rows_, which is initialised from it; members are made in the order of
    // their declaration.
    std::vector<QString> texts_;
    TReportRowsDataset<QString> rows_{QStringLiteral("Rows"), texts_,
                                      {{QStringLiteral("TEXT"), [](const QString &text) { return TReportValue::Text(text); }}}};
    QString group_;
    quint64 object_ = 0;
};

class ReportFormFrame : public TripsReportTest::TReportWindowFixture<> {
protected:
    void SetUp() override {
        // The statics would otherwise carry one test's choices into the next.
        TFrameForm::Naming = TPreparedName::Given;
        TFrameForm::Progress = &progress;
        TTestParams::Accept = true;
        TTestParams::Shown = 0;
        MakeWindow({{QStringLiteral("Frame"), 0}, {QStringLiteral("Other"), 0}});
        // The next form made gets the test's changes once.
        window->Factory.Register(0, Creator<TFrameForm>([this](TFrameForm &form) {
            // The hook is emptied before it is called, so it changes one form and a later form is
            // made plain.
            if (nextMade)
                std::exchange(nextMade, nullptr)(form);
        }));
        ShowMenu(800, 600);
        // Marks the objects and the first top node as chosen in the tree. The form's walk takes
        // its groups from these marks, and the expected line counts rest on them.
        for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(tree))
            ObjectTreeNodes::SetStateImage(*node, 2);
        ObjectTreeNodes::SetStateImage(*tree.topLevelItem(0), 2);
    }
    void TearDown() override {
        // The list belongs to this fixture, so the static pointer is cleared before the base takes
        // the window down.
        TFrameForm::Progress = nullptr;
        TReportWindowFixture::TearDown();
    }
    // An assertion in a helper leaves only the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void Open() {
        window->OpenReport(0, Id(0));
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    // Use it only after Open: the entry's pointer is dereferenced without a check.
    TFrameForm &Form() const { return *static_cast<TFrameForm *>(window->EntryForm(0)); }
    void ShowWindow() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Finds the button through its action and throws when there is none, so a caller never gets a
    // reference to nothing.
    QToolButton &ButtonOf(QAction *action) const {
        for (QToolButton *button : window->findChildren<QToolButton *>())
            if (button->defaultAction() == action)
                return *button;
        throw std::logic_error("no button");
    }
    // The dispatcher clicks the report's caption and then the entry in the
    // menu it opens; the window opens the entry half a second later.
    void ChooseWithTheMouse(int index) {
        Keyboard::Click(*window->ReportEdit);
        QMenu &choice = *window->ReportsPopupMenu;
        ASSERT_EVENTUALLY(choice.isVisible());
        Keyboard::Click(choice, *choice.actions()[index]);
        // Two waits: the first lets the click take effect, the second sits out the delay timer and
        // the build. With the second alone, a window that had not yet reacted would already look
        // idle.
        ASSERT_EVENTUALLY(window->Timer1->isActive() || window->IsBusy() || window->EntryForm(index));
        ASSERT_EVENTUALLY_WITHIN(!window->Timer1->isActive() && !window->IsBusy(), 20000);
    }
    // What an idle window shows: no status panel, the preview's own page count.
    void ExpectIdleLook(const char *when) const {
        EXPECT_FALSE(window->VPanel->isVisible()) << when << ": " << window->MsgLabel->text().toStdString();
        const TReportPreview &preview = *window->frPreview1;
        // Compares only the beginning, such as 1/3, because the panel may add a remark after the
        // count, as it does for a stopped report.
        EXPECT_TRUE(window->PNumPanel->text().startsWith(QStringLiteral("%1/%2").arg(preview.Page()).arg(preview.PageCount())))
            << when << ": " << window->PNumPanel->text().toStdString();
    }
    std::function<void(TFrameForm &)> nextMade;
    // The texts of the prepared pages in print order, one per view, without the character 1 and
    // outer spaces, so they compare with plain strings.
    QStringList Printed() const {
        QStringList texts;
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &view : page.Views)
                texts << view.Memo.join(QString()).remove(QChar(1)).trimmed();
        return texts;
    }

    QList<int> progress;
};

TEST_F(ReportFormFrame, FilesAreNamedAfterThePreparedReport) {
    struct Case {
        TPreparedName naming;
        const char *prepared;
    };
    for (const Case &c : {Case{TPreparedName::Given, "r0.tmp"}, Case{TPreparedName::WithRr, "r0.tmprr"}}) {
        // Set ahead of Open, since the name is settled in the form's constructor. Only the
        // prepared file gets the rr ending; the settings file and the sheet name are the same in
        // both cases.
        TFrameForm::Naming = c.naming;
        ASSERT_NO_FATAL_FAILURE(Open());
        TFrameForm &form = Form();
        EXPECT_EQ(form.PreparedFile, folder.filePath(QString::fromLatin1(c.prepared)));
        EXPECT_EQ(form.SettingsFile(), folder.filePath(QStringLiteral("r0.rpi")));
        EXPECT_EQ(form.SheetBaseName(), folder.filePath(QStringLiteral("r0")));
        // The build alone leaves no prepared file, so the export is what brings both files into
        // being.
        form.Export();
        EXPECT_TRUE(QFile::exists(form.PreparedFile));
        EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("r0.exp"))));
        EXPECT_GT(form.Exported.Views, 0);
    }
}

TEST_F(ReportFormFrame, InitReportProposesTodaysLocalWholeDayKeptInUtc) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The whole part of a date value is the day, so floor gives today's local midnight.
    const TDateTime today = std::floor(Now());
    EXPECT_EQ(TTestParams::ProposedFrom, today);
    EXPECT_NEAR(TTestParams::ProposedTo, today + EncodeTime(23, 59, 59, 999), 1e-9);
    // Local midnight in Moscow is 21:00 UTC of the day before, hence three hours less. The
    // tolerance of 1e-9 day is under a tenth of a millisecond.
    EXPECT_NEAR(Form().PeriodStart, today - 3 * OneHour, 1e-9) << "Moscow is UTC+3";
    EXPECT_EQ(Form().ObjectId, Id(0));
}

TEST_F(ReportFormFrame, OkReportsTheBuildAndCancelKeepsThePreparedReport) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(progress, QList<int>({0, -1}));
    ASSERT_GE(statuses.size(), 2);
    EXPECT_EQ(statuses[0], qMakePair(-1, QStringLiteral("Preparing the report...")));
    EXPECT_EQ(statuses[1], qMakePair(-2, QStringLiteral("Display report...")));
    EXPECT_EQ(statuses.last().first, -3);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const QStringList built = Printed();
    // One line for the group, then two for each object, its number and its row: five objects would
    // give 11.
    EXPECT_EQ(built.size(), 1 + 2 * int(FixtureTrack::Model().Catalogue().Objects.size()));

    // The cancelled run must report no 0, as no build starts, and must leave the pages of the
    // first build in place.
    TTestParams::Accept = false;
    progress.clear();
    window->ActionAdjustReport->trigger();
    ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    EXPECT_EQ(progress, QList<int>{-1}) << "the build's end is reported however the dialog ends";
    EXPECT_EQ(Printed(), built);
}

TEST_F(ReportFormFrame, AFailedBuildEndsTheProgressAndRestoresTheCursor) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Set after a good first build, so the failure happens on a form already shown in the window.
    Form().Throw = true;
    progress.clear();
    window->ActionAdjustReport->trigger();
    ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    EXPECT_EQ(progress, QList<int>({0, -1}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A build writes no file; the first re-open writes the pages it shows.
// Pages that do not stand for the file read it, and a missing or damaged
// file is built again.
TEST_F(ReportFormFrame, ThePreparedReportIsWrittenWhenFirstNeededAndAMissingOrDamagedOneIsBuiltAgain) {
    ASSERT_NO_FATAL_FAILURE(Open());
    TFrameForm &form = Form();
    const int views = int(Printed().size());
    EXPECT_FALSE(QFile::exists(form.PreparedFile));
    // Emptied first, so that a page count above zero can only come from ShowCached.
    window->frPreview1->Clear();
    form.ShowCached(window->frPreview1);
    EXPECT_EQ(int(Printed().size()), views) << "the pages in memory are shown, not built again";
    EXPECT_GT(window->frPreview1->PageCount(), 0);
    // A separate report reads the file back, which shows that the pages were written and not
    // merely held in memory.
    TReport reader;
    ASSERT_TRUE(reader.LoadPreparedReport(form.PreparedFile));
    EXPECT_EQ(reader.PreparedPageCount(), form.Report.PreparedPageCount());

    int builds = 0;
    TReport other;
    // Only counts and writes no file, so what happens on disk stays in the test's hands: a good
    // file gives 0 builds, a damaged one makes it 1, a missing one 2.
    const auto build = [&] { ++builds; };
    TReportSequences::LoadOrBuild(other, form.PreparedFile, build);
    EXPECT_EQ(builds, 0);
    QFile damaged(form.PreparedFile);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("no report");
    damaged.close();
    TReportSequences::LoadOrBuild(other, form.PreparedFile, build);
    EXPECT_EQ(builds, 1);
    ASSERT_TRUE(QFile::remove(form.PreparedFile));
    TReportSequences::LoadOrBuild(other, form.PreparedFile, build);
    EXPECT_EQ(builds, 2);

    // The file was removed just above, so the full number of views shows that the export works
    // from the pages in memory.
    form.Export();
    EXPECT_EQ(form.Exported.Views, views);

    // Replaced so that the outcome does not depend on the printers of the machine running the
    // test.
    form.PrintDesk.HasPrinter = [] { return false; };
    form.Print();
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_EQ(messages.Errors[0], TReportSequences::NoPrinterText());
}

// The objects before the stop keep their rows; the stopped one is printed
// with what it has, and nothing after it is computed.
TEST_F(ReportFormFrame, AStopDuringTheSecondObjectEndsWithTheFirstObjectsRows) {
    ASSERT_NO_FATAL_FAILURE(Open());
    TFrameForm &form = Form();
    QList<quint64> computed;
    form.OnObject = [&](quint64 id) {
        computed << id;
        if (computed.size() == 2)
            form.StopGeneration();
    };
    // Called directly and not through the window, so the build is over when it returns and no wait
    // is needed.
    form.BuildAndShow(window->frPreview1);
    ASSERT_EQ(computed.size(), 2);
    const QStringList printed = Printed();
    EXPECT_TRUE(printed.contains(QStringLiteral("row of %1").arg(computed[0])));
    // Looks for the bare number, which is an object's own line: not even the heading of a later
    // object may appear.
    EXPECT_FALSE(printed.contains(QString::number(Id(2))));
}

// A report that did not end whole (stopped, its dialog cancelled, failed),
// chosen again in the window's list after another one: its dialog comes
// first, with the values the build then uses, and its build can be stopped.
// No status panel stays over the report or its reason.
TEST_F(ReportFormFrame, AReportThatDidNotEndWholeAsksAgainWhenChosenAndItsBuildCanBeStopped) {
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    QToolButton &stop = ButtonOf(window->ActionStopGen);
    struct Case {
        const char *firstEnd;
        std::function<void(TFrameForm &)> first;
    };
    const Case cases[] = {
        {"stopped", [&](TFrameForm &form) { form.OnObject = [&](quint64) { Keyboard::Click(stop); }; }},
        {"cancelled", [](TFrameForm &) { TTestParams::Accept = false; }},
        {"failed", [](TFrameForm &form) { form.Throw = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.firstEnd);
        // Applied as the form is made, so it already governs the build that Open starts.
        nextMade = c.first;
        ASSERT_NO_FATAL_FAILURE(Open());
        ExpectIdleLook("after the first end");
        TTestParams::Accept = true;
        // Another report is chosen in between, so that entry 0 is really left and then chosen
        // again.
        ASSERT_NO_FATAL_FAILURE(ChooseWithTheMouse(1));
        ASSERT_GT(window->frPreview1->PageCount(), 0);

        TFrameForm &form = Form();
        // This is the form of the first round, kept by the window, with its failure flag and hook
        // still set. Both are replaced or the second build would end like the first.
        form.Throw = false;
        QList<bool> stopEnabled;
        form.OnObject = [&](quint64) {
            stopEnabled << stop.isEnabled();
            // Clicks once only. Were the stop ignored, later objects would add to the list and the
            // comparison with a single true would fail.
            if (stopEnabled.size() == 1)
                Keyboard::Click(stop);
        };
        TTestParams::Shown = 0;
        ASSERT_NO_FATAL_FAILURE(ChooseWithTheMouse(0));
        EXPECT_EQ(TTestParams::Shown, 1) << "the dialog comes before the build";
        EXPECT_EQ(stopEnabled, QList<bool>{true}) << "the stop reached the build at its first object";
        // The dialog's local start has to be the one the build used, held in UTC.
        EXPECT_NEAR(form.PeriodStart, LocalToUTC(TTestParams::ProposedFrom), 1e-9);
        ExpectIdleLook("after the build chosen again");
        EXPECT_TRUE(window->PNumPanel->text().contains(QStringLiteral("stopped")));
    }
}

// The earlier report's file goes when a build starts: a build cut off by a
// kill leaves nothing that the next start would show as its report.
TEST_F(ReportFormFrame, ABuildRemovesTheEarlierPreparedFileWhenItStarts) {
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    ASSERT_NO_FATAL_FAILURE(Open());
    // Choosing the open report again shows it from its cache, and that writes the file this test
    // needs to see removed.
    ASSERT_NO_FATAL_FAILURE(ChooseWithTheMouse(0));
    TFrameForm &form = Form();
    ASSERT_TRUE(QFile::exists(form.PreparedFile)) << "choosing the report again wrote its file";
    QList<bool> fileDuringTheBuild;
    // Looks at the disk from inside the build, at each object, since the state after the build
    // would not show when the file went.
    form.OnObject = [&](quint64) { fileDuringTheBuild << QFile::exists(form.PreparedFile); };
    Keyboard::Click(ButtonOf(window->ActionAdjustReport));
    ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    // Without a sample the check below would pass on an empty list.
    ASSERT_FALSE(fileDuringTheBuild.isEmpty());
    EXPECT_FALSE(fileDuringTheBuild.contains(true));
}

TEST_F(ReportFormFrame, TheFormsEndDeletesThePreparedReport) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Copied, because the form and its strings go with the window.
    const QString file = Form().PreparedFile;
    Form().Export();
    ASSERT_TRUE(QFile::exists(file));
    // Destroys the window and with it the form whose end is being tested.
    window.reset();
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
