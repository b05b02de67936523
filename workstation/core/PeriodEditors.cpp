#include "workstation/core/PeriodEditors.h"

#include "workstation/core/TimeTyping.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimeEdit>
#include <QTimer>
#include <QToolTip>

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

// Why an entry was refused, below the field in the colours of a tool tip.
// A tool tip vanishes at the first focus change or pointer crossing anywhere,
// such as those that follow a refusal made as the field is left or as its
// context menu closes; this one stays until the field is typed into or
// clicked again, it is hidden, or the time to read it has passed.
class TRefusalTip : public QLabel {
public:
    explicit TRefusalTip(QWidget *field) : QLabel(field, Qt::ToolTip), field_(field) {
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setAutoFillBackground(true);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setMargin(2);
        setWordWrap(true);
        setMaximumWidth(400);
        expiry_.setSingleShot(true);
        connect(&expiry_, &QTimer::timeout, this, &QWidget::hide);
    }

    void Show(const QString &reason) {
        setText(reason);
        adjustSize();
        move(field_->mapToGlobal(QPoint(0, field_->height())));
        show();
        expiry_.start(10000 + 40 * int(reason.size())); // as long as a tool tip of that length
    }

private:
    QWidget *field_;
    QTimer expiry_;
};

// Why a typed value is refused, and a pasted one; translated when shown.
struct TRefusalTexts {
    const char *Typed;
    const char *Pasted;
};

// A value is typed or pasted as it reads (`TTimeTyping`, `TDateTyping`); a
// modifier key pressed alone is no key of it. Every other key, a click in the
// text or a step of the arrows ends the entry and is the field's own, once
// the entry has ended on a value the field holds. A value the field cannot
// hold is refused beside the field, which keeps its value.

template <class TEdit, class TTyping>
class TTypedEdit : public TEdit {
public:
    TTypedEdit(const TRefusalTexts &texts, QWidget *parent) : TEdit(parent), texts_(texts), refusal_(this) {
        // Clicks and the context menu belong to the line edit inside.
        this->lineEdit()->installEventFilter(this);
    }

