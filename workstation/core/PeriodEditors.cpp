#include "workstation/core/PeriodEditors.h"

#include "platform/i18n/Translation.h"

#include "workstation/core/RefusalNote.h"
#include "workstation/core/MaskedEntry.h"
#include "workstation/core/MaskedValues.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimeEdit>

#include <type_traits>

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

// Why a key or a paste is refused; translated when shown.
struct TRefusalTexts {
    const char *NoPlace;
    const char *Pasted;
    const char *Key;
    const char *Correct; // after the reason a text is read as no value
};

QString Translated(const char *text) { return QCoreApplication::translate("TTypedEdit", text); }

// The line edit's own menu item, in Qt's translation.
const char *const LineEditDeleteItem = "Delete";

// A date typed outside the field's limits, which the field has moved onto one.
QString MovedText(const QDateEdit &edit, QDate typed) {
    const QString limit = edit.date().toString(edit.displayFormat());
    return (typed > edit.date() ? Translated(QT_TRANSLATE_NOOP("TTypedEdit", "No date after %1 is taken here: the "
                                                                             "date typed was moved to it."))
                                : Translated(QT_TRANSLATE_NOOP("TTypedEdit", "No date before %1 is taken here: the "
                                                                             "date typed was moved to it.")))
        .arg(limit);
}

const TRefusalTexts TimeRefusals{
    QT_TRANSLATE_NOOP("TTypedEdit", "The time has no place for this key: it ends with its seconds."),
    QT_TRANSLATE_NOOP("TTypedEdit",
                      "The pasted text is not a time of day such as 23:59:59, 7:05 or 235959; the time is kept."),
    QT_TRANSLATE_NOOP("TTypedEdit", "A time is typed with digits and colons, such as 23:59:59, 7:05 or 235959; "
                                    "the key is not taken."),
    QT_TRANSLATE_NOOP("TTypedEdit", "Correct the time: until then the one before it is kept.")};

// A field's notes give only forms that field takes: one whose year has
// four places refuses a year of two.
const TRefusalTexts DateRefusals{
    QT_TRANSLATE_NOOP("TTypedEdit", "The date has no place for this key: it is typed day first and ends with its "
                                    "year, of two or four digits."),
    QT_TRANSLATE_NOOP("TTypedEdit",
                      "The pasted text is not a date such as 31.12.26, 31.12.2026 or 311226; the date is kept."),
    QT_TRANSLATE_NOOP("TTypedEdit", "A date is typed day first with digits and dots, slashes, dashes or commas, "
                                    "such as 31.12.26, 31/12/2026 or 311226; the key is not taken."),
    QT_TRANSLATE_NOOP("TTypedEdit", "Correct the date: until then the one before it is kept.")};

const TRefusalTexts FourDigitDateRefusals{
    QT_TRANSLATE_NOOP("TTypedEdit", "The date has no place for this key: it is typed day first and ends with its "
                                    "year, of four digits."),
    QT_TRANSLATE_NOOP("TTypedEdit",
                      "The pasted text is not a date such as 31.12.2026 or 31122026; the date is kept."),
    QT_TRANSLATE_NOOP("TTypedEdit", "A date is typed day first with digits and dots, slashes, dashes or commas, "
                                    "such as 31.12.2026, 31/12/2026 or 31122026; the key is not taken."),
    DateRefusals.Correct};

bool FourDigitYear(const QDateEdit &edit) { return edit.displayFormat().endsWith(QStringLiteral("yyyy")); }

// What a kind of field holds and how its text reads.
struct TTimeKind {
    using TEdit = QTimeEdit;
    static const TRefusalTexts &Texts(const QTimeEdit &) { return TimeRefusals; }
    static TMaskedEntry::TLayout Layout(const QTimeEdit &) { return {QStringLiteral(":"), 2, 2}; }
    static TMaskedValue<QTime> Read(const QString &text, const QTimeEdit &, const TMaskedEntry &) {
        return ReadMaskedTime(text);
    }
    // A time field holds every time of day.
    static bool SetAndSayMoved(QTimeEdit &edit, QTime time) {
        edit.setTime(time);
        return false;
    }
};

struct TDateKind {
    using TEdit = QDateEdit;
    static const TRefusalTexts &Texts(const QDateEdit &edit) {
        return FourDigitYear(edit) ? FourDigitDateRefusals : DateRefusals;
    }
    // The Russian keypad's decimal key sends a comma.
    static TMaskedEntry::TLayout Layout(const QDateEdit &edit) {
        return {QStringLiteral("./-,"), FourDigitYear(edit) ? 4 : 2, 4};
    }
    // A year whose first places were typed over the date shown, its last two
    // left as they were, says so where it is no year of the field.
    static TMaskedValue<QDate> Read(const QString &text, const QDateEdit &edit, const TMaskedEntry &entry) {
        constexpr int YearStart = 6;
        const bool endLeft = entry.Text() == text && entry.Typed(YearStart) && !entry.Typed(YearStart + 2) &&
                             !entry.Typed(YearStart + 3);
        return ReadMaskedDate(text, edit.date(), endLeft, FourDigitYear(edit) ? 4 : 2);
    }
    static bool SetAndSayMoved(QDateEdit &edit, QDate date) {
        edit.setDate(date);
        if (edit.date() == date)
            return false;
        SayDateMoved(&edit, date);
        return true;
    }
};

