// The workload report of the fixture fleet's days exported through the
// report window, the files read back by openpyxl and odfpy.

#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/workload/WorkloadFixture.h"

#include <QDir>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;
using namespace WorkloadTest;

// QDir sorts by name unless told otherwise, so the result can be compared with a written list.
QStringList PicturesIn(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
}

QString Col(int n) { return TLoadingFormExp2::Column(n); }
// Columns and rows both count from 1: Cell(3, 7) is C7 and Cell(27, 7) is AA7.
QString Cell(int column, int row) { return Col(column) + QString::number(row); }

// The first line of the first printed view of that name.
QString PrintedText(const TReport &report, const QString &name) {
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            if (view.Name == name)
                return FrViewMemoText(view.Memo).trimmed().split(u'\n').value(0).trimmed();
    // A view that was never printed gives an empty text, and the comparison then expects an empty
    // cell.
    return QString();
}

class WorkloadSheetExport : public TWorkloadFixture {
protected:
    // Turns on the recorder, whose list of opened files Export waits on.
    WorkloadSheetExport() : TWorkloadFixture(true) {}

    // Exports the open report through the window's action and reads back the
    // file the desktop was asked to open; the pictures in the reports folder
    // as the sheet is being written are kept.
    void Export(bool excel, QJsonObject &json) {
        picturesWhileWriting.clear();
        // The picture files are gone once the export is over, so they can only be seen from a
        // status call during the writing.
        OnStatus = [this](int code) {
            if (code == 0)
                picturesWhileWriting = PicturesIn(folder.path());
        };
        // The recorder keeps files from earlier exports too; the old count is also the index of
        // the file this one opens.
        const qsizetype before = desktop.Opened().size();
        (excel ? window->ActionExport : window->ActionExportOOffice)->trigger();
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000);
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
        EXPECT_EQ(PicturesIn(folder.path()), QStringList());
        json = ReadSheetBack(desktop.Opened().value(before));
    }

    QStringList picturesWhileWriting;
};

// Finds the first match in column A among rows 1 to 399. Sheet rows start at 1, so 0 is free to
// mean not found, and callers check for it before building on the row.
int RowOf(const TSheet &sheet, const QString &text) {
    for (int row = 1; row < 400; ++row)
        if (sheet.Text(QStringLiteral("A%1").arg(row)).trimmed() == text)
            return row;
    return 0;
}

