#include "workstation/core/PeriodEditors.h"

#include "workstation/core/TimeTyping.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimeEdit>
#include <QToolTip>

QDateEdit *NewDateEdit(QWidget *parent, const char *name) {
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yy"));
    edit->setCalendarPopup(true);
    return edit;
}

namespace {

// Keys a keyboard sends on their own, such as the Shift before a ':'.
bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

// A time is typed or pasted as it reads (`TTimeTyping`); a modifier key
// pressed alone is no key of it. Every other key, a click in the text or a
// step of the arrows ends the entry and is the time edit's own. A time no
// clock shows is refused beside the field, which keeps its time.
class TTypedTimeEdit : public QTimeEdit {
public:
    TTypedTimeEdit(QTime time, QWidget *parent) : QTimeEdit(time, parent) {
        // Clicks and the context menu belong to the line edit inside.
        lineEdit()->installEventFilter(this);
    }

    void stepBy(int steps) override {
        typing_.End();
        QTimeEdit::stepBy(steps);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (IsModifierKey(event->key()))
            return QTimeEdit::keyPressEvent(event);
        if (event->matches(QKeySequence::Paste)) {
            Paste();
            return event->accept();
        }
        const QString typed = event->text();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const QChar key = plain && typed.size() == 1 ? typed[0] : QChar();
        const bool digit = key >= u'0' && key <= u'9';
        if ((!digit && key != u':') || isReadOnly()) {
            typing_.End();
            QTimeEdit::keyPressEvent(event);
            return;
        }
        if (!typing_.Active())
            Begin(typing_);
        if (digit)
            typing_.Digit(key.digitValue());
        else
            typing_.Separator();
        Show(typing_);
        if (typing_.Refused())
            Refuse(QCoreApplication::translate(
                "TTypedTimeEdit", "No clock shows this time: hours run from 00 to 23, minutes and "
                                  "seconds from 00 to 59. The time is kept; select it to type it again."));
        event->accept();
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == lineEdit()) {
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                typing_.End();
            else if (event->type() == QEvent::ChildPolished)
                TakePasteOf(static_cast<QChildEvent *>(event)->child());
        }
        return QTimeEdit::eventFilter(watched, event);
    }
    void mousePressEvent(QMouseEvent *event) override {
        typing_.End();
        QTimeEdit::mousePressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override {
        typing_.End();
        QTimeEdit::focusInEvent(event);
        // A whole time typed after a Tab, either way, is the time typed.
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            selectAll();
    }
    void focusOutEvent(QFocusEvent *event) override {
        typing_.End();
        QTimeEdit::focusOutEvent(event);
    }

private:
    void Begin(TTimeTyping &typing) const {
        const QLineEdit &text = *lineEdit();
        typing.Begin(time(), text.cursorPosition(), text.selectionStart(), int(text.selectedText().size()));
    }
    void Show(const TTimeTyping &typing) {
        setTime(typing.Time());
        if (typing.Refused())
            lineEdit()->deselect();
        else
            setSelectedSection(sectionAt(typing.Section()));
    }
    // A paste is typed as one entry of its own, taken whole or not at all.
    void Paste() {
        typing_.End();
        if (isReadOnly())
            return;
        TTimeTyping pasted;
        Begin(pasted);
        if (!pasted.Type(QGuiApplication::clipboard()->text().trimmed()))
            return Refuse(QCoreApplication::translate(
                "TTypedTimeEdit", "The pasted text is not a time of day such as 23:59:59, 7:05 or 235959; "
                                  "the time is kept."));
        Show(pasted);
    }
    // The line edit's context menu pastes through us, once it has closed;
    // the line edit connects its item by the slot's name.
    void TakePasteOf(QObject *child) {
        if (auto *menu = qobject_cast<QMenu *>(child))
            for (QAction *action : menu->actions())
                if (disconnect(action, SIGNAL(triggered()), lineEdit(), SLOT(paste())))
                    connect(action, &QAction::triggered, this, &TTypedTimeEdit::Paste, Qt::QueuedConnection);
    }
    void Refuse(const QString &reason) { QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, this); }

    TTimeTyping typing_;
};

} // namespace

QTimeEdit *NewTimeEdit(QWidget *parent, const char *name, QTime time) {
    auto *edit = new TTypedTimeEdit(time, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return edit;
}
