/*
 * Checks gettext catalogues on their own and then the switching of the whole program's language.
 * The fixture names the folder of test catalogues before each test and returns to English after
 * it, because both the environment variable and the language are shared by the process. TinyForm
 * stands for an open window, whose text changes only when a language event reaches it. The last
 * tests follow the language into Qt's own texts and into the decimal separator.
 */
#include "platform/i18n/GettextCatalog.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/i18n/Translation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("KALVISTO_LOCALE_DIR", TEST_LOCALE_DIR); }
    void TearDown() override { Translation::SetLanguage(QStringLiteral("en")); }
};

// A form in the program's idiom: it translates itself when created and again
// on every language change.
class TinyForm : public QLabel {
public:
    TinyForm() { retranslate(); }

protected:
    void changeEvent(QEvent *event) override {
        // Other events pass straight to QLabel, which also gets the language change once the text
        // is new.
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QLabel::changeEvent(event);
    }

private:
    void retranslate() { setText(QCoreApplication::translate("TinyForm", "Connection")); }
};

} // namespace

TEST_F(TranslationTest, CatalogueLooksUpByContextThenPlainId) {
    GettextCatalog catalog;
    ASSERT_TRUE(catalog.load(QStringLiteral(TEST_LOCALE_DIR "/ru.mo"))) << catalog.errorString().toStdString();
    // The same id has two translations: the one under its context wins, and a context without its
    // own entry falls back to the plain id.
    EXPECT_EQ(catalog.lookup("TLoginForm", "Name"), QStringLiteral("Имя пользователя"));
    EXPECT_EQ(catalog.lookup("Other", "Name"), QStringLiteral("Имя"));
    EXPECT_EQ(catalog.lookup(nullptr, "Connection"), QStringLiteral("Соединение"));
    // A failed lookup gives a null string, not merely an empty one.
    EXPECT_TRUE(catalog.lookup(nullptr, "Untranslated").isNull());
    EXPECT_TRUE(catalog.lookup(nullptr, "Never heard of").isNull());
}

TEST_F(TranslationTest, DamagedCataloguesAreRefused) {
    GettextCatalog catalog;
    // Five bytes cannot hold a catalogue's header; forty can, but they do not begin with its magic
    // number.
    EXPECT_FALSE(catalog.loadFromData(QByteArray("short")));
    EXPECT_FALSE(catalog.loadFromData(QByteArray(40, 'x')));

    QFile file(QStringLiteral(TEST_LOCALE_DIR "/ru.mo"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray truncated = file.readAll();
    // Half a real catalogue still begins correctly, so the refusal has to come from contents that
    // run past the end.
    truncated.truncate(truncated.size() / 2);
    EXPECT_FALSE(catalog.loadFromData(truncated));
    EXPECT_TRUE(catalog.isEmpty());
}

TEST_F(TranslationTest, SwitchingLanguageRetranslatesOpenForms) {
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    TinyForm form;
    EXPECT_EQ(form.text(), QStringLiteral("Соединение"));

    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    // Qt posts the language change to top-level widgets, so the form keeps its old text until
    // events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.text(), QStringLiteral("Connection"));
    EXPECT_EQ(Translation::Language(), QStringLiteral("en"));

    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.text(), QStringLiteral("Соединение"));
}

TEST_F(TranslationTest, MissingCatalogueKeepsTheCurrentLanguage) {
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    QTemporaryDir empty;
    // An empty folder has no catalogue for any language, so the switch fails, and Russian must go
    // on working from what is already loaded.
    qputenv("KALVISTO_LOCALE_DIR", empty.path().toUtf8());
    EXPECT_FALSE(Translation::SetLanguage(QStringLiteral("de")));
    EXPECT_EQ(Translation::Language(), QStringLiteral("ru"));
    EXPECT_EQ(QCoreApplication::translate("X", "Connection"), QStringLiteral("Соединение"));
}

TEST_F(TranslationTest, QtsOwnTextsFollowTheProgramsLanguage) {
    struct TCase {
        const char *Context, *Text, *Russian;
    };
    const TCase cases[] = {{"QPlatformTheme", "&Yes", "&Да"}, {"QFileDialog", "Look in:", "Перейти к:"}};
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    for (const TCase &c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.Context, c.Text), QString::fromUtf8(c.Russian)) << c.Text;
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    // In English the source text itself is expected back, so no translation may linger from the
    // Russian pass.
    for (const TCase &c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.Context, c.Text), QString::fromUtf8(c.Text)) << c.Text;
}

// English numbers carry a point whatever the desktop writes; Russian ones
// keep the desktop's separator.
TEST_F(TranslationTest, TheLanguageSetsTheSeparatorOfNumbersInTexts) {
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    EXPECT_EQ(TextDecimalSeparator(), u'.');
    EXPECT_EQ(TextDecimalSeparator(u','), u',') << "a separator fixed by its user stands";
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    EXPECT_EQ(TextDecimalSeparator(), SystemDecimalSeparator());
    // Russian fixes no separator of its own, and the null character says so; texts then take the
    // system's.
    EXPECT_TRUE(LanguageDecimalSeparator().isNull());
}
