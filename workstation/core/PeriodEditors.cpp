#include "workstation/core/PeriodEditors.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimeEdit>

QDateEdit *NewDateEdit(QWidget *parent, const char *name) {
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yy"));
    edit->setCalendarPopup(true);
    return edit;
}

namespace {

// A time typed as it reads: over the whole text it fills the sections from
// the first, and the separator typed after a full section (which has already
// moved on to the next) does not skip that one.
class TTypedTimeEdit : public QTimeEdit {
public:
    using QTimeEdit::QTimeEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        const QString typed = event->text();
        const bool digit = typed.size() == 1 && typed[0].isDigit();
        if (digit && lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text())
            setSelectedSection(sectionAt(0));
        if (typed == QLatin1String(":") && movedOn_) {
            movedOn_ = false;
            event->accept();
            return;
        }
        const int before = currentSectionIndex();
        QTimeEdit::keyPressEvent(event);
        movedOn_ = digit && currentSectionIndex() != before;
    }
    void focusInEvent(QFocusEvent *event) override {
        movedOn_ = false;
        QTimeEdit::focusInEvent(event);
    }

private:
    bool movedOn_ = false;
};

} // namespace

QTimeEdit *NewTimeEdit(QWidget *parent, const char *name, QTime time) {
    auto *edit = new TTypedTimeEdit(time, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return edit;
}
