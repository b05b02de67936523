// The yearly summary's parameter dialog, offscreen, with an injected clock.

#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include "workstation/reports/framework/CommRepParamEdit.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/periodsummaries/SummYearParamEdit.h"

#include "platform/i18n/Translation.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace TripsFixture;

// The dialog's messages in the test's hands.
class TTestedYearDialog : public TSummYearRepPForm {
public:
    using TSummYearRepPForm::TSummYearRepPForm;
    QStringList Messages;

protected:
    void ShowMessage(QMessageBox::Icon, const QString &text) override { Messages << text; }
};

QStringList Years(const QComboBox &picker) {
    QStringList years;
    for (int i = 0; i < picker.count(); ++i)
        years << picker.itemText(i);
    return years;
}

class SummYearParamEditTest : public ::testing::Test {
protected:
    std::unique_ptr<TTestedYearDialog> Open(TDateTime now = EncodeDate(2018, 6, 1)) {
        auto dialog = std::make_unique<TTestedYearDialog>(nullptr, [now] { return now; });
        dialog->UserFolder = inputs.folder.path();
        dialog->FillObjectTree(inputs.mainTree, inputs.objects);
        return dialog;
    }
    QString Path() const { return inputs.folder.filePath("r3.rpi"); }
    // Runs OK; the message, empty when the dialog accepted.
    static QString Ok(TTestedYearDialog &dialog) {
        dialog.Messages.clear();
        dialog.setResult(QDialog::Rejected);
        dialog.Button1Click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, dialog.Messages.isEmpty());
        return dialog.Messages.value(0);
    }

    TDialogInputs inputs;
};

} // namespace

// Ten years ending now without a permitted date; from now down to the
// date's year with one; the current year alone for a date in it or later.
TEST_F(SummYearParamEditTest, TheYearList) {
    auto dialog = Open();
    const struct {
        TDateTime earliest;
        QStringList years;
    } cases[] = {
        {0, {"2018", "2017", "2016", "2015", "2014", "2013", "2012", "2011", "2010", "2009"}},
        {EncodeDate(2015, 8, 20), {"2018", "2017", "2016", "2015"}},
        {EncodeDate(2018, 2, 1), {"2018"}},
        {EncodeDate(2019, 2, 1), {"2018"}},
    };
    for (const auto &c : cases) {
        dialog->FillYearList(c.earliest);
        EXPECT_EQ(Years(*dialog->YearPicker), c.years);
        EXPECT_EQ(dialog->YearPicker->currentIndex(), 0) << "the newest chosen";
    }
    EXPECT_EQ(Years(*Open()->YearPicker).size(), 10) << "as made";

    dialog->FillYearList(0);
    dialog->SelectYearOf(EncodeDate(2012, 7, 7));
    EXPECT_EQ(dialog->YearStart(), EncodeDate(2012, 1, 1));
    EXPECT_EQ(dialog->YearEnd(), EncodeDate(2013, 1, 1));
    dialog->SelectYearOf(EncodeDate(2001, 7, 7));
    EXPECT_EQ(dialog->YearPicker->currentText(), "2012") << "a year not listed selects nothing";

    // The year of the earliest permitted day begins with that day.
    dialog->FillYearList(EncodeDate(2015, 8, 20) + 0.6);
    dialog->SelectYearOf(EncodeDate(2016, 1, 1));
    EXPECT_EQ(dialog->YearStart(), EncodeDate(2016, 1, 1));
    dialog->SelectYearOf(EncodeDate(2015, 1, 1));
    EXPECT_EQ(dialog->YearStart(), EncodeDate(2015, 8, 20));
    EXPECT_EQ(dialog->YearEnd(), EncodeDate(2016, 1, 1));
}

