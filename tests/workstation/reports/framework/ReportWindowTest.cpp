#include "tests/support/Eventually.h"
#include "tests/support/Keyboard.h"
#include "tests/support/WidgetFit.h"
#include "DesktopSandbox.h"
#include "ReportBench.h"

#include "platform/i18n/Translation.h"
#include "platform/report/ReportPreview.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/reports/framework/ReportStatusPanel.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

QStringList Texts(const QList<QAction *> &actions) {
    QStringList texts;
    for (const QAction *action : actions)
        texts << action->text();
    return texts;
}

QStringList ListTexts(const QListWidget &list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// Chooses a report in the window's own selector and waits for its opening.
void Choose(TReportForm &window, int index) {
    // The trigger starts the timer before it returns, so the wait below cannot succeed on the idle
    // state from before the choice. The index is a position in the menu, not a report kind.
    window.ReportsPopupMenu->actions()[index]->trigger();
    ASSERT_EVENTUALLY(!window.Timer1->isActive() && !window.IsBusy());
}

TEST(ReportWindow, ListsTheEntriesOfTheReportsMenuInItsOrder) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    EXPECT_EQ(window.ReportList->count(), 16);
    EXPECT_EQ(ListTexts(*window.ReportList), Texts(bench.Menu.actions()));
    EXPECT_EQ(Texts(window.ReportsPopupMenu->actions()), Texts(bench.Menu.actions()));
    // Data and help context both equal the position here, so an entry that was dropped, doubled or
    // moved shows up as a mismatch at its index.
    for (int i = 0; i < 16; ++i) {
        QAction *item = window.ReportsPopupMenu->actions()[i];
        EXPECT_EQ(item->data().toInt(), i);
        EXPECT_TRUE(item->isCheckable());
        EXPECT_EQ(item->property("HelpContext").toInt(), i);
    }
    // Row -1 is the list's "nothing selected": filling the list must not open or preselect a
    // report, and with no report the page panel reads 0 of 0.
    EXPECT_EQ(window.ReportList->currentRow(), -1);
    EXPECT_EQ(window.PNumPanel->text(), QStringLiteral("0/0"));
    EXPECT_FALSE(window.ActionStopGen->isEnabled());
    // With every argument null or empty the constructor throws, so a window is never left standing
    // without what it works on.
    EXPECT_THROW(TReportForm(nullptr, nullptr, nullptr, QString(), QString()), EWorkstationError);
}

TEST(ReportWindow, ChoosingWaitsThenOpensOnceAndChoosingAgainShowsThePreparedReport) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    window.SetEarliestDate(45000);
    window.ReportsPopupMenu->actions()[2]->trigger();
    // The choice shows in the edit at once, but the form is made only when the 500 ms timer fires;
    // until then the log has to stay empty.
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 500);
    EXPECT_TRUE(bench.Log.isEmpty()) << "nothing opens before the timer";
    EXPECT_EQ(window.ReportEdit->text(), QStringLiteral("Events"));
    ASSERT_EVENTUALLY(!window.Timer1->isActive() && !window.IsBusy());
    // A choice in the selector names no object, so the form is initialised with object id 0, while
    // the earliest date set beforehand still reaches it.
    EXPECT_EQ(bench.Log.filter(QStringLiteral("InitReport")), QStringList{"r2 InitReport 0 earliest 45000"})
        << "a report chosen in the window's own list keeps the dispatcher's earliest date";
    EXPECT_EQ(window.frPreview1->PageCount(), 1);

    bench.Log.clear();
    Choose(window, 2);
    EXPECT_EQ(bench.Log, QStringList{"r2 ShowCached"}) << "no parameters asked again";
    EXPECT_EQ(window.frPreview1->PageCount(), 1);

    bench.Log.clear();
    // With the prepared file gone the form is still asked for its cached report first, and Build
    // follows. Neither InitReport nor EditParams appears in the log, so the rebuild runs on the
    // parameters the form already holds.
    ASSERT_TRUE(QFile::remove(bench.FileOf(2)));
    Choose(window, 2);
    EXPECT_EQ(bench.Log, (QStringList{"r2 ShowCached", "r2 Build"}));
    EXPECT_EQ(window.frPreview1->PageCount(), 1);
}

