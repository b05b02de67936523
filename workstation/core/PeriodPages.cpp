/*
 * Lets the user give a period on two tabs, as a start and an end or as one day with two times, and
 * hands out the period of the tab in view. Presets and shifts write to the fields of both tabs,
 * while an edit on the day page is copied to the period page as its field is left. The shift
 * tables are read afresh through Shifts at each use. PrepareShow brings the shifts, the shown day
 * and the latest date up to date, and belongs before the pages are shown.
 */
#include "workstation/core/PeriodPages.h"

#include "workstation/core/PeriodEditors.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QTimeEdit>
#include <QToolButton>

#include <utility>

namespace {

QToolButton *NewButton(QWidget *parent, const char *name, const QString &text) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    return button;
}

// The time is encoded on the epoch day, so it is a bare fraction of a day that can be added to a
// date encoded at midnight: 06:00 gives 0.25.
TDateTime TimeOfDay(const QTimeEdit &edit) { return EncodeDateTime(DateTimeEpoch(), edit.time()); }

// popup() returns at once; the choice arrives later through the triggered action.
void OpenBelow(QToolButton *button, QMenu *menu) { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); }

} // namespace

TPeriodPages::TPeriodPages(QWidget *parent, TPeriodPresets::TClock clock)
    : QTabWidget(parent), presets_(std::move(clock)) {
    setObjectName(QStringLiteral("TimePageControl"));
    // The tabs are added in the order of PagePeriod and PageDays, which Retranslate and InUse use
    // as indexes. Their titles stay empty until Retranslate.
    addTab(BuildPeriodPage(), QString());
    addTab(BuildDaysPage(), QString());
    // Connects the buttons of both pages, so it must follow the two builders; Retranslate below
    // needs the labels and the menu items as well.
    BuildMenus();
    // A click in the calendar is handled like leaving the field, so the day is bounded and copied
    // without waiting for the focus to go.
    connect(DateFrom1d->calendarWidget(), &QCalendarWidget::clicked, this, &TPeriodPages::LeaveDay);
    connect(DateFrom1d, &QDateEdit::editingFinished, this, &TPeriodPages::LeaveDay);
    connect(TimeFrom2, &QTimeEdit::editingFinished, this, &TPeriodPages::CopyDay);
    connect(TimeTo2, &QTimeEdit::editingFinished, this, &TPeriodPages::CopyDay);
    connect(DateFrom1->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { DateFrom1d->setDate(DateFrom1->date()); });
    connect(DateFrom1, &QDateEdit::editingFinished, this, &TPeriodPages::LeaveDateFrom);
    connect(DateTo1, &QDateEdit::editingFinished, this, &TPeriodPages::LeaveDateTo);
    Retranslate();
}

QWidget *TPeriodPages::BuildPeriodPage() {
    auto *page = new QWidget;
    DateFrom1 = NewDateEdit(page, "DateFrom1");
    TimeFrom1 = NewTimeEdit(page, "TimeFrom1", QTime(0, 0));
    DateTo1 = NewDateEdit(page, "DateTo1");
    TimeTo1 = NewTimeEdit(page, "TimeTo1", QTime(23, 59, 59));
    sButton3 = NewButton(page, "sButton3", QStringLiteral("..."));
    startLabel_ = new QLabel(page);
    endLabel_ = new QLabel(page);
    auto *grid = new QGridLayout(page);
    grid->addWidget(startLabel_, 0, 0);
    grid->addWidget(DateFrom1, 0, 1);
    grid->addWidget(TimeFrom1, 0, 2);
    grid->addWidget(sButton3, 0, 3);
    grid->addWidget(endLabel_, 1, 0);
    grid->addWidget(DateTo1, 1, 1);
    grid->addWidget(TimeTo1, 1, 2);
    // The empty last column takes the spare width and keeps the fields together.
    grid->setColumnStretch(4, 1);
    return page;
}

