// The main window's Reports menus, small dialogs and service commands, on an
// offline window over temporary folders.

#include "MainWindowFixture.h"
#include "platform/i18n/Translation.h"
#include "platform/inifile/IniFile.h"
#include "tests/support/Eventually.h"
#include "workstation/core/DataLists.h"
#include "workstation/core/ExeVersion.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/mainwindow/AboutBox.h"
#include "workstation/mainwindow/LegendForm.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/commands/ProblemForm.h"
#include "workstation/mainwindow/ShellOpener.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <map>

namespace {

// Records the object each report is opened for.
class TObjectRecorder : public TComForm {
public:
    // Holds a reference to the test's own vector, so several forms made by one factory entry add
    // to the same list in the order they were opened.
    TObjectRecorder(QWidget *owner, TReportPreview *preview, const QString &file, std::vector<quint64> &opened)
        : TComForm(owner, {}, nullptr, preview, file, {}), opened_(opened) {}
    // Only notes the id, with 0 standing for no object. No data is read, so the form works without
    // a database connection.
    void InitReport(quint64 objectId) override { opened_.push_back(objectId); }

private:
    std::vector<quint64> &opened_;
};

// Joins text, data and the HelpContext property of each entry, so one comparison covers all three.
// "R1/3/1" is the caption R1 with report kind 3 and number 1.
QStringList Captions(const QMenu &menu) {
    QStringList captions;
    for (const QAction *item : menu.actions())
        captions << item->text() + '/' + item->data().toString() + '/' + item->property("HelpContext").toString();
    return captions;
}

void Write(const QString &path, const QByteArray &content) {
    // QFile does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed assertion leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class SmallCommands : public MainWindowTest {
protected:
    SmallCommands() { WriteSettings("127.0.0.1:None"); }

    std::unique_ptr<TMainFrm> Opened() {
        auto window = Start({});
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(window->Started());
        window->FormCreate();
        return window;
    }

    // A group with two objects, their records in the map window.
    void FillTree(TMainFrm &window) {
        // Clears what the start put into the tree, so the group is top-level item 0 and the
        // objects are its children 0 and 1, as the tests address them.
        window.ObjectsTree->clear();
        auto *group = new QTreeWidgetItem(window.ObjectsTree, {"Парк"});
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        // One small id and one beyond the exact range of a double, so a test can pick the node
        // whose id would suffer from rounding.
        for (quint64 id : {1001ull, 9007199254740993ull}) {
            TSMovePoint &object = window.MapWindow->Objects[id];
            object.Name = "Самосвал " + QString::number(id);
            object.Marka = "КамАЗ";
            object.Model = "65115";
            // The last three digits make the plate: 1001 gives 1 and 9007199254740993 gives 993.
            object.RegNum = "А" + QString::number(id % 1000) + "ВС 77";
            auto *node = new QTreeWidgetItem(group, {object.Name});
            // The node carries the same id as the key in the map window's Objects, which is what
            // ties the tree entry to its record.
            ObjectTreeNodes::SetObjectNode(*node, id, 2);
        }
        window.ObjectsTree->expandAll();
    }

    // Runs once the next modal dialog is up.
    static void WhenModal(std::function<void(QDialog &)> act) {
        // Set up before the dialog is opened, since the call that opens it does not return until
        // it closes. With no modal dialog act is skipped, so a test should check something that
        // act sets.
        QTimer::singleShot(0, [act = std::move(act)] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                act(*dialog);
        });
    }
};