TEST_F(WorkloadSheetExport, EachGroupIsItsTableOfObjectDaysWithTheHoursOfWorkInGreenAndItsTwoCharts) {
    Open();
    const TReport &report = Form().Report;
    const std::vector<TPrintedGroup> printed = Printed(report);
    ASSERT_EQ(printed.size(), 1u) << messages.Errors.join(u'\n').toStdString();
    const TPrintedGroup &group = printed[0];

    // The second export numbers the groups from 1 again.
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(Export(excel, json));
        EXPECT_EQ(picturesWhileWriting, (QStringList{"1_1.png", "1_2.png"}));
        const TSheet sheet(json);
        EXPECT_TRUE(json["page"].toObject()["landscape"].toBool());
        EXPECT_EQ(json["title"].toString(), PrintedText(report, "Memo16"));

        // Widths in millimetres; the .xlsx keeps characters of 7 pixels.
        for (int c = 1; c <= 33; ++c) {
            // Date and name come first, then 24 narrow hour columns, 3 to 26. From 27 to 32 a time
            // of 16 mm alternates with a percentage of 9 mm, and column 33 closes the table. For
            // Excel, 16 mm is 60.47 pixels, rounded to 60, and 60 / 7 gives 8.57 characters.
            const double mm = c == 1 ? 13.9 : c == 2 ? 49 : c <= 26 ? 5 : c == 33 ? 15 : c % 2 ? 16 : 9;
            const double width = json["columns"].toObject()[Col(c)].toObject()["width"].toDouble();
            EXPECT_NEAR(width, excel ? std::round(mm * 96 / 25.4) / 7 : mm, 0.2) << Col(c).toStdString();
        }

        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2").trimmed(), PrintedText(report, "Memo16"));
        EXPECT_TRUE(sheet.Merged("A2:AC2"));
        EXPECT_TRUE(sheet.Merged("AD2:AG2"));
        EXPECT_EQ(sheet.Type("AD2"), "date");
        EXPECT_EQ(sheet.Text("A3").trimmed(), PrintedText(report, "Memo15"));
        EXPECT_EQ(sheet.Text("A4").trimmed(), PrintedText(report, "Memo17"));
        EXPECT_TRUE(sheet.Merged("A3:AG3"));
        EXPECT_TRUE(sheet.Merged("A4:AG4"));

        const int r = RowOf(sheet, group.Name);
        // Rows 1 to 4 belong to the report's heading, so a smaller number means that the group's
        // name wasn't found or stands in the wrong place.
        ASSERT_GT(r, 4) << sheet.ColumnA().join(u'|').toStdString();
        EXPECT_TRUE(sheet.Merged(QStringLiteral("A%1:AG%1").arg(r)));
        EXPECT_EQ(sheet.Text(Cell(1, r + 2)), QStringLiteral("Loading by day"));
        // The head takes two rows, so with the group's name in row 6 the caption is in 8, the head
        // in 9 and 10, and the first object-day in 11.
        const int header = r + 3;
        // The head in the page's words.
        EXPECT_EQ(sheet.Text(Cell(1, header)), PrintedText(report, "Memo10"));
        EXPECT_EQ(sheet.Text(Cell(2, header)), PrintedText(report, "Memo6"));
        EXPECT_EQ(sheet.Text(Cell(3, header)), PrintedText(report, "Memo5"));
        EXPECT_EQ(PrintedText(report, "Memo5"), QStringLiteral("Time, hours"));
        EXPECT_TRUE(sheet.Merged(QStringLiteral("C%1:Z%1").arg(header)));
        EXPECT_TRUE(sheet.Merged(QStringLiteral("AG%1:AG%2").arg(header).arg(header + 1)));
        for (int hour = 1; hour <= 24; ++hour)
            EXPECT_EQ(sheet.Text(Cell(2 + hour, header + 1)), QString::number(hour)) << hour;
        EXPECT_EQ(sheet.Text(Cell(27, header)), QStringLiteral("Moving time"));
        EXPECT_EQ(sheet.Text(Cell(27, header + 1)), QStringLiteral("hh:mm:ss"));
        EXPECT_EQ(sheet.Text(Cell(28, header + 1)), QStringLiteral("%"));

        int row = header + 2;
        int greenCells = 0;
        for (const TPrintedRow &day : group.Rows) {
            SCOPED_TRACE(row);
            EXPECT_EQ(sheet.Text(Cell(1, row)).trimmed(), day.Texts.value("Memo19"));
            EXPECT_EQ(sheet.Text(Cell(2, row)).trimmed(), day.Texts.value("Memo53"));
            for (int hour = 1; hour <= 24; ++hour) {
                const bool green = day.Green[std::size_t(hour - 1)];
                greenCells += green;
                // A cell without work is expected to be white by name, so one left with no fill
                // set would fail as well.
                EXPECT_EQ(sheet.Cell(Cell(2 + hour, row))["background"].toString(),
                          green ? QStringLiteral("008000") : QStringLiteral("FFFFFF"))
                    << hour;
            }
            // These six are written as text just as printed, each time followed by its percentage;
            // only column 33 is a true number.
            const std::pair<int, const char *> strings[] = {{27, "Memo7"}, {28, "Memo18"}, {29, "Memo8"},
                                                            {30, "Memo56"}, {31, "Memo9"}, {32, "Memo55"}};
            for (const auto &[column, view] : strings) {
                EXPECT_EQ(sheet.Type(Cell(column, row)), "text") << view;
                EXPECT_EQ(sheet.Text(Cell(column, row)).trimmed(), day.Texts.value(view)) << view;
            }
            EXPECT_EQ(sheet.Type(Cell(33, row)), "number");
            EXPECT_DOUBLE_EQ(sheet.Number(Cell(33, row)), QString(day.Texts.value("Memo4")).replace(u',', u'.').toDouble());
            ++row;
        }
        // Keeps the colour checks from passing on a table without a single hour of work.
        EXPECT_GT(greenCells, 0) << "the truck's hours of work";

        const int title = RowOf(sheet, QStringLiteral("Loading over the day"));
        // After the loop row is the first one below the table. If the twelve days fill rows 11 to
        // 22, row is 23 and the title stands in 26, with the charts in 27 and 29.
        EXPECT_EQ(title, row + 3);
        EXPECT_EQ(sheet.Text(Cell(1, title + 2)), QStringLiteral("Loading for the period, %"));
        const QJsonArray pictures = json["pictures"].toArray();
        ASSERT_EQ(pictures.size(), 2);
        const std::pair<int, double> charts[] = {{title + 1, 50}, {title + 3, 40}};
        for (int k = 0; k < 2; ++k) {
            const auto [chartRow, mm] = charts[k];
            EXPECT_EQ(pictures[k].toObject()["cell"].toString(), Cell(1, chartRow));
            // An .xlsx keeps row heights in points: 50 mm is 50 * 72 / 25.4 = 141.7, with a point
            // allowed for rounding. The Calc file keeps millimetres.
            EXPECT_NEAR(sheet.Height(chartRow), excel ? mm * 72 / 25.4 : mm, excel ? 1 : 0.01) << mm;
        }
    }
}