TEST(ReportWindow, OpenReportClearsWaitsCreatesHooksAndInitialises) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    // The half day shows that the date is handed on with its time part: 45000.5 arrives at
    // InitReport and EditParams unrounded.
    window.SetEarliestDate(45000.5);
    // Leftover text gives the opening something to clear: the first log entry holds what the
    // preview showed while the form was being made, which must be the waiting text and no pages.
    window.frPreview1->SetText(QStringLiteral("old"));
    window.OpenReport(3, 77);
    // Just the first four entries are compared, since their order is the contract: the preview is
    // cleared before the form is made, the report is fetched before InitReport, and the parameters
    // are asked last.
    EXPECT_EQ(bench.Log.mid(0, 4),
              (QStringList{"r3 made while \"Wait a minute...\", 0 pages", "r3 GetReport",
                           "r3 InitReport 77 earliest 45000.5", "r3 EditParams earliest 45000.5"}));
    EXPECT_EQ(window.ReportList->currentRow(), 3);
    EXPECT_TRUE(window.ReportsPopupMenu->actions()[3]->isChecked());
    EXPECT_EQ(window.ReportEdit->text(), QStringLiteral("Use of aggregates"));
    EXPECT_TRUE(QFile::exists(bench.FileOf(3)));

    // Opened again, the entry gets a new form and the earlier one is freed.
    TRecordingReport *first = bench.Form(3);
    bench.Log.clear();
    window.OpenReport(3, 78);
    // A new form may be given the address of the freed one, so the pointers are not compared; the
    // log entries prove the replacement.
    EXPECT_NE(bench.Form(3), nullptr);
    EXPECT_TRUE(bench.Log.contains("r3 freed"));
    EXPECT_TRUE(bench.Log.contains("r3 InitReport 78 earliest 45000.5"));
    Q_UNUSED(first);

    bench.Log.clear();
    bench.Window.reset();
    // The exact comparison also proves that the replaced form is not freed a second time: one
    // entry for the one form still alive.
    EXPECT_EQ(bench.Log, QStringList{"r3 freed"}) << "the window frees its forms";
}

TEST(ReportWindow, OpeningErrorsShowInThePreview) {
    // The list gives the kinds of the entries at positions 0, 1 and 2. OpenReport takes the
    // position, so OpenReport(2, 1) below opens kind 4.
    TReportBench bench(QList<int>{19, 2, 4});
    TReportForm &window = *bench.Window;
    const QString prefix = QStringLiteral("Ошибка в отчете:");

    window.OpenReport(0, 1);
    EXPECT_TRUE(window.frPreview1->Text().startsWith(prefix));
    // The reason differs from case to case, so here it is enough that some text follows the
    // prefix.
    EXPECT_GT(window.frPreview1->Text().size(), prefix.size()) << "with its reason";
    EXPECT_EQ(window.EntryForm(0), nullptr);
    EXPECT_TRUE(bench.Log.isEmpty());

    // The form is made but throws in InitReport; the exception's text has to end up behind the
    // prefix, and no page may be left in the preview.
    bench.Prepare = [](TRecordingReport &form) { form.ThrowOnInit = true; };
    window.OpenReport(1, 1);
    EXPECT_EQ(window.frPreview1->Text(), prefix + QStringLiteral("no such object"));
    EXPECT_EQ(window.frPreview1->PageCount(), 0);

    bench.Prepare = nullptr;
    window.Factory = TReportFactory(); // kind 4 without a report form
    window.OpenReport(2, 1);
    // The reason is looked up by kind 4, not by the entry's position 2.
    EXPECT_EQ(window.frPreview1->Text(), prefix + TReportFactory::MissingReason(4));
    window.OpenReport(3, 1);
    EXPECT_TRUE(window.frPreview1->Text().startsWith(prefix)) << "a position beyond the list";

    // The window stays usable.
    bench.RegisterRecording(2);
    // Entry 1 is of kind 2, which is registered again after the factory was replaced, and Prepare
    // no longer makes the form throw. The same entry that failed above now builds its page.
    window.OpenReport(1, 1);
    EXPECT_EQ(window.frPreview1->PageCount(), 1);
}

