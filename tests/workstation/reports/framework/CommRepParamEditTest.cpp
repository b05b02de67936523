/*
 * Drives the report parameter dialog through its widgets and handlers: the period with its presets
 * and shifts, the marks in the object tree, the search, the template choice and the settings file.
 * The fixture gives the dialog a fixed clock, shift tables and a small object tree, and
 * TTestCommRepPForm records messages instead of showing them. A second setup runs the real dialog
 * modally inside a report form, to show that accepted parameters are saved and come back the next
 * time. The dialog needs its tree filled before marks are applied or settings loaded.
 */
#include "workstation/reports/framework/CommRepParamEdit.h"

#include "platform/datetime/DateTimeFormat.h"
#include "tests/support/Keyboard.h"
#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/framework/ReportSettingsFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Cut to 32 bits this would be 1, the number of the "Trucks" group, so a shortened identifier
// would be mistaken for the group.
constexpr quint64 Truck1 = 0x100000001; // both halves of the identifier in use
constexpr quint64 Truck2 = 22;
constexpr quint64 Bus = 33;
const QString TooMuch = QStringLiteral("Sorry, but you asked too much time! Please reduce the number \nof days "
                                       "requested and repeat the request with the new parameters.");

// The dialog with its messages and its file choice in the test's hands.
using TTestCommRepPForm = TTested<TCommRepPForm>;

// Builds the tree the dialog copies from: group 1 with two objects and group 2 with one. The items
// are owned by their parents, and the short texts differ from the map names so that a test can
// tell which of the two the dialog shows.
void FillMainTree(QTreeWidget &tree) {
    auto *trucks = new QTreeWidgetItem(&tree, QStringList("Trucks"));
    ObjectTreeNodes::SetGroupNode(*trucks, 1, true);
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(trucks, QStringList("t1")), Truck1, 4);
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(trucks, QStringList("t2")), Truck2, 1);
    auto *buses = new QTreeWidgetItem(&tree, QStringList("Buses"));
    ObjectTreeNodes::SetGroupNode(*buses, 2, false);
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(buses, QStringList("b")), Bus, 2);
}

// The dialog is declared last, so it is destroyed before the shift tables, folder and trees it was
// given.
struct CommRepParamEditTest : ::testing::Test {
    // The clock reads the now member at each call, which makes 6 March 2024 "today" for the
    // dialog.
    CommRepParamEditTest() : dialog(nullptr, [this] { return now; }) {
        objects[Truck1].MapText = "Truck 1";
        objects[Truck2].MapText = "Truck 2";
        objects[Bus].MapText = "Bus 3";
        FillMainTree(mainTree);
        // The dialog gets pointers into the arrays, not copies. Assigning new values to starts or
        // ends keeps the same storage, and the next FormShow works with them.
        dialog.ShiftStarts = starts.data();
        dialog.ShiftEnds = ends.data();
        dialog.UserFolder = folder.path();
        dialog.FillObjectsTree(mainTree, objects);
        // No such file exists in the new folder, so each test starts from the defaults, with
        // nothing marked.
        dialog.LoadSettings(folder.filePath("none.rpi"));
    }

    // value(0) gives a null pointer when nothing matches. Mark and ClickMark dereference the
    // result, so they may only be given names that are in the tree.
    QTreeWidgetItem *Node(const QString &text) const {
        return dialog.ObjectsTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    int Mark(const QString &text) const { return TMarkedObjectTree::Mark(*Node(text)); }
    void ClickMark(const QString &text) {
        QTreeWidgetItem *node = Node(text);
        // The click goes to viewport coordinates, so the node has to be scrolled into view before
        // its box is located.
        dialog.ObjectsTree->scrollToItem(node);
        QTest::mouseClick(dialog.ObjectsTree->viewport(), Qt::LeftButton, {},
                          dialog.ObjectsTree->MarkRect(*node).center());
    }
    QString Period() const {
        // Prints milliseconds too, because a whole day ends at 23:59:59.999 and not at the next
        // midnight.
        return FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", dialog.GetTimeFrom()) + " - " +
               FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", dialog.GetTimeTo());
    }

    TDateTime now = EncodeDateTime(QDate(2024, 3, 6), QTime(12, 0));
    // Shift bounds are minutes after midnight: 1320 is 22:00, 360 is 06:00 and 840 is 14:00. The
    // first shift therefore starts on the evening before its day.
    std::array<int, 3> starts{1320, 360, 840};
    std::array<int, 3> ends{360, 840, 1320};
    QTemporaryDir folder;
    TSMovePointSet objects;
    QTreeWidget mainTree;
    TTestCommRepPForm dialog;
};

} // namespace

