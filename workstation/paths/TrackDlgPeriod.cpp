// The period controls of the path request dialog: presets, shifts and the
// day-by-day page that keeps the period page in step.
#include "workstation/paths/TrackDlg.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>

namespace {

TDateTime TimeOfDay(const QTimeEdit &edit) { return EncodeDateTime(DateTimeEpoch(), edit.time()); }

void SetTimeOfDay(QTimeEdit &edit, TDateTime value) { edit.setTime(TimeOf(value)); }

} // namespace

void TTrackParamsFrm::ConnectPeriodEvents() {
    connect(DateFrom1d->calendarWidget(), &QCalendarWidget::clicked, this, &TTrackParamsFrm::DayChosen);
    connect(DateFrom1d, &QDateEdit::editingFinished, this, &TTrackParamsFrm::LeaveDay);
    connect(TimeFrom2, &QTimeEdit::editingFinished, this, &TTrackParamsFrm::CopyDayTimes);
    connect(TimeTo2, &QTimeEdit::editingFinished, this, &TTrackParamsFrm::CopyDayTimes);
    connect(DateFrom1->calendarWidget(), &QCalendarWidget::clicked, this, &TTrackParamsFrm::CalendarDateFrom);
}

TShiftTimes TTrackParamsFrm::Shifts() const {
    TShiftTimes shifts;
    if (ShiftStarts && ShiftEnds)
        for (int i = 0; i < 3; ++i) {
            shifts.Starts[size_t(i)] = ShiftStarts[i];
            shifts.Ends[size_t(i)] = ShiftEnds[i];
        }
    return shifts;
}

void TTrackParamsFrm::EnableShifts() {
    const TShiftTimes shifts = Shifts();
    FirstSmen->setEnabled(shifts.Exists(0));
    sButton5->setEnabled(shifts.Exists(0));
    SecondSmen->setEnabled(shifts.Exists(1));
    sButton6->setEnabled(shifts.Exists(1));
    ThirdSmen->setEnabled(shifts.Exists(2));
    sButton7->setEnabled(shifts.Exists(2));
}

void TTrackParamsFrm::FormShow() {
    ShowSearchHint();
    EnableShifts();
    SetLatestDate(DateOf(presets_.Today()));
    LastSelectCombo->setCurrentIndex(0);
    MobileObjListClick();
}

void TTrackParamsFrm::SetLatestDate(const QDate &latest) {
    DateFrom1->setMaximumDate(latest);
    DateFrom1d->setMaximumDate(latest);
    // A last shift past midnight chosen on the latest day ends the day after.
    const TShiftTimes shifts = Shifts();
    DateTo1->setMaximumDate(latest.addDays(qMax(shifts.SecondShiftEndOffset(), shifts.ThirdShiftEndOffset())));
}

void TTrackParamsFrm::SetMinDate(TDateTime date) {
    if (date == 0)
        return;
    for (QDateEdit *edit : {DateFrom1, DateFrom1d, DateTo1})
        edit->setMinimumDate(DateOf(date));
}

void TTrackParamsFrm::SetFrom(TDateTime timeOfDay, TDateTime date) {
    DateFrom1->setDate(DateOf(date));
    DateFrom1d->setDate(DateOf(date));
    SetTimeOfDay(*TimeFrom1, timeOfDay);
    SetTimeOfDay(*TimeFrom2, timeOfDay);
}

void TTrackParamsFrm::SetTo(TDateTime timeOfDay, TDateTime date) {
    DateTo1->setDate(DateOf(date));
    DateFrom1d->setDate(DateOf(date));
    SetTimeOfDay(*TimeTo1, timeOfDay);
    SetTimeOfDay(*TimeTo2, timeOfDay);
}

TDateTime TTrackParamsFrm::GetFrom() const {
    if (sPageControl1->currentIndex() == PageLast)
        return presets_.LastPeriod(LastSelectCombo->currentIndex()).From;
    return EncodeDateTime(DateFrom1->date()) + TimeOfDay(*TimeFrom1);
}

TDateTime TTrackParamsFrm::GetTo() const {
    if (sPageControl1->currentIndex() == PageLast)
        return presets_.CurrentTime();
    return EncodeDateTime(DateTo1->date()) + TimeOfDay(*TimeTo1);
}

void TTrackParamsFrm::ApplyDays(const TPeriod &days) {
    DateFrom1->setDate(DateOf(days.From));
    DateTo1->setDate(DateOf(days.To));
    DateFrom1d->setDate(DateOf(days.From));
    for (QTimeEdit *edit : {TimeFrom1, TimeFrom2})
        SetTimeOfDay(*edit, days.From);
    for (QTimeEdit *edit : {TimeTo1, TimeTo2})
        SetTimeOfDay(*edit, days.To);
}

void TTrackParamsFrm::ApplyShift(int shift) {
    const TPeriod period = Shifts().ShiftOn(shift, EncodeDateTime(DateFrom1d->date()));
    for (QTimeEdit *edit : {TimeFrom1, TimeFrom2})
        SetTimeOfDay(*edit, period.From);
    DateFrom1->setDate(DateOf(period.From));
    for (QTimeEdit *edit : {TimeTo1, TimeTo2})
        SetTimeOfDay(*edit, period.To);
    DateTo1->setDate(DateOf(period.To));
}

void TTrackParamsFrm::FirstSmenClick() { ApplyShift(0); }

void TTrackParamsFrm::SecondSmenClick() { ApplyShift(1); }

void TTrackParamsFrm::ThirdSmenClick() { ApplyShift(2); }

void TTrackParamsFrm::DayChosen() {
    LeaveDay();
    CopyDayTimes();
}

void TTrackParamsFrm::LeaveDay() {
    // The date edits keep their dates within their range themselves.
    const QDate day = DateFrom1d->date();
    DateFrom1->setDate(day);
    DateTo1->setDate(day.addDays(Shifts().ThirdShiftEndOffset()));
}

void TTrackParamsFrm::CopyDayTimes() {
    TimeFrom1->setTime(TimeFrom2->time());
    TimeTo1->setTime(TimeTo2->time());
}

void TTrackParamsFrm::CalendarDateFrom() { DateFrom1d->setDate(DateFrom1->date()); }
