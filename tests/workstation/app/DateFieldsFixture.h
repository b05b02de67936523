#pragma once

// Every window of the program with a date field, each shown on its own as
// the dispatcher meets it, on a clock at Wednesday 16 December 2026, noon:
// the path request dialog, a report dialog of the shared period pages (the
// fleet summary's), the shift report's dialog, the event log and the
// parking import.

#include "tests/support/Keyboard.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "workstation/map/geofences/ImportCPUnit.h"
#include "workstation/mainwindow/eventlog/MessageWindow.h"
#include "workstation/paths/TrackDlg.h"
#include "workstation/reports/framework/CommRepParamEdit.h"
#include "workstation/reports/shifts/SmensRepParamEdit.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimeEdit>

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
        : path(objects, nullptr, Clock), summary(nullptr, Clock), shifts(nullptr, Clock),
          log(nullptr, LogSources()), import(nullptr) {
        path.ShiftStarts = ShiftStarts;
        path.ShiftEnds = ShiftEnds;
        summary.ShiftStarts = ShiftStarts;
        summary.ShiftEnds = ShiftEnds;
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
        for (QWidget *window : {static_cast<QWidget *>(&path), static_cast<QWidget *>(&summary),
                                static_cast<QWidget *>(&shifts), static_cast<QWidget *>(&log),
                                static_cast<QWidget *>(&import)})
            for (QDateTimeEdit *field : window->findChildren<QDateTimeEdit *>()) {
                field->setDateTime(field->dateTime());
                for (QLabel *note : field->findChildren<QLabel *>())
                    if (note->isWindow())
                        note->hide();
            }
    }
    static std::string Name(const QWidget *field) {
        return (field->window()->objectName() + u' ' + field->objectName()).toStdString();
    }

    QTemporaryDir folder;
    TSMovePointSet objects;
    TRecordedTrackDlg path;
    TTested<TCommRepPForm> summary;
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