TEST(ReportWindow, SpeaksTheProgramsLanguage) {
    TReportBench bench(QList<int>{19});
    TReportForm &window = *bench.Window;
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    // The open window learns of the new language through events, so they are processed before its
    // title is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Отчёты"));
    window.OpenReport(0, 1);
    EXPECT_TRUE(window.frPreview1->Text().startsWith(QStringLiteral("Ошибка в отчете:")));
    EXPECT_TRUE(window.frPreview1->Text().contains(QStringLiteral("19")));

    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Reports"));
    // The entry is opened again so that the error text is composed anew in the language now set.
    window.OpenReport(0, 1);
    EXPECT_EQ(window.frPreview1->Text(), QStringLiteral("Error in report:there is no report of kind 19."))
        << "the Russian id has its English text";
    EXPECT_EQ(TReportForm::tr("По дням"), QStringLiteral("By days"));
}

TEST(ReportWindow, EntriesOfOneKindKeepFilesOfTheirPositions) {
    // Positions 2, 3 and 7 share kind 2. Files named after the kind would make the second opening
    // overwrite the report of the first; named after the position they become r3.tmp and r7.tmp.
    TReportBench bench(QList<int>{0, 1, 2, 2, 4, 5, 6, 2});
    bench.Window->OpenReport(3, 1);
    bench.Window->OpenReport(7, 1);
    EXPECT_EQ(bench.Form(3)->TempFileName, bench.Folder.path() + QStringLiteral("/r3.tmp"));
    EXPECT_EQ(bench.Form(7)->TempFileName, bench.Folder.path() + QStringLiteral("/r7.tmp"));
    EXPECT_TRUE(QFile::exists(bench.FileOf(3)));
    EXPECT_TRUE(QFile::exists(bench.FileOf(7)));
}

TEST(ReportWindow, StatusCallbacksMoveThePanelAndTheBar) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    window.resize(650, 480);
    window.show();
    struct Step {
        int code;
        const char *text;
        bool visible;
        int position;
        int maximum;
    };
    // In both cases -1 shows the panel at 0, -4 takes the range from its text, -2 fills the bar
    // and -3 hides the panel. They differ in the other codes: the numbered callback sets the bar
    // to the code, cut at the maximum (9 of 5 gives 5), while the running one ignores the value
    // and adds one per call, so two calls with 7 give 1 and 2, and from 4 of 5 the next call wraps
    // to 0.
    struct Case {
        const char *name;
        bool running;
        QList<Step> steps;
    } cases[] = {
        {"numbered", false,
         {{-1, "Start", true, 0, 5}, {3, "Three", true, 3, 5}, {9, "Beyond", true, 5, 5},
          {-4, "20", true, 5, 20}, {12, "Twelve", true, 12, 20}, {-4, "x", true, 0, 0},
          {-4, "10", true, 0, 10}, {-2, "Finishing", true, 10, 10}, {-3, "End", false, 10, 10}}},
        {"running", true,
         {{-4, "9", false, 0, 9}, {-1, "Start", true, 0, 5}, {7, "a", true, 1, 5}, {7, "b", true, 2, 5},
          {0, "c", true, 3, 5}, {1, "d", true, 4, 5}, {1, "wraps", true, 0, 5}, {1, "again", true, 1, 5},
          {-2, "Finishing", true, 5, 5}, {-3, "End", false, 5, 5}}},
    };
    for (const Case &c : cases) {
        // Both cases share one window, so the bar is put back to 0 of 5; otherwise the second
        // would start from the 10 of 10 the first ends with.
        window.ProgressBar->setMaximum(5);
        window.ProgressBar->setValue(0);
        for (const Step &s : c.steps) {
            if (c.running)
                window.StatusCallback2(s.code, QString::fromLatin1(s.text));
            else
                window.StatusCallback(s.code, QString::fromLatin1(s.text));
            // The text of -4 is the new range rather than a message, so the label is not compared
            // for it. An unreadable range such as "x" becomes 0.
            if (s.code != -4) {
                EXPECT_EQ(window.MsgLabel->text(), QString::fromLatin1(s.text)) << c.name << " " << s.text;
            }
            EXPECT_EQ(window.VPanel->isVisible(), s.visible) << c.name << " " << s.text;
            EXPECT_EQ(window.ProgressBar->value(), s.position) << c.name << " " << s.text;
            EXPECT_EQ(window.ProgressBar->maximum(), s.maximum) << c.name << " " << s.text;
        }
    }
    window.StatusCallback(-1, QStringLiteral("centred"));
    // The preview's corner is mapped into the window's coordinates to be comparable with the
    // panel's geometry. One pixel of difference is allowed, since halving an odd size rounds.
    const QRect preview(window.frPreview1->mapTo(&window, QPoint()), window.frPreview1->size());
    EXPECT_LE(std::abs(window.VPanel->geometry().center().x() - preview.center().x()), 1);
    EXPECT_LE(std::abs(window.VPanel->geometry().center().y() - preview.center().y()), 1);
}

