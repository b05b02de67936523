// A dispatcher picks the other language from the Language menu, works, and
// closes with File -> Exit, answering Yes on the real question box; the next
// start, its login form included, speaks the language chosen. Both ways.

#include "MainWindowFixture.h"
#include "platform/i18n/Translation.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/Keyboard.h"
#include "tests/support/QtPrinters.h"
#include "workstation/core/MessageBoxMessenger.h"
#include "workstation/core/Splash.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace {

// The texts a language shows on the login form and the main window.
struct TSpoken {
    const char *code;
    QStringList login; // the login form's field labels
    QString title;     // the main window's
    QString file;      // its File menu
};

const TSpoken Russian{"ru", {QString::fromUtf8("Пользователь"), QString::fromUtf8("Пароль")},
                      QString::fromUtf8("АРМ диспетчера"), QString::fromUtf8("Файл")};
const TSpoken English{"en", {QStringLiteral("User"), QStringLiteral("Password")},
                      QStringLiteral("Fleet dispatcher's workstation"), QStringLiteral("File")};

class LanguageRestart : public MainWindowTest {
protected:
    LanguageRestart() {
        WriteSettings(FirebirdSandbox::Instance().ThroughServer(FirebirdSandbox::Instance().StandinDatabase()));
        windowMessenger = &boxes;
        loginOnForm = true;
    }

    // One run as the program makes it, Russian until the stored language is
    // read; the dispatcher logs in on the login form, whose texts are kept.
    std::unique_ptr<TMainFrm> Run(QStringList &loginTexts) {
        Translation::SetLanguage(QStringLiteral("ru"));
        QTimer dispatcher;
        QObject::connect(&dispatcher, &QTimer::timeout, [&] {
            auto *ok = SplForm ? SplForm->findChild<QPushButton *>("OKButton") : nullptr;
            if (!ok || !ok->isEnabled() || !SplForm->isVisible())
                return;
            loginTexts.clear();
            for (const QLabel *label : SplForm->findChildren<QLabel *>())
                loginTexts << label->text();
            SplForm->findChild<QComboBox *>("UserName")->setEditText(North->first);
            SplForm->findChild<QLineEdit *>("PasswordEdit")->setText(North->second);
            Keyboard::Click(*ok);
        });
        dispatcher.start(20);
        auto window = Start({});
        dispatcher.stop();
        if (!window->Started())
            return window;
        window->FormCreate();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    // A menu of the menu bar opened with a click, and its item clicked.
    static void Choose(TMainFrm &window, QMenu &menu, QAction &item) {
        QMenuBar &bar = *window.menuBar();
        Keyboard::ClickAt(bar, bar.actionGeometry(menu.menuAction()).center());
        ASSERT_EVENTUALLY(menu.isVisible());
        Keyboard::Click(menu, item);
    }

    // File -> Exit, the question answered Yes on its box; the question.
    static QString ExitWithYes(TMainFrm &window) {
        QString asked;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !asked.isEmpty())
                return;
            asked = box->text();
            Keyboard::Click(*box->button(QMessageBox::Yes));
        });
        answer.start(20);
        Choose(window, *window.N8, *window.ActionExit);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, EventuallyMs)) << "the window stayed";
        return asked;
    }

    static QString StoredLanguage() {
        TInterfaceSettings stored;
        LoadInterfaceSettings(stored);
        return stored.Language;
    }

    static void ExpectSpoken(const QStringList &loginTexts, const TMainFrm &window, const TSpoken &language) {
        for (const QString &label : language.login)
            EXPECT_TRUE(loginTexts.contains(label)) << label.toStdString() << " not on the login form: "
                                                    << loginTexts.join(u'|').toStdString();
        EXPECT_EQ(window.windowTitle(), language.title);
        EXPECT_EQ(window.N8->title(), language.file);
    }

    TMessageBoxMessenger boxes;
};

TEST_F(LanguageRestart, TheLanguageChosenIsTheNextStartsAfterAConfirmedExit) {
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    const struct {
        const TSpoken &from;
        const TSpoken &to;
        QAction *TMainFrm::*item;
    } cases[] = {{Russian, English, &TMainFrm::N3}, {English, Russian, &TMainFrm::N2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from.code) + " to " + c.to.code);
        WriteOptions(HKEY_CURRENT_USER, "\\Interface",
                     [&](TRegistry &r) { r.WriteString("Language", QString::fromLatin1(c.from.code)); });
        QStringList loginTexts;
        {
            auto window = Run(loginTexts);
            ASSERT_TRUE(window->Started()) << (messenger.messages + messenger.errors).join('|').toStdString();
            ExpectSpoken(loginTexts, *window, c.from);
            Choose(*window, *window->LanguageMenu, *(window.get()->*c.item));
            ASSERT_EVENTUALLY(window->N8->title() == c.to.file);
            EXPECT_EQ(StoredLanguage(), c.from.code) << "stored before the close";
            EXPECT_EQ(ExitWithYes(*window), TMainFrm::tr("You really wish to close the program?"));
        }
        EXPECT_EQ(StoredLanguage(), c.to.code);

        loginTexts.clear();
        auto window = Run(loginTexts);
        ASSERT_TRUE(window->Started()) << (messenger.messages + messenger.errors).join('|').toStdString();
        ExpectSpoken(loginTexts, *window, c.to);
    }
}

} // namespace
