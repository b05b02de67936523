#pragma once

#include <QLabel>
#include <QTimer>

class QAbstractButton;

// Why a typed value was refused or moved, beside the field in the colours of
// a tool tip, where it covers none of the window's other controls, however
// the window moves, and passing clicks through to what lies under it. A tool tip vanishes at the first focus change or pointer
// crossing anywhere, such as those that follow a refusal made as the field
// is left or as its context menu closes; this note stays until the field is
// typed into or clicked again, it is hidden, a modal window opens over it,
// or the time to read it has passed. A field out of sight says nothing.
// Until it has been answered, the note takes the first Enter in the field's
// window and the first press of that window's OK button for itself: they
// only dismiss it, so what the dispatcher has not seen refused never goes on
// with OK; the next Enter or press is OK's. An Enter in the field itself is
// the field's to answer.
class TRefusalNote : public QLabel {
public:
    explicit TRefusalNote(QWidget *field);

    void Show(const QString &reason);
    // The key that made the note show is its answer: the next goes on.
    void Answered() { pending_ = false; }
    bool Pending() const { return pending_; }
    // How many times the note has been shown.
    int Shown() const { return shown_; }

    // The button that closes the field's window with what was typed.
    static void MarkOkButton(QAbstractButton &button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool InFieldWindow(const QObject *watched) const;
    QPoint Place() const;

    QWidget *field_;
    QTimer expiry_;
    int shown_ = 0;
    bool pending_ = false;
    bool pressSince_ = false; // a press has begun since the note was shown
};
