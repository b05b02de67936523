// The fleet summary through the report window, over the stand-in database
// with the fixture fleet's day (embedded engine).

#include "tests/workstation/reports/fleetsummary/SummFixture.h"

#include "tests/support/Keyboard.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/folders/DataFolders.h"
#include "platform/i18n/Translation.h"
#include "platform/report/ReportPreview.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/ObjectTreeNodes.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;
using namespace SummTest;

// Drives the report window as a dispatcher would and checks what comes out: the text of the
// printed page, the status codes sent while the report is built, and the kept report file. A test
// shows the window with ShowMenu, then Open runs the parameter dialog with a choice or a cancel,
// and the checks read Form(), Printed() and the fixture's statuses. That list grows through the
// whole test, so it is cleared before the statuses of a later step are counted. RowOf and Figures
// cut one object's line out of the page text and split it into columns.
class SummReport : public SummTest::TSummFixture {
protected:
    // The printed line of an object's row.
    static QString RowOf(const QString &text, int index) {
        // Stops at the first line with the name, so it cannot show that an object is printed
        // twice; the test of the unchecked group counts the name in the whole text instead.
        for (const QString &line : text.split(u'\n'))
            if (line.contains(Name(index)))
                return line;
        return QString();
    }
    static QStringList Figures(const QString &text, int index) {
        // Cutting after the name keeps spaces or digits in it from shifting the columns. Without a
        // matching line the list is empty, which is why callers check the size before they index
        // it.
        const QString line = RowOf(text, index);
        return line.mid(line.indexOf(Name(index)) + Name(index).size()).split(u' ', Qt::SkipEmptyParts);
    }
    int StatusCount(int code) const {
        // Matches the code and ignores the text. The tests take one -5 as one build of the report.
        return int(std::count_if(statuses.begin(), statuses.end(), [code](const auto &s) { return s.first == code; }));
    }
};

TEST_F(SummReport, TheFixtureDayPrintsEachObjectsRow) {
    ShowMenu(1100, 760);
    Open(Objects({TruckIndex, CarIndex, StationaryIndex, SilentIndex}));
    const QString text = Printed(QStringLiteral("summary.pdf"));
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("Fleet summary report")));
    EXPECT_TRUE(text.contains(QStringLiteral("05.03.24 00:00:00")));
    EXPECT_TRUE(text.contains(QStringLiteral("05.03.24 23:59:59")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Division:\\s+Fixture"))));

    // The figures after the name: volume, initial volume, fueled, in park., in motion, per 100 km
    // in motion and in all, wasted, final volume, three times with their shares, mileage.
    const QStringList truck = Figures(text, TruckIndex);
    // Nine figures at 0 to 8, three times at 9, 11 and 13 with a share after each, and the mileage
    // at 15 make 16. Asserted, because the checks below index up to 15.
    ASSERT_EQ(truck.size(), 16) << RowOf(text, TruckIndex).toStdString();
    EXPECT_EQ(truck[2], QStringLiteral("150"));
    const QString separator = QRegularExpression::escape(QString(TextDecimalSeparator()));
    // Accepts 59.0 to 60.9. The separator is escaped because a bare point in the pattern would
    // match any character.
    EXPECT_TRUE(truck[7].contains(QRegularExpression("^(59|60)" + separator + "\\d$"))) << "wasted";
    // A time prints as two numbers with a backslash between them, such as 5\7. The shares at 10,
    // 12 and 14 are not checked.
    for (int time : {9, 11, 13})
        EXPECT_TRUE(truck[time].contains(QRegularExpression(QStringLiteral("^\\d+\\\\\\d+$")))) << truck[time].toStdString();
    EXPECT_GT(truck[15].toInt(), 5) << "mileage";
    const QStringList stationary = Figures(text, StationaryIndex);
    ASSERT_EQ(stationary.size(), 16);
    EXPECT_EQ(stationary[15], QStringLiteral("0"));
    EXPECT_EQ(stationary[9], QStringLiteral("0\\0")) << "no movement";
    const QStringList silent = Figures(text, SilentIndex);
    ASSERT_EQ(silent.size(), 16);
    // From the initial volume to the final one, the silent object must show a dash and not a zero.
    // The volume at index 0 is left out.
    for (int fuel : {1, 2, 3, 4, 5, 6, 7, 8})
        EXPECT_EQ(silent[fuel], QStringLiteral("-")) << fuel;

    // Saves a picture of the window if the variable names a file; the outcome of the test does not
    // depend on it.
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));
}