// A status text longer than the panel is wide (a long object name, the
// month of the yearly summary) wraps, whole, in either language.
TEST(ReportWindow, ALongStatusTextShowsWholeInBothLanguages) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    window.resize(650, 480);
    window.show();
    // The guard brings English back even when an ASSERT leaves the test early, so a failure here
    // does not change the language for later tests.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    for (const QString &code : {QStringLiteral("en"), QStringLiteral("ru")}) {
        SCOPED_TRACE(code.toStdString());
        ASSERT_TRUE(Translation::SetLanguage(code));
        // Just the leading phrase is translated; the object name and the month stay as they are,
        // so the text is too long for one line in both languages.
        const QString text = QCoreApplication::translate("TReportHourLoader", "Loading the data of object:") +
                             QStringLiteral(" 'Самосвал КамАЗ-65115 А 123 БВ 77' январь");
        // The text can arrive with the start of a status or with a numbered step, and both have to
        // lay the panel out again.
        for (const int status : {-1, 3}) {
            window.StatusCallback(status, text);
            EXPECT_EQ(window.MsgLabel->text(), text);
            EXPECT_EQ(WidgetFit::Faults(*window.VPanel), QStringList());
            EXPECT_TRUE(window.rect().contains(window.VPanel->geometry())) << "the panel stays in the window";
        }
        // A short text straight after the long one checks that the panel also adapts back, without
        // being hidden in between.
        window.StatusCallback(-1, QStringLiteral("Short"));
        EXPECT_EQ(WidgetFit::Faults(*window.VPanel), QStringList());
        window.StatusCallback(-3, QString());
    }
}

// Counts the paints of a widget, and records a label's text at each.
class TPaintWatch : public QObject {
public:
    // The widget is watched, not owned. The filter sees an event before the widget does, so a text
    // is recorded as it stands when the paint begins.
    explicit TPaintWatch(QWidget *widget) : widget_(widget) { widget->installEventFilter(this); }
    int Paints = 0;
    QStringList Texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            ++Paints;
            if (const auto *label = qobject_cast<QLabel *>(widget_))
                Texts << label->text();
        }
        // False lets the event go on to the widget; returning true would swallow the paint and
        // change what is being measured.
        return false;
    }

private:
    QWidget *widget_;
};

