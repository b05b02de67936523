/*
 * Drives the chooser window through its widgets and compares what it shows, what it reports and
 * what it leaves in the settings file. A typical test puts settings.ini in place, opens the form,
 * enters text, clicks, and reads the file back through SettingsFile or as raw bytes. The file has
 * to be there before Open, because the form takes its start text from it. Messages go into a list
 * through a callback, and the fixture's fake login and listening port let the connection test pass
 * without a database.
 */
#include "dbchooser/ChooserTexts.h"
#include "dbchooser/Main.h"
#include "dbchooser/PresetServer.h"
#include "platform/i18n/Translation.h"
#include "platform/settingsfile/ConnectionText.h"
#include "platform/settingsfile/SettingsFile.h"
#include "tests/dbchooser/FakeLogin.h"
#include "tests/support/FileText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/SmallFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

namespace {

// What the window shows: its mode and its two fields.
struct Shown {
    bool preset = false;
    QString server;
    QString database;
    bool editable = false;
    bool operator==(const Shown &) const = default;
};

void PrintTo(const Shown &shown, std::ostream *os) {
    *os << (shown.preset ? "preset " : "other ") << shown.server.toStdString() << " | "
        << shown.database.toStdString() << (shown.editable ? " editable" : " fixed");
}

// Each reading also checks that exactly one mode is chosen and that both fields are enabled or
// disabled together. This is why Shown gets by with one flag for the mode and one for the two
// fields.
Shown ShownBy(const TForm1 &form) {
    EXPECT_NE(form.RadioButton1->isChecked(), form.RadioButton2->isChecked());
    EXPECT_EQ(form.Edit1->isEnabled(), form.ComboBox2->isEnabled());
    return {form.RadioButton1->isChecked(), form.Edit1->currentText(), form.ComboBox2->currentText(),
            form.Edit1->isEnabled()};
}

const Shown Preset{true, PresetServer::Address, "TovrinMarob", false};

class ChooserWindowTest : public ::testing::Test {
protected:
    // The chooser as its program starts it, in its own language.
    ChooserWindowTest() { ChooserTexts::UseChooserLanguage(); }
    // The language is set through a static call and outlives the fixture, so it is put back for
    // the tests that run later in the same program.
    ~ChooserWindowTest() override { Translation::SetLanguage(QStringLiteral("en")); }

    QString SettingsPath() const { return settingsFolder + QStringLiteral("/settings.ini"); }

    void WriteSettings(const QByteArray &text) const { ASSERT_TRUE(WriteFileText(SettingsPath(), text)); }
    QByteArray SettingsText() const { return FileText(SettingsPath()); }

    // The path is worked out at each call, so a test may change settingsFolder and open another
    // form.
    std::unique_ptr<TForm1> Open(const QString &commandLine = {}) {
        auto form = std::make_unique<TForm1>(commandLine, SettingsPath(),
                                             std::make_shared<ConnectionCheck>(login, livePort),
                                             [this](QWidget *, const QString &text) { messages.append(text); });
        form->show();
        return form;
    }

    static void Enter(TForm1 &form, const QString &server, const QString &database) {
        form.Edit1->setCurrentText(server);
        form.ComboBox2->setCurrentText(database);
    }

    QTemporaryDir dir;
    QString settingsFolder = dir.path();
    QTcpServer liveServer;
    // Members are initialised in the order of declaration, and this initialiser makes liveServer
    // listen, so it has to stay below that member.
    const quint16 livePort = ListeningPort(liveServer);
    std::shared_ptr<FakeLogin> login = std::make_shared<FakeLogin>();
    QStringList messages;
};

} // namespace

