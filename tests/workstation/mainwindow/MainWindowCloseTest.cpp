/*
 * Closes the main window, opens its dialogs and switches its language, then checks what the user
 * sees and what ends up in the stored settings. The tests build the window through one fixture and
 * either answer through the fixture's messenger or put real message boxes in its place. Where a
 * box or dialog is modal, the answer is queued on a zero timer first, because the call that opens
 * it does not return until it ends. Tests that change the language put English back on leaving, so
 * the next test starts from the same state.
 */
#include "MainWindowFixture.h"
#include "platform/i18n/Translation.h"
#include "tests/support/Keyboard.h"
#include "workstation/core/MessageBoxMessenger.h"
#include "workstation/mainwindow/AboutBox.h"
#include "workstation/mainwindow/LegendForm.h"
#include "workstation/mainwindow/options/OptionsFrm.h"
#include "workstation/mainwindow/update/UpdateForm.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QWidget>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

namespace {

// The settings are written in the constructor, so they are in place before a test body starts the
// window.
class MainWindowClose : public MainWindowTest {
protected:
    MainWindowClose() { WriteSettings("127.0.0.1:None"); }

    // The caller owns the window and may destroy it early with reset(), as the last test does to
    // run the end of the program.
    std::unique_ptr<TMainFrm> Shown() {
        auto window = Start({});
        window->FormCreate();
        window->show();
        return window;
    }
    // The report window floating above the main window, which is active.
    static void FloatTheReportWindow(TMainFrm &window) {
        // This call comes first because the lines below use ReportForm straight away.
        window.ShowReportWindow(-1);
        window.ReportForm->Float();
        window.ReportForm->show();
        ASSERT_TRUE(window.ReportForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Loads into a fresh structure each time, so tests compare what was really saved, not what the
    // window holds in memory.
    static TInterfaceSettings Stored() {
        TInterfaceSettings stored;
        LoadInterfaceSettings(stored);
        return stored;
    }
};

} // namespace

// The layout and the language chosen from the menu are kept only on Yes.
TEST_F(MainWindowClose, AsksUnlessTaggedAndKeepsTheLayoutOnlyOnYes) {
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    // Tag is what the window carries when it closes; answer is what the messenger would say if
    // asked, even where no question is expected.
    struct Case {
        int tag;
        bool answer;
        bool asked;
        bool closed;
        bool layoutWritten;
    };
    // Tag 0 asks and obeys the answer. The other two tags close without asking, and their answers
    // are chosen to show it: with tag 1 a ready Yes still writes nothing, and with SystemCloseTag
    // a ready No does not hold the window open.
    const Case cases[] = {{0, true, true, true, true},
                          {0, false, true, false, false},
                          {1, true, false, true, false},
                          {TMainFrm::SystemCloseTag, false, false, true, false}};
    for (const Case &c : cases) {
        auto window = Shown();
        // Read anew for each case, since the first one changes the stored values and the later
        // ones start from them.
        const TInterfaceSettings before = Stored();
        // Both choices are set to the opposite of what is stored, so a write shows whatever the
        // starting values are. If "ru" is stored, N3 picks English and Yes stores "en"; the next
        // case then picks Russian through N2, and No must leave "en".
        window->ActionHold->setChecked(!before.HoldInView);
        const bool toEnglish = before.Language != "en";
        (toEnglish ? window->N3 : window->N2)->trigger();
        window->Tag = c.tag;
        messenger.answer = c.answer;
        messenger.questions.clear();
        EXPECT_EQ(window->close(), c.closed) << c.tag << c.answer;
        EXPECT_EQ(window->isVisible(), !c.closed) << c.tag << c.answer;
        // The expected text is translated here, after the menu choice, so it follows the language
        // the program has just been switched to.
        EXPECT_EQ(messenger.questions,
                  c.asked ? QStringList{TMainFrm::tr("You really wish to close the program?")} : QStringList{})
            << c.tag << c.answer;
        const TInterfaceSettings after = Stored();
        EXPECT_EQ(after.HoldInView, c.layoutWritten ? !before.HoldInView : before.HoldInView) << c.tag << c.answer;
        EXPECT_EQ(after.Language, c.layoutWritten ? (toEnglish ? "en" : "ru") : before.Language) << c.tag << c.answer;
    }
}

// Alt+F4 on the main window while the report window floats, staying on
// top: the question opens above it, over the main window, and the answer
// No leaves both open.
TEST_F(MainWindowClose, TheQuestionOpensAboveTheFloatingReportWindow) {
    // Declared before the window, so it is destroyed after it and the window's messenger stays
    // valid to the end.
    TMessageBoxMessenger boxes;
    windowMessenger = &boxes;
    auto window = Shown();
    FloatTheReportWindow(*window);

    bool asked = false;
    bool staysOnTop = false;
    QWidget *over = nullptr;
    // Queued before close(), which blocks in the question's own event loop; the timer fires inside
    // that loop.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *question = qobject_cast<QMessageBox *>(modal);
        // Some other modal window is closed so that close() can return; asked stays false and the
        // test fails below instead of hanging.
        if (!question) {
            if (modal)
                modal->close();
            return;
        }
        asked = true;
        // Flags and parent are read while the box is open, because it may be gone once close()
        // returns.
        staysOnTop = question->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        over = question->parentWidget();
        Keyboard::Click(*question->button(QMessageBox::No));
    });
    EXPECT_FALSE(window->close());
    ASSERT_TRUE(asked) << "no question";
    EXPECT_TRUE(staysOnTop) << "the question opened beneath the report window";
    EXPECT_EQ(over, window.get());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->ReportForm->isVisible());
}