// A field whose text is read when its window uses it.
class TTypedField {
public:
    virtual ~TTypedField() = default;
    // False, said beside the field, when the text reads as no value.
    virtual bool ReadText() = 0;
    // The field shows its value again, a text typed into it dropped.
    virtual void DropText() = 0;
};

// Keys, pastes and cuts edit the field's text as a mask (`TMaskedEntry`),
// outside the date edit's own reading of its text, which is cut off from the
// line edit. The text is read (`ReadMaskedDate`, `ReadMaskedTime`) when the
// field is used: an Enter in it, the focus leaving it, an arrow step, its
// window's OK (`ReadTypedFields`). A text that reads as no value stays for
// correcting, the field keeps its value and says why beside the field. A
// date outside the field's limits is moved onto the nearer one, and the
// field says so. A character no key of the field types, or a key with no
// place left, is refused beside the field and changes nothing. The calendar
// opens on the date the text shows and, closed without a choice, leaves the
// text as it was. An Enter first runs the owner's rules for a field left,
// and the first Enter after a note only hides it, so that a dialog's OK
// never goes on with a value refused or moved unseen.
template <class TKind>
class TTypedEdit : public TKind::TEdit, public TTypedField {
    using TEdit = typename TKind::TEdit;

public:
    explicit TTypedEdit(QWidget *parent) : TEdit(parent), refusal_(this) {
        QLineEdit *line = this->lineEdit();
        QObject::disconnect(line, SIGNAL(textChanged(QString)), this, SLOT(_q_editorTextChanged(QString)));
        QObject::disconnect(line, SIGNAL(cursorPositionChanged(int, int)), this,
                            SLOT(_q_editorCursorPositionChanged(int, int)));
        line->setValidator(nullptr);
        line->setAcceptDrops(false);
        // Clicks and the context menu belong to the line edit inside.
        line->installEventFilter(this);
    }

    void stepBy(int steps) override {
        Read();
        if (Kept())
            return;
        // The edit steps the section of the caret, which it no longer follows.
        const int caret = this->lineEdit()->cursorPosition();
        QMetaObject::invokeMethod(this, "_q_editorCursorPositionChanged", Qt::DirectConnection, Q_ARG(int, -1),
                                  Q_ARG(int, caret));
        TEdit::stepBy(steps);
    }
    QSize sizeHint() const override { return WithYearPlaces(TEdit::sizeHint()); }
    QSize minimumSizeHint() const override { return WithYearPlaces(TEdit::minimumSizeHint()); }
    // The calendar's choices are seen before the edit takes them.
    void TakeCalendar(QCalendarWidget *calendar) {
        for (auto chosen : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
            QObject::connect(calendar, chosen, this, [this] { calendar_.chosen = true; });
        this->setCalendarWidget(calendar);
        calendar->window()->installEventFilter(this);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (IsModifierKey(event->key()))
            return TEdit::keyPressEvent(event);
        refusal_.hide();
        if (this->isReadOnly())
            return TEdit::keyPressEvent(event);
        event->accept();
        if (event->matches(QKeySequence::Paste))
            return Paste(QClipboard::Clipboard);
        if (event->matches(QKeySequence::Cut))
            return Cut();
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
            return void(this->lineEdit()->event(event));
        switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return Erase(event->key() == Qt::Key_Backspace);
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            return void(this->lineEdit()->event(event));
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_F4: // the calendar
            return TEdit::keyPressEvent(event);
        default:
            break;
        }
        const QString typed = event->text();
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const QChar key = plain && typed.size() == 1 ? typed[0] : QChar();
        if (key >= u'0' && key <= u'9') {
            if (!Edit([key](TMaskedEntry &entry) { return entry.Digit(key); }))
                Refuse(Translated(TKind::Texts(*this).NoPlace));
        } else if (TKind::Layout(*this).separators.contains(key)) {
            if (!Edit([](TMaskedEntry &entry) { return entry.Separator(); }))
                Refuse(Translated(TKind::Texts(*this).NoPlace));
        } else if (key.isPrint()) {
            Refuse(Translated(TKind::Texts(*this).Key));
        } else {
            // Other keys of the line edit would edit the text outside the mask.
            event->ignore();
        }
    }
    bool focusNextPrevChild(bool next) override {
        // A Tab leaves the field, as a mask's does.
        return QWidget::focusNextPrevChild(next);
    }
    void showEvent(QShowEvent *event) override {
        // Before a dialog's own filter on the field, which may take an Enter
        // for OK: filters installed last see the key first.
        this->installEventFilter(this);
        KeepingText([&] { TEdit::showEvent(event); });
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == this && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return Entered();
        }
        // After the calendar has set the date it opened on again.
        if (calendar_.open && event->type() == QEvent::HideToParent && watched == this->calendarWidget()->window())
            CalendarClosed();
        if (watched == this->lineEdit()) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                refusal_.hide();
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
                TakeEditsOf(static_cast<QChildEvent *>(event)->child());
                break;
            default:
                break;
            }
        }
        return TEdit::eventFilter(watched, event);
    }
    void mousePressEvent(QMouseEvent *event) override {
        refusal_.hide();
        OpeningCalendar([&] { TEdit::mousePressEvent(event); });
    }
    void focusInEvent(QFocusEvent *event) override {
        // Back from the calendar, a menu or another window, what was said
        // stays to be read.
        if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
            refusal_.hide();
        KeepingText([&] { TEdit::focusInEvent(event); });
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            this->selectAll();
    }
    void focusOutEvent(QFocusEvent *event) override {
        // A context menu or another window is no leaving of the field.
        if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
            Read();
        if (!Kept())
            return TEdit::focusOutEvent(event);
        this->lineEdit()->event(event);
        QWidget::focusOutEvent(event);
    }
    void hideEvent(QHideEvent *event) override {
        refusal_.hide();
        TEdit::hideEvent(event);
    }

