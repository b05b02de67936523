#pragma once

class QDateEdit;
class QTimeEdit;

// The date and time fields of the period pages: the pages own them, and the
// request dialogs that hold the pages offer them under the same names.
struct TPeriodFields {
    QDateEdit *DateFrom1 = nullptr;
    QTimeEdit *TimeFrom1 = nullptr;
    QDateEdit *DateTo1 = nullptr;
    QTimeEdit *TimeTo1 = nullptr;
    QDateEdit *DateFrom1d = nullptr; // the day of "Day by day", with its own times
    QTimeEdit *TimeFrom2 = nullptr;
    QTimeEdit *TimeTo2 = nullptr;
};
