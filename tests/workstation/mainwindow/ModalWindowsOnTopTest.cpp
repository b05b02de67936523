// Whoever opens a modal box or dialog of the program, and however (its own
// exec, the static choosers and boxes the program calls), it opens staying on
// top, the window system told before the window shows, so that it is not
// mapped beneath a window of the program that stays on top.

#include "workstation/mainwindow/ModalWindowsOnTop.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

TEST(ModalWindowsOnTop, EveryModalWindowOpensOnTopWhoeverOpensIt) {
    QWidget floating(nullptr, Qt::Window | Qt::WindowStaysOnTopHint); // as the report window floats
    floating.show();
    QObject program;
    new TModalWindowsOnTop(&program);
    struct Case {
        const char *what;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"a dialog of the window on top",
         [&] {
             QDialog dialog(&floating);
             dialog.exec();
         }},
        {"a dialog without a parent",
         [] {
             QDialog dialog;
             dialog.exec();
         }},
        {"a warning box", [&] { QMessageBox::warning(&floating, "title", "text"); }},
        {"the file chooser", [&] { QFileDialog::getOpenFileNames(&floating); }},
        {"the colour chooser", [&] { QColorDialog::getColor(Qt::red, &floating); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList seen;
        const std::function<void()> look = [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                QTimer::singleShot(10, look); // a chooser shows after its own start
                return;
            }
            if (modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                seen << "on top";
            if (modal->windowHandle() && modal->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint))
                seen << "on top in the window system";
            modal->close();
        };
        QTimer::singleShot(0, look);
        c.open();
        EXPECT_EQ(seen.join(" | ").toStdString(), "on top | on top in the window system");
    }
}

TEST(ModalWindowsOnTop, AWindowThatIsNotModalKeepsItsFlags) {
    QObject program;
    new TModalWindowsOnTop(&program);
    QDialog modeless;
    modeless.show();
    EXPECT_FALSE(modeless.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}
