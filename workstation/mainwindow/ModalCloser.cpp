#include "workstation/mainwindow/ModalCloser.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

bool IsModalWindow(const QWidget &widget) { return widget.isWindow() && widget.isModal(); }

} // namespace

TModalCloser::~TModalCloser() {
    if (started_)
        qApp->removeEventFilter(this);
}

void TModalCloser::Start() {
    if (started_)
        return;
    started_ = true;
    qApp->installEventFilter(this);
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && IsModalWindow(*window))
            CloseLater(window);
}

bool TModalCloser::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (IsModalWindow(*widget))
            CloseLater(widget);
    }
    return false;
}

void TModalCloser::CloseLater(QWidget *window) {
    // Kept now: another close, the system's, may end the box first. A
    // question ended as No asks nothing any more; a notice still tells.
    if (auto *box = qobject_cast<QMessageBox *>(window); box && box->icon() != QMessageBox::Question)
        unread_ << box->text();
    QMetaObject::invokeMethod(
        this, [this, window = QPointer<QWidget>(window)] { CloseAsEscape(window); }, Qt::QueuedConnection);
}

void TModalCloser::CloseAsEscape(QWidget *window) {
    if (!window || !window->isVisible())
        return;
    window->close();
    // A dialog that refuses a close while busy is cancelled all the same.
    if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
        dialog->reject();
}
