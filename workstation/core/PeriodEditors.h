#pragma once

#include <QTime>

class QDateEdit;
class QTimeEdit;
class QWidget;

// The date and time fields of the request dialogs: dates with two-digit years
// and a calendar, times to the second.
QDateEdit *NewDateEdit(QWidget *parent, const char *name);
QTimeEdit *NewTimeEdit(QWidget *parent, const char *name, QTime time);