QWidget *TPeriodPages::BuildDaysPage() {
    auto *page = new QWidget;
    DateFrom1d = NewDateEdit(page, "DateFrom1d");
    TimeFrom2 = NewTimeEdit(page, "TimeFrom2", QTime(0, 0));
    TimeTo2 = NewTimeEdit(page, "TimeTo2", QTime(23, 59, 59));
    sButton4 = NewButton(page, "sButton4", QStringLiteral("..."));
    sButton5 = NewButton(page, "sButton5", QStringLiteral("1"));
    sButton6 = NewButton(page, "sButton6", QStringLiteral("2"));
    sButton7 = NewButton(page, "sButton7", QStringLiteral("3"));
    dayLabel_ = new QLabel(page);
    dayStartLabel_ = new QLabel(page);
    dayEndLabel_ = new QLabel(page);
    auto *grid = new QGridLayout(page);
    grid->addWidget(dayLabel_, 0, 0);
    grid->addWidget(DateFrom1d, 0, 1);
    grid->addWidget(sButton4, 0, 2);
    grid->addWidget(sButton5, 0, 3);
    grid->addWidget(sButton6, 0, 4);
    grid->addWidget(sButton7, 0, 5);
    grid->addWidget(dayStartLabel_, 1, 0);
    grid->addWidget(TimeFrom2, 1, 1);
    grid->addWidget(dayEndLabel_, 1, 2, 1, 2);
    grid->addWidget(TimeTo2, 1, 4, 1, 2);
    grid->setColumnStretch(6, 1);
    return page;
}

// Retranslate names the preset items by their position, so an item added, removed or moved here
// needs the same change in its lists.
void TPeriodPages::BuildMenus() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    for (int k = 0; k < 2; ++k)
        PopupMenu1->addAction(QString(), this, [this, k] { DayClick(k); });
    PopupMenu1->addAction(QString(), this, &TPeriodPages::N2Click);
    PopupMenu1->addAction(QString(), this, &TPeriodPages::N5Click);
    PopupMenu1->addSeparator();
    // Gives six items, for 5, 10, 15, 20, 25 and 30 days.
    for (int n = 5; n <= 30; n += 5)
        PopupMenu1->addAction(QString(), this, [this, n] { LastPeriodClick(n); });
    for (int k = 0; k < 3; ++k)
        PopupMenu3->addAction(QString(), this, [this, k] { DayClick(k); });
    shiftSeparator_ = PopupMenu3->addSeparator();
    FirstSmen = PopupMenu3->addAction(QString(), this, &TPeriodPages::FirstSmenClick);
    SecondSmen = PopupMenu3->addAction(QString(), this, &TPeriodPages::SecondSmenClick);
    ThirdSmen = PopupMenu3->addAction(QString(), this, &TPeriodPages::ThirdSmenClick);
    // The shift tables may have changed since the last PrepareShow, so the items are enabled anew
    // as a menu opens.
    for (QMenu *menu : {PopupMenu1, PopupMenu3})
        connect(menu, &QMenu::aboutToShow, this, &TPeriodPages::EnableShifts);
    connect(sButton3, &QToolButton::clicked, this, [this] { OpenBelow(sButton3, PopupMenu1); });
    connect(sButton4, &QToolButton::clicked, this, [this] { OpenBelow(sButton4, PopupMenu3); });
    connect(sButton5, &QToolButton::clicked, this, &TPeriodPages::FirstSmenClick);
    connect(sButton6, &QToolButton::clicked, this, &TPeriodPages::SecondSmenClick);
    connect(sButton7, &QToolButton::clicked, this, &TPeriodPages::ThirdSmenClick);
}

void TPeriodPages::Retranslate() {
    setTabText(PagePeriod, tr("Period"));
    setTabText(PageDays, byDays_ ? tr("By days") : tr("Day by day"));
    startLabel_->setText(tr("Start time"));
    endLabel_->setText(tr("End time"));
    dayLabel_->setText(tr("Date"));
    dayStartLabel_->setText(tr("Start time"));
    dayEndLabel_->setText(tr("End time"));
    // Unless a hint setter was called the two buttons differ, this one saying "Quick select" and
    // sButton4 "Quick time"; either setter gives both the same words.
    sButton3->setToolTip(hints_ == THints::QuickTime ? tr("Quick time") : tr("Quick select"));
    sButton4->setToolTip(hints_ == THints::QuickSelect ? tr("Quick select") : tr("Quick time"));
    sButton5->setToolTip(tr("First shift"));
    sButton6->setToolTip(tr("Second shift"));
    sButton7->setToolTip(tr("Third shift"));
    // The empty text at index 4 falls on the separator, keeping the "Last ... days" items at 5 to
    // 10.
    const QStringList periods{tr("Today"),        tr("Yesterday"),    tr("This week"),
                              tr("This month"),   QString(),          tr("Last 5 days"),
                              tr("Last 10 days"), tr("Last 15 days"), tr("Last 20 days"),
                              tr("Last 25 days"), tr("Last 30 days")};
    for (int i = 0; i < periods.size(); ++i)
        PopupMenu1->actions().at(i)->setText(periods[i]);
    const QStringList days{tr("Today"), tr("Yesterday"), tr("Day before yesterday")};
    for (int i = 0; i < days.size(); ++i)
        PopupMenu3->actions().at(i)->setText(days[i]);
    FirstSmen->setText(tr("First shift"));
    SecondSmen->setText(tr("Second shift"));
    ThirdSmen->setText(tr("Third shift"));
}