// The dialog is wide enough for the desktop to show its whole title, the
// program's name after it, in either language.
TEST_F(SummYearParamEditTest, TheTitleShowsWholeInBothLanguages) {
    const QString program = QGuiApplication::applicationDisplayName();
    const auto restore = qScopeGuard([program] {
        Translation::SetLanguage(QStringLiteral("en"));
        QGuiApplication::setApplicationDisplayName(program);
    });
    for (const auto &[code, name] : {std::pair{"en", "Fleet dispatcher's workstation"}, std::pair{"ru", "АРМ диспетчера"}}) {
        SCOPED_TRACE(code);
        QGuiApplication::setApplicationDisplayName(QString::fromUtf8(name));
        ASSERT_TRUE(Translation::SetLanguage(QString::fromLatin1(code)));
        auto dialog = Open();
        dialog->show();
        QCoreApplication::processEvents();
        QFont bold = QApplication::font(dialog.get());
        bold.setBold(true);
        const QString title = dialog->windowTitle() + QStringLiteral(" \u2014 ") + QString::fromUtf8(name);
        EXPECT_GE(dialog->width(), QFontMetrics(bold).horizontalAdvance(title) + 100) << title.toStdString();
    }
}

// A dialog open across a switch of language speaks the new one: the year's
// label too.
TEST_F(SummYearParamEditTest, ASwitchOfLanguageRetranslatesTheOpenDialog) {
    const auto restore = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    auto dialog = Open();
    EXPECT_EQ(dialog->Label3->text(), QString::fromUtf8("Год:"));
    EXPECT_EQ(dialog->GroupBox3->title(), QString::fromUtf8("Отчетный период: "));
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(dialog->Label3->text(), QStringLiteral("Year:"));
    EXPECT_EQ(dialog->GroupBox3->title(), QStringLiteral("Reporting period: "));
}

// OK needs a marked object under a marked group.
TEST_F(SummYearParamEditTest, AnObjectUnderAnUnmarkedGroupIsRefused) {
    auto dialog = Open();
    dialog->ObjectsTree->ApplyMarks({Truck1});
    EXPECT_EQ(Ok(*dialog), "Choose an object in the list!");
    dialog->ObjectsTree->ApplyMarks({1});
    EXPECT_EQ(Ok(*dialog), "Choose an object in the list!") << "a group without objects";
    dialog->ObjectsTree->ApplyMarks({1, Truck1});
    EXPECT_EQ(Ok(*dialog), "");
}

// An object's box marks its group with it, as in every dialog, and
// unmarking it leaves the group; a group's goes from unmarked to marked and back.
TEST_F(SummYearParamEditTest, MarkingRules) {
    auto dialog = Open();
    TMarkedObjectTree &tree = *dialog->ObjectsTree;
    QTreeWidgetItem *trucks = Node(tree, "Trucks");
    QTreeWidgetItem *truck2 = Node(tree, "Truck 2");
    tree.MarkAll(TMarkedObjectTree::Unmarked);
    tree.ToggleMark(*truck2);
    EXPECT_EQ(TMarkedObjectTree::Mark(*truck2), 2);
    EXPECT_EQ(TMarkedObjectTree::Mark(*trucks), 2) << "the group with it";
    tree.ToggleMark(*truck2);
    EXPECT_EQ(TMarkedObjectTree::Mark(*truck2), 1);
    EXPECT_EQ(TMarkedObjectTree::Mark(*trucks), 2);
    tree.ToggleMark(*trucks);
    EXPECT_EQ(TMarkedObjectTree::Mark(*trucks), 1);

    tree.N8->trigger();
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        EXPECT_EQ(TMarkedObjectTree::Mark(**it), 2);
    tree.N9->trigger();
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        EXPECT_EQ(TMarkedObjectTree::Mark(**it), 1);

    TCommRepPForm shared;
    shared.FillObjectsTree(inputs.mainTree, inputs.objects);
    shared.ObjectsTree->MarkAll(TMarkedObjectTree::Unmarked);
    shared.ObjectsTree->ToggleMark(*Node(*shared.ObjectsTree, "Truck 2"));
    EXPECT_EQ(TMarkedObjectTree::Mark(*Node(*shared.ObjectsTree, "Trucks")), 2) << "the shared rule";
}

