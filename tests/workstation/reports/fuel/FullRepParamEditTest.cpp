/*
 * Drives the fuel report's parameter dialog as a user would: it marks objects, switches options,
 * presses OK and saves and reloads the settings file. Make builds a dialog with its inputs in
 * place and reads the file last, so a test sees the state after loading. Ok gives back the message
 * shown, empty when the choices were accepted. Settings are checked by making a second dialog from
 * the saved file and comparing it with the first. The clock, the folder and the object lists
 * belong to the test fixture and are shared by the dialogs of one test.
 */
#include "workstation/reports/fuel/FullRepParamEdit.h"

#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

using namespace TripsFixture;

namespace {

using TDialog = TTested<TFullChDRepPForm>;

struct FullRepParamEditTest : ::testing::Test, TDialogInputs {
    // Filled as the fuel report form fills it: the preselected object is
    // handed in and the report's fuel system set before the file is read.
    std::unique_ptr<TDialog> Make(const QString &file = "none.rpi", int fuelSystem = 0) {
        // The clock is read through the fixture each time the dialog asks for it, so the dialog
        // must not outlive the fixture.
        auto dialog = std::make_unique<TDialog>(nullptr, [this] { return now; });
        // These times do not survive the loading: without a file the period becomes the whole day
        // of 6 March.
        dialog->SetTimeFrom(EncodeDateTime(QDate(2024, 3, 5), QTime(6, 0)));
        dialog->SetTimeTo(EncodeDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        // Plain pointers into the fixture's arrays, which must stay in place while the dialog
        // lives.
        dialog->ShiftStarts = starts.data();
        dialog->ShiftEnds = ends.data();
        dialog->FillObjectsTree(mainTree, objects, Truck2);
        dialog->SelectSystemComboBox->setCurrentIndex(fuelSystem);
        // Comes last, because stored marks need the tree's nodes and because stored values must
        // win over the ones set above.
        dialog->LoadSettings(folder.filePath(file));
        return dialog;
    }
    // The text has to name a node of the tree, since the result of the search is dereferenced at
    // once.
    static int Mark(const TDialog &dialog, const QString &text) {
        return TMarkedObjectTree::Mark(*Node(*dialog.ObjectsTree, text));
    }
    static void ClickMark(TDialog &dialog, const QString &text) {
        QTreeWidgetItem *node = Node(*dialog.ObjectsTree, text);
        // A row outside the visible area cannot be hit, so it is scrolled into view before its
        // rectangle is taken. The click goes to the middle of the mark, not to the row's text.
        dialog.ObjectsTree->scrollToItem(node);
        QTest::mouseClick(dialog.ObjectsTree->viewport(), Qt::LeftButton, {},
                          dialog.ObjectsTree->MarkRect(*node).center());
    }
};

TEST_F(FullRepParamEditTest, WithoutAFileNothingIsChosenAndTheChartIsOff) {
    auto dialog = Make();
    EXPECT_TRUE(dialog->ObjectsTree->MarkedIds().empty()) << "the preselected object is not marked";
    EXPECT_EQ(dialog->ObjectsTree->currentItem(), nullptr);
    EXPECT_EQ(Ok(*dialog), "Choose an object in the list!");
    // Reading with value gives a default instead of failing when no message was shown.
    EXPECT_EQ(dialog->Icons.value(0), QMessageBox::Critical);
    for (const QCheckBox *box :
         {dialog->ShowFuelChart, dialog->CalcFuelCheckBox, dialog->ShowOnlyFuelLoss, dialog->UseMHtime})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // The expected level depends on the chart, which is off by default.
    EXPECT_FALSE(dialog->CalcFuelCheckBox->isEnabled());
    EXPECT_TRUE(dialog->UseCach->isChecked());
    EXPECT_EQ(Period(*dialog), "06.03.2024 00:00:00.000 - 07.03.2024 00:00:00.000");
    ASSERT_EQ(dialog->SelectSystemComboBox->count(), 2);
    EXPECT_EQ(dialog->SelectSystemComboBox->itemText(0), "Main fuel system");
    EXPECT_EQ(dialog->SelectSystemComboBox->itemText(1), "Additional fuel system");
    EXPECT_FALSE(dialog->SelectSystemComboBox->isEditable());
    EXPECT_EQ(dialog->ShowOnlyFuelLoss->toolTip(), "Show only fuel drains");

    // A period whose end passes today (the default) is accepted once an
    // object is chosen.
    dialog->ObjectsTree->ApplyMarks({1, Truck1});
    // The group 1 was marked together with its truck; both are needed for OK to pass.
    EXPECT_EQ(Ok(*dialog), "");
}

// Marking an object marks its group, unmarking it leaves the group; the
// object alone with its group unmarked is not chosen.
TEST_F(FullRepParamEditTest, CheckingAnObjectMarksItsGroup) {
    auto dialog = Make();
    // The dialog is shown so that the tree is laid out and real mouse clicks land on its marks.
    dialog->show();
    ClickMark(*dialog, "Truck 2");
    EXPECT_EQ(Mark(*dialog, "Truck 2"), TMarkedObjectTree::Marked);
    EXPECT_EQ(Mark(*dialog, "Trucks"), TMarkedObjectTree::Marked);
    EXPECT_EQ(Ok(*dialog), "");
    ClickMark(*dialog, "Truck 2");
    EXPECT_EQ(Mark(*dialog, "Truck 2"), TMarkedObjectTree::Unmarked);
    EXPECT_EQ(Mark(*dialog, "Trucks"), TMarkedObjectTree::Marked);
    // The group is still marked from the first click, so this click changes only the truck, and
    // the next one unmarks the group while leaving the truck marked.
    ClickMark(*dialog, "Truck 1");
    ClickMark(*dialog, "Trucks");
    EXPECT_EQ(Mark(*dialog, "Truck 1"), TMarkedObjectTree::Marked);
    EXPECT_EQ(Ok(*dialog), "Choose an object in the list!");
}

// The expected level is offered only with the chart; its mark stays and is
// saved whatever the chart box says.
TEST_F(FullRepParamEditTest, UncheckingTheChartKeepsTheExpectedLevelsMark) {
    const QString path = folder.filePath("r4.rpi");
    auto dialog = Make();
    // A click on a disabled box does nothing, so the chart has to be switched on before the
    // expected level can be marked, and off again afterwards.
    dialog->ShowFuelChart->click();
    EXPECT_TRUE(dialog->CalcFuelCheckBox->isEnabled());
    dialog->CalcFuelCheckBox->click();
    dialog->ShowFuelChart->click();
    EXPECT_FALSE(dialog->CalcFuelCheckBox->isEnabled());
    EXPECT_TRUE(dialog->CalcFuelCheckBox->isChecked());
    // Switching the axis box refreshes nothing in favour of the expected level: with the chart off
    // it has to stay disabled.
    dialog->UseMHtime->click();
    EXPECT_FALSE(dialog->CalcFuelCheckBox->isEnabled()) << "the axis box follows the chart too";
    ASSERT_TRUE(dialog->SaveSettings(path));
    const auto again = Make("r4.rpi");
    // The loaded dialog shows the same odd pair, a marked box that is disabled, so the mark was
    // not dropped on saving or on loading.
    EXPECT_FALSE(again->ShowFuelChart->isChecked());
    EXPECT_TRUE(again->CalcFuelCheckBox->isChecked());
    EXPECT_FALSE(again->CalcFuelCheckBox->isEnabled());

    // A file whose chart is on enables the box as it is read.
    ASSERT_TRUE(WriteFileText(path, "[Common]\nShowFuelChart=1\n"));
    const auto charted = Make("r4.rpi");
    EXPECT_TRUE(charted->CalcFuelCheckBox->isEnabled());
    // The file holds one key only; a key that is absent leaves its box at the default.
    EXPECT_FALSE(charted->CalcFuelCheckBox->isChecked());
}

TEST_F(FullRepParamEditTest, TheFileKeepsEveryKeyButTheFuelSystem) {
    const QString path = folder.filePath("r4.rpi");
    // The additional system is chosen here and the dialog below is made with the main one, so a
    // stored system would show up as a wrong index.
    auto dialog = Make("none.rpi", 1);
    // The day page in use: one day's times, past midnight.
    dialog->TimePageControl->setCurrentIndex(1);
    dialog->SetTimeFrom(EncodeDateTime(QDate(2024, 3, 4), QTime(20, 30)));
    dialog->SetTimeTo(EncodeDateTime(QDate(2024, 3, 5), QTime(6, 15)));
    dialog->UseCach->setChecked(false);
    dialog->ShowFuelChart->setChecked(true);
    dialog->CalcFuelCheckBox->setChecked(true);
    dialog->ShowOnlyFuelLoss->setChecked(true);
    dialog->UseMHtime->setChecked(true);
    // The group numbers are 1 and 2. Truck1 is 4294967297, one above 2^32, and Huge is
    // 9007199254740993, one above 2^53, which a double cannot hold: ids have to pass through the
    // file as whole 64-bit numbers.
    dialog->ObjectsTree->ApplyMarks({1, Truck1, 2, Huge});
    ASSERT_TRUE(dialog->SaveSettings(path));
    // Blank lines between sections are skipped, but the order of sections and keys counts. The
    // objects are written in the order of the tree, group 2 before group 1, not in the order they
    // were marked.
    EXPECT_EQ(QString::fromUtf8(FileText(path)).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"[Report]", "TimeSelect=1", "[RunStayRep]", "TimeFrom=04.03.2024 20:30:00",
                           "TimeTo=05.03.2024 06:15:00", "[Common]", "UseCach=0", "ShowFuelChart=1",
                           "ShowCalcFuelChart=1", "ShowOnlyFuelLoss=1", "UseMHtime=1", "[Objects]", "2=2",
                           "9007199254740993=2", "1=2", "4294967297=2"}));

    const auto again = Make("r4.rpi", 0);
    EXPECT_EQ(again->SelectSystemComboBox->currentIndex(), 0) << "the report's own fuel system stays";
    EXPECT_EQ(again->TimePageControl->currentIndex(), 1);
    EXPECT_EQ(Period(*again), "04.03.2024 20:30:00.000 - 05.03.2024 06:15:00.000");
    EXPECT_FALSE(again->UseCach->isChecked());
    EXPECT_TRUE(again->ShowFuelChart->isChecked());
    EXPECT_TRUE(again->CalcFuelCheckBox->isChecked());
    // The box is enabled because the file switched the chart on, not because its own mark is set.
    EXPECT_TRUE(again->CalcFuelCheckBox->isEnabled());
    EXPECT_TRUE(again->ShowOnlyFuelLoss->isChecked());
    EXPECT_TRUE(again->UseMHtime->isChecked());
    // Loading gives the marks in tree order again, so the vector starts with group 2.
    EXPECT_EQ(again->ObjectsTree->MarkedIds(), (std::vector<quint64>{2, Huge, 1, Truck1}));
    EXPECT_EQ(Ok(*again), "");
}

} // namespace
