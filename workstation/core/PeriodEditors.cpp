#include "workstation/core/PeriodEditors.h"

#include "platform/i18n/Translation.h"

#include "workstation/core/RefusalNote.h"
#include "workstation/core/TimeTyping.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimeEdit>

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

// Why a typed value is refused, a pasted one, and a key; translated when
// shown.
struct TRefusalTexts {
    const char *Typed;
    const char *Pasted;
    const char *Key;
};

QString Translated(const char *text) { return QCoreApplication::translate("TTypedEdit", text); }

// A date typed outside the field's limits, which the field has moved onto one.
QString MovedText(const QDateEdit &edit, QDate typed) {
    const QString limit = edit.date().toString(edit.displayFormat());
    return (typed > edit.date() ? Translated(QT_TRANSLATE_NOOP("TTypedEdit", "No date after %1 is taken here: the "
                                                                             "date typed was moved to it."))
                                : Translated(QT_TRANSLATE_NOOP("TTypedEdit", "No date before %1 is taken here: the "
                                                                             "date typed was moved to it.")))
        .arg(limit);
}

// A value is typed or pasted as it reads (`TTimeTyping`, `TDateTyping`); a
// modifier key pressed alone is no key of it, and another key that types a
// character the field does not take is refused and changes nothing. Every
// other key, a click in the text or a step of the arrows ends the entry and
// is the field's own, once the entry has ended on a value the field holds. A
// value the field cannot hold is refused beside the field, which keeps its
// value; a date outside the field's limits is moved onto the nearer one, and
// the field says so. A key that ends an entry so is not passed on, and an
// Enter first runs the owner's rules for a field left, so that a dialog's OK
// never goes on with a value refused or moved unseen. A value set from
// outside during an entry (a preset, a shift) ends it as it stands.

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
        EndIfSetSince();
        if (event->matches(QKeySequence::Paste)) {
            Paste(QClipboard::Clipboard);
            return event->accept();
        }
        const QString typed = event->text();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const QChar key = plain && typed.size() == 1 ? typed[0] : QChar();
        const bool digit = key >= u'0' && key <= u'9';
        const bool taken = digit || typing_.IsSeparator(key);
        if (!this->isReadOnly() && !taken && key.isPrint()) {
            // A character no value has: refused, with the entry it comes in.
            if (typing_.Active() && !typing_.Refused()) {
                typing_.Foreign();
                Show(typing_);
            }
            Refuse(texts_.Key);
            return event->accept();
        }
        if (this->isReadOnly() || !taken) {
            // The refusal shows first: the key is not taken.
            if (!Finish())
                return event->accept();
            return TEdit::keyPressEvent(event);
        }
        if (!typing_.Active())
            Begin(typing_);
        const bool refused = typing_.Refused();
        if (digit)
            typing_.Digit(key.digitValue());
        else
            typing_.Separator();
        Show(typing_);
        if (typing_.Refused()) // why, as first said
            Refuse(refused ? reason_ : texts_.Typed);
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
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The field's rules for a field left run before the dialog
                // sees the Enter; a note they show takes it.
                const int shown = refusal_.Shown();
                if (Finish())
                    emit this->editingFinished();
                if (refusal_.Shown() != shown) {
                    refusal_.Answered();
                    return true;
                }
            }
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
    // Where the caret and the selection lie in the text shown, which a
    // Backspace or Delete may have left with fewer digits than the value's.
    void Begin(TTyping &typing) const {
        const QLineEdit &text = *this->lineEdit();
        typing.Begin(ValueOf(*this), text.cursorPosition(), text.selectionStart(), int(text.selectedText().size()),
                     text.text(), this->textFromDateTime(this->dateTime()));
    }
    void Show(const TTyping &typing) {
        Show(typing, *this);
        shown_ = this->dateTime();
        if (typing.Refused())
            this->lineEdit()->deselect();
        else
            this->setSelectedSection(this->sectionAt(typing.Section()));
    }
    static void Show(const TTimeTyping &typing, QTimeEdit &edit) { edit.setTime(typing.Time()); }
    static void Show(const TDateTyping &typing, QDateEdit &edit) { edit.setDate(typing.Date()); }
    static QTime ValueOf(const QTimeEdit &edit) { return edit.time(); }
    static QDate ValueOf(const QDateEdit &edit) { return edit.date(); }
    // A time field holds every time of day.
    static bool SaidMoved(const TTimeTyping &, QTimeEdit &) { return false; }
    static bool SaidMoved(const TDateTyping &typing, QDateEdit &edit) {
        if (typing.Date() == edit.date())
            return false;
        SayDateMoved(&edit, typing.Date());
        return true;
    }
    void EndIfSetSince() {
        if (typing_.Active() && this->dateTime() != shown_)
            typing_.End();
    }
    // Ends the entry being typed; false when it ends refused or moved.
    bool Finish() {
        EndIfSetSince();
        const bool open = typing_.Active();
        if (typing_.End())
            return !open || !SaidMoved(typing_, *this);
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
        SaidMoved(pasted, *this);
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

    void Refuse(const char *reason) {
        reason_ = reason;
        refusal_.Show(Translated(reason));
    }

    const TRefusalTexts &texts_;
    const char *reason_ = nullptr; // of the last refusal
    QDateTime shown_;               // by the entry
    TTyping typing_;
    TRefusalNote refusal_;
};