private:
    // What the field held as its calendar opened.
    struct TCalendarOpening {
        QDateTime value;
        QString text;
        int caret = 0;
        bool kept = false; // the text typed, not the value's
        bool open = false;
        bool chosen = false;
    };

    // A four-digit year typed into two places keeps the day in sight.
    QSize WithYearPlaces(QSize size) const {
        const TMaskedEntry::TLayout layout = TKind::Layout(*this);
        size.rwidth() += this->fontMetrics().horizontalAdvance(QString(layout.lastMost - layout.lastPlaces, u'0'));
        return size;
    }
    // The text no longer shows the value: typed, or read as none.
    bool Kept() const { return this->lineEdit()->text() != Drawn(); }
    QString Drawn() const { return this->textFromDateTime(this->dateTime()); }

    void Begin(TMaskedEntry &entry) const {
        const QLineEdit &line = *this->lineEdit();
        entry.Begin(TKind::Layout(*this), line.text(), Drawn(), line.cursorPosition(), line.selectionStart(),
                    int(line.selectedText().size()));
    }
    // A key applied to the text; false when it has no place.
    template <class TKey>
    bool Edit(TKey &&key) {
        Begin(entry_);
        if (!key(entry_))
            return false;
        Show(entry_);
        return true;
    }
    void Show(const TMaskedEntry &entry) {
        QLineEdit &line = *this->lineEdit();
        line.setText(entry.Text());
        line.setCursorPosition(entry.Caret());
    }

    // Reads the text into the value; false when it reads as none, or as a
    // date the field moved onto a limit.
    bool Read() {
        if (!Kept())
            return true;
        const auto read = TKind::Read(this->lineEdit()->text(), *this, entry_);
        if (read.Read())
            return !TKind::SetAndSayMoved(*this, read.value);
        RefuseRead(read);
        return false;
    }
    template <class TValue>
    void RefuseRead(const TMaskedValue<TValue> &read) {
        QString reason = Translated(read.reason);
        for (const QString &argument : read.arguments)
            reason = reason.arg(argument);
        Refuse(reason + u' ' + Translated(TKind::Texts(*this).Correct));
    }
    bool ReadText() override {
        Read();
        return !Kept();
    }
    void DropText() override {
        refusal_.hide();
        if (Kept())
            this->setDateTime(this->dateTime());
    }

    // A calendar opened over a typed text opens on the date it shows, or
    // closes again and says why it shows none; closed without a choice, it
    // leaves the text and the value as they were.
    template <class TAction>
    void OpeningCalendar(TAction &&action) {
        QCalendarWidget *calendar = this->calendarPopup() ? this->calendarWidget() : nullptr;
        if (!calendar || calendar->isVisible())
            return action();
        QLineEdit &line = *this->lineEdit();
        const TCalendarOpening opening{this->dateTime(), line.text(), line.cursorPosition(), Kept(), true, false};
        action();
        if (!calendar->isVisible())
            return;
        calendar_ = opening;
        if (!opening.kept)
            return;
        ShowText(opening);
        const auto read = TKind::Read(opening.text, *this, entry_);
        if (!read.Read()) {
            calendar->window()->hide();
            return RefuseRead(read);
        }
        if constexpr (std::is_same_v<decltype(read.value), QDate>) {
            const QSignalBlocker quiet(calendar);
            calendar->setSelectedDate(read.value);
            calendar->setCurrentPage(read.value.year(), read.value.month());
        }
    }
    void CalendarClosed() {
        calendar_.open = false;
        if (calendar_.chosen)
            return;
        this->setDateTime(calendar_.value);
        if (calendar_.kept)
            ShowText(calendar_);
    }
    void ShowText(const TCalendarOpening &opening) {
        this->lineEdit()->setText(opening.text);
        this->lineEdit()->setCursorPosition(opening.caret);
    }
    // An Enter in the field: the owner's rules for a field left run before
    // the dialog sees it; a note they show, or one not yet answered, takes it.
    bool Entered() {
        const bool pending = refusal_.Pending();
        const int shown = refusal_.Shown();
        if (Read())
            emit this->editingFinished();
        if (refusal_.Shown() != shown) {
            refusal_.Answered();
            return true;
        }
        if (pending)
            refusal_.hide();
        return pending;
    }
    // What the date edit does as it is shown or entered redraws the value;
    // a text kept for correcting stays.
    template <class TAction>
    void KeepingText(TAction &&action) {
        QLineEdit &line = *this->lineEdit();
        const bool kept = Kept();
        const QString text = line.text();
        const int caret = line.cursorPosition();
        action();
        if (kept && line.text() != text) {
            line.setText(text);
            line.setCursorPosition(caret);
        }
    }

    // A paste fills places from the caret, taken only when every character
    // has a place and the text then reads as a value.
    void Paste(QClipboard::Mode mode) {
        if (this->isReadOnly())
            return;
        TMaskedEntry pasted;
        Begin(pasted);
        const QString text = QGuiApplication::clipboard()->text(mode).trimmed();
        if (text.isEmpty() || !pasted.Type(text) || !TKind::Read(pasted.Text(), *this, pasted).Read())
            return Refuse(Translated(TKind::Texts(*this).Pasted));
        Show(pasted);
        Read();
    }
    void Erase(bool backward) {
        Edit([backward](TMaskedEntry &entry) {
            entry.Erase(backward);
            return true;
        });
    }
    void Cut() {
        if (this->lineEdit()->hasSelectedText())
            this->lineEdit()->copy();
        Erase(true);
    }
    // The line edit's context menu pastes, cuts and deletes through the
    // mask, once it has closed; the line edit connects its items by the
    // slots' names, its Delete to an object of its own.
    void TakeEditsOf(QObject *child) {
        auto *menu = qobject_cast<QMenu *>(child);
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (QObject::disconnect(action, SIGNAL(triggered()), this->lineEdit(), SLOT(paste())))
                QObject::connect(
                    action, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); }, Qt::QueuedConnection);
            else if (QObject::disconnect(action, SIGNAL(triggered()), this->lineEdit(), SLOT(cut())))
                QObject::connect(action, &QAction::triggered, this, [this] { Cut(); }, Qt::QueuedConnection);
            else if (action->text() == QLineEdit::tr(LineEditDeleteItem) && action->disconnect(SIGNAL(triggered())))
                QObject::connect(action, &QAction::triggered, this, [this] { Erase(false); }, Qt::QueuedConnection);
        }
    }

    void Refuse(const QString &reason) { refusal_.Show(reason); }

    TRefusalNote refusal_;
    TMaskedEntry entry_; // of the last key, which a separator after it may follow
    TCalendarOpening calendar_;
};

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
    auto *edit = new TTypedEdit<TDateKind>(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(format);
    edit->setCalendarPopup(true);
    edit->TakeCalendar(new QCalendarWidget);
    new TCalendarLanguage(*edit);
    return edit;
}

QTimeEdit *NewTimeEdit(QWidget *parent, const char *name, QTime time) {
    auto *edit = new TTypedEdit<TTimeKind>(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edit->setTime(time);
    return edit;
}

bool ReadTypedFields(QWidget &window) {
    bool read = true;
    for (QDateTimeEdit *field : window.findChildren<QDateTimeEdit *>()) {
        auto *typed = dynamic_cast<TTypedField *>(field);
        if (!typed || !field->isEnabled())
            continue;
        // A field of a page not in use holds nothing up, and shows again
        // the value the window goes on with.
        if (field->isVisibleTo(&window))
            read = typed->ReadText() && read;
        else
            typed->DropText();
    }
    return read;
}

void SayDateMoved(QDateEdit *edit, QDate typed) {
    for (QObject *child : edit->children())
        if (auto *note = dynamic_cast<TRefusalNote *>(child))
            return note->Show(MovedText(*edit, typed));
}