void TPeriodPages::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QTabWidget::changeEvent(event);
}

QList<QWidget *> TPeriodPages::Fields() const {
    return {DateFrom1, TimeFrom1, DateTo1, TimeTo1, DateFrom1d, TimeFrom2, TimeTo2};
}

// Set the start before the end: SetTimeTo compares the day page with the start fields to choose
// the day shown.
void TPeriodPages::SetTimeFrom(TDateTime value) {
    DateFrom1->setDate(DateOf(value));
    DateFrom1d->setDate(DateOf(value));
    TimeFrom1->setTime(TimeOf(value));
    TimeFrom2->setTime(TimeOf(value));
}

void TPeriodPages::SetTimeTo(TDateTime value) {
    DateTo1->setDate(DateOf(value));
    DateFrom1d->setDate(DateOf(value));
    TimeTo1->setTime(TimeOf(value));
    TimeTo2->setTime(TimeOf(value));
    ShowDayOfPeriod();
    // Makes the next PrepareShow choose the day once more, when the shift tables may have been
    // filled in.
    periodSet_ = true;
}

// The day page shows the end's day, or the start's where that day and the
// two times stand for the period set (one past midnight, or to the next
// midnight), so that a period kept from the day page comes back as it was.
void TPeriodPages::ShowDayOfPeriod() {
    const TPeriod set = PeriodShown();
    const auto shows = [&] {
        // Dates are floating-point days, and sums that mean the same moment can differ in their
        // last bits, so they are compared in whole milliseconds.
        const auto ms = [](TDateTime time) { return qRound64(time * MSecsPerDay); };
        const TPeriod day = DayShown();
        return ms(day.From) == ms(set.From) && ms(day.To) == ms(set.To);
    };
    // The day already in the field is tried first, then the start's day, and the end's day is the
    // fallback. For 22:00 on the 10th to 06:00 on the 11th, SetTimeTo has put in the 11th; if that
    // does not give the period, the 10th is tried and stays if it does.
    if (!shows()) {
        DateFrom1d->setDate(DateFrom1->date());
        if (!shows())
            DateFrom1d->setDate(DateTo1->date());
    }
}

TPeriod TPeriodPages::InUse() const {
    // Read at the moment of use from the fields in view: the copies from the
    // day page into the "Period" fields happen only as its fields are left.
    return currentIndex() == PageDays ? DayShown() : PeriodShown();
}

TPeriod TPeriodPages::PeriodShown() const {
    const TDateTime from = EncodeDateTime(DateFrom1->date());
    const TDateTime to = EncodeDateTime(DateTo1->date());
    // With whole days the time fields are ignored, and the end runs to the close of its day.
    if (wholeDays_)
        return {from, EndOfDay(to)};
    return {from + TimeOfDay(*TimeFrom1), to + TimeOfDay(*TimeTo1)};
}

TPeriod TPeriodPages::DayShown() const {
    const TDateTime day = EncodeDateTime(DateFrom1d->date());
    if (wholeDays_)
        return {day, EndOfDay(day)};
    // chosenShift_ counts from one and the shift index from zero: the second shift is stored as 2
    // and passed as 1.
    return Shifts().DayShown(day, TimeOfDay(*TimeFrom2), TimeOfDay(*TimeTo2), chosenShift_ - 1);
}

