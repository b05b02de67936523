// The boxes and dialogs of a program that is closing: each ends as its
// Escape key would, whether it was open when the close began, sat under
// another one, or opened later.

#include "workstation/mainwindow/ModalCloser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int ModalWatchdogMs = 30000;

// A dialog busy with something that refuses the window's close.
class TRefusingDialog : public QDialog {
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// Runs a modal box or dialog; its result.
using TModal = std::function<int()>;

int AskQuestion() {
    QMessageBox box(QMessageBox::Question, "closing", "Go on?", QMessageBox::Yes | QMessageBox::No);
    return box.exec();
}

int ShowNotice() {
    QMessageBox box(QMessageBox::Critical, "closing", "The server did not answer", QMessageBox::Ok);
    return box.exec();
}

int RunDialog() {
    QDialog dialog;
    return dialog.exec();
}

int RunRefusingDialog() {
    TRefusingDialog dialog;
    return dialog.exec();
}

TEST(ModalCloser, EveryModalEndsAsItsEscapeWouldWhetherOpenAtTheStartOrLater) {
    struct Case {
        const char *what;
        TModal modal;
        int result;
        bool openBeforeTheStart;
        QStringList unread; // kept for the error file
    };
    const Case cases[] = {
        {"a question, open at the start", AskQuestion, QMessageBox::No, true, {}},
        {"a question, opened later", AskQuestion, QMessageBox::No, false, {}},
        {"a box with only OK, opened later", ShowNotice, QMessageBox::Ok, false, {"The server did not answer"}},
        {"a dialog, open at the start", RunDialog, QDialog::Rejected, true, {}},
        {"a dialog that refuses the close, opened later", RunRefusingDialog, QDialog::Rejected, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TModalCloser closer;
        bool late = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&late] {
            late = true;
            QCoreApplication::exit(1); // ends every running loop
        });
        watchdog.start(ModalWatchdogMs);
        if (c.openBeforeTheStart)
            QTimer::singleShot(0, &closer, [&closer] { closer.Start(); });
        else
            closer.Start();
        EXPECT_EQ(c.modal(), c.result);
        EXPECT_EQ(closer.Unread(), c.unread);
        EXPECT_FALSE(late);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(ModalCloser, ADialogAndTheBoxOverItBothEnd) {
    TModalCloser closer;
    QDialog dialog;
    int inner = -1;
    QTimer::singleShot(0, &dialog, [&closer, &inner] {
        // Runs inside the box's own loop.
        QTimer::singleShot(0, &closer, [&closer] { closer.Start(); });
        inner = AskQuestion();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(inner, QMessageBox::No);
}

} // namespace