TEST_F(SmallCommands, TheReportsMenusHoldTheBuiltInListAndOpenTheWindowOnce) {
    auto window = Opened();
    const QStringList entries = Captions(*window->Reports1);
    ASSERT_EQ(entries.size(), 16);
    // In the built-in list the data and the number both equal the position, so entry 11 ends in
    // /11/11. A list read from a file can differ, as the test with reports.rpi shows.
    EXPECT_EQ(entries[11], TMainFrm::tr("Shifts") + "/11/11");
    EXPECT_EQ(entries[15], "По дням/15/15");
    EXPECT_EQ(Captions(*window->ReportsItem), entries);
    EXPECT_EQ(Captions(*window->ReportsPopupMenu), entries);
    // Filling the menus does not make the report window; it is made on the first pick and reused
    // from then on.
    EXPECT_EQ(window->ReportForm, nullptr);

    window->Reports1->actions()[11]->trigger();
    TReportForm *reports = window->ReportForm;
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->ReportList->count(), 16);
    // The menu position picks the row in the window's list: entry 11 selects row 11.
    EXPECT_EQ(reports->ReportList->currentRow(), 11);
    EXPECT_TRUE(reports->isVisible() && reports->isWindow());
    EXPECT_TRUE(reports->ToolButton1->isVisibleTo(reports));
    EXPECT_EQ(reports->ObjectTree, window->ObjectsTree);
    EXPECT_EQ(reports->ReportsFolder, UserFolder() + "/QuorvReports/");

    window->ReportsPopupMenu->actions()[2]->trigger();
    // A pick from another of the menus reaches the same window and only moves the row.
    EXPECT_EQ(window->ReportForm, reports);
    EXPECT_EQ(reports->ReportList->currentRow(), 2);

    // Docked: in the client area, no exit button, nothing chosen.
    window->ShowReportWindow(-1);
    // The window that stood free is moved into the client area, not made anew, so pointers to it
    // stay valid across docking.
    EXPECT_EQ(window->ReportForm, reports);
    EXPECT_FALSE(reports->isWindow());
    EXPECT_TRUE(window->centralWidget()->isAncestorOf(reports));
    EXPECT_FALSE(reports->ToolButton1->isVisibleTo(reports));
    EXPECT_TRUE(reports->ReportList->selectedItems().isEmpty());
}

// The running program switched to English with the report window open and
// a report chosen: the window's list, its choice menu and the chosen
// report's caption read in English, as the menus do.
TEST_F(SmallCommands, TheReportWindowsListAndCaptionFollowALanguageSwitch) {
    // The language belongs to the whole process. The guard sets English again even when an
    // assertion ends the test early; otherwise later tests would run in Russian.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    auto window = Opened();
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    // The change reaches the widgets as posted events, and no event loop runs here, so they are
    // delivered by hand before any text is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    window->ShowReportWindow(-1);
    TReportForm &reports = *window->ReportForm;
    reports.Factory = TReportFactory(); // no forms: choosing shows the kind's error only
    window->Reports1->actions()[11]->trigger();
    ASSERT_EQ(reports.ReportList->currentRow(), 11);
    const QString russianShifts = TMainFrm::tr("Shifts");
    // Without a real translation the later comparison with "Shifts" would pass even if nothing had
    // been switched.
    ASSERT_NE(russianShifts, QStringLiteral("Shifts"));
    EXPECT_EQ(reports.ReportEdit->text(), russianShifts);

    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(reports.ReportEdit->text(), QStringLiteral("Shifts"));
    // The window's list, its choice menu and the main menu are parallel: position i is the same
    // report in all three, so the loop can compare them by index.
    const QList<QAction *> choices = reports.ReportsPopupMenu->actions();
    for (int i = 0; i < reports.ReportList->count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports.ReportList->item(i)->text(), window->Reports1->actions()[i]->text());
        EXPECT_EQ(choices[i]->text(), window->Reports1->actions()[i]->text());
    }
    EXPECT_EQ(reports.ReportList->item(11)->text(), QStringLiteral("Shifts"));
    EXPECT_EQ(reports.ReportList->item(15)->text(), QStringLiteral("By days"));
}