// Objects ticked by clicks on their boxes, none of their groups' boxes
// touched, are what OK builds for.
TEST_F(SummYearParamEditTest, ObjectsTickedByTheirBoxesAreAccepted) {
    auto dialog = Open();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    TMarkedObjectTree &tree = *dialog->ObjectsTree;
    tree.MarkAll(TMarkedObjectTree::Unmarked);
    for (const char *object : {"Truck 1", "Truck 2", "Bus 3"}) {
        QTreeWidgetItem *node = Node(tree, object);
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.MarkRect(*node).center());
        EXPECT_EQ(TMarkedObjectTree::Mark(*node), 2) << object;
    }
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    EXPECT_EQ(dialog->Messages, QStringList());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    std::vector<quint64> marked = tree.MarkedIds();
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (std::vector<quint64>{1, 2, Truck2, Bus, Truck1})) << "the objects and their groups";
}

// The settings file round trip: the template and the marks, groups and
// objects under their signed keys; UseCach always 1; the year not kept.
TEST_F(SummYearParamEditTest, TheSettingsFileRoundTrip) {
    auto dialog = Open();
    dialog->ObjectsTree->ApplyMarks({1, Truck1, 2, Huge});
    dialog->OpenDialog1.FileName = "/t/year.tpl";
    ASSERT_TRUE(dialog->SaveParams(Path()));
    const QString text = QString::fromUtf8(FileText(Path()));
    EXPECT_TRUE(text.contains("[CommRep]\nUseCach=1\nTemplate=/t/year.tpl\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(qint64(Truck1)) + "=2"));
    EXPECT_TRUE(text.contains(QString::number(qint64(Huge)) + "=2"));
    EXPECT_FALSE(text.contains(QString::number(qint64(Truck2)) + "="));
    EXPECT_FALSE(text.contains("2018"));

    auto again = Open();
    again->LoadParams(Path());
    EXPECT_EQ(again->OpenDialog1.FileName, "/t/year.tpl");
    EXPECT_EQ(again->ObjectsTree->MarkedIds(), dialog->ObjectsTree->MarkedIds());

    // Only the first "$Reports$" stands for the reports folder; a missing
    // file gives nothing.
    ASSERT_TRUE(WriteFileText(Path(), "[CommRep]\nUseCach=0\nTemplate=$Reports$/x$Reports$.tpl\n"));
    again->LoadParams(Path());
    EXPECT_EQ(again->OpenDialog1.FileName,
              ReportSettingsFile::ReportsFolder(inputs.folder.path()) + "/x$Reports$.tpl");
    EXPECT_TRUE(again->ObjectsTree->MarkedIds().empty());
    again->LoadParams(inputs.folder.filePath("none.rpi"));
    EXPECT_TRUE(again->OpenDialog1.FileName.isEmpty());
}

// A group and an object with the same identifier share one key.
TEST_F(SummYearParamEditTest, AGroupAndAnObjectShareAKey) {
    QTreeWidget main;
    TSMovePointSet objects;
    auto *group = new QTreeWidgetItem(&main, QStringList("Odd"));
    ObjectTreeNodes::SetGroupNode(*group, 5, true);
    const quint64 groupKey = ObjectTreeNodes::NodeId(*group);
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList("twin")), groupKey, 2);
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList("other")), 9, 2);
    TTestedYearDialog dialog(nullptr, [] { return EncodeDate(2018, 6, 1); });
    dialog.FillObjectTree(main, objects);
    dialog.ObjectsTree->ApplyMarks({groupKey});
    ASSERT_TRUE(dialog.SaveParams(Path()));
    const QString key = QString::number(qint64(groupKey)) + "=2";
    EXPECT_EQ(QString::fromUtf8(FileText(Path())).count(key), 1);
    dialog.ObjectsTree->MarkAll(TMarkedObjectTree::Unmarked);
    dialog.LoadParams(Path());
    EXPECT_EQ(dialog.ObjectsTree->MarkedIds(), (std::vector<quint64>{groupKey, groupKey}));
}

TEST_F(SummYearParamEditTest, AFailedWriteKeepsThePreviousSettings) {
    auto dialog = Open();
    dialog->ObjectsTree->ApplyMarks({1, Truck1});
    ASSERT_TRUE(dialog->SaveParams(Path()));
    const QByteArray before = FileText(Path());
    dialog->OpenDialog1.FileName = QString(400, u'x');
    {
        TFileSizeLimit limit(256);
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(dialog->SaveParams(Path()));
    }
    EXPECT_EQ(FileText(Path()), before);
}
