/*
 * Drives a report window from the menu to its finished report, with the parameters dialog answered
 * by code in place of a user. A test describes its answers in a TChoice and passes it to Open,
 * which queues the answering callback, opens the menu entry and waits until the window is no
 * longer busy. Afterwards Form gives the entry's form and Printed its text by way of a PDF. A
 * derived fixture can replace SetUp to offer other reports, but the window must exist and be shown
 * before Open is called.
 */
#pragma once

// The fleet summary's report window over the stand-in database with the
// fixture fleet's day (embedded engine), and its dialog as the dispatcher
// fills it.

#include "tests/support/Eventually.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "workstation/reports/fleetsummary/SummRep.h"
#include "workstation/reports/framework/CommRepParamEdit.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

namespace SummTest {

inline const TDateTime March5 = EncodeDate(2024, 3, 5);
// One second short of a full day, so a date plus DayEnd still belongs to that date.
inline const TDateTime DayEnd = EncodeTime(23, 59, 59);

class TSummFixture : public TripsReportTest::TReportWindowFixture<> {
protected:
    // Handed on to the base fixture; the spreadsheet tests pass true.
    explicit TSummFixture(bool recordSheets = false) : TReportWindowFixture(recordSheets) {}
    void SetUp() override {
        MakeWindow({{QStringLiteral("Fleet summary"), 9}});
        window->Factory.Register(9, Creator<TSummReportFrm>());
    }

    // The dialog as the dispatcher fills it: the period (local), the objects
    // marked in every group they appear in, and the groups of the given texts.
    struct TChoice {
        // Indexes into the fixture's catalogue, as Name takes them, not object identifiers.
        std::vector<int> objects;
        QStringList groups{QStringLiteral("Fixture")};
        TDateTime from = March5;
        TDateTime to = March5 + DayEnd;
        QString templateFile;
        bool accept = true;
        bool markAll = false;
        bool useCache = false;
        int entry = 0; // the reports menu's entry
    };
    static TChoice Objects(std::vector<int> objects) {
        TChoice choice;
        choice.objects = std::move(objects);
        return choice;
    }
    static TChoice Cancel() {
        TChoice choice;
        choice.accept = false;
        return choice;
    }
    // Opens the report (a new form) and answers its dialog; `seen` looks at
    // the dialog as it was filled.
    void Open(const TChoice &choice, const std::function<void(TCommRepPForm &)> &seen = {}) {
        // Queued before OpenReport, which does not return while the modal dialog is up; the
        // dialog's own event loop runs the callback. The captured references stay valid because
        // Open is still running then.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TCommRepPForm *>(QApplication::activeModalWidget());
            // A failed assertion here leaves only the callback, not Open or the test.
            ASSERT_NE(dialog, nullptr);
            // Called before anything is changed, so that it sees the dialog's own initial values.
            if (seen)
                seen(*dialog);
            if (!choice.accept) {
                dialog->reject();
                return;
            }
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(choice.from);
            dialog->SetTimeTo(choice.to);
            dialog->UseCach->setChecked(choice.useCache);
            dialog->OpenDialog1.FileName = choice.templateFile;
            // The order counts: the objects first, then markAll, and the top-level groups last. A
            // group missing from `groups` is therefore unmarked even when markAll has just marked
            // it.
            MarkOnly(*dialog->ObjectsTree, choice.objects);
            if (choice.markAll)
                dialog->ObjectsTree->MarkAll(TMarkedObjectTree::Marked);
            for (int g = 0; g < dialog->ObjectsTree->topLevelItemCount(); ++g)
                if (QTreeWidgetItem *group = dialog->ObjectsTree->topLevelItem(g))
                    dialog->ObjectsTree->SetMark(*group, choice.groups.contains(group->text(0))
                                                             ? TMarkedObjectTree::Marked
                                                             : TMarkedObjectTree::Unmarked);
            dialog->Button1->click();
        });
        window->OpenReport(choice.entry, 0);
        // Building goes on after the dialog has closed, so results may be read only once the
        // window is idle, within 30 seconds.
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 30000);
    }
    // The files the dialog's template chooser lists once it shows some (none
    // when it shows none in time), the chooser closed again.
    static QStringList ListedTemplates(TCommRepPForm &dialog) {
        QStringList listed;
        // Queued before the click below, since the chooser appears only after it and has to be
        // read while it is open.
        QTimer::singleShot(0, [&] {
            QFileDialog *chooser = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (chooser = dialog.findChild<QFileDialog *>()) && chooser->isVisible(); }, EventuallyMs));
            // Polled until something is listed, as the chooser fills in its own time. The list is
            // emptied on each try so that no entry is counted twice.
            const auto shown = [&] {
                listed.clear();
                for (const char *name : {"listView", "treeView"}) {
                    auto *view = chooser->findChild<QAbstractItemView *>(QLatin1String(name));
                    // Qt's file dialog holds both a list and a tree view over the same files; only
                    // the one on show is read.
                    if (!view || !view->isVisible())
                        continue;
                    const QAbstractItemModel &model = *view->model();
                    for (int row = 0; row < model.rowCount(view->rootIndex()); ++row)
                        if (const QModelIndex entry = model.index(row, 0, view->rootIndex());
                            model.flags(entry) & Qt::ItemIsEnabled)
                            listed << entry.data().toString();
                }
                return !listed.isEmpty();
            };
            if (!QTest::qWaitFor(shown, EventuallyMs))
                listed.clear();
            chooser->reject();
        });
        QTest::mouseClick(dialog.CustomButton, Qt::LeftButton);
        return listed;
    }
    static QString Name(int index) { return FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Name; }
    // The entry must already have a form that is a TSummReportFrm or derived from it, because the
    // result of the cast is dereferenced unchecked.
    TSummReportFrm &Form(int entry = 0) const { return *qobject_cast<TSummReportFrm *>(window->EntryForm(entry)); }
    QString Printed(const QString &name, const QString &pages = QString()) {
        // The -layout option keeps columns side by side, and the final dash sends the text to
        // standard output.
        return ToolOutput(QStringLiteral("pdftotext"),
                          {QStringLiteral("-layout"), PrintToPdf(Form().PrintDesk, name, pages), QStringLiteral("-")});
    }
};

} // namespace SummTest
