#include "workstation/core/RefusalNote.h"

#include "workstation/core/NotePlace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

namespace {

const char *const OkProperty = "refusalNoteOk";

} // namespace

TRefusalNote::TRefusalNote(QWidget *field) : QLabel(field, Qt::ToolTip), field_(field) {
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

void TRefusalNote::Show(const QString &reason) {
    // A field out of sight, on a page not in use, says nothing over another.
    if (!field_->isVisible())
        return;
    setText(reason);
    // Placed at the size it shows with, which its style sets.
    ensurePolished();
    adjustSize();
    move(Place());
    show();
    // A click meant for what lies under the note goes through it. Told the
    // window system afresh at each showing: a window made again as it shows
    // keeps the flag without the window system being told.
    if (QWindow *window = windowHandle()) {
        window->setFlag(Qt::WindowTransparentForInput, false);
        window->setFlag(Qt::WindowTransparentForInput, true);
    }
    adjustSize();
    move(Place());
    ++shown_;
    pending_ = true;
    pressSince_ = false;
    qApp->installEventFilter(this);
    expiry_.start(10000 + 40 * int(reason.size())); // as long as a tool tip of that length
}

QPoint TRefusalNote::Place() const {
    QWidget &window = *field_->window();
    const auto onScreen = [](const QWidget &widget) { return QRect(widget.mapToGlobal(QPoint()), widget.size()); };
    // What the dispatcher may click or type into, besides the field itself.
    QList<QRect> controls;
    for (const QWidget *widget : window.findChildren<QWidget *>())
        if (widget->isVisible() && !widget->isWindow() && widget->focusPolicy() != Qt::NoFocus && widget != field_ &&
            !field_->isAncestorOf(widget) && !widget->isAncestorOf(field_))
            controls << onScreen(*widget);
    const QScreen *screen = field_->screen();
    return NotePlace(onScreen(*field_), frameGeometry().size(), controls, window.frameGeometry(),
                     screen ? screen->availableGeometry() : QRect());
}

void TRefusalNote::MarkOkButton(QAbstractButton &button) { button.setProperty(OkProperty, true); }

void TRefusalNote::hideEvent(QHideEvent *event) {
    qApp->removeEventFilter(this);
    pending_ = false;
    QLabel::hideEvent(event);
}

bool TRefusalNote::InFieldWindow(const QObject *watched) const {
    return watched->isWidgetType() && static_cast<const QWidget *>(watched)->window() == field_->window();
}

bool TRefusalNote::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // Beside the field wherever its window goes.
        if (watched == field_->window())
            move(Place());
        break;
    case QEvent::Show:
        // A message box is drawn under a window of the tool tips' kind.
        if (watched != this && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() &&
            static_cast<QWidget *>(watched)->isModal())
            hide();
        break;
    case QEvent::KeyPress:
        if (const int key = static_cast<QKeyEvent *>(event)->key();
            pending_ && (key == Qt::Key_Return || key == Qt::Key_Enter) && InFieldWindow(watched) &&
            watched != field_) {
            hide();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        // The window has it before the widget under the mouse, and before
        // the focus moves and the field, left, may show the note.
        if (!watched->isWidgetType()) {
            pressSince_ = true;
        } else if (pending_ && watched->property(OkProperty).toBool() && InFieldWindow(watched)) {
            pending_ = false;
            if (pressSince_) // shown before this press; one shown as the field was left stays to be read
                hide();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