// Zero stands for no limit given and leaves the minimum dates as they are.
void TPeriodPages::SetMinDate(TDateTime date) {
    if (date == 0)
        return;
    for (QDateEdit *edit : {DateFrom1, DateFrom1d, DateTo1})
        edit->setMinimumDate(DateOf(date));
}

// Copies the three shifts from the tables ShiftStarts and ShiftEnds point to; unless both are set,
// the result is a default TShiftTimes. The tables must hold three entries each and stay alive
// while the pages are used.
TShiftTimes TPeriodPages::Shifts() const {
    TShiftTimes shifts;
    if (ShiftStarts && ShiftEnds)
        for (size_t i = 0; i < 3; ++i) {
            shifts.Starts[i] = ShiftStarts[i];
            shifts.Ends[i] = ShiftEnds[i];
        }
    return shifts;
}

void TPeriodPages::EnableShifts() {
    const TShiftTimes shifts = Shifts();
    const std::array<QAction *, 3> items{FirstSmen, SecondSmen, ThirdSmen};
    const std::array<QToolButton *, 3> buttons{sButton5, sButton6, sButton7};
    for (size_t i = 0; i < 3; ++i) {
        items[i]->setEnabled(shifts.Exists(int(i)));
        buttons[i]->setEnabled(shifts.Exists(int(i)));
    }
}

void TPeriodPages::PrepareShow() {
    EnableShifts();
    const TShiftTimes shifts = Shifts();
    // Only the first shift is given an offset for its start, and only the second and third for
    // their ends; the other places stay zero.
    ShiftStartDayOffset = {shifts.FirstShiftStartOffset(), 0, 0};
    ShiftEndDayOffset = {0, shifts.SecondShiftEndOffset(), shifts.ThirdShiftEndOffset()};
    // A period set before the shifts were known may be one of them.
    if (std::exchange(periodSet_, false))
        ShowDayOfPeriod();
    // Taken again at each call, so that a program left running past midnight moves on to the new
    // day.
    latest_ = DateOf(presets_.Today());
    if (latestIsMaximum_) {
        DateFrom1->setMaximumDate(latest_);
        DateFrom1d->setMaximumDate(latest_);
        // A shift may end on a later day than it began. With today the 10th and an end offset of
        // 1, the end may be the 11th.
        DateTo1->setMaximumDate(latest_.addDays(qMax(ShiftEndDayOffset[1], ShiftEndDayOffset[2])));
    }
    // Brings dates after today back to it, except an end that may pass today. Where the maximum
    // dates bound the fields, Latest returns the date unchanged and this loop alters nothing.
    for (QDateEdit *edit : {DateFrom1, DateTo1, DateFrom1d})
        if (edit != DateTo1 || !endMayPassToday_)
            edit->setDate(Latest(edit->date()));
}

// With latest_ on the 10th, the 12th becomes the 10th and the 9th stays. While latest_ is invalid,
// dates pass unchanged.
QDate TPeriodPages::Latest(QDate date) const {
    // Fields bounded by their maximum keep what they hold.
    return !latestIsMaximum_ && latest_.isValid() && date > latest_ ? latest_ : date;
}

void TPeriodPages::SetWholeDays() {
    wholeDays_ = true;
    // Disabled fields are also skipped by ReadTypedFields, so text in them cannot hold up a
    // window's OK.
    for (QTimeEdit *edit : {TimeFrom1, TimeTo1, TimeFrom2, TimeTo2})
        edit->setEnabled(false);
    for (QToolButton *button : {sButton5, sButton6, sButton7})
        button->hide();
    // Hidden rather than disabled, because EnableShifts sets the enabled state again each time a
    // menu opens.
    for (QAction *item : {shiftSeparator_, FirstSmen, SecondSmen, ThirdSmen})
        item->setVisible(false);
}

void TPeriodPages::SetUniformQuickHints() {
    hints_ = THints::QuickSelect;
    Retranslate();
}

void TPeriodPages::SetQuickTimeHints() {
    hints_ = THints::QuickTime;
    Retranslate();
}

void TPeriodPages::SetByDaysCaption() {
    byDays_ = true;
    Retranslate();
}

