/*
 * Drives the search window by clicks and key events over a map with one shown and one hidden
 * object. Typing sets off Timer1, whose timeout runs a single search once the keys have stopped,
 * and the results fill ListView1. Closing the window only hides it, so the text and the results
 * remain.
 */
#include "tests/support/Eventually.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/search/SearchForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(SearchForm, QuickKeysRunOneSearchAfterTheLastAndTheResultsShowTheFields) {
    QTemporaryDir data;
    // Has to come before the windows are created, so that paths they derive from this variable
    // lead to the temporary folder.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    TIMapShowForm map(nullptr, nullptr);
    TSMovePoint &van = map.Objects[31];
    van.Name = QStringLiteral("Фургон 31");
    van.RegNum = QStringLiteral("Е001КХ");
    van.ShowOnMap = true;
    map.Objects[32].Name = QStringLiteral("фургон скрытый"); // hidden on the map
    TObjListElemInfoList groups;
    TSrchForm form(nullptr, &map, [&groups] { return &groups; });
    form.SearchDelayMs = 100;
    form.show();
    EXPECT_FALSE(form.GrComboBox->isEnabled()) << "a choice waits for its box";
    EXPECT_TRUE(form.OrRadioButton->isChecked());

    QSignalSpy searches(form.Timer1, &QTimer::timeout);
    form.NameCheckBox->click();
    EXPECT_TRUE(form.NameCombo->isEnabled());
    // Four keys sent without a pause fall within the 100 ms delay, so they must end in one search,
    // not four.
    for (const QChar key : QStringLiteral("ФУРГ"))
        QTest::sendKeyEvent(QTest::Click, form.NameCombo->lineEdit(), Qt::Key_unknown, QString(key), Qt::NoModifier);
    ASSERT_EVENTUALLY(searches.count() == 1);
    EXPECT_FALSE(form.Timer1->isActive()) << "no second search is pending";
    ASSERT_EQ(form.ListView1->topLevelItemCount(), 1);
    QStringList row;
    for (int i = 0; i < 6; ++i)
        row << form.ListView1->topLevelItem(0)->text(i);
    EXPECT_EQ(row, QStringList({"31", "Фургон 31", "Е001КХ", "", "", ""}));

    form.Button2->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.NameCombo->currentText(), "ФУРГ") << "kept for the next opening";
    EXPECT_EQ(form.ListView1->topLevelItemCount(), 1);
}

} // namespace