// The program started in Russian and switched to English: every command of
// its windows reads in English, the reports by their pages' words and the
// map commands that were left in Russian too.
TEST_F(SmallCommands, AfterASwitchToEnglishEveryCommandReadsInEnglish) {
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    // Russian is set before the window is made, so its texts start out in Russian and one that
    // misses the switch still has Cyrillic letters in it.
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    auto window = Opened();
    ASSERT_EQ(window->ActionEditMapsList->text(), QString::fromUtf8("Редактировать набор карт"));
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);

    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    std::map<QString, QString> commands; // by object name, else by text
    // Takes in hidden widgets too. Looking at direct children only, each action is met once, at
    // the widget that is its parent, and not again at the ancestors.
    for (QWidget *widget : QApplication::allWidgets())
        for (const QAction *action : widget->findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
            // Actions that share a name or text overwrite each other in this map. The Cyrillic
            // check below it is made for each action, so it misses none of them.
            commands[action->objectName().isEmpty() ? action->text() : action->objectName()] = action->text();
            EXPECT_FALSE(action->text().contains(cyrillic)) << action->text().toStdString();
        }
    EXPECT_EQ(commands["ActionEditMapsList"], QStringLiteral("Edit the map set"));
    EXPECT_EQ(commands["ActionEditMapList"], QStringLiteral("Edit the list of maps"));
    EXPECT_EQ(commands["B1"], QStringLiteral("Projection information"));
    QStringList reports;
    for (const QAction *item : window->Reports1->actions())
        reports << item->text();
    // The order counts as much as the words: "Shifts" has to be at position 11 and "By days" at
    // 15, where the other tests look for them.
    EXPECT_EQ(reports, (QStringList{"Trips and parking", "Loading", "Events", "Equipment use", "Fuel", "Object card",
                                    "Speeding", "Driving safety", "Geofences", "Fleet summary", "Fleet workload",
                                    "Shifts", "Cargo haulage", "Machinery", "Fuel tanker", "By days"}));
}

TEST_F(SmallCommands, AReportOpensAtItsMenuPositionForTheSelectedObjectAndGroupsForNone) {
    Write(UserFolder() + "/QuorvReports/reports.rpi", "[List]\n1=x\n2=\"R1\";3\n3=\"R2\";3\n");
    auto window = Opened();
    EXPECT_EQ(Captions(*window->ListPopupMenu->findChild<QMenu *>("ReportsItem")),
              (QStringList{"R1/3/1", "R2/3/2"}));
    EXPECT_EQ(Captions(*window->ReportsPopupMenu), Captions(*window->Reports1));
    FillTree(*window);

    window->ShowReportWindow(-1); // made, then the test's report kind
    std::vector<quint64> opened;
    // Both entries in the file are of kind 3, so this one registration serves R1 and R2.
    window->ReportForm->Factory.Register(
        3, ReportCreator::Trips([&opened](QWidget *owner, DbConnection *, TReportPreview *preview, const QString &file,
                                          auto &&...) -> TComForm * {
            return new TObjectRecorder(owner, preview, file, opened);
        }));
    QTreeWidgetItem *group = window->ObjectsTree->topLevelItem(0);
    window->ReportsItem->actions()[1]->trigger(); // nothing selected
    window->ObjectsTree->setCurrentItem(group->child(1));
    window->ReportsItem->actions()[1]->trigger();
    window->ObjectsTree->setCurrentItem(group);
    // A group node has no object of its own, so the report opens with id 0, as it does with
    // nothing selected.
    window->Reports1->actions()[0]->trigger();
    // One id for each of the three picks: nothing selected, the second object with its id
    // unrounded, the group.
    EXPECT_EQ(opened, (std::vector<quint64>{0, 9007199254740993ull, 0}));
    // The row is the position in the menu, 0 for R1, and not the number 1 that the entry carries.
    EXPECT_EQ(window->ReportForm->ReportList->currentRow(), 0);
}

TEST_F(SmallCommands, TheReportsToolButtonDropsItsMenuBelowItself) {
    auto window = Opened();
    auto *tools = qobject_cast<QToolBar *>(window->ToolButton39->parentWidget());
    // A widget in a tool bar is shown and hidden through the action the bar made for it. Showing
    // the button directly would not last, so its action is looked up first.
    for (QAction *item : tools->actions())
        if (tools->widgetForAction(item) == window->ToolButton39)
            item->setVisible(true); // offline rights hide it
    // isVisible is true only when the ancestors are shown too, and the position on the screen is
    // compared below.
    window->show();
    ASSERT_TRUE(window->ToolButton39->isVisible());
    window->ToolButton39->click();
    // Waited for instead of checked at once, so the test does not depend on the menu being up when
    // click returns.
    ASSERT_EVENTUALLY(window->ReportsPopupMenu->isVisible());
    EXPECT_EQ(window->ReportsPopupMenu->pos(),
              window->ToolButton39->mapToGlobal(window->ToolButton39->rect().bottomLeft()));
    window->ReportsPopupMenu->close();
}

