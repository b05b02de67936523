// The main window's problem report, settings reload and report-only start
// against the stand-in database.

#include "MainWindowFixture.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/ServiceSettings.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "platform/datetime/DateTime.h"
#include "workstation/mainwindow/LegendForm.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/paths/PathCharts.h"
#include "workstation/mainwindow/commands/ProblemForm.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <cmath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Runs the window against a database behind a server, so a test can look at both ends: what the
// window shows and what reached the tables.
class SmallCommandsSession : public MainWindowTest {
protected:
    SmallCommandsSession() : database(FirebirdSandbox::Instance().StandinDatabase()) {
        // Written in the constructor, so the settings are in place before a test body calls Start.
        WriteSettings(FirebirdSandbox::Instance().ThroughServer(database));
    }

    QString Value(const QString &sql) const {
        DbConnection connection;
        connection.SetDatabaseName(FirebirdSandbox::Instance().ThroughServer(database));
        connection.SetAccount(ServiceSettings::Load().Workstation());
        connection.Connect();
        // Read committed means this sees a row only after the window has committed it; a report
        // left in an open transaction would still count as 0.
        DbTransaction read(&connection, DbIsolation::ReadOnlyReadCommitted);
        DbQuery query(&connection, &read);
        query.SetSQL(sql);
        return query.Open() && !query.Eof() ? query.Field(0).AsString() : QStringLiteral("<none>");
    }

    // Selects a node of an object beyond the doubles' exact range.
    static void SelectFarObject(TMainFrm &window) {
        auto *group = new QTreeWidgetItem(window.ObjectsTree, {"Парк"});
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        auto *node = new QTreeWidgetItem(group, {"Тягач"});
        // The id is 2^53 + 1. A double would round it to 9007199254740992, so a detour through
        // floating point anywhere between the tree and the table shows in the last digit.
        ObjectTreeNodes::SetObjectNode(*node, 9007199254740993ull, 2);
        window.ObjectsTree->setCurrentItem(node);
    }

    // Must be called before the action is triggered: the modal dialog holds up the trigger call,
    // and the timer fires inside the dialog's own event loop. If another widget or none is modal
    // by then, act is not run.
    static void AnswerProblemForm(std::function<void(TProblemForm &)> act) {
        QTimer::singleShot(0, [act = std::move(act)] {
            if (auto *form = qobject_cast<TProblemForm *>(QApplication::activeModalWidget()))
                act(*form);
        });
    }

    QString database;
};

// Packs the whole table into one string. With one row the maxima are that row's own values, and
// the leading count gives away a second row. On an empty table the maxima are null and make the
// whole string null, so the cancelled case is checked with a plain count.
const char TroublesRow[] =
    "select count(*) || ':' || max(OBJ_ID) || '/' || max(CATEGORY) || '/' || max(IMPORTANCE) || '/' || "
    "max(cast(DESCRIPTION as varchar(600))) from TROUBLES";

TEST_F(SmallCommandsSession, AProblemReportFilesOneRowAndCancelNone) {
    auto window = Start({TLogin{{"north", "Север-1"}}});
    ASSERT_TRUE(window->Started());
    SelectFarObject(*window);
    ASSERT_TRUE(window->ActionSayAboutTrouble->isEnabled());

    AnswerProblemForm([](TProblemForm &form) {
        // Text is entered before cancelling, so the count of 0 comes from the cancel and not from
        // an empty description.
        form.InfMemo->setPlainText("no matter");
        form.sButton2->click();
    });
    window->ActionSayAboutTrouble->trigger();
    EXPECT_EQ(Value("select count(*) from TROUBLES"), "0");

    AnswerProblemForm([](TProblemForm &form) {
        form.CatComboBox->setCurrentIndex(5); // the empty entry
        form.ImpComboBox->setCurrentIndex(8);
        form.InfMemo->setPlainText("Датчик топлива молчит");
        form.sButton1->click();
    });
    window->ActionSayAboutTrouble->trigger();
    // The numbers stored are the positions in the two lists: entry 5 as the category and 8 as the
    // importance, after the count 1 and the unrounded id.
    EXPECT_EQ(Value(TroublesRow), "1:9007199254740993/5/8/Датчик топлива молчит");
}