TEST(ReportWindow, EachStatusTextIsPaintedBeforeItsCallReturns) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    window.resize(650, 480);
    window.show();
    // A window that is not yet exposed gets no paints, so without this wait the checks below would
    // fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TPaintWatch painted(window.MsgLabel);
    for (const bool running : {false, true}) {
        for (const char *text : {"Start", "Step", "Finishing"}) {
            // One code for each stage: -1 starts, 1 is an ordinary step and -2 finishes.
            const int code = QByteArray(text) == "Start" ? -1 : QByteArray(text) == "Step" ? 1 : -2;
            painted.Texts.clear();
            if (running)
                window.StatusCallback2(code, QString::fromLatin1(text));
            else
                window.StatusCallback(code, QString::fromLatin1(text));
            // No events are processed between the callback and this check, so a repaint that was
            // merely queued would not be counted. That matters because a build keeps the thread
            // busy and the user would see the text late.
            EXPECT_TRUE(painted.Texts.contains(QString::fromLatin1(text)))
                << (running ? "running " : "numbered ") << text << " painted: " << painted.Texts.join(", ").toStdString();
        }
        window.StatusCallback(-3, QString());
    }
}

// A report's hours send a status each: one that changes nothing but the
// bar's position paints no more than the bar, and only when the bar moved
// by a pixel; a new text or range is painted at once.
TEST(ReportWindow, AStatusPaintsOnlyWhatItChanged) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    window.resize(650, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString text = QStringLiteral("Loading the data of object: 'Truck' January");
    window.StatusCallback(-1, text);
    window.StatusCallback(-4, QStringLiteral("8784"));
    // Paints still pending from the start and the new range are dealt with before the watches are
    // installed, so they are not counted against the first step.
    QCoreApplication::processEvents();
    TPaintWatch label(window.MsgLabel);
    TPaintWatch bar(window.ProgressBar);
    // What the bar's own paint takes along with it is the toolkit's choice.
    enum TPainted { No, Yes, Either };
    // The steps run in order and each is judged against the one before. The bar is narrower than
    // the 650 pixel window, so with a range of 8784 one pixel covers more than 13 positions: 0, 1
    // and 2 move nothing visible, 4392 jumps to the middle, and 4393 is again less than a pixel.
    // Position 4394 is painted because its text is new, and -4 because the range is.
    struct Step {
        int code;
        QString text;
        TPainted label;
        bool barPainted;
    } steps[] = {
        {0, text, No, false},
        {1, text, No, false},
        {2, text, No, false},
        {4392, text, Either, true},
        {4393, text, No, false},
        {4394, text + QStringLiteral(" February"), Yes, true},
        {-4, QStringLiteral("744"), Yes, true},
    };
    for (const Step &s : steps) {
        label.Paints = bar.Paints = 0;
        window.StatusCallback(s.code, s.text);
        // Where the label may be painted along with the bar, its count is left unchecked.
        if (s.label != Either)
            EXPECT_EQ(label.Paints > 0, s.label == Yes) << s.code;
        EXPECT_EQ(bar.Paints > 0, s.barPainted) << s.code;
    }
    window.StatusCallback(-3, QString());
}

TEST(ReportWindow, PageProgressPumpsEveryEighthPageAndTheFirstDisablesConfigureAndPrint) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    window.OpenReport(2, 1);
    ASSERT_TRUE(window.ActionAdjustReport->isEnabled());
    ASSERT_TRUE(window.ActionPrint->isEnabled());

    bool pumped = false;
    // A zero timer fires only when events are processed, which makes it a probe for pumping: page
    // 15 must leave it waiting, and page 16, a multiple of eight, must let it fire.
    QTimer::singleShot(0, [&] { pumped = true; });
    window.ProgressCallback(15);
    EXPECT_FALSE(pumped);
    EXPECT_EQ(window.PNumPanel->text(), QStringLiteral("1/15"));
    window.ProgressCallback(16);
    EXPECT_TRUE(pumped);

    // Zero announces the start and enables stop, the first page locks the actions that would
    // disturb the build, and -1 ends it and gives them back.
    window.ProgressCallback(0);
    EXPECT_TRUE(window.ActionStopGen->isEnabled());
    window.ProgressCallback(1);
    for (QAction *action : {window.ActionAdjustReport, window.ActionPrint, window.ActionClose, window.ActionOpenClose})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    window.ProgressCallback(-1);
    EXPECT_FALSE(window.ActionStopGen->isEnabled());
    EXPECT_TRUE(window.ActionAdjustReport->isEnabled());
    EXPECT_TRUE(window.ActionPrint->isEnabled());
}

