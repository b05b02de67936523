// The group and object walk and the rows dataset through the real report
// engine, on small trees and rows.

#include "platform/report/Report.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/framework/ReportObjectWalk.h"
#include "workstation/reports/framework/ReportRowsDataset.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

constexpr quint64 Truck1 = 0x100000001; // both halves of the identifier in use
// The value is 9007199254740993. A double would round it to 9007199254740992, so an identifier
// that passed through one on its way would print with the wrong last digit.
constexpr quint64 Huge = (quint64(1) << 53) + 1; // beyond a double's precision
// State image numbers as the tree nodes take them; a node with Checked is chosen for the report.
constexpr int Checked = 2, Unchecked = 1;

TReportView Memo(const QString &name, const QString &text) {
    TReportView view;
    view.Name = name;
    view.Width = 200;
    view.Height = 20;
    view.Memo = QStringList(text);
    return view;
}

// The dataset is given by name, so it must equal the Name() of a dataset added to the report; the
// footer below passes an empty one.
TReportBand Band(TReportBand::TType type, const QString &dataset, const TReportView &view) {
    TReportBand band;
    band.Type = type;
    band.Name = view.Name + QStringLiteral("Band");
    band.Dataset = dataset;
    band.Height = 20;
    band.Views = {view};
    return band;
}

// Gathers the texts in page and view order. The control character U+0001 and outer blanks are
// removed, so that the expected lists can hold plain words.
QStringList Printed(const TReport &report) {
    QStringList texts;
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            texts << view.Memo.join(QString()).remove(QChar(1)).trimmed();
    return texts;
}

// Trucks (key 1, chosen): Truck 1, Truck 2 (not chosen), Huge; Buses (key 2,
// not chosen): Bus 3; Trucks again (key 1, chosen): Truck 5.
class ReportWalk : public ::testing::Test {
protected:
    // Builds the tree, then a page whose master band runs over the groups and whose detail band
    // runs over the objects of the current group. The walk's callbacks store the current texts in
    // group_ and object_, and OnGetValue hands them out when the engine meets [GROUP] and [OBJECT]
    // in a memo.
    void SetUp() override {
        const auto group = [this](const char *text, int key, int state) {
            auto *node = new QTreeWidgetItem(&tree, QStringList(QString::fromLatin1(text)));
            ObjectTreeNodes::SetGroupNode(*node, key, true);
            ObjectTreeNodes::SetStateImage(*node, state);
            return node;
        };
        const auto object = [](QTreeWidgetItem *parent, const char *text, quint64 id, int state) {
            ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(parent, QStringList(QString::fromLatin1(text))), id,
                                           state);
        };
        QTreeWidgetItem *trucks = group("Trucks", 1, Checked);
        object(trucks, "Truck 1", Truck1, Checked);
        object(trucks, "Truck 2", 22, Unchecked);
        object(trucks, "Huge", Huge, Checked);
        // The bus is chosen but its group is not, so it shows that an unchosen group keeps its
        // objects out.
        object(group("Buses", 2, Unchecked), "Bus 3", 33, Checked);
        // Shares key 1 with the first group, which is what tells the two ways of listing members
        // apart.
        object(group("Trucks again", 1, Checked), "Truck 5", 55, Checked);

        TReportPage page = TReportPage::A4(false);
        page.Bands = {Band(TReportBand::TType::MasterData, walk.GroupsDataSet.Name(), Memo("G", "[GROUP]")),
                      Band(TReportBand::TType::DetailData, walk.ObjectsDataset.Name(), Memo("O", "[OBJECT]"))};
        report.Template.Pages = {page};
        report.AddDataset(&walk.GroupsDataSet);
        report.AddDataset(&walk.ObjectsDataset);
        report.OnGetValue = [this](const QString &name, TReportValue &value) {
            if (name == QLatin1String("GROUP"))
                value = TReportValue::Text(group_);
            else if (name == QLatin1String("OBJECT"))
                value = TReportValue::Text(object_);
        };
        report.OnBeginDoc = [this] { report.Tag = 0; };
        // The walk gets a pump that does nothing, so no events run in between and a stop comes
        // only from the test's own call.
        walk.Pump = [] {};
        walk.Status = [this](int code, const QString &text) { statuses << QString::number(code) + u' ' + text; };
        walk.OnGroup = [this](int, const QString &text) { group_ = text; };
        // Empties the text before OnObject fills it, so a record without an object cannot print
        // the one before it.
        walk.OnObjectRecord = [this] { object_.clear(); };
        walk.OnObject = [this](quint64 id, int index) {
            object_ = walk.Lists.ObjectText(index) + u' ' + QString::number(id);
            // A hook for single tests, empty unless one sets it; calling an empty std::function
            // would throw.
            if (OnObject)
                OnObject(id);
        };
    }

    QTreeWidget tree;
    TReport report;
    // Holds on to the report it is given, so it is declared after the report and goes before it.
    TReportObjectWalk walk{report};
    QStringList statuses;
    std::function<void(quint64)> OnObject;

private:
    QString group_, object_;
};