// Built after a switch to English, the page reads in English, every
// column head among it, over the objects' rows.
TEST_F(SummReport, BuiltAfterASwitchToEnglishThePageReadsInEnglish) {
    // A failed ASSERT returns from the test at once, so the guard is what brings English back for
    // the tests that follow.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    // Going to Russian first makes the next call a real change of language, so the page is built
    // from texts that have been switched twice.
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    ShowMenu(1100, 760);
    Open(Objects({TruckIndex, CarIndex}));
    const QString text = Printed(QStringLiteral("english.pdf"));
    SCOPED_TRACE(text.toStdString());
    QString fixedTexts = text; // the objects' names are the fleet's own
    for (int index : {TruckIndex, CarIndex})
        fixedTexts.remove(Name(index));
    // The range is the Cyrillic block. An empty page would pass this check, so the next one asks
    // for an English word as well.
    EXPECT_FALSE(fixedTexts.contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]"))));
    EXPECT_TRUE(text.contains(QStringLiteral("stays")));
    EXPECT_EQ(Figures(text, TruckIndex).size(), 16) << RowOf(text, TruckIndex).toStdString();
}

TEST_F(SummReport, AnUncheckedGroupIsLeftOutWithItsCheckedObjects) {
    // The tree owns the new items through their parents, so the test deletes nothing.
    auto *other = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Other haulage")));
    ObjectTreeNodes::SetGroupNode(*other, 2, true);
    // The same object id now stands under both groups, so a second mention of its name on the page
    // would mean that the unchecked group was printed.
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(other, QStringList(Name(StationaryIndex))),
                                   Id(StationaryIndex), 1);
    ShowMenu(1100, 760);
    Open(Objects({TruckIndex, StationaryIndex}));
    EXPECT_EQ(StatusCount(-5), 1);
    const QString text = Printed(QStringLiteral("groups.pdf"));
    EXPECT_FALSE(text.contains(QStringLiteral("Other haulage"))) << text.toStdString();
    EXPECT_FALSE(RowOf(text, TruckIndex).isEmpty()) << text.toStdString();
    EXPECT_EQ(text.count(Name(StationaryIndex)), 1) << "under its checked group only";
}

TEST_F(SummReport, CancellingTheFirstDialogBuildsNothing) {
    ShowMenu(1100, 760);
    Open(Cancel());
    // A build would leave statuses, prepared pages and the kept file, so the absence of all three
    // is checked.
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(Form().Report.PreparedPageCount(), 0);
    EXPECT_FALSE(QFile::exists(Form().ReportFileName));
}

TEST_F(SummReport, AStopWhileAnObjectLoadsKeepsTheRowsBeforeIt) {
    ShowMenu(1100, 760);
    bool stopped = false;
    OnStatus = [&](int code) {
        // Looks at the status just sent, which relies on the fixture adding it to the list before
        // it calls OnStatus. Negative codes are passed over, and the flag lets the stop be
        // requested once.
        if (code >= 0 && !stopped && statuses.last().second.contains(Name(TruckIndex))) {
            stopped = true;
            Form().StopGeneration();
        }
    };
    // In the tree's order (by name) the car and the stationary object come before the truck.
    Open(Objects({TruckIndex, CarIndex, StationaryIndex}));
    // Tells a stop that was never requested from one that was requested and ignored.
    ASSERT_TRUE(stopped);
    const QString text = Printed(QStringLiteral("stopped.pdf"));
    EXPECT_FALSE(RowOf(text, CarIndex).isEmpty()) << text.toStdString();
    EXPECT_FALSE(RowOf(text, StationaryIndex).isEmpty());
    EXPECT_TRUE(RowOf(text, TruckIndex).isEmpty()) << "the stopped object has no row";
}