    void stepBy(int steps) override {
        if (Finish())
            TEdit::stepBy(steps);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (IsModifierKey(event->key()))
            return TEdit::keyPressEvent(event);
        refusal_.hide();
        if (event->matches(QKeySequence::Paste)) {
            Paste(QClipboard::Clipboard);
            return event->accept();
        }
        const QString typed = event->text();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const QChar key = plain && typed.size() == 1 ? typed[0] : QChar();
        const bool digit = key >= u'0' && key <= u'9';
        if ((!digit && key != typing_.SeparatorKey()) || this->isReadOnly()) {
            // The refusal shows first: the key is not taken.
            if (!Finish())
                return event->accept();
            return TEdit::keyPressEvent(event);
        }
        if (!typing_.Active())
            Begin(typing_);
        if (digit)
            typing_.Digit(key.digitValue());
        else
            typing_.Separator();
        Show(typing_);
        if (typing_.Refused())
            Refuse(texts_.Typed);
        event->accept();
    }
    void showEvent(QShowEvent *event) override {
        // Before a dialog's own filter on the field, which may take an Enter
        // for OK: filters installed last see the key first.
        this->installEventFilter(this);
        TEdit::showEvent(event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == this && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The refusal shows first: the Enter does not go on to the dialog.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !Finish())
                return true;
        }
        if (watched == this->lineEdit()) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                refusal_.hide();
                Finish();
                break;
            case QEvent::MouseButtonRelease:
                // The X selection pasted with the middle button is a paste too.
                if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
                    QGuiApplication::clipboard()->supportsSelection()) {
                    Paste(QClipboard::Selection);
                    return true;
                }
                break;
            case QEvent::ChildPolished:
                TakePasteOf(static_cast<QChildEvent *>(event)->child());
                break;
            default:
                break;
            }
        }
        return TEdit::eventFilter(watched, event);
    }
    void mousePressEvent(QMouseEvent *event) override {
        refusal_.hide();
        Finish();
        TEdit::mousePressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override {
        refusal_.hide();
        Finish();
        TEdit::focusInEvent(event);
        // A whole value typed after a Tab, either way, is the value typed.
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            this->selectAll();
    }
    void focusOutEvent(QFocusEvent *event) override {
        Finish();
        TEdit::focusOutEvent(event);
    }
    void hideEvent(QHideEvent *event) override {
        refusal_.hide();
        TEdit::hideEvent(event);
    }

private:
    void Begin(TTyping &typing) const {
        const QLineEdit &text = *this->lineEdit();
        typing.Begin(ValueOf(*this), text.cursorPosition(), text.selectionStart(), int(text.selectedText().size()));
    }
    void Show(const TTyping &typing) {
        Show(typing, *this);
        if (typing.Refused())
            this->lineEdit()->deselect();
        else
            this->setSelectedSection(this->sectionAt(typing.Section()));
    }
    static void Show(const TTimeTyping &typing, QTimeEdit &edit) { edit.setTime(typing.Time()); }
    static void Show(const TDateTyping &typing, QDateEdit &edit) { edit.setDate(typing.Date()); }
    static QTime ValueOf(const QTimeEdit &edit) { return edit.time(); }
    static QDate ValueOf(const QDateEdit &edit) { return edit.date(); }
    // Ends the entry being typed; false when it ends refused.
    bool Finish() {
        if (typing_.End())
            return true;
        Show(typing_);
        Refuse(texts_.Typed);
        return false;
    }
    // A paste is typed as one entry of its own, taken whole or not at all.
    void Paste(QClipboard::Mode mode) {
        if (!Finish() || this->isReadOnly())
            return;
        TTyping pasted;
        Begin(pasted);
        if (!pasted.Type(QGuiApplication::clipboard()->text(mode).trimmed()) || !pasted.End())
            return Refuse(texts_.Pasted);
        Show(pasted);
    }
    // The line edit's context menu pastes through us, once it has closed;
    // the line edit connects its item by the slot's name.
    void TakePasteOf(QObject *child) {
        if (auto *menu = qobject_cast<QMenu *>(child))
            for (QAction *action : menu->actions())
                if (QObject::disconnect(action, SIGNAL(triggered()), this->lineEdit(), SLOT(paste())))
                    QObject::connect(
                        action, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); },
                        Qt::QueuedConnection);
    }

    void Refuse(const char *text) { refusal_.Show(QCoreApplication::translate("TTypedEdit", text)); }

    const TRefusalTexts &texts_;
    TTyping typing_;
    TRefusalTip refusal_;
};

const TRefusalTexts TimeRefusals{
    QT_TRANSLATE_NOOP("TTypedEdit", "No clock shows this time: hours run from 00 to 23, minutes and seconds from "
                                    "00 to 59. The time is kept; select it to type it again."),
    QT_TRANSLATE_NOOP("TTypedEdit",
                      "The pasted text is not a time of day such as 23:59:59, 7:05 or 235959; the time is kept.")};

const TRefusalTexts DateRefusals{
    QT_TRANSLATE_NOOP("TTypedEdit", "No calendar has this date: days run from 01 to the last day of the month, "
                                    "months from 01 to 12. The date is kept; select it to type it again."),
    QT_TRANSLATE_NOOP("TTypedEdit",
                      "The pasted text is not a date such as 31.12.26, 31.12.2026 or 311226; the date is kept.")};

} // namespace

QDateEdit *NewDateEdit(QWidget *parent, const char *name) {
    auto *edit = new TTypedEdit<QDateEdit, TDateTyping>(DateRefusals, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yy"));
    edit->setCalendarPopup(true);
    return edit;
}

QTimeEdit *NewTimeEdit(QWidget *parent, const char *name, QTime time) {
    auto *edit = new TTypedEdit<QTimeEdit, TTimeTyping>(TimeRefusals, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edit->setTime(time);
    return edit;
}