TEST_F(CommRepParamEditTest, OkRefusesThePeriodAndTheObjectChoiceInOrder) {
    // Both the group and its object are marked, so in the loop below only the period can be
    // refused.
    dialog.ObjectsTree->ApplyMarks({1, Truck1});
    const TDateTime start = EncodeDateTime(QDate(2024, 1, 1), QTime(10, 0));
    // Lengths are in days, counted from 1 January 10:00. Less than a minute, zero included, asks
    // to check the time, and a negative length has its own message. 93 days and 23 hours still
    // pass, while 94 full days are too much.
    const struct {
        TDateTime length;
        QString message;
    } cases[] = {
        {2 * OneMinute, ""},
        {59 * OneSecond, "Please check the time settings!"},
        {0, "Please check the time settings!"},
        {-OneMinute, "Check the start and end of the period!"},
        {93 + 23 * OneHour, ""},
        {94, TooMuch},
    };
    for (const auto &c : cases) {
        dialog.Messages.clear();
        // The result of the round before would otherwise remain, and a refused period could look
        // accepted.
        dialog.setResult(QDialog::Rejected);
        dialog.SetTimeFrom(start);
        dialog.SetTimeTo(start + c.length);
        dialog.Button1Click();
        // value(0) gives an empty string when no message was shown, which matches the empty text
        // of the accepted cases.
        EXPECT_EQ(dialog.Messages.value(0), c.message) << c.length;
        EXPECT_EQ(dialog.result(), c.message.isEmpty() ? QDialog::Accepted : QDialog::Rejected) << c.length;
    }
    EXPECT_EQ(dialog.Icons.value(0), QMessageBox::Warning);

    // An object counts only with its group marked.
    dialog.Messages.clear();
    dialog.SetTimeTo(start + OneHour);
    // These marks replace the earlier ones, so group 1 is no longer marked. Two marked objects
    // without their groups count as no choice.
    dialog.ObjectsTree->ApplyMarks({Bus, Truck1});
    dialog.Button1Click();
    EXPECT_EQ(dialog.Messages, QStringList{"Choose an object in the list!"});
    EXPECT_EQ(dialog.Icons.last(), QMessageBox::Critical);
}

