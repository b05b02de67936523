// The driver report's dialog offscreen: what it adds to the shared pieces.

#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "workstation/reports/shifts/DriverRepParamEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace TripsFixture;

namespace {

// The drivers are entered as 30, 7, 12, so the tree's order does not follow the order of entry.
TDriverInfoMap Drivers() {
    TDriverInfoMap drivers;
    drivers[30].Name = QStringLiteral("Sidorov");
    drivers[7].Name = QStringLiteral("Ivanov");
    drivers[12].Name = QStringLiteral("Petrov");
    return drivers;
}

struct DriverDialogTest : ::testing::Test, TDialogInputs {
    // Both trees are filled before LoadSettings, because saved marks can be restored only on nodes
    // that exist. No test here writes none.rpi, so the dialog starts from its defaults.
    DriverDialogTest() {
        dialog.ShiftStarts = starts.data();
        dialog.ShiftEnds = ends.data();
        dialog.FillObjectsTree(mainTree, objects);
        dialog.FillDriversTree(Drivers());
        dialog.LoadSettings(folder.filePath("none.rpi"));
    }
    QStringList DriverTexts() const {
        QStringList texts;
        for (int i = 0; i < dialog.DriversTreeView->topLevelItemCount(); ++i)
            texts << dialog.DriversTreeView->topLevelItem(i)->text(0);
        return texts;
    }

    TTested<TDriverParamEditForm> dialog{nullptr, [this] { return now; }};
};

TEST_F(DriverDialogTest, FirstUseHasNothingMarkedAndTheCacheOn) {
    EXPECT_EQ(DriverTexts(), (QStringList{"Ivanov", "Petrov", "Sidorov"})) << "ascending DRV_ID";
    EXPECT_TRUE(dialog.ObjectsTree->MarkedIds().empty());
    EXPECT_TRUE(dialog.DriversTreeView->MarkedIds().empty());
    EXPECT_TRUE(dialog.UseCach->isChecked());
    EXPECT_EQ(Ok(dialog), QString()) << "no choice is required";
    EXPECT_TRUE(dialog.CopyCheckedDrivers().empty());
    // Taken only when the variable names a file. It comes after the checks, since marking the
    // drivers would upset them.
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty()) {
        dialog.DriversTreeView->MarkAll(TMarkedObjectTree::Marked);
        dialog.show();
        dialog.grab().save(QString::fromLocal8Bit(shot));
    }
}

TEST_F(DriverDialogTest, NightShiftsReachIntoTheNeighbouringDays) {
    // Shift bounds are minutes from midnight, so 480 is 08:00 and 1200 is 20:00; shift counts from
    // 1.
    struct Case {
        std::array<int, 3> starts, ends;
        int shift;
        const char *period;
    };
    // The same hours fall on different days depending on the shift. From 1200 to 480 as the first
    // shift runs from 20:00 on 4 March to 08:00 on the chosen 5 March, while as the second shift
    // it runs from 20:00 on the 5th to 08:00 on the 6th. The third shift from 1320 to 360 goes
    // from 22:00 on the 5th to 06:00 on the 6th.
    for (const Case &c : {Case{{1200, 480, 0}, {480, 1200, 0}, 1, "04.03.2024 20:00:00.000 - 05.03.2024 08:00:00.000"},
                          Case{{480, 1200, 0}, {1200, 480, 0}, 2, "05.03.2024 20:00:00.000 - 06.03.2024 08:00:00.000"},
                          Case{{360, 840, 1320}, {840, 1320, 360}, 3, "05.03.2024 22:00:00.000 - 06.03.2024 06:00:00.000"},
                          Case{{360, 1320, 120}, {1320, 120, 360}, 2, "05.03.2024 22:00:00.000 - 05.03.2024 02:00:00.000"}}) {
        // The dialog holds pointers to these arrays from the constructor, so they are overwritten
        // in place. FormShow then runs before a shift is picked, as it would when the dialog opens
        // with new hours.
        starts = c.starts;
        ends = c.ends;
        dialog.FormShow();
        dialog.DateFrom1d->setDate(QDate(2024, 3, 5));
        QAction *items[] = {dialog.TimePageControl->FirstSmen, dialog.TimePageControl->SecondSmen,
                            dialog.TimePageControl->ThirdSmen};
        items[c.shift - 1]->trigger();
        EXPECT_EQ(Period(dialog), c.period) << c.shift;
    }
}