TEST_F(ChooserWindowTest, OpensInTheModeThatTheStoredBaseNameNames) {
    const std::pair<const char *, Shown> cases[] = {
        {"", {false, "", "", true}},
        {"[Common]\nBaseName=203.0.113.10:c:\\Other\\base.fdb\n", Preset},
        {"[Common]\nBaseName=server.tovrinmarob.ru:TovrinMarob\n", Preset},
        {"[Common]\nBaseName=TovrinMarob\n", {false, "", "TovrinMarob", true}},
        {"[Common]\nBaseName=127.0.0.1:None\n", {false, "127.0.0.1", "None", true}},
        {"[Common]\nBaseName=srv:d:\\Program files\\Tovrin\\Kalvisto\\Quorva.fdb\n",
         {false, "srv", "d:\\Program files\\Tovrin\\Kalvisto\\Quorva.fdb", true}},
    };
    for (const auto &[file, expected] : cases) {
        SCOPED_TRACE(file);
        WriteSettings(file);
        // The settings file wins over the command line, even when it names nothing.
        EXPECT_EQ(ShownBy(*Open("cmdline-server:cmdline.fdb")), expected);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(ChooserWindowTest, WhatTheWindowSavesIsWhatTheWorkstationReads) {
    WriteSettings("[Common]\nBaseName2=second:/b.fdb\n\n[Map]\nZoom=6\n");
    const std::pair<ConnectionText, ConnectionText> cases[] = {
        {{"192.168.001.010", "TovrinMarob"}, {"192.168.1.10", "TovrinMarob"}},
        {{"127.0.0.1", "None"}, {"127.0.0.1", "None"}},
        {{"db.fleet", "c:\\Program files\\Tovrin\\Kalvisto\\Quorva.fdb"},
         {"db.fleet", "c:\\Program files\\Tovrin\\Kalvisto\\Quorva.fdb"}},
        {{"127.0.0.1/3051", "/srv/a:b.fdb"}, {"127.0.0.1/3051", "/srv/a:b.fdb"}},
    };
    for (const auto &[entered, read] : cases) {
        SCOPED_TRACE(entered.Join().toStdString());
        auto form = Open();
        // The mode is chosen before the text is entered, because a switch of mode replaces what
        // the fields hold.
        form->RadioButton2->setChecked(true);
        Enter(*form, entered.Server, entered.Database);
        form->Button3->click();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->Edit1->currentText(), read.Server);

        const SettingsFile workstation(SettingsFile::ForWorkstation(SettingsPath()));
        // Read the way the workstation reads it: /srv/a:b.fdb must survive the split with its own
        // colon. BaseName2 has to keep its old value, while BaseName3 is expected to hold the same
        // joined text as the new choice.
        EXPECT_EQ(ConnectionText::SplitForWorkstation(workstation.BaseName()), read);
        EXPECT_EQ(workstation.BaseName2(), "second:/b.fdb");
        EXPECT_EQ(workstation.BaseName3(), read.Join());
        EXPECT_EQ(ShownBy(*Open()), (Shown{false, read.Server, read.Database, true}));
    }
    // After four saves the section that the chooser does not use still ends the file unchanged.
    EXPECT_TRUE(SettingsText().endsWith("[Map]\nZoom=6\n"));

    auto form = Open();
    form->RadioButton1->setChecked(true);
    form->close();
    EXPECT_EQ(SettingsFile(SettingsPath()).BaseName(), "203.0.113.10:TovrinMarob");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Typed text does not survive a switch of mode: "edited" gives way to the preset, and the way back
// shows "first" and "/a.fdb" as they were read from the file.
TEST_F(ChooserWindowTest, ChoosingAnotherServerRefillsTheFieldsFromTheTextReadAtStart) {
    WriteSettings("[Common]\nBaseName=first:/a.fdb\n");
    auto form = Open();
    Enter(*form, "edited", "/edited.fdb");
    form->RadioButton1->click();
    EXPECT_EQ(ShownBy(*form), Preset);
    form->RadioButton2->click();
    EXPECT_EQ(ShownBy(*form), (Shown{false, "first", "/a.fdb", true}));

    // Saving does not change what a later switch brings back.
    Enter(*form, "second", "/b.fdb");
    form->Button3Click();
    form->RadioButton1->click();
    form->RadioButton2->click();
    EXPECT_EQ(ShownBy(*form), (Shown{false, "first", "/a.fdb", true}));
}

TEST_F(ChooserWindowTest, EmptyFieldsAreRefusedAndNeverWritten) {
    WriteSettings("[Common]\nBaseName=kept:/a.fdb\n");
    const QByteArray stored = SettingsText();
    auto form = Open();

    const struct {
        QPushButton *button;
        const char *server;
        const char *database;
        QString message;
    } refusals[] = {
        {form->Button3, "   ", "/a.fdb", ChooserTexts::EnterServer},
        {form->Button3, "srv", " ", ChooserTexts::EnterDatabase},
        {form->Button1, "", "/a.fdb", ChooserTexts::TestNeedsServer},
        {form->Button1, "srv", "", ChooserTexts::EnterDatabase},
    };
    // One form serves all four rows, which works only because a refusal leaves the window open. A
    // field of spaces counts as empty. The list is cleared per row since it is compared as a
    // whole.
    for (const auto &refusal : refusals) {
        messages.clear();
        Enter(*form, refusal.server, refusal.database);
        refusal.button->click();
        EXPECT_EQ(messages, QStringList{refusal.message}) << refusal.server << '|' << refusal.database;
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_FALSE(form->TestRunning());
    EXPECT_TRUE(login->Asked().isEmpty());

    // Closing by the title bar cannot be refused: it says what was not saved.
    messages.clear();
    // The fields still hold the last row, "srv" and an empty database, so the message is the one
    // about the database.
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(messages, QStringList{ChooserTexts::NotSavedNoDatabase});
    EXPECT_EQ(SettingsText(), stored);

    // Without a file and a command line there is no server to show, so the server is what the
    // message asks for. The refused save must not create the file either.
    QFile::remove(SettingsPath());
    messages.clear();
    Open()->close();
    EXPECT_EQ(messages, QStringList{ChooserTexts::NotSavedNoServer});
    EXPECT_FALSE(QFile::exists(SettingsPath()));
}

TEST_F(ChooserWindowTest, ASettingsFileThatCannotBeReadOrWrittenIsReportedAndTheWindowStillCloses) {
    // A folder in the place of the file makes both reading and writing fail, without relying on
    // permissions that a privileged account could bypass.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("settings.ini")));
    auto form = Open("cmdline-server:cmdline.fdb");
    EXPECT_EQ(messages, QStringList{ChooserTexts::ReadFailed});
    // After a failed read the window starts in the preset mode, and the command line fills the
    // fields once the other server is chosen. A file that was read but names nothing does not fall
    // back like this.
    EXPECT_EQ(ShownBy(*form), Preset);
    form->RadioButton2->click();
    EXPECT_EQ(ShownBy(*form), (Shown{false, "cmdline-server", "cmdline.fdb", true}));
    form->Button3->click();
    EXPECT_EQ(messages, (QStringList{ChooserTexts::ReadFailed,
                                     ChooserTexts::SaveFailedBecause(QStringLiteral("Это папка, а не файл"))}));
    EXPECT_FALSE(form->isVisible());
}

// The system's reason why a save failed, in the chooser's words beside the
// fixed text: a folder on a read-only disk, a full disk. The stored choice stays.
TEST_F(ChooserWindowTest, ASaveTheSystemRefusesNamesTheSystemsReason) {
    TSmallFolder small(64 * 1024);
    ASSERT_TRUE(small.Mounted());
    const struct {
        const char *name;
        QString folder;
        int reason; // EROFS: the folder is made read-only; ENOSPC: its disk is filled
        QString words;
    } cases[] = {
        {"a read-only folder", dir.filePath("frozen"), EROFS, QStringLiteral("Диск доступен только для чтения")},
        {"a full disk", small.Path(), ENOSPC, QStringLiteral("На диске не осталось места")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        settingsFolder = c.folder;
        ASSERT_TRUE(QDir().mkpath(settingsFolder));
        // The file is written while the folder still takes writes. Freezing or filling it comes
        // afterwards, so that the save under test is what fails.
        WriteSettings("[Common]\nBaseName=kept:/a.fdb\n");
        const QByteArray stored = SettingsText();
        std::optional<TFrozenFolder> frozen;
        if (c.reason == EROFS) {
            frozen.emplace(settingsFolder);
            ASSERT_TRUE(frozen->Frozen());
        } else {
            QFile filler(small.FilePath("filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            // Adds blocks until a write or a flush fails. QFile buffers its output, so a full disk
            // may show only when the buffer is flushed.
            while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush())
                ;
        }
        messages.clear();
        auto form = Open();
        Enter(*form, "srv", "/b.fdb");
        form->Button3->click();
        EXPECT_EQ(messages, QStringList{ChooserTexts::SaveFailedBecause(c.words)});
        EXPECT_TRUE(messages.value(0).startsWith(ChooserTexts::SaveFailed + u'\n'));
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(SettingsText(), stored);
    }
}

TEST_F(ChooserWindowTest, TheTestSavesFirstAndReportsWhenItsWorkerEnds) {
    auto form = Open();
    QSignalSpy finished(form.get(), &TForm1::TestFinished);
    Enter(*form, "127.000.000.001", "/srv/base.fdb");
    form->Button1->click();
    // These two checks run before the event loop does, and the end of the worker is reported
    // through that loop. The button is therefore still disabled, while the file already holds the
    // normalised address.
    EXPECT_FALSE(form->Button1->isEnabled());
    EXPECT_EQ(SettingsFile(SettingsPath()).BaseName(), "127.0.0.1:/srv/base.fdb");
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(messages, QStringList{ChooserTexts::TestPassed});
    EXPECT_EQ(login->Asked(), QStringList{"127.0.0.1:/srv/base.fdb"});
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ChooserWindowTest, EnterActsAsOkAndEscapeLeavesTheWindowOpen) {
    WriteSettings("[Common]\nBaseName=srv:/a.fdb\n");
    auto form = Open();
    form->activateWindow();
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    Enter(*form, "srv2", "/b.fdb");
    // The key goes to the combo box and not to the OK button, so it has to take effect from within
    // the field. An editable QComboBox can add its text to the list on Return, which the item
    // count below rules out.
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(SettingsFile(SettingsPath()).BaseName(), "srv2:/b.fdb");
    EXPECT_EQ(form->Edit1->count(), PresetServer::ServerList.size());
}