TEST_F(CommRepParamEditTest, MarksFollowTheirOwnRules) {
    EXPECT_EQ(Node("Truck 1")->parent()->text(0), "Trucks") << "objects named as on the map";
    for (const QString node : {"Trucks", "Truck 1", "Truck 2", "Buses", "Bus 3"})
        EXPECT_EQ(Mark(node), TMarkedObjectTree::Unmarked) << "nothing marked without a file";

    ClickMark("Truck 1");
    EXPECT_EQ(Mark("Truck 1"), TMarkedObjectTree::Marked);
    EXPECT_EQ(Mark("Trucks"), TMarkedObjectTree::Marked) << "marking an object marks its group";
    ClickMark("Truck 1");
    EXPECT_EQ(Mark("Truck 1"), TMarkedObjectTree::Unmarked);
    EXPECT_EQ(Mark("Trucks"), TMarkedObjectTree::Marked) << "unmarking leaves the group";
    // Marking Truck 2 leaves its group marked, so the next click on the group clears the group
    // alone. Truck 2 keeps its mark but no longer counts as chosen.
    ClickMark("Truck 2");
    ClickMark("Trucks");
    EXPECT_EQ(Mark("Trucks"), TMarkedObjectTree::Unmarked);
    EXPECT_EQ(Mark("Truck 2"), TMarkedObjectTree::Marked) << "a group toggles alone";
    EXPECT_FALSE(dialog.ObjectsTree->HasChosenObject());

    // A click on the name selects without marking.
    QTest::mouseClick(dialog.ObjectsTree->viewport(), Qt::LeftButton, {},
                      dialog.ObjectsTree->visualItemRect(Node("Bus 3")).center());
    EXPECT_EQ(dialog.ObjectsTree->currentItem(), Node("Bus 3"));
    EXPECT_EQ(Mark("Bus 3"), TMarkedObjectTree::Unmarked);

    // Space marks the current node as a click on its box does.
    QTest::keyClick(dialog.ObjectsTree, Qt::Key_Space);
    EXPECT_EQ(Mark("Bus 3"), TMarkedObjectTree::Marked);
    EXPECT_EQ(Mark("Buses"), TMarkedObjectTree::Marked);
    QTest::keyClick(dialog.ObjectsTree, Qt::Key_Space);
    EXPECT_EQ(Mark("Bus 3"), TMarkedObjectTree::Unmarked);
    EXPECT_EQ(dialog.ObjectsTree->currentItem(), Node("Bus 3"));
    // Saves a picture of the tree only when the variable names a file; an ordinary run skips this.
    if (const QString shot = qEnvironmentVariable("KALVISTO_TREE_SCREENSHOT"); !shot.isEmpty()) {
        dialog.show();
        dialog.grab().save(shot);
        dialog.hide();
    }

    // The menu's first action marks every node and the second clears them all. The identifiers
    // come in the dialog's own order, "Buses" before "Trucks", although the main tree was filled
    // the other way round.
    dialog.ObjectsTree->PopupMenu2->actions().at(0)->trigger();
    EXPECT_EQ(dialog.ObjectsTree->MarkedIds(), (std::vector<quint64>{2, Bus, 1, Truck1, Truck2}));
    dialog.ObjectsTree->PopupMenu2->actions().at(1)->trigger();
    EXPECT_TRUE(dialog.ObjectsTree->MarkedIds().empty());
}

TEST_F(CommRepParamEditTest, PresetsAndShiftsSetThePeriod) {
    // FormShow is called directly to take in the shift tables without opening a window.
    dialog.FormShow();
    dialog.DateFrom1d->setDate(QDate(2024, 3, 5));
    // The first shift starts later in the day than it ends, so for 5 March it runs from 22:00 on
    // the 4th to 06:00 on the 5th.
    dialog.TimePageControl->FirstSmenClick();
    EXPECT_EQ(Period(), "04.03.2024 22:00:00.000 - 05.03.2024 06:00:00.000");
    dialog.TimePageControl->ThirdSmenClick();
    EXPECT_EQ(Period(), "05.03.2024 14:00:00.000 - 05.03.2024 22:00:00.000");
    // With today fixed at 6 March, 1 means yesterday, and the day page's date follows the button.
    dialog.TimePageControl->DayClick(1);
    EXPECT_EQ(Period(), "05.03.2024 00:00:00.000 - 05.03.2024 23:59:59.999");
    EXPECT_EQ(dialog.DateFrom1d->date(), QDate(2024, 3, 5));
    // The five days include today: 2 to 6 March, up to the last millisecond.
    dialog.TimePageControl->LastPeriodClick(5);
    EXPECT_EQ(Period(), "02.03.2024 00:00:00.000 - 06.03.2024 23:59:59.999");

    // A third shift past midnight runs into the next day; the day left, from
    // 00:00:00 to 23:59:59, is that day alone on the "Period" page too.
    starts = {360, 840, 1320};
    ends = {840, 1320, 360};
    dialog.FormShow();
    dialog.DateFrom1d->setDate(QDate(2024, 3, 5));
    // setDate does not emit editingFinished, so the signal is sent by hand, as if the user had
    // left the field.
    emit dialog.DateFrom1d->editingFinished();
    EXPECT_EQ(dialog.DateFrom1->date(), QDate(2024, 3, 5));
    EXPECT_EQ(dialog.DateTo1->date(), QDate(2024, 3, 5));
    dialog.TimePageControl->ThirdSmenClick();
    EXPECT_EQ(Period(), "05.03.2024 22:00:00.000 - 06.03.2024 06:00:00.000");
    dialog.DateFrom1d->setDate(QDate(2024, 3, 6)); // today: the shift still ends tomorrow
    dialog.TimePageControl->ThirdSmenClick();
    EXPECT_EQ(Period(), "06.03.2024 22:00:00.000 - 07.03.2024 06:00:00.000");

    // A shift whose start is its end does not exist.
    starts[1] = ends[1];
    dialog.FormShow();
    EXPECT_FALSE(dialog.TimePageControl->sButton6->isEnabled());
    EXPECT_FALSE(dialog.TimePageControl->SecondSmen->isEnabled());
    EXPECT_TRUE(dialog.TimePageControl->ThirdSmen->isEnabled());
}