TEST_F(SummReport, PrintsThePagesChosenAndShowsTheKeptReport) {
    // Objects the map does not know print their zero rows, enough for pages.
    QTreeWidgetItem *group = tree.topLevelItem(0);
    for (int i = 0; i < 90; ++i)
        ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList(QStringLiteral("Spare %1").arg(i))),
                                       900000 + quint64(i), 1);
    ShowMenu(1100, 760);
    TChoice all = Objects({TruckIndex});
    all.markAll = true;
    Open(all);
    // The range 2-3 printed below needs a third page, which the 90 spare rows provide.
    ASSERT_GE(Form().Report.PreparedPageCount(), 3);
    const QString pdf = PrintToPdf(Form().PrintDesk, QStringLiteral("pages.pdf"), QStringLiteral("2-3"));
    // The word boundary keeps a count such as 20 from passing as 2.
    EXPECT_TRUE(ToolOutput(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));

    // Drops the -5 of the build in Open, so a count of 0 below means that ShowCached built
    // nothing.
    statuses.clear();
    Form().ShowCached(window->frPreview1);
    EXPECT_EQ(StatusCount(-5), 0) << "the kept report is loaded";
    // Its file gone, the pages kept in memory are shown, not built again,
    // and written to the file again.
    ASSERT_TRUE(QFile::remove(Form().ReportFileName));
    Form().ShowCached(window->frPreview1);
    EXPECT_EQ(StatusCount(-5), 0) << "not built again";
    EXPECT_TRUE(QFile::exists(Form().ReportFileName));
    // A separate report object reads the file, so the page count comes from what was written and
    // not from the pages still in memory.
    TReport reader;
    ASSERT_TRUE(reader.LoadPreparedReport(Form().ReportFileName));
    EXPECT_EQ(reader.PreparedPageCount(), Form().Report.PreparedPageCount());
    EXPECT_EQ(window->frPreview1->PageCount(), Form().Report.PreparedPageCount());
}

TEST_F(SummReport, ReopeningRestoresGroupsObjectsAndPeriod) {
    ShowMenu(1100, 760);
    TChoice first = Objects({CarIndex, SilentIndex});
    // Neither end falls on the bounds of the day, so restored times cannot be mistaken for a
    // period of the whole day.
    first.from = March5 + EncodeTime(6, 0, 0);
    first.to = March5 + EncodeTime(18, 30, 0);
    Open(first);
    std::vector<quint64> marked;
    TDateTime from = 0, to = 0;
    // The second dialog is cancelled; the hook reads what it was filled with on opening, which
    // must be the first choice.
    Open(Cancel(), [&](TCommRepPForm &dialog) {
        marked = dialog.ObjectsTree->MarkedIds();
        from = dialog.GetTimeFrom();
        to = dialog.GetTimeTo();
    });
    // The 1 is the id of the group, which is marked along with its objects.
    EXPECT_EQ(marked, (std::vector<quint64>{1, Id(CarIndex), Id(SilentIndex)}));
    EXPECT_EQ(from, first.from);
    EXPECT_EQ(to, first.to);
}