// The main window's dialogs open above the report window floating on top
// (the window system takes their stay-on-top flag before they show), and a
// click on the button that ends each lands on it.
TEST_F(MainWindowClose, ItsDialogsOpenAboveTheFloatingReportWindow) {
    auto window = Shown();
    FloatTheReportWindow(*window);
    // endButton casts the dialog to its type without a check, so each action must be paired with
    // the class it opens.
    struct Case {
        const char *dialog;
        QAction *TMainFrm::*action;
        std::function<QPushButton *(QWidget &)> endButton;
    };
    const Case cases[] = {
        {"About", &TMainFrm::ActionShowAbout, [](QWidget &d) { return static_cast<TAboutBox &>(d).OKButton; }},
        {"Options", &TMainFrm::ActionShowOptions, [](QWidget &d) { return static_cast<TOptions &>(d).CancelButton; }},
        {"update", &TMainFrm::UpdateItem, [](QWidget &d) { return static_cast<TUpdateForm &>(d).Button3; }},
        {"chart legend", &TMainFrm::ActionShowChartLegend,
         [](QWidget &d) { return static_cast<TLegendForm &>(d).sButton1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dialog);
        QStringList seen;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog) {
                seen << "no dialog";
                return;
            }
            if (dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                seen << "on top";
            // The widget's flag and the native window's are noted apart, since the widget can
            // report a flag that its window was not given. The handle is null until a native
            // window exists.
            if (dialog->windowHandle() && dialog->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint))
                seen << "on top in the window system";
            Keyboard::Click(*c.endButton(*dialog));
            // A dialog still visible did not get the click; closing it lets trigger() return.
            if (dialog->isVisible()) {
                seen << "the click missed";
                dialog->close();
            }
        });
        (window.get()->*c.action)->trigger();
        // Comparing the whole list also catches a missing dialog or a missed click, since either
        // changes the text.
        EXPECT_EQ(seen.join(" | ").toStdString(), "on top | on top in the window system");
        EXPECT_TRUE(window->ReportForm->isVisible());
    }
}

TEST_F(MainWindowClose, TheQuestionIsInRussian) {
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    EXPECT_EQ(TMainFrm::tr("You really wish to close the program?"),
              QString::fromUtf8("Вы действительно хотите закрыть программу?"));
}

// A window that notes the program's name when it re-translates itself.
class TNameWatcher : public QWidget {
public:
    QString NameSeen;

protected:
    // Notes the name at the moment the event arrives. Had the program's name been changed after
    // the windows were told, the old one would be kept here.
    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::LanguageChange)
            NameSeen = QGuiApplication::applicationDisplayName();
        QWidget::changeEvent(event);
    }
};

TEST_F(MainWindowClose, TheProgramsNameInEveryTitleIsInTheLanguageBeforeAnyWindowRetranslates) {
    auto window = Shown();
    TNameWatcher other;
    other.show();
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    for (const QString &code : {QStringLiteral("ru"), QStringLiteral("en")}) {
        ASSERT_TRUE(Translation::SetLanguage(code));
        // Qt posts the language change to top-level windows, so it is delivered here, before the
        // checks; the null receiver means all of them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        const QString name = TMainFrm::tr("Manager workstation");
        // The source text differs from the English title, so English needs its translation too.
        // The equality must hold for "en" and fail for "ru", which catches a switch that changed
        // nothing.
        EXPECT_EQ(name == QStringLiteral("Fleet dispatcher's workstation"), code == QStringLiteral("en"));
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), name) << code.toStdString();
        EXPECT_EQ(other.NameSeen, name) << "the name changed before the window re-translated";
        EXPECT_EQ(window->windowTitle(), name);
    }
}

// Tag holds the seconds left, and the timer handler is called by hand in place of waiting. With 3,
// the panel is still visible before the third call and hidden after it; a panel with 0 has no
// countdown and stays.
TEST_F(MainWindowClose, PanelsCountDownTheirSecondsAndHide) {
    auto window = Shown();
    window->ShowPanel->Tag = 3;
    window->ShowPanel->show();
    window->DrvPanel->Tag = 0;
    window->DrvPanel->show();
    for (int second = 1; second <= 3; ++second) {
        EXPECT_TRUE(window->ShowPanel->isVisible()) << second;
        window->Timer2Timer();
    }
    EXPECT_FALSE(window->ShowPanel->isVisible());
    EXPECT_TRUE(window->DrvPanel->isVisible());
}

TEST_F(MainWindowClose, TheEndRemovesThePositionFilesAndWritesNoErrorFileWhenClean) {
    auto window = Shown();
    const QString coord = UserFolder() + "/Coord";
    // A file in a nested folder makes the removal go through the whole tree, not just the top
    // level.
    ASSERT_TRUE(QDir().mkpath(coord + "/nested"));
    QFile file(coord + "/nested/doc.kml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Destroying the window is what runs the clean-up checked below.
    window.reset();
    EXPECT_FALSE(QFileInfo::exists(coord));
    EXPECT_TRUE(QDir(UserFolder()).entryList({"*_OutErrors.txt"}, QDir::Files).isEmpty());
}