TEST_F(CommRepParamEditTest, DatesStayBetweenTheEarliestDateAndToday) {
    // A stored period after today is moved onto today when the dialog shows.
    ASSERT_TRUE(WriteFileText(folder.filePath("r1.rpi"),
                              "[RunStayRep]\nTimeFrom=08.03.2024 10:00:00\nTimeTo=09.03.2024 12:00:00\n"));
    // Loading keeps the stored dates even though they are in the future; only showing the dialog
    // moves them to today, on both pages.
    dialog.LoadSettings(folder.filePath("r1.rpi"));
    EXPECT_EQ(dialog.DateTo1->date(), QDate(2024, 3, 9));
    dialog.show();
    EXPECT_EQ(dialog.DateFrom1->date(), QDate(2024, 3, 6));
    EXPECT_EQ(dialog.DateTo1->date(), QDate(2024, 3, 6));
    EXPECT_EQ(dialog.DateFrom1d->date(), QDate(2024, 3, 6));
    dialog.hide();

    dialog.SetTimeFrom(EncodeDate(2024, 2, 1));
    // A fresh QDateEdit gives the widget's own default minimum, which is what 0 must leave in
    // place.
    dialog.SetMinDate(0);
    EXPECT_EQ(dialog.DateFrom1->minimumDate(), QDateEdit().minimumDate()) << "0 sets no earliest date";
    EXPECT_EQ(dialog.DateFrom1->date(), QDate(2024, 2, 1));
    // Only the date part of the limit counts, so 15:00 is dropped. The chosen 1 February lies
    // before the limit and is moved up to 10 February.
    dialog.SetMinDate(EncodeDateTime(QDate(2024, 2, 10), QTime(15, 0)));
    EXPECT_EQ(dialog.DateFrom1->date(), QDate(2024, 2, 10));
    EXPECT_EQ(dialog.DateFrom1d->minimumDate(), QDate(2024, 2, 10));
    EXPECT_EQ(dialog.DateTo1->minimumDate(), QDate(2024, 2, 10));
}

TEST_F(CommRepParamEditTest, FindStepsThroughTheMatchesAndStartsOver) {
    // The search ignores case and matches part of a name. The trailing space leaves "Trucks" out,
    // as no space follows its "s".
    dialog.SearchEdit->setText("TRUCK "); // not the group "Trucks"
    dialog.SearchButtonClick();
    EXPECT_EQ(dialog.ObjectsTree->currentItem(), Node("Truck 1"));
    dialog.SearchButtonClick();
    EXPECT_EQ(dialog.ObjectsTree->currentItem(), Node("Truck 2"));
    // A search that runs out keeps the current node and sets the progress bar back to 0; the
    // search after it begins again at the top.
    dialog.SearchButtonClick();
    EXPECT_EQ(dialog.ObjectsTree->currentItem(), Node("Truck 2")) << "no further match selects nothing new";
    EXPECT_EQ(dialog.ProgressBar->value(), 0);
    dialog.SearchButtonClick();
    EXPECT_EQ(dialog.ObjectsTree->currentItem(), Node("Truck 1"));
}

