/*
 * Checks what the three parameter dialogs write to their settings file and what they restore from
 * it. Open builds a dialog with a fixed clock, fills it and loads the file at Path, so a test can
 * save from one dialog, let it go and open a second one that knows only what the file holds. Lines
 * gives the file's text for exact comparison, and other tests write a file by hand to cover input
 * that a dialog would not produce.
 */
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/loading/AdjRep3.h"
#include "workstation/reports/trips/RunStayPRep.h"
#include "workstation/reports/trips/RunStayPutPRep.h"
#include "workstation/reports/framework/ZoneFilterBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace TripsFixture;

namespace {

// Each dialog filled as its report form fills it, over a settings file.
struct TripsParamsFilesTest : ::testing::Test {
    TripsParamsFilesTest() { FillMainTree(mainTree, objects); }

    // Filling comes before LoadSettings, since saved geofences and objects can be restored only
    // onto rows and nodes that are already there. The dialog keeps pointers into the fixture's
    // shifts array and must not outlive the fixture.
    template <class TDialog>
    std::unique_ptr<TTested<TDialog>> Open(const TZonesList &zones = Zones()) {
        auto dialog = std::make_unique<TTested<TDialog>>(nullptr, [] { return Noon(); });
        dialog->ShiftStarts = shifts.data();
        dialog->ShiftEnds = shifts.data();
        dialog->UserFolder = folder.path();
        // The call must not be compiled for the other dialog types, so a plain if would not do;
        // for them the zones argument has no effect.
        if constexpr (std::is_same_v<TDialog, TRunStayRepPForm>)
            dialog->FillZoneLists(zones);
        dialog->FillObjectsTree(mainTree, objects, 0);
        dialog->LoadSettings(Path());
        return dialog;
    }

    QString Path() const { return folder.filePath("r3.rpi"); }
    // Splitting on both kinds of line ending and skipping empty parts leaves the comparison
    // independent of the platform's line ends and of blank lines between sections.
    QStringList Lines() const {
        return QString::fromUtf8(FileText(Path())).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    }
    QStringList Checked(const QListWidget &list) const {
        QStringList names;
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->checkState() == Qt::Checked)
                names << list.item(row)->text();
        return names;
    }

    std::array<int, 3> shifts{};
    QTemporaryDir folder;
    TSMovePointSet objects;
    QTreeWidget mainTree;
};

} // namespace

TEST_F(TripsParamsFilesTest, TheTripsDialogKeepsEveryChoice) {
    {
        auto dialog = Open<TRunStayRepPForm>();
        dialog->TimePageControl->setCurrentIndex(TReportPeriodPages::PageDays);
        dialog->SetTimeFrom(EncodeDateTime(QDate(2024, 3, 4), QTime(22, 0)));
        dialog->SetTimeTo(EncodeDate(2024, 3, 5));
        dialog->ZoneFilterCheckBox->setChecked(true);
        dialog->ShowStayRashod->setChecked(true);
        dialog->ShowStayOnTime->setChecked(false);
        dialog->UseCach->setChecked(false);
        dialog->RepTypeComboBox->setCurrentIndex(TRunStayRepPForm::Detail);
        dialog->OpenDialog1.FileName = "/srv/t/a.tpl";
        dialog->ZonesCheckListBox->item(0)->setCheckState(Qt::Checked);  // Market
        dialog->ZonesCheckListBox2->item(2)->setCheckState(Qt::Checked); // Port
        // The ids are large on purpose: 4294967297 does not fit in 32 bits and would be cut to 1,
        // the id of a group, and 9007199254740993 cannot be held exactly in a double.
        dialog->ObjectsTree->ApplyMarks({2, Huge, 1, Truck1});
        ASSERT_TRUE(dialog->SaveSettings(Path()));
    }
    // An end at midnight is written as a bare date and reads back as 00:00. Geofences are stored
    // by name, 1 for inside and 2 for outside, and Depot, checked in neither list, gets no line.
    EXPECT_EQ(Lines(), (QStringList{"[RunStayRep]", "TimeSelect=1", "TimeFrom=04.03.2024 22:00:00",
                                    "TimeTo=05.03.2024", "ZonesFilter=1", "ShowStayFuel=1", "ShowStayOnTime=0",
                                    "UseCach=0", "RepType=1", "[CommRep]", "Template=/srv/t/a.tpl", "[Zones]",
                                    "Market=1", "Port=2", "[Objects]", "2=2", "9007199254740993=2", "1=2",
                                    "4294967297=2"}));

    // Read back with Depot gone and Yard new.
    TZonesList zones = Zones();
    // Saved choices are matched by name, so Market and Port come back although the set of
    // geofences has changed, and Yard, which the file does not mention, stays unchecked.
    zones.erase(5);
    zones[7] = Circle("Yard", 55.0, 37.0, 50);
    auto dialog = Open<TRunStayRepPForm>(zones);
    EXPECT_EQ(dialog->TimePageControl->currentIndex(), TReportPeriodPages::PageDays);
    EXPECT_EQ(Period(*dialog), "04.03.2024 22:00:00.000 - 05.03.2024 00:00:00.000");
    EXPECT_TRUE(dialog->ZoneFilterCheckBox->isChecked());
    EXPECT_TRUE(dialog->ZonesCheckListBox->isEnabled());
    EXPECT_TRUE(dialog->ShowStayRashod->isChecked());
    EXPECT_FALSE(dialog->ShowStayOnTime->isChecked());
    EXPECT_FALSE(dialog->UseCach->isChecked());
    EXPECT_EQ(dialog->RepTypeComboBox->currentIndex(), TRunStayRepPForm::Detail);
    EXPECT_EQ(dialog->OpenDialog1.FileName, "/srv/t/a.tpl");
    EXPECT_EQ(Checked(*dialog->ZonesCheckListBox), QStringList{"Market"});
    EXPECT_EQ(Checked(*dialog->ZonesCheckListBox2), QStringList{"Port"});
    EXPECT_EQ(dialog->ObjectsTree->MarkedIds(), (std::vector<quint64>{2, Huge, 1, Truck1}));
}