TEST(ReportWindow, PagingAndZoomShowInTheirPanels) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    window.resize(650, 480);
    window.show();
    QAction *const *zoom = window.ZoomPopupMenu->actions().constData();
    zoom[0]->trigger();
    // Entry 0 stands for 200%, yet without pages there is nothing to scale and the button keeps
    // showing 100%.
    EXPECT_EQ(window.ZoomButton->text(), QStringLiteral("100%")) << "no pages: zoom 0";

    // 120 rows fill three pages, the fewest with a middle page that can be reached from either
    // end.
    bench.Prepare = [](TRecordingReport &form) { form.Rows = 120; };
    window.OpenReport(4, 1);
    ASSERT_EQ(window.frPreview1->PageCount(), 3);
    EXPECT_EQ(window.PNumPanel->text(), QStringLiteral("1/3"));
    window.ActionToLastPage->trigger();
    EXPECT_EQ(window.PNumPanel->text(), QStringLiteral("3/3"));
    window.ActionPriorPage->trigger();
    EXPECT_EQ(window.PNumPanel->text(), QStringLiteral("2/3"));
    window.ActionToFirst->trigger();
    window.ActionNextPage->trigger();
    EXPECT_EQ(window.PNumPanel->text(), QStringLiteral("2/3"));

    const std::pair<int, const char *> fixed[] = {{0, "200%"}, {1, "150%"}, {2, "100%"}, {3, "75%"},
                                                  {4, "50%"},  {5, "25%"},  {6, "10%"}};
    for (const auto &[tag, caption] : fixed) {
        zoom[tag]->trigger();
        EXPECT_EQ(window.ZoomButton->text(), QString::fromLatin1(caption));
        EXPECT_TRUE(zoom[tag]->isChecked());
    }
    // Unlike the fixed entries, this zoom follows the window's size, so its percentage is
    // remembered and has to change after the resize. The new value may arrive with later events,
    // hence the wait.
    zoom[8]->trigger();
    const QString wholePage = window.ZoomButton->text();
    EXPECT_TRUE(wholePage.endsWith('%'));
    window.resize(900, 900);
    ASSERT_EVENTUALLY(window.ZoomButton->text() != wholePage);
}

// A build of 400 rows in which the dispatcher presses stop at row 5.
void PressStopDuringTheBuild(TReportBench &bench) {
    // Prepare stays set and applies to each form made afterwards, until a test replaces it. It
    // holds the bench by reference, so the bench has to outlive the builds.
    bench.Prepare = [&bench](TRecordingReport &form) {
        form.Rows = 400;
        form.OnRow = [&bench](int row) {
            // The press is queued rather than made inside the row callback, so it arrives as a
            // user's click would, when the build next processes events.
            if (row == 5)
                QTimer::singleShot(0, bench.Window->ActionStopGen, &QAction::trigger);
        };
    };
}

TEST(ReportWindow, StopEndsAUserDatasetReportAfterTheCurrentRowWhicheverWayItWasOpened) {
    TReportBench bench;
    PressStopDuringTheBuild(bench);
    bench.Window->OpenReport(1, 1);
    EXPECT_TRUE(bench.Log.contains("r1 StopGeneration"));
    // The queued press takes effect a little after row 5, so a small range is accepted. Anything
    // near 400 would mean that the stop was ignored.
    EXPECT_GE(bench.Form(1)->RowsPrepared(), 5);
    EXPECT_LE(bench.Form(1)->RowsPrepared(), 7);
    EXPECT_GT(bench.Window->frPreview1->PageCount(), 0) << "the rows so far are shown";

    Choose(*bench.Window, 6);
    EXPECT_TRUE(bench.Log.contains("r6 StopGeneration"));
    EXPECT_LE(bench.Form(6)->RowsPrepared(), 7);

    // This Prepare presses nothing, so all 40 rows must come; a stop left over from the earlier
    // build would cut them short.
    bench.Prepare = [](TRecordingReport &form) { form.Rows = 40; };
    bench.Window->OpenReport(1, 1);
    EXPECT_EQ(bench.Form(1)->RowsPrepared(), 40) << "the next build starts from a cleared stop";
}

