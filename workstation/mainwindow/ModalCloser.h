#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

// Once the program is closing, ends every modal box and dialog of the
// program as its Escape key would (a box's Cancel, No or only button, a
// dialog's Cancel): those open at the start and those that open later, so
// that no box nobody may answer holds the close, however deep it sits. What
// the boxes it ended said is kept for the error file of the shutdown.
class TModalCloser : public QObject {
    Q_OBJECT

public:
    explicit TModalCloser(QObject *parent = nullptr) : QObject(parent) {}
    ~TModalCloser() override;

    void Start();
    bool Started() const { return started_; }
    // The texts of the notices it ended (its questions not), which nobody read.
    const QStringList &Unread() const { return unread_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Queued: a box is closed from inside its own loop, which a close made
    // while it is being shown would never end.
    void CloseLater(QWidget *window);
    void CloseAsEscape(QWidget *window);

    bool started_ = false;
    QStringList unread_;
};