TEST_F(TripsParamsFilesTest, GeofenceKeysRestoreOnlyWhatTheyCanName) {
    // Gone names no geofence in the lists and is ignored, and 0 leaves Depot in neither list.
    // Port=7 counts as outside, just like 2.
    ASSERT_TRUE(WriteFileText(Path(), "[RunStayRep]\nZonesFilter=1\n[Zones]\nGone=1\nMarket=2\nPort=7\nDepot=0\n"));
    auto dialog = Open<TRunStayRepPForm>();
    EXPECT_TRUE(Checked(*dialog->ZonesCheckListBox).isEmpty());
    EXPECT_EQ(Checked(*dialog->ZonesCheckListBox2), (QStringList{"Market", "Port"})) << "any value but 0 and 1";

    // A name that cannot be a key is not written, so it cannot restore
    // another geofence's choice either.
    TZonesList zones{{1, Circle("A=B", 1, 1, 1)}, {2, Circle("A", 2, 2, 2)}, {3, Circle("[C]", 3, 3, 3)}};
    dialog = Open<TRunStayRepPForm>(zones);
    dialog->ZonesCheckListBox->item(0)->setCheckState(Qt::Checked);
    dialog->ZonesCheckListBox2->item(2)->setCheckState(Qt::Checked);
    ASSERT_TRUE(dialog->SaveSettings(Path()));
    // The file written by hand above had a [Zones] section, so this also shows that saving does
    // not leave the old one behind.
    EXPECT_FALSE(FileText(Path()).contains("[Zones]"));
    dialog = Open<TRunStayRepPForm>(zones);
    EXPECT_TRUE(dialog->ZoneBox->Choices().empty());
}

TEST_F(TripsParamsFilesTest, WithoutAFileEveryDialogStartsFromItsDefaults) {
    auto trips = Open<TRunStayRepPForm>();
    auto waybill = Open<TRunStayRepPutPForm>();
    auto loading = Open<TWorkObjRepParams>();
    for (TReportParamsDialog *dialog : std::initializer_list<TReportParamsDialog *>{trips.get(), waybill.get()}) {
        EXPECT_EQ(Period(*dialog), "06.03.2024 00:00:00.000 - 07.03.2024 00:00:00.000");
        dialog->FormShow(); // the end at the next midnight stays: today is a whole day
        // The end on 7 March lies after today, 6 March, and must survive both showing the dialog
        // and leaving the field. Otherwise the default period would shrink to zero length.
        emit dialog->TimePageControl->DateTo1->editingFinished();
        EXPECT_EQ(Period(*dialog), "06.03.2024 00:00:00.000 - 07.03.2024 00:00:00.000");
    }
    EXPECT_EQ(Period(*loading), "06.03.2024 00:00:00.000 - 06.03.2024 23:59:59.999");
    for (TReportParamsDialog *dialog :
         std::initializer_list<TReportParamsDialog *>{trips.get(), waybill.get(), loading.get()}) {
        EXPECT_TRUE(dialog->UseCach->isChecked());
        EXPECT_EQ(dialog->TimePageControl->currentIndex(), TReportPeriodPages::PagePeriod);
        EXPECT_TRUE(dialog->OpenDialog1.FileName.isEmpty());
        EXPECT_TRUE(dialog->ObjectsTree->MarkedIds().empty());
    }
    EXPECT_FALSE(trips->ZoneFilterCheckBox->isChecked());
    EXPECT_FALSE(trips->ZonesCheckListBox->isEnabled());
    EXPECT_FALSE(trips->ShowStayRashod->isChecked());
    EXPECT_FALSE(trips->ShowStayOnTime->isChecked());
    EXPECT_EQ(trips->RepTypeComboBox->currentIndex(), TRunStayRepPForm::Standart);
    EXPECT_EQ(waybill->StayDurUpDown->value(), 1);
    trips->ObjectsTree->ApplyMarks({1, Truck1});
    // One object with its group is enough for the trips defaults to be accepted. The loading
    // dialog starts with nothing marked and refuses.
    trips->Button1Click();
    EXPECT_EQ(trips->Messages, QStringList{});
    loading->Button1Click();
    EXPECT_EQ(loading->Messages, QStringList{"Choose an object in the list!"});
}