TEST(ReportWindow, NothingElseStartsWhileABuildRuns) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    TRecordingMessenger messenger; // the refused close says why
    window.Messenger = &messenger;
    window.OpenReport(2, 1); // an entry with a prepared report
    window.OpenReport(3, 1);
    QStringList during;
    // The callback runs inside OpenReport of entry 4, so each call in it re-enters the window in
    // the middle of a build. Entries 2 and 3 were built before, which means that an opening
    // wrongly let through would leave their names in the log.
    bench.Prepare = [&](TRecordingReport &form) {
        form.Rows = 30;
        form.OnRow = [&](int row) {
            if (row != 10)
                return;
            during << (window.IsBusy() ? "busy" : "idle");
            window.OpenReport(2, 5);
            window.ReportsPopupMenu->actions()[2]->trigger();
            window.ActionAdjustReport->trigger();
            window.ActionPrint->trigger();
            window.ActionOpen->trigger();
            // The answers are collected here and compared after the build, because the state they
            // describe is gone once it ends.
            during << (window.ExportButton->isEnabled() ? "export" : "no export");
            during << (window.close() ? "closed" : "open");
            during << (window.Timer1->isActive() ? "timer" : "no timer");
        };
    };
    window.show();
    bench.Log.clear();
    window.OpenReport(4, 1);
    EXPECT_EQ(during, (QStringList{"busy", "no export", "open", "no timer"}));
    // Just the refused close gives a message; the other attempts are turned down silently.
    EXPECT_EQ(messenger.Errors.size(), 1);
    EXPECT_EQ(bench.Log.filter(QRegularExpression("^r[23] ")), QStringList{}) << bench.Log.join('\n').toStdString();
    // The selection must not wander to the entry whose opening was refused, or the list would name
    // another report than the one shown.
    EXPECT_EQ(window.ReportList->currentRow(), 4);

    // After the build everything works again.
    bench.Prepare = nullptr;
    bench.Log.clear();
    window.ActionPrint->trigger();
    window.ActionAdjustReport->trigger();
    EXPECT_EQ(bench.Log.mid(0, 2), (QStringList{"r4 Print", "r4 EditParams earliest 0"}));
    EXPECT_TRUE(window.ExportButton->isEnabled());
    window.OpenReport(2, 5);
    EXPECT_TRUE(bench.Log.contains("r2 InitReport 5 earliest 0"));
    EXPECT_TRUE(window.close());
}