TEST_F(CommRepParamEditTest, EnterInADateOrTimeFieldPressesOk) {
    // With a valid object choice in place, only the period decides what Enter leads to.
    dialog.ObjectsTree->ApplyMarks({1, Truck1});
    dialog.SetTimeFrom(EncodeDate(2024, 3, 5));
    // Start and end are equal, so the first Enter is answered with the message about the time,
    // which proves that the key reached the OK handler.
    dialog.SetTimeTo(EncodeDate(2024, 3, 5));
    QTest::keyClick(dialog.TimeTo1, Qt::Key_Return);
    EXPECT_EQ(dialog.Messages, QStringList{"Please check the time settings!"});
    dialog.SetTimeTo(EncodeDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    // Key_Enter is the key on the number pad and Key_Return the main one; both have to work.
    QTest::keyClick(dialog.DateFrom1, Qt::Key_Enter);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(CommRepParamEditTest, AChosenTemplateIsKeptAsACopyInTheTemplatesFolder) {
    QTemporaryDir elsewhere;
    const QString original = elsewhere.filePath("summary.tpl");
    ASSERT_TRUE(WriteFileText(original, "new template"));
    ASSERT_TRUE(QDir(folder.path()).mkpath("SummReportFrm"));
    const QString templates = folder.filePath("SummReportFrm");
    const QString copy = templates + "/summary.tpl";
    // An older file of the same name is already there, so the test also shows that a newly chosen
    // template overwrites it.
    ASSERT_TRUE(WriteFileText(copy, "older copy"));

    // InitialDir is the folder the copy goes to, and Chosen is the answer the file dialog would
    // give.
    dialog.OpenDialog1.InitialDir = templates;
    dialog.Chosen = original;
    dialog.CustomButtonClick();
    EXPECT_EQ(dialog.OpenDialog1.FileName, copy);
    EXPECT_EQ(FileText(copy), "new template");
    // The copy itself chosen again stays as it is.
    dialog.Chosen = copy;
    dialog.CustomButtonClick();
    EXPECT_EQ(dialog.OpenDialog1.FileName, copy);
    EXPECT_EQ(FileText(copy), "new template");
    EXPECT_TRUE(dialog.Messages.isEmpty());

    // A copy that cannot be made is shown, and the previous template kept.
    dialog.OpenDialog1.InitialDir = folder.filePath("missing");
    dialog.Chosen = original;
    dialog.CustomButtonClick();
    EXPECT_EQ(dialog.OpenDialog1.FileName, copy);
    ASSERT_EQ(dialog.Messages.size(), 1);
    EXPECT_TRUE(dialog.Messages[0].startsWith("The template cannot be copied to")) << dialog.Messages[0].toStdString();
    EXPECT_EQ(dialog.Icons[0], QMessageBox::Critical);
    // Without a templates folder the file is kept where it is.
    dialog.OpenDialog1.InitialDir.clear();
    dialog.CustomButtonClick();
    EXPECT_EQ(dialog.OpenDialog1.FileName, original);
}

namespace {

// A report form asking for its parameters as the summary reports do.
class TParamsReport : public TComForm {
public:
    // The tree and the objects are kept by reference and must outlive the report.
    TParamsReport(const QString &fileName, const QTreeWidget &tree, const TSMovePointSet &objects)
        : TComForm(nullptr, {}, nullptr, nullptr, fileName, {}), tree_(tree), objects_(objects) {
        TempFileName = fileName;
    }

    // Runs while the dialog is open and has to close it, or exec does not return. It must be set
    // before EditParams, since calling an empty std::function throws.
    std::function<void(TCommRepPForm &)> WhileShown;
    std::array<int, 3> Starts{1320, 360, 840};
    std::array<int, 3> Ends{360, 840, 1320};
    TDateTime From = EncodeDate(2024, 3, 1);
    TDateTime To = EncodeDate(2024, 3, 2);
    std::vector<quint64> Marked;

    // The tree is filled before the settings are loaded, because stored marks need nodes to land
    // on. Loading comes after From and To are set and replaces them: without a file the period
    // becomes today, not 1 March.
    void EditParams() override {
        TCommRepPForm dialog(nullptr);
        dialog.SetTimeFrom(From);
        dialog.SetTimeTo(To);
        dialog.ShiftStarts = Starts.data();
        dialog.ShiftEnds = Ends.data();
        dialog.FillObjectsTree(tree_, objects_);
        dialog.LoadSettings(ReportSettingsFile::SettingsFileName(TempFileName));
        dialog.SetMinDate(EarliestDate);
        // exec blocks, so the callback is queued with a zero timer and runs from the dialog's own
        // event loop once it is shown.
        QTimer::singleShot(0, &dialog, [&] { WhileShown(dialog); });
        // A rejected dialog leaves From, To, Marked and the settings file as they were.
        if (dialog.exec() != QDialog::Accepted)
            return;
        From = dialog.GetTimeFrom();
        To = dialog.GetTimeTo();
        Marked = dialog.ObjectsTree->MarkedIds();
        dialog.SaveSettings(ReportSettingsFile::SettingsFileName(TempFileName));
    }

private:
    const QTreeWidget &tree_;
    const TSMovePointSet &objects_;
};

} // namespace

TEST_F(CommRepParamEditTest, AReportGetsItsMarksAndPeriodBackNextTime) {
    TParamsReport report(folder.filePath("r4.tmp"), mainTree, objects);
    // EditParams builds its dialog without a clock of its own, so this test works from the real
    // current date and not from now.
    const TDateTime today = EncodeDate(QDate::currentDate().year(), QDate::currentDate().month(),
                                       QDate::currentDate().day());
    report.WhileShown = [&](TCommRepPForm &shown) {
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(shown.GetTimeFrom(), today) << "no settings file: today";
        shown.TimePageControl->setCurrentIndex(TReportPeriodPages::PageDays);
        // For yesterday the first shift starts at 22:00 two days ago and ends at 06:00 yesterday,
        // hence today - 2 + 22 hours and today - 1 + 6 hours below.
        shown.DateFrom1d->setDate(QDate::currentDate().addDays(-1));
        shown.TimePageControl->FirstSmenClick();
        // Toggling the object marks its group as well, which is why group 1 appears in Marked.
        shown.ObjectsTree->ToggleMark(*shown.ObjectsTree->topLevelItem(1)->child(1)); // Truck 2
        shown.UseCach->setChecked(false);
        shown.Button1->click();
    };
    report.EditParams();
    EXPECT_EQ(report.From, today - 2 + 22 * OneHour);
    EXPECT_EQ(report.To, today - 1 + 6 * OneHour);
    EXPECT_EQ(report.Marked, (std::vector<quint64>{1, Truck2}));

    // The second round changes nothing before pressing OK, so the period, the page, the check box
    // and the marks can only have come from the settings file saved by the first.
    report.WhileShown = [&](TCommRepPForm &shown) {
        EXPECT_EQ(shown.GetTimeFrom(), today - 2 + 22 * OneHour);
        EXPECT_EQ(shown.GetTimeTo(), today - 1 + 6 * OneHour);
        EXPECT_EQ(shown.TimePageControl->currentIndex(), TReportPeriodPages::PageDays);
        EXPECT_FALSE(shown.UseCach->isChecked());
        EXPECT_EQ(shown.ObjectsTree->MarkedIds(), (std::vector<quint64>{1, Truck2}));
        shown.Button1->click();
    };
    // Emptied so that the last check sees the marks of the second round and not those left from
    // the first.
    report.Marked.clear();
    report.EditParams();
    EXPECT_EQ(report.Marked, (std::vector<quint64>{1, Truck2}));
}

// A time typed over the field's whole text, or over its first section, is the time typed.
TEST_F(CommRepParamEditTest, ATimeTypedOverTheFieldIsTheTimeTyped) {
    dialog.show();
    dialog.activateWindow(); // the keys go to the focus of the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const bool wholeText : {true, false}) {
        QTimeEdit &edit = *dialog.TimeTo1;
        // Back to midnight in each round, so the second cannot pass on the time typed in the
        // first.
        edit.setTime(QTime(0, 0));
        edit.setFocus();
        if (wholeText)
            edit.selectAll();
        else
            edit.setSelectedSection(QDateTimeEdit::HourSection);
        Keyboard::Type(QStringLiteral("23:59:59"));
        edit.clearFocus(); // the field is read as it is left
        EXPECT_EQ(edit.time(), QTime(23, 59, 59)) << (wholeText ? "whole text" : "first section");
    }
    dialog.hide();
}