// A marked group whose objects are all unmarked still prints its charts; the
// group after it keeps its own two, under its own table.
TEST_F(WorkloadSheetExport, AGroupWithoutMarkedObjectsLeavesTheNextGroupItsCharts) {
    QTreeWidgetItem *fixture = tree.topLevelItem(0);
    // The objects are taken out before their group is deleted, because a QTreeWidgetItem deletes
    // its children along with itself.
    const QList<QTreeWidgetItem *> objects = fixture->takeChildren();
    delete tree.takeTopLevelItem(0);
    const std::pair<QString, std::vector<int>> groups[] = {{"First", {0, 1}}, {"Empty", {2}}, {"Last", {3}}};
    for (int g = 0; g < 3; ++g) {
        // Given the tree as parent, the new item is added at its end and owned by it, so the
        // groups stand in the order of the list.
        auto *group = new QTreeWidgetItem(&tree, QStringList(groups[g].first));
        ObjectTreeNodes::SetGroupNode(*group, g + 1, true);
        for (int index : groups[g].second)
            group->addChild(objects[index]);
    }
    // Object 2 is left unmarked and only its group node gets a mark, which is the case under test.
    Open({0, 1, 3}, [](TMarkedObjectTree &objectTree) {
        for (QTreeWidgetItemIterator it(&objectTree); *it; ++it)
            if ((*it)->text(0) == QLatin1String("Empty"))
                objectTree.SetMark(**it, TMarkedObjectTree::Marked);
    });
    const std::vector<TPrintedGroup> printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 3u) << messages.Errors.join(u'\n').toStdString();
    ASSERT_TRUE(printed[2].Name.endsWith(QStringLiteral("Last"))) << printed[2].Name.toStdString();
    ASSERT_EQ(printed[2].Pictures, 2);
    int printedPictures = 0;
    // The total is taken from the pages, so the sheet is held to whatever number of charts the
    // empty group printed.
    for (const TPrintedGroup &group : printed)
        printedPictures += group.Pictures;

    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        ASSERT_NO_FATAL_FAILURE(Export(excel, json));
        const TSheet sheet(json);
        const QJsonArray pictures = json["pictures"].toArray();
        ASSERT_EQ(pictures.size(), printedPictures);
        const int last = RowOf(sheet, printed[2].Name);
        ASSERT_GT(last, 0) << sheet.ColumnA().join(u'|').toStdString();
        // The last two pictures have to be the last group's. The start can't fall below 0, since
        // that group alone printed two.
        for (int k = pictures.size() - 2; k < pictures.size(); ++k) {
            const QString cell = pictures[k].toObject()["cell"].toString();
            // mid(1) drops the column letter, so A45 gives 45, which must lie below the row of the
            // group's name. A chart placed under an earlier group would have a smaller row.
            EXPECT_GT(cell.mid(1).toInt(), last) << cell.toStdString();
        }
    }
}

} // namespace
