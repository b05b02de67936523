/*
 * Drives the login form against a temporary registry, an in-memory keyring and a messenger that
 * records questions. User names live in numbered registry slots, most recent first, while
 * passwords live in the keyring. A test seeds both stores, builds the form, picks or types a name,
 * and presses OK; RememberLogin then stands for the server's acceptance and writes the stores
 * back. Later cases cover the wait for an answer, cancelling, and the global form pointer.
 */
#include "workstation/core/Splash.h"

#include "SessionFakes.h"
#include "platform/registry/Registry.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const TFirstRunLogin FirstRun{"KROW7", "KROW7"};

// GoogleTest builds a new fixture for each test, so the registry folder and the keyring start
// empty every time.
class SplashTest : public ::testing::Test {
protected:
    // Remembers `names` in slots 0, 1, ... as an earlier run left them.
    static void Remember(const QStringList &names, bool storePassword = true) {
        TRememberedUsers users;
        users.Names = names;
        users.StorePassword = storePassword;
        ASSERT_TRUE(users.Save());
    }

    static QStringList Slots() {
        TRegistry registry;
        EXPECT_TRUE(registry.OpenKeyReadOnly(TRememberedUsers::Key));
        QStringList names;
        for (int slot = 0; slot < TRememberedUsers::Slots; ++slot)
            names << registry.ReadString(QString::number(slot));
        // Drops only the trailing empty slots; an empty slot between names stays in the list and
        // would fail a comparison.
        while (!names.isEmpty() && names.back().isEmpty())
            names.removeLast();
        return names;
    }

    // The form fills its fields while being built, so the registry and the keyring must be seeded
    // before this call.
    std::unique_ptr<TSplForm> Form() { return std::make_unique<TSplForm>(keyring, messenger, FirstRun); }

    static QComboBox *UserName(TSplForm &form) { return form.findChild<QComboBox *>("UserName"); }
    static QLineEdit *Password(TSplForm &form) { return form.findChild<QLineEdit *>("PasswordEdit"); }
    static QAction *Action(TSplForm &form, const char *name) { return form.findChild<QAction *>(name); }

    static void Choose(TSplForm &form, const QString &name) {
        QComboBox *box = UserName(form);
        box->setCurrentIndex(box->findText(name));
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit box->activated(box->currentIndex());
    }

    // OK, and the server accepts (or refuses) the login.
    static void PressOk(TSplForm &form, bool accepted = true) {
        // The click answers the login begun here. A refusal is played by leaving out
        // RememberLogin, the step that writes the slots and the keyring.
        form.BeginLogin("127.0.0.1", "127.0.0.1:/db/hesper.fdb");
        QTest::mouseClick(form.findChild<QPushButton *>("OKButton"), Qt::LeftButton);
        if (accepted)
            form.RememberLogin();
    }

    TScopedUserRegistry registry;
    TMemoryPasswordStore keyring;
    TRecordingMessenger messenger;
};

TEST_F(SplashTest, FirstRunOffersTheFirstRunLoginAndRemembersIt) {
    auto form = Form();
    EXPECT_EQ(UserName(*form)->currentText(), "KROW7");
    EXPECT_EQ(Password(*form)->text(), "KROW7");
    EXPECT_TRUE(Action(*form, "StorePassword")->isChecked());

    PressOk(*form);
    EXPECT_EQ(Slots(), QStringList{"KROW7"});
    TRegistry stored;
    ASSERT_TRUE(stored.OpenKeyReadOnly(TRememberedUsers::Key));
    EXPECT_TRUE(stored.ReadBool("StorePassword"));
    EXPECT_EQ(keyring.entries.value("KROW7"), "KROW7");
}

TEST_F(SplashTest, ADamagedSlotCostsOnlyItselfAndNamesComeInUpperCase) {
    Remember({"NORTH", "SOUTH", "EAST"});
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(TRememberedUsers::Key, false));
        // Slot 1 now holds a number instead of a string, so SOUTH is lost. Slot 2 is read as EAST,
        // and slot 3 repeats NORTH in another case, so it is not listed twice.
        registry.WriteInteger("1", 7);
        registry.WriteString("2", "east");
        registry.WriteString("3", "North");
    }
    auto form = Form();
    QStringList listed;
    for (int i = 0; i < UserName(*form)->count(); ++i)
        listed << UserName(*form)->itemText(i);
    EXPECT_EQ(listed, (QStringList{"NORTH", "EAST"}));
}

TEST_F(SplashTest, TypedNamesAppearInUpperCase) {
    auto form = Form();
    QLineEdit *edit = UserName(*form)->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, "north ");
    // Inserted rather than typed, which also shows that upper-casing works for letters outside
    // Latin.
    edit->insert("ы");
    EXPECT_EQ(UserName(*form)->currentText(), "NORTH Ы");
    Password(*form)->clear();
    QTest::keyClicks(Password(*form), "Secret");
    EXPECT_EQ(form->PasswordText(), "Secret");

    PressOk(*form);
    // The first-run name was in the form's list, so it moves to slot 1 behind the newly accepted
    // name.
    EXPECT_EQ(Slots(), (QStringList{"NORTH Ы", "KROW7"}));
    EXPECT_EQ(keyring.entries.value("NORTH Ы"), "Secret");
}