// The floating window closed during a build, as the window manager's close
// (Alt+F4, the title bar's button), Alt+F4 where no window manager takes it,
// and the exit button do: the window says why it stays, the build goes on,
// and once it has ended a close closes the window.
TEST(ReportWindow, AClosedDuringABuildSaysWhyItStaysOpen) {
    struct Case {
        const char *how;
        std::function<void(TReportForm &)> close;
    };
    // The three ways enter Qt at different points: a close of the native window, a key press
    // inside the program and a click on a button. Each must meet the same refusal.
    const Case cases[] = {
        {"the window manager's close", [](TReportForm &window) { window.windowHandle()->close(); }},
        {"Alt+F4 without a window manager",
         [](TReportForm &) { Keyboard::Chord(Qt::Key_Alt, Qt::AltModifier, Qt::Key_F4); }},
        {"the exit button", [](TReportForm &window) { Keyboard::Click(*window.ToolButton1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        TReportBench bench;
        TReportForm &window = *bench.Window;
        TRecordingMessenger messenger;
        window.Messenger = &messenger;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The key chord goes to whatever has the focus, so the focus is put inside this window.
        window.ReportEdit->setFocus();
        bool visibleAfterTheClose = false;
        bench.Prepare = [&](TRecordingReport &form) {
            form.Rows = 30;
            form.OnRow = [&](int row) {
                if (row != 10)
                    return;
                c.close(window);
                // Visibility is noted right after the attempt, while the build still runs, since a
                // later check could not tell when the window was hidden.
                visibleAfterTheClose = window.isVisible();
            };
        };
        window.OpenReport(2, 1);
        EXPECT_TRUE(visibleAfterTheClose);
        ASSERT_EQ(messenger.Errors.size(), 1);
        // The message takes the stop action's own caption, so the button it tells the user to
        // press is the one on the screen.
        EXPECT_EQ(messenger.Errors[0],
                  TReportForm::tr("The report is still being built, so the window stays open. Press \"%1\" to end "
                                  "the build, then close the window.")
                      .arg(window.ActionStopGen->text()));
        // All 30 rows and no StopGeneration in the log: trying to close neither ends nor shortens
        // the build.
        EXPECT_EQ(bench.Form(2)->RowsPrepared(), 30) << "the build went on";
        EXPECT_FALSE(bench.Log.contains("r2 StopGeneration"));

        window.windowHandle()->close();
        EXPECT_FALSE(window.isVisible()) << "closed once idle";
        EXPECT_EQ(messenger.Errors.size(), 1);
    }
}

TEST(ReportWindow, AFailedPrintIsReportedAndTheWindowStaysUsable) {
    TReportBench bench;
    TRecordingMessenger messenger;
    TReportForm &window = *bench.Window;
    window.Messenger = &messenger;
    window.OpenReport(2, 1);
    // The flag is set after the opening, so the build succeeds and the print alone throws.
    bench.Form(2)->ThrowOnPrint = true;
    window.ActionPrint->trigger();
    EXPECT_EQ(messenger.Errors, QStringList{"the printer is gone"});
    // The exception must not skip the clean-up: a window left busy would refuse every later
    // action.
    EXPECT_FALSE(window.IsBusy());
    EXPECT_TRUE(window.ActionPrint->isEnabled());
    EXPECT_FALSE(window.ActionStopGen->isEnabled());
}

TEST(ReportWindow, GoingDuringABuildLeavesTheBuildToFinishAlone) {
    TReportBench bench;
    bench.Prepare = [&bench](TRecordingReport &form) {
        form.Rows = 400;
        form.OnRow = [&bench](int row) {
            if (row == 5)
                bench.Window.reset();
        };
    };
    TReportForm *window = bench.Window.get();
    // The pointer dangles as soon as this call returns; from here on the test reads the bench
    // alone.
    window->OpenReport(2, 1);
    EXPECT_EQ(bench.Window, nullptr);
    EXPECT_TRUE(bench.Log.contains("r2 StopGeneration"));
    EXPECT_FALSE(bench.Log.contains("r2 freed")) << "not while it builds";
    // The form is deleted through a deferred delete, because it was still building when its window
    // went. No event loop runs here to carry that out, so the test delivers it itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bench.Log.contains("r2 freed"));
}

TEST(ReportWindow, DocksIntoTheHostAndFloatsAboveIt) {
    TReportBench bench;
    TReportForm &window = *bench.Window;
    QMainWindow host;
    auto *area = new QWidget;
    host.setCentralWidget(area);
    host.resize(900, 700);
    host.show();

    window.Dock(area);
    // Changing a widget's parent hides it in Qt, so the window is shown again after docking and
    // after floating.
    window.show();
    EXPECT_FALSE(window.isWindow());
    EXPECT_EQ(window.parentWidget(), area);
    EXPECT_FALSE(window.ToolButton1->isVisible());
    EXPECT_FALSE(window.ActionExit->isEnabled()) << "Alt+F4 does not hide a docked window";
    // The size follows through events, so it is waited for, once after docking and again after the
    // host is resized.
    ASSERT_EVENTUALLY_EQ(window.geometry(), area->rect());
    host.resize(1000, 800);
    ASSERT_EVENTUALLY_EQ(window.geometry(), area->rect());

    window.Float();
    window.show();
    EXPECT_TRUE(window.isWindow());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.ToolButton1->isVisible());
    EXPECT_TRUE(window.ActionExit->isEnabled());
    // The host is declared after the bench and is destroyed first. A window that was still its
    // child would be deleted with it, and then a second time by the bench.
    window.setParent(nullptr); // the bench owns it
}

} // namespace
