#include "workstation/core/PeriodEditors.h"

#include "workstation/core/TimeTyping.h"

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

// A time is typed as it reads (`TTimeTyping`); every other key, a click or a
// step of the arrows ends the entry and is the time edit's own.
class TTypedTimeEdit : public QTimeEdit {
public:
    using QTimeEdit::QTimeEdit;

    void stepBy(int steps) override {
        typing_.End();
        QTimeEdit::stepBy(steps);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override {
        const QString typed = event->text();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const QChar key = plain && typed.size() == 1 ? typed[0] : QChar();
        const bool digit = key >= u'0' && key <= u'9';
        if ((!digit && key != u':') || isReadOnly()) {
            typing_.End();
            QTimeEdit::keyPressEvent(event);
            return;
        }
        QLineEdit &text = *lineEdit();
        if (!typing_.Active())
            typing_.Begin(time(), text.cursorPosition(), text.selectionStart(), int(text.selectedText().size()));
        if (digit)
            typing_.Digit(key.digitValue());
        else
            typing_.Separator();
        setTime(typing_.Time());
        setSelectedSection(sectionAt(typing_.Section()));
        event->accept();
    }
    void mousePressEvent(QMouseEvent *event) override {
        typing_.End();
        QTimeEdit::mousePressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override {
        typing_.End();
        QTimeEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override {
        typing_.End();
        QTimeEdit::focusOutEvent(event);
    }

private:
    TTimeTyping typing_;
};

} // namespace

QTimeEdit *NewTimeEdit(QWidget *parent, const char *name, QTime time) {
    auto *edit = new TTypedTimeEdit(time, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return edit;
}