TEST_F(SmallCommands, TheAboutBoxShowsTheVersionAndTheFileDateAndOpensItsLinks) {
    auto window = Opened();
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    // 5 June 2013 gives 05.06.13, with two digits each for day, month and year; the time of day is
    // left out.
    EXPECT_EQ(TAboutBox::VersionLine("1.5.9.9", QDateTime(QDate(2013, 6, 5), QTime(10, 0))),
              TAboutBox::tr("Version:") + "1.5.9.9" + TAboutBox::tr(" from ") + "05.06.13");
    // An empty version leaves both labels and the date in place, with nothing between the labels.
    EXPECT_EQ(TAboutBox::VersionLine("", QDateTime(QDate(2013, 6, 5), QTime())),
              TAboutBox::tr("Version:") + TAboutBox::tr(" from ") + "05.06.13");

    std::vector<QUrl> opened;
    // Takes the place of the system's opener for the whole process, so the click records the link
    // and starts no mail program.
    ShellOpener() = [&opened](const QUrl &url) { opened.push_back(url); };
    QString versionLine;
    WhenModal([&](QDialog &dialog) {
        auto &box = static_cast<TAboutBox &>(dialog);
        // The version is the fifth line of the text. With fewer lines value(4) gives an empty
        // string, which then fails the comparison below.
        versionLine = box.Memo1->toPlainText().split('\n').value(4);
        QTest::mouseClick(box.MailPanel, Qt::LeftButton);
        // The box is closed last, after the text has been read and the link clicked; closing it
        // lets the trigger return.
        box.OKButton->click();
    });
    window->ActionShowAbout->trigger();
    EXPECT_EQ(versionLine, TAboutBox::tr("Version:") + GetExeVersion() + TAboutBox::tr(" from ") +
                               built.toString("dd.MM.yy"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    // The opener holds a reference to the local vector, so it is taken out before the vector goes.
    ShellOpener() = nullptr;
}

TEST_F(SmallCommands, TheProblemReportNeedsAnObjectNodeAndCancelFilesNothing) {
    auto window = Opened();
    FillTree(*window);
    // The command follows the current node: off with none and off for a group, on for an object.
    EXPECT_FALSE(window->ActionSayAboutTrouble->isEnabled());
    window->ObjectsTree->setCurrentItem(window->ObjectsTree->topLevelItem(0));
    EXPECT_FALSE(window->ActionSayAboutTrouble->isEnabled()) << "a group is no object";
    window->ObjectsTree->setCurrentItem(window->ObjectsTree->topLevelItem(0)->child(0));
    EXPECT_TRUE(window->ActionSayAboutTrouble->isEnabled());

    QString shownName;
    WhenModal([&](QDialog &dialog) {
        auto &form = static_cast<TProblemForm &>(dialog);
        shownName = form.ObjectNameEdit->text();
        EXPECT_EQ(form.CatComboBox->count(), 6);
        EXPECT_EQ(form.ImpComboBox->count(), 10);
        form.InfMemo->setPlainText(QString(600, u'ж'));
        // The 600 letters are cut to the limit as soon as they are set, before any button is
        // clicked. The letter is Cyrillic, so the limit is seen to count characters and not UTF-8
        // bytes.
        EXPECT_EQ(form.InfMemo->toPlainText().size(), TProblemForm::MaxDescription);
        form.sButton2->click();
    });
    window->ActionSayAboutTrouble->trigger();
    // Also proves that the dialog came up, since the name is only filled in while it is open.
    EXPECT_EQ(shownName, "Самосвал 1001");
}

TEST_F(SmallCommands, TheChartLegendIsTheDrawnPicture) {
    TLegendForm legend(nullptr);
    EXPECT_EQ(legend.windowTitle(), TLegendForm::tr("Значение цветов графика"));
    const QImage picture = TLegendForm::LegendPicture();
    EXPECT_EQ(picture.size(), TLegendForm::PictureSize);
    // Each of the three chart colours is on it.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    // At least one pixel must have the exact value, so a blended edge alone would not do. qRgb
    // gives full opacity, as pixel does for an opaque picture, so the two compare equal.
    for (QRgb colour : {qRgb(0x1f, 0x5f, 0xd0), qRgb(0xd0, 0x20, 0x20), qRgb(0x9a, 0x9a, 0x9a)})
        EXPECT_TRUE(colours.contains(colour)) << std::hex << colour;
}

} // namespace
