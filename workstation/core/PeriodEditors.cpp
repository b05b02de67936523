#include "workstation/core/PeriodEditors.h"

#include <QDateEdit>
#include <QTimeEdit>

QDateEdit *NewDateEdit(QWidget *parent, const char *name) {
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yy"));
    edit->setCalendarPopup(true);
    return edit;
}

QTimeEdit *NewTimeEdit(QWidget *parent, const char *name, QTime time) {
    auto *edit = new QTimeEdit(time, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return edit;
}