const TRefusalTexts TimeRefusals{
    QT_TRANSLATE_NOOP("TTypedEdit", "No clock shows this time: hours run from 00 to 23, minutes and seconds from "
                                    "00 to 59. The time is kept; select it to type it again."),
    QT_TRANSLATE_NOOP("TTypedEdit",
                      "The pasted text is not a time of day such as 23:59:59, 7:05 or 235959; the time is kept."),
    QT_TRANSLATE_NOOP("TTypedEdit", "A time is typed with digits and colons, such as 23:59:59, 7:05 or 235959; "
                                    "the key is not taken.")};

const TRefusalTexts DateRefusals{
    QT_TRANSLATE_NOOP("TTypedEdit", "No calendar has this date: a date is typed day first, days run from 01 to "
                                    "the last day of the month, months from 01 to 12. The date is kept; select it "
                                    "to type it again."),
    QT_TRANSLATE_NOOP("TTypedEdit",
                      "The pasted text is not a date such as 31.12.26, 31.12.2026 or 311226; the date is kept."),
    QT_TRANSLATE_NOOP("TTypedEdit", "A date is typed day first with digits and dots, slashes, dashes or commas, "
                                    "such as 31.12.26, 31/12/2026 or 311226; the key is not taken.")};

// The calendar of a date field names its months and days in the program's
// language, not the desktop's; the week still starts where the desktop's does.
class TCalendarLanguage : public QObject {
public:
    explicit TCalendarLanguage(QDateEdit &edit) : QObject(&edit), edit_(edit) {
        edit.installEventFilter(this);
        Apply();
    }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::LanguageChange)
            Apply();
        return false;
    }

private:
    void Apply() {
        const QLocale desktop = QLocale::system();
        QCalendarWidget *calendar = edit_.calendarWidget();
        calendar->setLocale(QLocale(QLocale(Translation::Language()).language(), desktop.territory()));
        calendar->setFirstDayOfWeek(desktop.firstDayOfWeek());
    }

    QDateEdit &edit_;
};

} // namespace

QDateEdit *NewDateEdit(QWidget *parent, const char *name, const QString &format) {
    auto *edit = new TTypedEdit<QDateEdit, TDateTyping>(DateRefusals, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(format);
    edit->setCalendarPopup(true);
    new TCalendarLanguage(*edit);
    return edit;
}

QTimeEdit *NewTimeEdit(QWidget *parent, const char *name, QTime time) {
    auto *edit = new TTypedEdit<QTimeEdit, TTimeTyping>(TimeRefusals, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edit->setTime(time);
    return edit;
}

void SayDateMoved(QDateEdit *edit, QDate typed) {
    for (QObject *child : edit->children())
        if (auto *note = dynamic_cast<TRefusalNote *>(child))
            return note->Show(MovedText(*edit, typed));
}