TEST_F(TripsParamsFilesTest, TheWaybillKeepsItsStayAndNoObjects) {
    {
        auto dialog = Open<TRunStayRepPutPForm>();
        dialog->SetTimeFrom(EncodeDateTime(QDate(2024, 3, 5), QTime(8, 0)));
        dialog->SetTimeTo(EncodeDateTime(QDate(2024, 3, 5), QTime(20, 0, 30)));
        dialog->StayDurUpDown->setValue(45);
        // Marks set through the tree's menu must not reach the file, so the lines expected below
        // have no [Objects] section.
        dialog->ObjectsTree->PopupMenu2->actions().at(0)->trigger(); // "Mark all"
        ASSERT_TRUE(dialog->SaveSettings(Path()));
    }
    EXPECT_EQ(Lines(), (QStringList{"[RunStayRep]", "TimeSelect=0", "TimeFrom=05.03.2024 08:00:00",
                                    "TimeTo=05.03.2024 20:00:30", "UseCach=1", "MinStayTime=45", "[CommRep]",
                                    "Template="}));
    auto dialog = Open<TRunStayRepPutPForm>();
    EXPECT_EQ(dialog->StayDurUpDown->value(), 45);
    EXPECT_EQ(Period(*dialog), "05.03.2024 08:00:00.000 - 05.03.2024 20:00:30.000");

    // Stays beyond the field's range are brought into it.
    ASSERT_TRUE(WriteFileText(Path(), "[RunStayRep]\nMinStayTime=900\n"));
    EXPECT_EQ(Open<TRunStayRepPutPForm>()->StayDurUpDown->value(), 300);
}

TEST_F(TripsParamsFilesTest, TheLoadingDialogKeepsWholeDaysAndItsCacheChoiceInCommon) {
    {
        auto dialog = Open<TWorkObjRepParams>();
        dialog->SetTimeFrom(EncodeDate(2024, 5, 1));
        dialog->SetTimeTo(EncodeDate(2024, 5, 3));
        dialog->UseCach->setChecked(false);
        dialog->ObjectsTree->ApplyMarks({1, Truck1});
        ASSERT_TRUE(dialog->SaveSettings(Path()));
    }
    // The file holds whole seconds, so the end is written as 23:59:59. The .999 comes back on
    // reading because this dialog takes its end date as a whole day.
    EXPECT_EQ(Lines(), (QStringList{"[RunStayRep]", "TimeSelect=0", "TimeFrom=01.05.2024", "TimeTo=03.05.2024 23:59:59",
                                    "[Common]", "UseCach=0", "[Objects]", "1=2", "4294967297=2"}));
    auto dialog = Open<TWorkObjRepParams>();
    EXPECT_EQ(Period(*dialog), "01.05.2024 00:00:00.000 - 03.05.2024 23:59:59.999");
    EXPECT_FALSE(dialog->UseCach->isChecked());
    EXPECT_EQ(dialog->ObjectsTree->MarkedIds(), (std::vector<quint64>{1, Truck1}));
}

TEST_F(TripsParamsFilesTest, TheReportsMarkerExpandsOnce) {
    ASSERT_TRUE(WriteFileText(Path(), "[CommRep]\nTemplate=$Reports$/x$Reports$.tpl\n"));
    // Only the marker at the start is replaced. The second one stays in the file name as plain
    // text.
    const QString expanded = ReportSettingsFile::ReportsFolder(folder.path()) + "/x$Reports$.tpl";
    EXPECT_EQ(Open<TRunStayRepPForm>()->OpenDialog1.FileName, expanded);
    EXPECT_EQ(Open<TRunStayRepPutPForm>()->OpenDialog1.FileName, expanded);
}

TEST_F(TripsParamsFilesTest, AFailedWriteKeepsThePreviousSettings) {
    auto dialog = Open<TRunStayRepPForm>();
    dialog->ObjectsTree->ApplyMarks({2, Huge, 1, Truck1});
    ASSERT_TRUE(dialog->SaveSettings(Path()));
    const QStringList before = Lines();
    // The 400 characters of this name alone exceed the 256 byte limit, so the save has to fail
    // whatever else is written.
    dialog->OpenDialog1.FileName = QString(400, u'x');
    {
        TFileSizeLimit limit(256);
        // If the limit did not take hold, the save could succeed and the test would prove nothing.
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(dialog->SaveSettings(Path()));
    }
    // The old content must be complete, not cut off at the limit, so a failed save may not have
    // begun overwriting the file in place.
    EXPECT_EQ(Lines(), before);
}