TEST_F(SmallCommandsSession, ReloadingTheSettingsAsksThenLoadsTheObjectsAndMarksTheGroups) {
    auto window = Start({TLogin{{"north", "Север-1"}}});
    ASSERT_TRUE(window->Started());
    window->FormCreate();
    QStringList statements;
    // The hook writes into a local list that is declared after the window and so is destroyed
    // before it. It is cleared right after the command, or a statement run during teardown would
    // write into a dead list.
    dm->HesperBase->OnStatement = [&statements](const QString &sql) { statements << sql; };
    // Answers yes to the one question the reload asks; the answer has to be set before the
    // trigger.
    messenger.answer = true;
    window->ActionUpdateLocalList->trigger();
    dm->HesperBase->OnStatement = nullptr;
    EXPECT_EQ(messenger.questions.size(), 1);
    EXPECT_FALSE(statements.filter("GET_OBJECTS1585").isEmpty()) << statements.join('\n').toStdString();
    EXPECT_TRUE(window->ObjectTreeOps->GroupsChanged);
    EXPECT_EQ(window->MapWindow->Objects.size(), 3u);
}

TEST_F(SmallCommandsSession, ADispatcherOfReportsAloneGetsTheReportWindowDocked) {
    auto window = Start({TLogin{{"reports", "reports"}}});
    ASSERT_TRUE(window->Started());
    EXPECT_EQ(dm->Rights, 8);
    window->FormCreate();
    ASSERT_NE(window->ReportForm, nullptr);
    // FormCreate alone has made the report window here, with no menu entry picked: it is a child
    // inside the central widget, and no report is selected in its list.
    EXPECT_FALSE(window->ReportForm->isWindow());
    EXPECT_TRUE(window->centralWidget()->isAncestorOf(window->ReportForm));
    EXPECT_TRUE(window->ReportForm->ReportList->selectedItems().isEmpty());
    EXPECT_EQ(window->ReportForm->ReportList->count(), 16);
}


// The southern dispatcher may report on nothing before 1 March 2024.
TEST_F(SmallCommandsSession, TheStartedWindowHandsOnTheEarliestDateTheAddressFormatAndTheChartLegend) {
    auto window = Start({TLogin{{"KROW7", "KROW7"}}});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    window->FormCreate();
    ASSERT_GT(dm->PassToDate, 0);
    // A TDateTime counts days and keeps the time of day in the fraction, so floor leaves the day
    // alone for the comparison. The check for more than 0 comes first to tell an unset date from a
    // wrong one.
    EXPECT_EQ(std::floor(dm->PassToDate), EncodeDate(2024, 3, 1));

    // The map's "Find the address" speaks the dispatcher's format from the start.
    EXPECT_FALSE(window->OptionsModel().GetAddrFormat().isEmpty());
    EXPECT_EQ(window->MapWindow->AddressFormat, window->OptionsModel().GetAddrFormat());

    // With -1 the window is opened without choosing a report, which is enough for it to receive
    // the date and the address format.
    window->ShowReportWindow(-1);
    ASSERT_NE(window->ReportForm, nullptr);
    EXPECT_EQ(window->ReportForm->EarliestDateValue, dm->PassToDate);
    EXPECT_EQ(window->ReportForm->AddrFormatText, window->OptionsModel().GetAddrFormat());

    // The charts' pop-up menu offers the legend, which shows modally.
    ASSERT_NE(window->ActionShowChartLegend, nullptr);
    EXPECT_TRUE(window->Charts->ChartPopupMenu->actions().contains(window->ActionShowChartLegend));
    EXPECT_EQ(window->ActionShowChartLegend->text(), TMainFrm::tr("Display the legend for the chart"));
    // The check above would also pass if the text had no translation, as tr then returns its
    // source. This one makes sure a translation was found.
    EXPECT_NE(window->ActionShowChartLegend->text(), QStringLiteral("Display the legend for the chart")) << "in Russian";
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto *legend = qobject_cast<TLegendForm *>(QApplication::activeModalWidget())) {
            shown = legend->windowTitle();
            // Accepting ends the modal loop, and only then does the trigger below return. If no
            // legend comes up, shown stays empty and the last check fails.
            legend->accept();
        }
    });
    window->ActionShowChartLegend->trigger();
    EXPECT_FALSE(shown.isEmpty()) << "the legend was shown";
}

} // namespace