TEST_F(ReportWalk, ChosenGroupsAndTheirChosenObjectsInTreeOrder) {
    const QString truck1 = QStringLiteral("Truck 1 ") + QString::number(Truck1);
    const QString huge = QStringLiteral("Huge ") + QString::number(Huge);
    const QString truck5 = QStringLiteral("Truck 5 55");
    struct Case {
        TReportObjectLists::TMembers members;
        QStringList printed;
    };
    // By parent data, a group lists the chosen objects of every node with its key, so both truck
    // groups print all three. Under the node, it lists only its own children: two for the first
    // group and one for the second. Truck 2 is not chosen and appears in neither.
    const Case cases[] = {
        {TReportObjectLists::TMembers::ByParentData,
         {"Trucks", truck1, huge, truck5, "Trucks again", truck1, huge, truck5}},
        {TReportObjectLists::TMembers::UnderNode, {"Trucks", truck1, huge, "Trucks again", truck5}},
    };
    for (const Case &c : cases) {
        // Set before ChooseGroups and the build, so that the lists are made the new way.
        walk.Lists.Members = c.members;
        statuses.clear();
        walk.ChooseGroups(tree);
        report.PrepareReport();
        EXPECT_EQ(Printed(report), c.printed);
        EXPECT_EQ(statuses, QStringList({"-5 Loading the data of group: 'Trucks'...",
                                         "-5 Loading the data of group: 'Trucks again'..."}));
    }
    // Rests on UnderNode being the last case: the last group then has one object, at index 0. By
    // parent data it would have three, and index 1 would be valid.
    EXPECT_EQ(walk.Lists.ObjectIdAt(1), 0u) << "past the end of the last group's objects";
    EXPECT_EQ(walk.Lists.ObjectIdAt(-1), 0u);
}

// The object being computed when the stop comes is printed; no object or
// group after it is computed.
TEST_F(ReportWalk, AStopEndsBothDatasets) {
    QList<quint64> computed;
    // Stops while the second object is being computed. Truck 5 and the second group are still to
    // come, so a stop that was missed would show in the list.
    OnObject = [this, &computed](quint64 id) {
        computed << id;
        if (id == Huge)
            walk.Stop();
    };
    walk.ChooseGroups(tree);
    report.PrepareReport();
    EXPECT_EQ(computed, (QList<quint64>{Truck1, Huge}));
    EXPECT_EQ(statuses.size(), 1) << "the second group never began";
    EXPECT_FALSE(Printed(report).contains(QStringLiteral("Trucks again")));

    // While its hours load, the object ends its hours and the next one ends the report.
    computed.clear();
    OnObject = [this, &computed](quint64 id) {
        computed << id;
        // While this object lives, a stop counts for the hours being loaded and not yet for the
        // datasets. Once it is gone the stop reaches them, so Huge is no longer computed although
        // Truck 1 is still printed.
        const TReportObjectWalk::THoursLoading hours(walk);
        if (id == Truck1) {
            walk.Stop();
            EXPECT_TRUE(walk.HoursStopped());
            EXPECT_FALSE(walk.Stopped()) << "the datasets go on until the object is done";
        }
    };
    // Clears the stop left by the build before; the groups chosen above stay, so ChooseGroups is
    // not called again.
    walk.BeginBuild();
    report.PrepareReport();
    EXPECT_EQ(computed, QList<quint64>{Truck1});
    EXPECT_TRUE(Printed(report).contains(QStringLiteral("Truck 1 ") + QString::number(Truck1)));
    walk.BeginBuild();
    computed.clear();
    OnObject = [&computed](quint64 id) { computed << id; };
    report.PrepareReport();
    // Six is three objects in each of the two truck groups, since members go by parent data unless
    // set otherwise.
    EXPECT_EQ(computed.size(), 6) << "a new build starts without the old stop";
}

struct TDay {
    double Run = 0;
    QString Name;
};

TEST(ReportRowsDataset, FieldsByNameLineNumbersAndAFooterSum) {
    std::vector<TDay> rows = {{1.5, "one"}, {2.25, "two"}, {4, "three"}};
    // The dataset follows the vector itself and keeps no copy, so the vector must outlive it. Each
    // field is a name with a function that takes the value from the current row.
    TReportRowsDataset<TDay> days(QStringLiteral("Days"), rows,
                                  {{QStringLiteral("RUN"), [](const TDay &day) { return TReportValue::Float(day.Run); }},
                                   {QStringLiteral("NAME"), [](const TDay &day) { return TReportValue::Text(day.Name); }}});
    EXPECT_TRUE(days.HasField(QStringLiteral("RUN")));
    EXPECT_FALSE(days.HasField(QStringLiteral("MOVE")));
    EXPECT_TRUE(days.FieldValue(QStringLiteral("RUN")).IsUnset()) << "before the first row";

    TReport report;
    report.AddDataset(&days);
    TReportPage page = TReportPage::A4(false);
    TReportView sum = Memo("Sum", "[SUM([Days.\"RUN\"])]");
    // Fixes the point, so that the sum 1.5 + 2.25 + 4 prints as 7.75 whatever the system's
    // separator is.
    sum.DecimalSeparator = u'.';
    page.Bands = {Band(TReportBand::TType::MasterData, days.Name(), Memo("Row", "[LINE#] [Days.\"NAME\"]")),
                  Band(TReportBand::TType::MasterFooter, QString(), sum)};
    report.Template.Pages = {page};
    report.PrepareReport();
    EXPECT_EQ(Printed(report), QStringList({"1 one", "2 two", "3 three", "7.75"}));
    EXPECT_TRUE(days.Eof());
    EXPECT_TRUE(days.FieldValue(QStringLiteral("NAME")).IsUnset()) << "past the last row";

    // Refills the same vector after a finished pass. The next build starts again at the first row,
    // with the line number back at 1 and the sum holding only the new 3.
    rows = {{3, "again"}};
    report.PrepareReport();
    EXPECT_EQ(Printed(report), QStringList({"1 again", "3"})) << "refilled rows are followed";
}

} // namespace