// The template chooser starts in the dispatcher's templates folder; made
// afresh, that folder holds the example templates that ship beside the
// program, and once there it keeps what the dispatcher left in it.
TEST_F(SummReport, TheTemplateChooserOffersTheExamplesInTheDispatchersFolder) {
    // Read from the program's folder and not spelled out, so an added example is covered too. The
    // same filter and default sorting are used in the hook, which lets the two lists be compared
    // directly.
    const QStringList examples = QDir(ProgramFolder() + QStringLiteral("/templates/SummReportFrm"))
                                     .entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_TRUE(examples.contains(QStringLiteral("Tavex.xml"))) << examples.join(u' ').toStdString();
    QString chooserFolder;
    QStringList offered;
    const auto look = [&](TCommRepPForm &dialog) {
        chooserFolder = dialog.OpenDialog1.InitialDir;
        offered = QDir(chooserFolder).entryList({QStringLiteral("*.xml")}, QDir::Files);
    };
    ShowMenu(1100, 760);
    Open(Cancel(), look);
    EXPECT_EQ(chooserFolder, Form().TemplateFolder());
    EXPECT_EQ(offered, examples);

    // With one example deleted the folder itself still exists, and that must be enough to keep the
    // second opening from copying the file back.
    ASSERT_TRUE(QFile::remove(QDir(chooserFolder).filePath(QStringLiteral("Tavex.xml"))));
    Open(Cancel(), look);
    EXPECT_FALSE(offered.contains(QStringLiteral("Tavex.xml"))) << "the dispatcher's folder stays as it is";
}

// The dispatcher presses "Report template", finds the examples listed in
// the chooser, clicks one and takes it with Enter.
TEST_F(SummReport, TheTemplateChooserListsTheTemplatesAndTakesTheOneChosen) {
    QStringList listed;
    QString chosen;
    const auto choose = [&](TCommRepPForm &dialog) {
        // Queued before the click below, because that click does not return until the chooser
        // closes; the timer then fires in the chooser's own event loop. Once the chooser is up,
        // each way out of this function has to close it, or the click would wait for good.
        QTimer::singleShot(0, [&] {
            QFileDialog *chooser = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (chooser = dialog.findChild<QFileDialog *>()) && chooser->isVisible(); }, EventuallyMs));
            // The list or the detail view, whichever the chooser shows.
            QAbstractItemView *files = nullptr;
            for (const char *name : {"listView", "treeView"})
                if (auto *view = chooser->findChild<QAbstractItemView *>(QLatin1String(name)); view && view->isVisible())
                    files = view;
            if (!files) {
                ADD_FAILURE() << "the chooser shows no files";
                chooser->reject();
                return;
            }
            const QAbstractItemModel &model = *files->model();
            QModelIndex tavex;
            // The chooser's model fills in the background, so this is polled until Tavex.xml
            // appears. The list is rebuilt on each pass to keep names from being counted twice.
            const auto shown = [&] {
                listed.clear();
                for (int row = 0; row < model.rowCount(files->rootIndex()); ++row) {
                    const QModelIndex entry = model.index(row, 0, files->rootIndex());
                    // A disabled entry cannot be picked, so it does not count as offered.
                    if (!(model.flags(entry) & Qt::ItemIsEnabled))
                        continue;
                    listed << entry.data().toString();
                    if (listed.last() == QLatin1String("Tavex.xml"))
                        tavex = entry;
                }
                return tavex.isValid();
            };
            if (!QTest::qWaitFor(shown, EventuallyMs)) {
                chooser->reject();
                return;
            }
            // Scrolling comes first, since the rectangle of an entry out of view would put the
            // click outside the visible area. The rectangle is in viewport coordinates, hence the
            // click goes to the viewport and not to the view.
            files->scrollTo(tavex);
            const QRect place = files->visualRect(tavex);
            QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, place.center());
            Keyboard::Press(Qt::Key_Return);
            if (chooser->isVisible()) {
                ADD_FAILURE() << "Enter left the chooser open";
                chooser->reject();
            }
        });
        QTest::mouseClick(dialog.CustomButton, Qt::LeftButton);
        // The click has returned, so the chooser is closed and its result is in place.
        chosen = dialog.OpenDialog1.FileName;
    };
    ShowMenu(1100, 760);
    Open(Cancel(), choose);
    EXPECT_TRUE(listed.contains(QStringLiteral("summarymho.xml"))) << listed.join(u' ').toStdString();
    // The path must be in the dispatcher's folder, not in the program's folder that the examples
    // come from.
    EXPECT_EQ(chosen, QDir(Form().TemplateFolder()).filePath(QStringLiteral("Tavex.xml")));
}

} // namespace