TEST_F(SplashTest, ARememberedUserFillsThePasswordFromTheKeyring) {
    Remember({"NORTH", "SOUTH"});
    keyring.entries = {{"NORTH", "n-pass"}};
    auto form = Form();
    EXPECT_EQ(UserName(*form)->currentText(), "NORTH");
    EXPECT_EQ(Password(*form)->text(), "n-pass");
    EXPECT_FALSE(form->findChild<QLabel *>("KeyringLabel")->isVisibleTo(form.get()));

    Choose(*form, "SOUTH");
    // SOUTH has no keyring entry, so the field must be emptied; otherwise NORTH's password would
    // stay under the wrong name.
    EXPECT_EQ(Password(*form)->text(), "");
    Choose(*form, "NORTH");
    EXPECT_EQ(Password(*form)->text(), "n-pass");
    // The lookup ignores the case of the name. KROW7 gives nothing, because the first-run password
    // is not offered once users are remembered.
    EXPECT_EQ(form->RememberedPwd("north"), "n-pass");
    EXPECT_EQ(form->RememberedPwd("KROW7"), "");
}

// What the password field holds as the name changes, and what the
// remembered slots hold after the server's answer.
TEST_F(SplashTest, ThePasswordFollowsTheNameAndOnlyAnAcceptedLoginIsRemembered) {
    // Each row runs on a new form with the same two users and passwords stored, so the rows do not
    // depend on each other.
    const struct {
        const char *what;
        const char *typed;   // typed over the name, else `picked`
        const char *picked;
        const char *shown;   // the password field afterwards
        const char *entered; // then typed into it, when not null
        bool remember;
        bool accepted;
        QStringList remembered;
        QMap<QString, QString> keyring;
    } cases[] = {
        {"typed name with a remembered password", "south", nullptr, "s-pass", nullptr, true, true,
         {"SOUTH", "NORTH"}, {{"NORTH", "n-pass"}, {"SOUTH", "s-pass"}}},
        {"typed name without one", "west", nullptr, "", "w-pass", true, true, {"WEST", "NORTH", "SOUTH"},
         {{"NORTH", "n-pass"}, {"SOUTH", "s-pass"}, {"WEST", "w-pass"}}},
        {"picked name", nullptr, "SOUTH", "s-pass", nullptr, true, true, {"SOUTH", "NORTH"},
         {{"NORTH", "n-pass"}, {"SOUTH", "s-pass"}}},
        {"refused login", nullptr, "SOUTH", "s-pass", "mistyped", true, false, {"NORTH", "SOUTH"},
         {{"NORTH", "n-pass"}, {"SOUTH", "s-pass"}}},
        {"accepted new password", nullptr, "SOUTH", "s-pass", "s-new", true, true, {"SOUTH", "NORTH"},
         {{"NORTH", "n-pass"}, {"SOUTH", "s-new"}}},
        {"Remember off", "south", nullptr, "s-pass", nullptr, false, true, {"SOUTH", "NORTH"},
         {{"NORTH", "n-pass"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Remember({"NORTH", "SOUTH"});
        keyring.entries = {{"NORTH", "n-pass"}, {"SOUTH", "s-pass"}};
        auto form = Form();
        // Confirms the starting point: the first user's password is shown, so what the field holds
        // later comes from the change of name.
        ASSERT_EQ(Password(*form)->text(), "n-pass");
        if (c.typed) {
            QLineEdit *edit = UserName(*form)->lineEdit();
            // With the old name selected, the first key replaces it instead of adding to it.
            edit->selectAll();
            QTest::keyClicks(edit, c.typed);
        } else {
            Choose(*form, c.picked);
        }
        EXPECT_EQ(Password(*form)->text(), c.shown);
        if (c.entered)
            Password(*form)->setText(c.entered);
        // Remember stored the option as on, so one trigger switches it off.
        if (!c.remember)
            Action(*form, "StorePassword")->trigger();
        PressOk(*form, c.accepted);
        EXPECT_EQ(Slots(), c.remembered);
        // The whole map is compared, so a password lost or changed for the user who did not log in
        // fails too.
        EXPECT_EQ(keyring.entries, c.keyring);
    }
}

TEST_F(SplashTest, WithoutAKeyringNoPasswordIsRememberedAndTheFormSaysSo) {
    Remember({"NORTH"});
    keyring.entries = {{"NORTH", "n-pass"}};
    keyring.available = false;
    auto form = Form();
    EXPECT_EQ(Password(*form)->text(), "");
    EXPECT_TRUE(form->findChild<QLabel *>("KeyringLabel")->isVisibleTo(form.get()));
    EXPECT_FALSE(Action(*form, "StorePassword")->isEnabled());

    Password(*form)->setText("typed");
    PressOk(*form);
    // The name is still remembered without a keyring; only the password part is skipped, and the
    // existing entry is not removed.
    EXPECT_EQ(keyring.entries.value("NORTH"), "n-pass"); // untouched
    EXPECT_EQ(Slots(), QStringList{"NORTH"});
}

TEST_F(SplashTest, UncheckedRememberForgetsOnlyTheCurrentUsersPassword) {
    Remember({"NORTH", "SOUTH"});
    keyring.entries = {{"NORTH", "n-pass"}, {"SOUTH", "s-pass"}};
    auto form = Form();
    Choose(*form, "SOUTH");
    Action(*form, "StorePassword")->trigger();
    EXPECT_FALSE(Action(*form, "StorePassword")->isChecked());
    PressOk(*form);

    EXPECT_EQ(Slots(), (QStringList{"SOUTH", "NORTH"}));
    EXPECT_FALSE(keyring.entries.contains("SOUTH"));
    EXPECT_EQ(keyring.entries.value("NORTH"), "n-pass");
    // The unchecked option is stored with the login, so the next form starts with it off.
    EXPECT_FALSE(TRememberedUsers::Load().StorePassword);
}

TEST_F(SplashTest, ThirtySlotsRotateAndTheOldestIsForgotten) {
    QStringList thirty;
    for (int i = 0; i < TRememberedUsers::Slots; ++i) {
        thirty << QStringLiteral("USER%1").arg(i);
        keyring.entries[thirty.back()] = "pw";
    }
    Remember(thirty);
    auto form = Form();
    ASSERT_EQ(UserName(*form)->count(), 30);

    // A remembered user moves to the front; nobody is forgotten.
    Choose(*form, "USER7");
    PressOk(*form);
    QStringList expected = thirty;
    // USER7 goes to slot 0 and USER0 to USER6 each move down one; USER8 and later keep their
    // slots.
    expected.move(7, 0);
    EXPECT_EQ(Slots(), expected);

    // A new user takes slot 0 and the last of the list drops out, with his password.
    UserName(*form)->setEditText("NEWCOMER");
    PressOk(*form);
    // The expected slots are therefore NEWCOMER, then USER0 to USER28. USER7 is back in its old
    // place, and USER29 falls out.
    QStringList listed = thirty; // the form's list is the one it was opened with
    listed.prepend("NEWCOMER");
    listed.removeLast();
    EXPECT_EQ(Slots(), listed);
    EXPECT_FALSE(keyring.entries.contains("USER29"));
    EXPECT_TRUE(keyring.entries.contains("USER28"));
}

TEST_F(SplashTest, EmptyingTheListLeavesOnlyTheLoggingInUser) {
    Remember({"NORTH", "SOUTH", "EAST"});
    keyring.entries = {{"NORTH", "n"}, {"SOUTH", "s"}, {"EAST", "e"}};
    auto form = Form();
    // First the question is answered with no, which must leave the list as it was, then with yes.
    messenger.answer = false;
    Action(*form, "N1")->trigger();
    EXPECT_EQ(UserName(*form)->count(), 3);
    messenger.answer = true;
    Action(*form, "N1")->trigger();
    EXPECT_EQ(UserName(*form)->count(), 0);
    EXPECT_EQ(messenger.questions.size(), 2);

    UserName(*form)->setEditText("SOUTH");
    PressOk(*form);
    // After the login, neither the names nor the passwords of the other users are left.
    EXPECT_EQ(Slots(), QStringList{"SOUTH"});
    EXPECT_EQ(keyring.entries.keys(), QStringList{"SOUTH"});
}

TEST_F(SplashTest, EnterConfirmsEscapeAndClosingCancelForGood) {
    auto form = Form();
    form->show();
    form->BeginLogin("127.0.0.1", "db");
    // WaitForAnswer does not return until there is an answer, so the key press is queued
    // beforehand and delivered by the event loop inside the wait.
    QTimer::singleShot(0, form.get(), [&] { QTest::keyClick(Password(*form), Qt::Key_Return); });
    EXPECT_TRUE(form->WaitForAnswer());

    form->BeginLogin("127.0.0.1", "db");
    QTimer::singleShot(0, form.get(), [&] { QTest::keyClick(form.get(), Qt::Key_Escape); });
    EXPECT_FALSE(form->WaitForAnswer());
    EXPECT_TRUE(form->isVisible());
    form->BeginLogin("127.0.0.1", "db");
    // No key is queued this time, so a form that waited again would hang the test. The earlier
    // Escape outlasts a new BeginLogin.
    EXPECT_FALSE(form->WaitForAnswer()); // no second wait after a cancel

    auto closed = Form();
    closed->show();
    closed->BeginLogin("127.0.0.1", "db");
    // The form refuses to close, hence false, but takes the attempt as a cancel, so the wait below
    // ends at once.
    EXPECT_FALSE(closed->close());
    EXPECT_FALSE(closed->WaitForAnswer());
}

TEST_F(SplashTest, TheGlobalPointerIsClearedWhenTheFormGoes) {
    auto form = Form();
    // Set by hand to the live form; its destructor has to reset the pointer, or it would be left
    // dangling.
    SplForm = form.get();
    form.reset();
    EXPECT_EQ(SplForm, nullptr);
}

} // namespace
