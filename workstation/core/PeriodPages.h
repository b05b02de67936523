#pragma once

#include "workstation/core/PeriodFields.h"
#include "workstation/core/PeriodPresets.h"

#include <QTabWidget>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

// The period pages of the request dialogs (reports and paths): "Period"
// holds a period, "Day by day" one day with its own times (and the shift
// presets), which it copies into the "Period" fields as they are left. The
// period asked for is the one the page in use shows. The quick menus fill
// both from the shared presets on an injectable local clock.
class TPeriodPages : public QTabWidget, public TPeriodFields {
    Q_OBJECT

public:
    enum TPage { PagePeriod, PageDays };

    explicit TPeriodPages(QWidget *parent = nullptr, TPeriodPresets::TClock clock = Now);

    QToolButton *sButton3;
    QToolButton *sButton4;
    QToolButton *sButton5;
    QToolButton *sButton6;
    QToolButton *sButton7;
    QMenu *PopupMenu1; // quick periods
    QMenu *PopupMenu3; // quick days and shifts
    QAction *FirstSmen;
    QAction *SecondSmen;
    QAction *ThirdSmen;

    // The dispatcher's three shift starts and ends, minutes after midnight.
    const int *ShiftStarts = nullptr;
    const int *ShiftEnds = nullptr;
    // Days before the chosen day each shift starts, and after it each ends;
    // worked out on show.
    std::array<int, 3> ShiftStartDayOffset{};
    std::array<int, 3> ShiftEndDayOffset{};

    // Local date-times: the start feeds the start fields and the day, the end
    // the end fields and the day.
    void SetTimeFrom(TDateTime value);
    void SetTimeTo(TDateTime value);
    // The period the page in use shows: the "Period" page's four fields, or
    // the day page's day from its start to its end time (`DayShown`); whole
    // days from the start date's midnight to the end date's last moment.
    TPeriod InUse() const;
    TDateTime GetTimeFrom() const { return InUse().From; }
    TDateTime GetTimeTo() const { return InUse().To; }
    // The earliest date of the date fields; 0 sets none.
    void SetMinDate(TDateTime date);
    // Before each show: the shifts that exist, their day offsets, and today
    // as the latest date, which moves a later date back onto it. A date
    // typed after it moves back when its field is left, and the field says
    // so; the presets may end later (this week, this month, a shift past
    // midnight).
    void PrepareShow();
    // Whole days only: the times take no part, so their fields are disabled
    // and the shifts hidden.
    void SetWholeDays();
    // Both "..." buttons hinted "Quick select", or both "Quick time".
    void SetUniformQuickHints();
    void SetQuickTimeHints();
    // The day page captioned "By days" rather than "Day by day".
    void SetByDaysCaption();
    // The shift last applied, 1 to 3; 0 before any.
    int ChosenShift() const { return chosenShift_; }
    // The date fields take no date after the latest at all, a date typed
    // after it moved onto it; the end date only a last shift past midnight
    // or a preset (this week, this month) later, until the next show.
    void SetLatestAsMaximum() { latestIsMaximum_ = true; }
    // The end date may lie after today: kept on show and when its field is
    // left, so a period may end at the next midnight.
    void SetEndMayPassToday() { endMayPassToday_ = true; }
    TDateTime Today() const { return presets_.Today(); }
    // The fields in which Enter means OK.
    QList<QWidget *> Fields() const;

    void DayClick(int daysAgo);
    void LastPeriodClick(int days);
    void N2Click(); // this week
    void N5Click(); // this month
    void ResetTimes();
    void FirstSmenClick();
    void SecondSmenClick();
    void ThirdSmenClick();

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *BuildPeriodPage();
    QWidget *BuildDaysPage();
    void BuildMenus();
    void Retranslate();
    TShiftTimes Shifts() const;
    void EnableShifts();
    void ApplyDays(const TPeriod &days);
    void ApplyShift(int shift);
    void LeaveDay();
    void LeaveDateFrom();
    void LeaveDateTo();
    QDate Latest(QDate date) const;
    TPeriod PeriodShown() const;
    TPeriod DayShown() const;
    void ShowDayOfPeriod();
    void CopyDay();

    TPeriodPresets presets_;
    QDate latest_; // none until shown
    QAction *shiftSeparator_;
    enum class THints { Mixed, QuickSelect, QuickTime };
    THints hints_ = THints::Mixed;
    bool byDays_ = false;
    bool wholeDays_ = false;
    bool periodSet_ = false; // by SetTimeTo, since the last show
    int chosenShift_ = 0;
    bool latestIsMaximum_ = false;
    bool endMayPassToday_ = false;
    QLabel *startLabel_;
    QLabel *endLabel_;
    QLabel *dayLabel_;
    QLabel *dayStartLabel_;
    QLabel *dayEndLabel_;
};
