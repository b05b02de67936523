#pragma once

// Every window of the program with a date field, each shown on its own as
// the dispatcher meets it, on a clock at Wednesday 16 December 2026, noon:
// the path request dialog, the report dialogs of the shared period pages
// (the fleet summary's, the trips', the waybill's and the loading report's),
// the shift report's dialog, the event log and the parking import.

#include "tests/support/Keyboard.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "workstation/map/geofences/ImportCPUnit.h"
#include "workstation/mainwindow/eventlog/MessageWindow.h"
#include "workstation/paths/TrackDlg.h"
#include "workstation/reports/framework/CommRepParamEdit.h"
#include "workstation/reports/loading/AdjRep3.h"
#include "workstation/reports/shifts/SmensRepParamEdit.h"
#include "workstation/reports/trips/RunStayPRep.h"
#include "workstation/reports/trips/RunStayPutPRep.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeEdit>

#include <functional>
#include <memory>

// The path dialog with its refusals recorded instead of shown.
class TRecordedTrackDlg : public TTrackParamsFrm {
public:
    using TTrackParamsFrm::TTrackParamsFrm;
    QStringList Warnings;

protected:
    void ShowWarning(const QString &text) override { Warnings << text; }
};

// The parking import with its refusals recorded instead of shown.
class TRecordedImport : public TImportCPForm {
public:
    using TImportCPForm::TImportCPForm;
    QStringList Warnings;

protected:
    void ShowWarning(const QString &text) override { Warnings << text; }
};

class DateFieldsFixture : public ::testing::Test {
protected:
    static inline const QDate Today{2026, 12, 16};
    // Starts and ends of the shifts in minutes: the third runs past
    // midnight, so the path's end may lie on the next day.
    static constexpr int ShiftStarts[3] = {360, 840, 1320};
    static constexpr int ShiftEnds[3] = {840, 1320, 360};

    DateFieldsFixture()
        : path(objects, nullptr, Clock), summary(nullptr, Clock), trips(nullptr, Clock), waybill(nullptr, Clock),
          loading(nullptr, Clock), shifts(nullptr, Clock), log(nullptr, LogSources()), import(nullptr) {
        path.ShiftStarts = ShiftStarts;
        path.ShiftEnds = ShiftEnds;
        for (TReportParamsDialog *report : ReportDialogs()) {
            report->ShiftStarts = ShiftStarts;
            report->ShiftEnds = ShiftEnds;
        }
        log.UserFolder = folder.path();
        log.SubFolder = QStringLiteral("1");
    }

    static TDateTime Clock() { return EncodeDateTime(Today, QTime(12, 0)); }

    // The window of a field shown and active, on the field's page.
    static void ShowWindowOf(QDateTimeEdit &field) {
        QWidget &window = *field.window();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        for (QWidget *above = field.parentWidget(); above; above = above->parentWidget())
            if (auto *pages = qobject_cast<QTabWidget *>(above))
                for (int page = 0; page < pages->count(); ++page)
                    if (pages->widget(page)->isAncestorOf(&field))
                        pages->setCurrentIndex(page);
        ASSERT_TRUE(field.isVisible()) << field.objectName().toStdString();
    }

    static QLineEdit &Line(QDateTimeEdit &field) { return *field.findChild<QLineEdit *>(); }

    // The note shown beside the field, empty when none.
    static QString Note(const QDateTimeEdit &field) {
        for (const QLabel *label : field.findChildren<QLabel *>())
            if (label->isWindow() && label->isVisible())
                return label->text();
        return {};
    }

    // Every date field of the program, in its window.
    QList<QDateEdit *> DateFields() {
        return {path.DateFrom1,       path.DateTo1,    path.DateFrom1d,  summary.DateFrom1, summary.DateTo1,
                summary.DateFrom1d,   shifts.FromDatePicker, log.DateTimePicker1, import.DateFrom, import.DateTo};
    }
    // Every date and time field of the windows showing its value again, a
    // text left unread or refused by an earlier case dropped, and nothing
    // said beside them.
    void ResetFields() {
        for (QWidget *window : Windows())
            for (QDateTimeEdit *field : window->findChildren<QDateTimeEdit *>()) {
                field->setDateTime(field->dateTime());
                for (QLabel *note : field->findChildren<QLabel *>())
                    if (note->isWindow())
                        note->hide();
            }
    }
    QList<TReportParamsDialog *> ReportDialogs() { return {&summary, &trips, &waybill, &loading}; }
    QList<QWidget *> Windows() {
        return {&path, &summary, &trips, &waybill, &loading, &shifts, &log, &import};
    }

    // A field, the OK its Enter presses (none in the event log), and the
    // date and time its window goes on with.
    struct TUse {
        QDateTimeEdit *field;
        QPushButton *ok;
        std::function<TDateTime()> used;
    };

