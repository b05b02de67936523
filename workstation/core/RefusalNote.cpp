#include "workstation/core/RefusalNote.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QToolTip>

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
    adjustSize();
    move(field_->mapToGlobal(QPoint(0, field_->height())));
    show();
    ++shown_;
    pending_ = true;
    pressSince_ = false;
    qApp->installEventFilter(this);
    expiry_.start(10000 + 40 * int(reason.size())); // as long as a tool tip of that length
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