void TPeriodPages::LeaveDateFrom() {
    if (const QDate typed = DateFrom1->date(), latest = Latest(typed); latest != typed) {
        DateFrom1->setDate(latest);
        DateFrom1d->setDate(latest);
        // Must come after setDate: the note names the date the field now shows as the limit, and
        // compares the typed date with it to say "after" or "before".
        SayDateMoved(DateFrom1, typed);
    }
}

void TPeriodPages::LeaveDateTo() {
    if (const QDate typed = DateTo1->date(); !endMayPassToday_ && Latest(typed) != typed) {
        DateTo1->setDate(Latest(typed));
        SayDateMoved(DateTo1, typed);
    }
}

void TPeriodPages::ResetTimes() {
    TimeFrom1->setTime(QTime(0, 0));
    TimeFrom2->setTime(QTime(0, 0));
    // The fields display whole seconds, so the 999 ms stay out of sight; they carry the end to the
    // last millisecond of the day.
    TimeTo1->setTime(QTime(23, 59, 59, 999));
    TimeTo2->setTime(QTime(23, 59, 59, 999));
}

// Puts a preset into both pages. The end's maximum is raised before its date is set, or the field
// would not take it: with a maximum of the 10th and a week ending on the 14th, the maximum first
// becomes the 14th.
void TPeriodPages::ApplyDays(const TPeriod &days) {
    DateFrom1->setDate(DateOf(days.From));
    // The week's and the month's ends lie after today; the next show bounds
    // the end by today again.
    if (latestIsMaximum_ && DateTo1->maximumDate() < DateOf(days.To))
        DateTo1->setMaximumDate(DateOf(days.To));
    DateTo1->setDate(DateOf(days.To));
    // Read back from the field rather than from the preset, so a limit applied to the start holds
    // for the day page too. Of a longer period the day page shows the first day.
    DateFrom1d->setDate(DateFrom1->date());
    ResetTimes();
}

void TPeriodPages::DayClick(int daysAgo) { ApplyDays(presets_.DaysAgo(daysAgo)); }

void TPeriodPages::LastPeriodClick(int days) { ApplyDays(presets_.LastDays(days)); }

void TPeriodPages::N2Click() { ApplyDays(presets_.ThisWeek()); }

void TPeriodPages::N5Click() { ApplyDays(presets_.ThisMonth()); }

// Takes a shift index from 0 to 2 and places that shift on the day page's date, which itself
// stays. For a shift from 22:00 on the 10th to 06:00, DateTo1 becomes the 11th while DateFrom1d
// keeps the 10th.
void TPeriodPages::ApplyShift(int shift) {
    const TPeriod period = Shifts().ShiftOn(shift, EncodeDateTime(DateFrom1d->date()));
    TimeFrom1->setTime(TimeOf(period.From));
    TimeFrom2->setTime(TimeOf(period.From));
    DateFrom1->setDate(DateOf(period.From));
    TimeTo1->setTime(TimeOf(period.To));
    TimeTo2->setTime(TimeOf(period.To));
    DateTo1->setDate(DateOf(period.To));
    chosenShift_ = shift + 1;
}

void TPeriodPages::FirstSmenClick() { ApplyShift(0); }

void TPeriodPages::SecondSmenClick() { ApplyShift(1); }

void TPeriodPages::ThirdSmenClick() { ApplyShift(2); }

void TPeriodPages::LeaveDay() {
    // The day is bounded before CopyDay reads it, so the "Period" fields never receive the date
    // that was refused.
    if (const QDate typed = DateFrom1d->date(); Latest(typed) != typed) {
        DateFrom1d->setDate(Latest(typed));
        SayDateMoved(DateFrom1d, typed);
    }
    CopyDay();
}

// The "Period" fields show the period the day stands for, so that the page
// switched to shows what the day page did.
void TPeriodPages::CopyDay() {
    const TPeriod day = DayShown();
    // The dates come from the computed period, not straight from DateFrom1d, so an end past
    // midnight puts the next day into DateTo1. setDate emits no editingFinished, so the copy does
    // not set off LeaveDateFrom or LeaveDateTo.
    DateFrom1->setDate(DateOf(day.From));
    DateTo1->setDate(DateOf(day.To));
    // The time fields are disabled and play no part in a period of whole days, so they keep what
    // they hold.
    if (wholeDays_)
        return;
    TimeFrom1->setTime(TimeOf(day.From));
    TimeTo1->setTime(TimeOf(day.To));
}