TEST_F(DriverDialogTest, DriverKeysAreNegativeAndReadBack) {
    const QString file = folder.filePath("r16.rpi");
    dialog.DriversTreeView->SetMark(*dialog.DriversTreeView->topLevelItem(0), TMarkedObjectTree::Marked); // Ivanov, 7
    dialog.DriversTreeView->SetMark(*dialog.DriversTreeView->topLevelItem(2), TMarkedObjectTree::Marked); // Sidorov, 30
    dialog.ObjectsTree->SetMark(*Node(*dialog.ObjectsTree, "Truck 1"), TMarkedObjectTree::Marked);
    dialog.UseCach->setChecked(false);
    ASSERT_TRUE(dialog.SaveSettings(file));
    const QByteArray text = FileText(file);
    EXPECT_TRUE(text.contains("[AccelRep]\nUseCach=0\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Objects]\n-4294967295=2\n4294967297=2\n")) << text.toStdString();
    // A driver's key is its number minus 2^32: 7 - 4294967296 = -4294967289, and 30 gives
    // -4294967266. The marked object's key, 4294967297, is positive and equals 2^32 + 1.
    EXPECT_TRUE(text.endsWith("[Drivers]\n-4294967289=2\n-4294967266=2\n")) << text.toStdString();
    EXPECT_LT(text.indexOf("[RunStayRep]"), text.indexOf("[AccelRep]"));

    // A second dialog shows that the choices come from the file and not from widgets left as they
    // were. Its trees too are filled before the load.
    TTested<TDriverParamEditForm> again{nullptr, [this] { return now; }};
    again.FillObjectsTree(mainTree, objects);
    again.FillDriversTree(Drivers());
    again.LoadSettings(file);
    EXPECT_EQ(again.CopyCheckedDrivers(), (std::vector<TChosenDriver>{{7, "Ivanov"}, {30, "Sidorov"}}));
    EXPECT_EQ(again.CopyCheckedObjects(), std::vector<quint64>{Truck1});
    EXPECT_FALSE(again.UseCach->isChecked());

    // Keys of the drivers' own numbers are not theirs.
    ASSERT_TRUE(WriteFileText(file, "[Drivers]\n7=2\n30=2\n"));
    // Ivanov and Sidorov are still marked from the load before, so an empty result shows two
    // things: the plain keys 7 and 30 match no driver, and loading drops the marks that the file
    // does not name.
    again.LoadSettings(file);
    EXPECT_TRUE(again.CopyCheckedDrivers().empty());
}

TEST_F(DriverDialogTest, EachTreeMarksAndSearchesItself) {
    dialog.DriversTreeView->N8->trigger();
    EXPECT_EQ(dialog.CopyCheckedDrivers().size(), 3u);
    EXPECT_TRUE(dialog.ObjectsTree->MarkedIds().empty()) << "no object marked";
    dialog.ObjectsTree->N8->trigger();
    dialog.DriversTreeView->N9->trigger();
    EXPECT_TRUE(dialog.CopyCheckedDrivers().empty());
    // The drivers' action ran after the one on the objects' tree, so four chosen objects show that
    // it kept to its own tree.
    EXPECT_EQ(dialog.CopyCheckedObjects().size(), 4u);

    // The two search fields get different texts, and the button clicked is the one for the
    // drivers. The lower-case part "sido" is enough to find Sidorov.
    dialog.SearchEdit->setText("Truck");
    dialog.sEdit1->setText("sido");
    dialog.sButton1->click();
    ASSERT_NE(dialog.DriversTreeView->currentItem(), nullptr);
    EXPECT_EQ(dialog.DriversTreeView->currentItem()->text(0), QStringLiteral("Sidorov"));
    // "Truck" would match nodes of the objects' tree, so an empty current item there shows that
    // this search did not run.
    EXPECT_EQ(dialog.ObjectsTree->currentItem(), nullptr) << "the objects' search is its own";
}

} // namespace
