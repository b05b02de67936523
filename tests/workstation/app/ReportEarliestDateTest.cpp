// Every report kind the program registers, opened both ways the dispatcher
// can open it (the main window's Reports menu and the report window's own
// list), keeps the dispatcher's earliest permitted day in its dialog: no
// date before it can be chosen.

#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "platform/report/ReportPreview.h"
#include "workstation/app/ReportKinds.h"
#include "workstation/reports/periodsummaries/SummYearParamEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QTimer>

#include <cmath>

namespace {

using TripsReportTest::TReportWindowFixture;

// What a dialog allowed when it was asked for a date before the earliest day.
struct TDialogSeen {
    bool Shown = false;
    int DateFields = 0;
    QStringList Earlier; // the fields, or years, that took an earlier date
};

class ReportEarliestDate : public TReportWindowFixture<> {
protected:
    void SetUp() override {
        std::vector<std::pair<QString, int>> entries;
        for (int way = 0; way < 2; ++way)
            for (int kind = 0; kind < TReportFactory::KindCount; ++kind)
                entries.emplace_back(QStringLiteral("kind %1").arg(kind), kind);
        MakeWindow(entries);
        RegisterReportKinds(&window->Factory);
        ShowMenu(900, 700);
        window->SetEarliestDate(Earliest() + 0.4);
    }

    static TDateTime Earliest() { return std::floor(Now()) - 10; }

    // Answers the dialog the next opening shows with Cancel, once it has
    // tried a date a month before the earliest day in each field it shows.
    void WatchDialog(TDialogSeen &seen) {
        watcher_ = std::make_unique<QTimer>();
        QObject::connect(watcher_.get(), &QTimer::timeout, [this, &seen] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            watcher_->stop();
            seen.Shown = true;
            const QDate earliest = DateOf(Earliest());
            for (QDateEdit *field : dialog->findChildren<QDateEdit *>()) {
                if (!field->isVisibleTo(dialog))
                    continue; // a field the dialog does not offer (on another page, or left out)
                ++seen.DateFields;
                field->setDate(earliest.addMonths(-1));
                if (field->date() < earliest)
                    seen.Earlier << field->objectName();
            }
            if (auto *yearly = qobject_cast<TSummYearRepPForm *>(dialog)) {
                for (int i = 0; i < yearly->YearPicker->count(); ++i) {
                    yearly->YearPicker->setCurrentIndex(i);
                    if (yearly->YearStart() < Earliest())
                        seen.Earlier << yearly->YearPicker->currentText();
                }
            }
            dialog->reject();
        });
        watcher_->start(10);
    }
    static bool HasNoPeriod(int kind) { return kind == 5; } // the object card asks only for its object
    static bool ChoosesAYear(int kind) { return kind == 18; }

    void ExpectRefused(int kind, const TDialogSeen &seen, const char *way) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " through " << way);
        ASSERT_TRUE(seen.Shown) << window->frPreview1->Text().toStdString();
        if (!HasNoPeriod(kind) && !ChoosesAYear(kind))
            EXPECT_GT(seen.DateFields, 0);
        EXPECT_TRUE(seen.Earlier.isEmpty()) << seen.Earlier.join(u' ').toStdString();
    }

    std::unique_ptr<QTimer> watcher_;
};

TEST_F(ReportEarliestDate, EveryKindsDialogRefusesADayBeforeTheEarliestOnBothWays) {
    for (int kind = 0; kind < TReportFactory::KindCount; ++kind) {
        TDialogSeen fromMenu;
        WatchDialog(fromMenu);
        window->OpenReport(kind, Id(0));
        ASSERT_EVENTUALLY(!window->IsBusy());
        ExpectRefused(kind, fromMenu, "the main window's menu");

        TDialogSeen fromList;
        WatchDialog(fromList);
        const int entry = TReportFactory::KindCount + kind;
        ASSERT_EQ(window->EntryForm(entry), nullptr);
        window->ReportsPopupMenu->actions().at(entry)->trigger();
        ASSERT_EVENTUALLY(window->EntryForm(entry) != nullptr && !window->IsBusy());
        ExpectRefused(kind, fromList, "the report window's list");
    }
}

} // namespace