    QList<TUse> DateUses() {
        const auto pathFrom = [this] { return path.GetFrom(); };
        const auto pathTo = [this] { return path.GetTo(); };
        const auto summaryFrom = [this] { return summary.GetTimeFrom(); };
        const auto summaryTo = [this] { return summary.GetTimeTo(); };
        return {{path.DateFrom1, path.Button1, pathFrom},
                {path.DateTo1, path.Button1, pathTo},
                {path.DateFrom1d, path.Button1, pathFrom},
                {summary.DateFrom1, summary.Button1, summaryFrom},
                {summary.DateTo1, summary.Button1, summaryTo},
                {summary.DateFrom1d, summary.Button1, summaryFrom},
                {shifts.FromDatePicker, shifts.Button1, [this] { return shifts.GetTimeFrom(); }},
                {log.DateTimePicker1, nullptr, [this] { return EncodeDateTime(log.DateTimePicker1->date()); }},
                {import.DateFrom, import.Button1, [this] { return import.PeriodFrom(); }},
                {import.DateTo, import.Button1, [this] { return import.PeriodTo(); }}};
    }

    QList<TUse> TimeUses() {
        const auto pathFrom = [this] { return path.GetFrom(); };
        const auto pathTo = [this] { return path.GetTo(); };
        const auto summaryFrom = [this] { return summary.GetTimeFrom(); };
        const auto summaryTo = [this] { return summary.GetTimeTo(); };
        return {{path.TimeFrom1, path.Button1, pathFrom},       {path.TimeTo1, path.Button1, pathTo},
                {path.TimeFrom2, path.Button1, pathFrom},       {path.TimeTo2, path.Button1, pathTo},
                {summary.TimeFrom1, summary.Button1, summaryFrom}, {summary.TimeTo1, summary.Button1, summaryTo},
                {summary.TimeFrom2, summary.Button1, summaryFrom}, {summary.TimeTo2, summary.Button1, summaryTo}};
    }

    // How the window comes to use the field after the keys.
    enum class TUseBy { Enter, Tab, Ok };

    // The keys of a case played into the field shown in its window ("V"
    // Ctrl+V, "I" Shift+Insert), then an Enter, a Tab or a click on OK:
    // what the window went on with before, what the field said before and
    // after, and whether OK was reached.
    struct TPlayed {
        TDateTime usedBefore;
        QString note;
        int okPressed;
        TUseBy by = TUseBy::Enter;
    };
    static TPlayed Play(const TUse &use, const char *keys, TUseBy by = TUseBy::Enter) {
        ShowWindowOf(*use.field);
        // The field left before may copy its value on (a day's time).
        Keyboard::Click(Line(*use.field), 0);
        EXPECT_TRUE(use.field->hasFocus());
        const TDateTime usedBefore = use.used();
        for (const char *key = keys; *key != 0; ++key) {
            if (*key == 'Y')
                Keyboard::Click(Line(*use.field), int(Line(*use.field).text().size()));
            else if (*key == 'V')
                Keyboard::Paste();
            else if (*key == 'I')
                Keyboard::ShiftInsert();
            else if (!Keyboard::PressNamed(*key))
                Keyboard::Type(QString(QChar::fromLatin1(*key)));
        }
        TPlayed played{usedBefore, Note(*use.field), 0, by};
        std::unique_ptr<QSignalSpy> pressed(use.ok ? new QSignalSpy(use.ok, &QPushButton::clicked) : nullptr);
        if (by == TUseBy::Ok)
            Keyboard::Click(*use.ok);
        else
            Keyboard::Press(by == TUseBy::Tab ? Qt::Key_Tab : Qt::Key_Return);
        played.note += Note(*use.field);
        played.okPressed = pressed ? int(pressed->count()) : 0;
        return played;
    }

    // A field of every window of the program with date and time fields,
    // enabled, and what its window goes on with.
    QList<TUse> EveryUse() {
        QList<TUse> uses = DateUses();
        uses.append(TimeUses());
        for (TReportParamsDialog *report : QList<TReportParamsDialog *>{&trips, &waybill, &loading}) {
            const auto from = [report] { return report->GetTimeFrom(); };
            const auto to = [report] { return report->GetTimeTo(); };
            const TUse fields[] = {
                {report->DateFrom1, report->Button1, from},  {report->TimeFrom1, report->Button1, from},
                {report->DateTo1, report->Button1, to},      {report->TimeTo1, report->Button1, to},
                {report->DateFrom1d, report->Button1, from}, {report->TimeFrom2, report->Button1, from},
                {report->TimeTo2, report->Button1, to}};
            for (const TUse &use : fields)
                if (use.field->isEnabled())
                    uses << use;
        }
        return uses;
    }

    static std::string Name(const QWidget *field) {
        return (field->window()->objectName() + u' ' + field->objectName()).toStdString();
    }

    QTemporaryDir folder;
    TSMovePointSet objects;
    TRecordedTrackDlg path;
    TTested<TCommRepPForm> summary;
    TTested<TRunStayRepPForm> trips;
    TTested<TRunStayRepPutPForm> waybill;
    TTested<TWorkObjRepParams> loading;
    TTested<TSmenRepPForm> shifts;
    TMessageFrm log;
    TRecordedImport import;

private:
    static TMessageSources LogSources() {
        TMessageSources sources;
        sources.Objects = [] { return nullptr; };
        sources.Reactions = [] { return nullptr; };
        sources.QueueSound = [](int) {};
        sources.ShowFailure = [](const QString &) {};
        sources.Clock = Clock;
        return sources;
    }
};
