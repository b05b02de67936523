#pragma once

#include <QDate>
#include <QTime>

class QDateEdit;
class QTimeEdit;
class QWidget;

// The program's date and time fields, typed into by one rule: dates with
// two-digit years (or, where the format says, four) and a calendar, times to
// the second.
QDateEdit *NewDateEdit(QWidget *parent, const char *name, const QString &format = QStringLiteral("dd.MM.yy"));
QTimeEdit *NewTimeEdit(QWidget *parent, const char *name, QTime time);
// Reads the text of every such field of `window` that is enabled and in
// view into its value, as a window's OK does first; false, each refusal
// said beside its field, when a text reads as no value: the window then
// waits. A field out of view, on a page not in use, shows its value again.
bool ReadTypedFields(QWidget &window);
// Says beside one of those date fields that the date typed into it was moved
// onto the date it now shows, the nearest it takes.
void SayDateMoved(QDateEdit *edit, QDate typed);
