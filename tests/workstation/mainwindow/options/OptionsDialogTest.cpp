/*
 * Runs the options dialog as the main window does and checks what reaches the model, the store
 * files, the keyring and the host. RunOptions opens the dialog and performs a test's steps inside
 * it; OK passes the fields on to all four, Cancel puts the old values back. Some tests work on the
 * form directly, without the sequence. The last two damage the store first and follow it through a
 * start, a close without changes and the first changed option, with NextStartValues reading the
 * result through a fresh model.
 */
#include "platform/i18n/Translation.h"
#include "platform/theme/Theme.h"
#include "tests/support/Keyboard.h"
#include "tests/support/QtPrinters.h"
#include "tests/workstation/mainwindow/options/FakeOptionsHost.h"
#include "tests/workstation/mainwindow/options/OptionsFixture.h"
#include "workstation/mainwindow/options/InterfaceSettings.h"
#include "workstation/mainwindow/options/OptionsFrm.h"
#include "workstation/mainwindow/options/OptionsSequence.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

class OptionsDialogTest : public ::testing::Test, protected TOptionsFixture {
protected:
    OptionsDialogTest() {
        theme.SetSkinsFolder(KALVISTO_SKINS_DIR);
        model.LoadSettings();
        options = std::make_unique<TOptions>(model, theme);
        // One millisecond instead of the form's own interval, so that tests do not have to wait
        // for what the timer delays.
        options->Timer1->setInterval(1);
    }
    ~OptionsDialogTest() override { theme.SetActive(false); }

    // Runs the "Options" action, doing `visit` inside the shown dialog.
    void RunOptions(const std::function<void()> &visit) {
        // The call below blocks while the dialog is open, so the steps are queued first and run
        // from the dialog's own event loop. They must end by closing the dialog, or this function
        // does not return. Capturing by reference works because visit lives until then.
        QTimer::singleShot(0, options.get(), [&] { visit(); });
        ActionShowOptionsExecute(*options, host);
    }
    void PreviewSkin(int index) {
        options->SkinSelector->setCurrentIndex(index);
        // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so the
        // signal is sent by hand. The skin changes later from the event loop, hence the wait.
        emit options->SkinSelector->activated(index);
        ASSERT_TRUE(QTest::qWaitFor([&] { return theme.SkinName() == options->SkinSelector->itemText(index); }));
    }

    // The options as a next start reads them, telling of nothing.
    TOptionValues NextStartValues() {
        // A separate model and messenger, so that values held only in the running model cannot
        // pass for stored ones.
        TRecordingMessenger later;
        TOptionsModel next(TestDeployment(), ports, keyring, later);
        next.ListComPorts();
        next.LoadSettings();
        EXPECT_TRUE(later.errors.isEmpty()) << later.errors.join('|').toStdString();
        return next.Values();
    }

    TThemeManager theme;
    // Declared after the theme, which the form refers to, and so destroyed before it.
    std::unique_ptr<TOptions> options;
    TFakeOptionsHost host;
};

TEST_F(OptionsDialogTest, ProxyAndSkypeBoxesEnableTheirControls) {
    TOptions &o = *options;
    o.UseProxyCheckBox->setChecked(false);
    // The login box is ticked while the proxy is off, to show that the user field needs both: it
    // stays disabled until the proxy box is ticked too.
    o.UseAutoring->setChecked(true);
    EXPECT_FALSE(o.HTTPProxyEdit->isEnabled());
    EXPECT_FALSE(o.UseAutoring->isEnabled());
    EXPECT_FALSE(o.HTTPUserEdit->isEnabled());
    o.UseProxyCheckBox->setChecked(true);
    EXPECT_TRUE(o.HTTPProxyEdit->isEnabled());
    EXPECT_TRUE(o.ProxyPortLabel->isEnabled());
    EXPECT_TRUE(o.HTTPUserEdit->isEnabled());
    EXPECT_TRUE(o.PassLabel->isEnabled());
    o.UseAutoring->setChecked(false);
    // Without a login only the user and password fields are closed; the proxy's port stays open
    // for editing.
    EXPECT_FALSE(o.HTTPPassEdit->isEnabled());
    EXPECT_TRUE(o.HTTPPortEdit->isEnabled());

    o.UseSkype->setChecked(false);
    EXPECT_FALSE(o.HideSkype->isEnabled());
    o.UseSkype->setChecked(true);
    for (QCheckBox *box : {o.StartSkypeOnStart, o.CloseSkypeOnExit, o.HideSkype, o.ShowStatus})
        EXPECT_TRUE(box->isEnabled());

    o.LoadRouteTrackBar->setValue(7);
    EXPECT_EQ(o.LoadEdit->text(), "7");
}

TEST_F(OptionsDialogTest, PlaceholderMenuInsertsAtTheCursorAndThePreviewFollows) {
    TOptions &o = *options;
    o.show();
    o.AddrFormat->setText("A B");
    // Position 2 lies between the space and "B". Each insertion leaves the cursor behind the new
    // text, so the second placeholder follows the first and "B" stays last.
    o.AddrFormat->setCursorPosition(2);
    o.N1->trigger();
    EXPECT_EQ(o.AddrFormat->text(), "A %ADDR_OR_COORDS%B");
    o.MY1->trigger();
    EXPECT_EQ(o.AddrFormat->text(), "A %ADDR_OR_COORDS%%ZONE%B");
    // Nothing is put between neighbouring placeholders, so the sample address ends in "12" with
    // "Warehouse" right behind it.
    EXPECT_EQ(o.FormatMemo->toPlainText(), "A Verkhneozyorsk, Sadovaya st., 12Warehouse \"North\"B");
    o.AddrFormat->setText("%_ZONE_% %COORDS%");
    // %_ZONE_% gives the zone with a word and quotes around it, where %ZONE% gives the bare name.
    EXPECT_EQ(o.FormatMemo->toPlainText(), "Zone 'Warehouse \"North\"' N0.00000 W0.00000");

    QTest::mouseClick(o.sSpeedButton2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return o.FormatMenu->isVisible(); }));
    o.FormatMenu->close();
}

TEST_F(OptionsDialogTest, FolderButtonStartsAtTheAddressCacheWhenTheFieldIsEmpty) {
    TOptions &o = *options;
    QString asked;
    // Replaces the folder chooser, so no system dialog opens, and records the folder it would have
    // started in.
    o.ChooseFolder = [&](const QString &, const QString &start) {
        asked = start;
        return QString("/srv/address");
    };
    o.AddrBaseEdit->clear();
    o.sSpeedButton1->click();
    EXPECT_EQ(asked, "/var/lib/kalvisto/Map/AdrCash");
    EXPECT_EQ(o.AddrBaseEdit->text(), "/srv/address");
    // An empty result means the choice was cancelled. The chooser started at the field's own
    // folder this time, and the field must keep its text.
    o.ChooseFolder = [&](const QString &, const QString &start) {
        asked = start;
        return QString();
    };
    o.sSpeedButton1->click();
    EXPECT_EQ(asked, "/srv/address");
    EXPECT_EQ(o.AddrBaseEdit->text(), "/srv/address");
}

TEST_F(OptionsDialogTest, CancelAfterPreviewingTwoSkinsRestoresTheFirstAndEveryValue) {
    // Skin 2 is stored, loaded into the form and applied before the dialog opens, so that there is
    // a definite skin to go back to.
    model.Values().Skin = 2;
    model.Apply();
    options->LoadSettings();
    options->ApplySkin(2);
    const QString firstSkin = theme.SkinName();
    const TOptionValues before = model.Values();
    const QString storeBefore = StoreFilesText();

    RunOptions([&] {
        options->LinkPort->setText("4444");
        options->UseHeightCBox->setChecked(!options->UseHeightCBox->isChecked());
        options->AddrFormat->setText("%COORDS%");
        // Two previews, because going back one step would give skin 1; Cancel must return to skin
        // 2, the one in use when the dialog opened.
        PreviewSkin(1);
        PreviewSkin(3);
        options->CancelButton->click();
    });
    EXPECT_EQ(theme.SkinName(), firstSkin);
    EXPECT_EQ(model.Values(), before);
    EXPECT_EQ(options->LinkPort->text(), "1090");
    EXPECT_EQ(options->AddrFormat->text(), before.AddrFormat);
    // Cancel must leave the store as it was, byte for byte, and the checks after this one show
    // that the host was not called either.
    EXPECT_EQ(StoreFilesText(), storeBefore);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(host.proxies.empty());
    EXPECT_FALSE(host.gatewayUrl.isValid());
}

TEST_F(OptionsDialogTest, OkStoresSecretsOnlyInTheKeyring) {
    RunOptions([&] {
        options->UseProxyCheckBox->setChecked(true);
        options->UseAutoring->setChecked(true);
        options->HTTPProxyEdit->setText("proxy.example");
        options->HTTPPortEdit->setText("3128");
        options->HTTPUserEdit->setText("ivanov");
        options->HTTPPassEdit->setText("proxy-pass-9");
        options->GoogleKey->setText("g-key-9");
        options->YandexKey->setText("y-key-9");
        options->BingMapsAPIkey->setText("b-key-9");
        options->HereMapsApiCode->setText("h-code-9");
        // The note about a missing keyring stays hidden while there is one.
        EXPECT_FALSE(options->KeyringNote->isVisible());
        options->OKButton->click();
    });
    const QString files = StoreFilesText();
    for (const char *secret : {"proxy-pass-9", "g-key-9", "y-key-9", "b-key-9", "h-code-9"}) {
        // Each secret is looked for in the text of the store files and among the keyring's values,
        // so neither a leak into a file nor a lost secret goes unnoticed.
        EXPECT_FALSE(files.contains(secret)) << secret;
        EXPECT_TRUE(keyring.entries.values().contains(secret)) << secret;
    }
    ASSERT_EQ(host.proxies.size(), 2u);
    // The port typed as "3128" arrives as a number, and the password reaches the clients although
    // no file has it.
    const TProxyOptions stored{true, "proxy.example", 3128, true, "ivanov", "proxy-pass-9"};
    // The command client is set up first and then the map's, which is there because the fake host
    // says a map window exists.
    EXPECT_EQ(host.proxies[0], std::make_pair(THttpClientRole::Command, stored));
    EXPECT_EQ(host.proxies[1], std::make_pair(THttpClientRole::Map, stored));
}

TEST_F(OptionsDialogTest, WithoutAKeyringTheDialogSaysSoAndNothingIsStored) {
    keyring.available = false;
    RunOptions([&] {
        EXPECT_TRUE(options->KeyringNote->isVisible());
        options->UseProxyCheckBox->setChecked(true);
        options->UseAutoring->setChecked(true);
        options->HTTPPassEdit->setText("proxy-pass-0");
        options->BingMapsAPIkey->setText("b-key-0");
        options->OKButton->click();
    });
    EXPECT_TRUE(keyring.entries.isEmpty());
    EXPECT_FALSE(StoreFilesText().contains("proxy-pass-0"));
    EXPECT_FALSE(StoreFilesText().contains("b-key-0"));
    // The password is stored nowhere but still goes to the client, so the proxy works until the
    // program ends.
    EXPECT_EQ(host.proxies.at(0).second.Password, "proxy-pass-0");
}

TEST_F(OptionsDialogTest, OkWithTheSamePortLeavesTheLinkAndAppliesTheRest) {
    // Without these windows their steps are left out: one proxy setup instead of two, and no
    // report format.
    host.mapWindow = false;
    host.reportWindow = false;
    RunOptions([&] {
        EXPECT_EQ(options->BaseEdit->text(), "/data/fleet.fdb");
        EXPECT_EQ(options->MyIPAddr->text(), "db.example");
        EXPECT_EQ(options->IPPort->text(), "3051");
        options->Tolerance->setValue(40);
        options->ShowNotMoveState->setChecked(true);
        options->OKButton->click();
    });
    // The port is the host's own 1090, so there is no goodbye, close or connect, only the
    // navigator step.
    EXPECT_EQ(host.calls, QStringList{"navigator"});
    EXPECT_EQ(host.gatewayUrl.toString(), "http://db.example:8080/");
    ASSERT_EQ(host.proxies.size(), 1u);
    EXPECT_EQ(host.proxies[0].first, THttpClientRole::Command);
    // The tolerance is a percentage and the host takes a fraction: 40 becomes 0.4.
    EXPECT_FLOAT_EQ(host.fuelSensitivity, 0.4f);
    EXPECT_TRUE(host.showIdle);
    EXPECT_TRUE(host.reportFormat.isEmpty());
    EXPECT_EQ(host.skinRefreshes, 1);
}

TEST_F(OptionsDialogTest, OkWithANewPortSaysGoodbyeAndReconnects) {
    RunOptions([&] {
        options->LinkPort->setText("2090");
        // The last entry of the zoom list, which reaches the map as label zoom 24.
        options->ViewTextZoomCombo->setCurrentIndex(ZoomListEntries - 1);
        options->AddrFormat->setText("%ADDR%");
        options->OKButton->click();
    });
    // The goodbye has to go out while the old link is still open, and the new port must be set
    // before connecting.
    EXPECT_EQ(host.calls, (QStringList{"goodbye", "close", "port 2090", "connect", "navigator"}));
    EXPECT_EQ(host.mapView.LabelZoom, 24);
    EXPECT_EQ(host.mapView.AddressFormat, "%ADDR%") << "the map's own place texts";
    EXPECT_EQ(host.reportFormat, "%ADDR%");

    host.calls.clear();
    RunOptions([&] {
        // setText goes round the limits on typing, so text that is no number gets through and
        // becomes port 0. There is no goodbye this time, because the fake link has been down since
        // the first close.
        options->LinkPort->setText("x");
        options->OKButton->click();
    });
    EXPECT_EQ(host.calls, (QStringList{"close", "port 0", "connect", "navigator"}));
}

TEST_F(OptionsDialogTest, CheckNowStoresTheValuesThenStartsTheUpdate) {
    QStringList events;
    options->OnStartUpdate = [&] { events << (UserValueExists("\\Upgrading", "CheckUpdates") ? "stored" : "not stored"); };
    TRegistry registry(HKEY_CURRENT_USER);
    // The key is removed first, so "stored" in the callback proves that the values were written
    // before the update began and not by an earlier save.
    registry.DeleteKey(OptionsBaseKey + "\\Upgrading");
    RunOptions([&] {
        options->UpdatingCheckBox->setChecked(true);
        options->Button1->click();
    });
    EXPECT_EQ(events, QStringList{"stored"});
    EXPECT_TRUE(model.Values().CheckUpdates);
    // The button also runs the rest of the OK sequence, whose last recorded step here is the
    // navigator.
    EXPECT_EQ(host.calls.last(), "navigator");
}

TEST_F(OptionsDialogTest, PortFieldsTakeOnlyPortNumbers) {
    options->show();
    options->LinkPort->clear();
    // The letter is refused and the digits around it are kept, giving 123.
    QTest::keyClicks(options->LinkPort, "12a3");
    EXPECT_EQ(options->LinkPort->text(), "123");
    // 4 and 5 make 12345, and the 6 is refused because 123456 is above 65535, the highest port.
    QTest::keyClicks(options->LinkPort, "456");
    EXPECT_EQ(options->LinkPort->text().toInt(), 12345);
}

TEST_F(OptionsDialogTest, LanguageSwitchRetranslatesAnOpenFormAndIsStoredOnlyOnSave) {
    options->show();
    TInterfaceSettings settings;
    LoadInterfaceSettings(settings);
    // Stores "ru", the default for an empty store, as the value that the later switch to "en" must
    // leave alone.
    SaveInterfaceSettings(settings);
    SwitchLanguage("ru", settings, host);
    // Qt posts the language change to widgets as an event, and no event loop runs here, so the
    // events are delivered by hand before the texts are checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(options->windowTitle(), QString::fromUtf8("Настройки"));
    EXPECT_EQ(options->UseHeightCBox->text(), QString::fromUtf8("Использовать высоту при расчёте пробега"));
    EXPECT_EQ(host.tileLanguage, "ru");
    EXPECT_EQ(host.calls, QStringList{"refresh selected"});
    SwitchLanguage("en", settings, host);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(options->windowTitle(), "Options");
    EXPECT_EQ(options->SoundsComboBox->itemText(2), "PC Speaker");

    TInterfaceSettings stored;
    LoadInterfaceSettings(stored);
    // The form is already in English, but a switch changes only the settings struct, so the store
    // keeps "ru" until the next save.
    EXPECT_EQ(stored.Language, "ru");
    SaveInterfaceSettings(settings);
    LoadInterfaceSettings(stored);
    EXPECT_EQ(stored.Language, "en");
}

} // namespace

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a caller
// that must tell them apart needs another check.
QByteArray BytesOf(const QString &fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT returns from this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
// stop the test as well. The bytes are sure to be written out once the QFile closes at the end.
void PutBytes(const QString &fileName, const QByteArray &bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

// The store cut short by a crash or a full disk: the dispatcher is told the
// file and line, the options before the cut are used, and a close writes
// nothing over it; once he changes an option it is set aside and written whole.
TEST_F(OptionsDialogTest, ACutStoreIsToldUsedUpToTheCutAndKeptUntilAnOptionChanges) {
    // A reference, not a copy: the checks further down compare with what the model holds after
    // loading the cut store, not with the values set here.
    TOptionValues &v = model.Values();
    v.LinkPort = "2090";
    v.IPGatePort = "8090";
    v.RevGecoderBase = "/srv/addresses";
    v.LimitCoeff = 70;
    model.Apply();
    TInterfaceSettings layout;
    layout.WinPanel = 333;
    SaveInterfaceSettings(layout);
    const QString store = RegistryFile(HKEY_CURRENT_USER);
    const QByteArray whole = BytesOf(store);
    // Keeps 55 of every 100 bytes. The asserts below make sure that the cut falls inside a line
    // and behind the start of the LinkPort entry; otherwise the test would not show what it is
    // meant to.
    const QByteArray cut = whole.left(whole.size() * 55 / 100);
    ASSERT_NE(cut.back(), '\n');
    ASSERT_GT(cut.indexOf("LinkPort="), 0);
    ASSERT_NO_FATAL_FAILURE(PutBytes(store, cut));

    // The start.
    model.LoadSettings();
    ASSERT_EQ(messenger.errors.size(), 1);
    EXPECT_TRUE(messenger.errors[0].contains(store)) << messenger.errors[0].toStdString();
    EXPECT_TRUE(messenger.errors[0].contains(QStringLiteral("line %1").arg(cut.count('\n') + 1)))
        << messenger.errors[0].toStdString();
    EXPECT_EQ(v.LinkPort, "2090");
    EXPECT_EQ(v.IPGatePort, "8090");

    // A visit without a change, then the close.
    RunOptions([&] { QTest::mouseClick(options->OKButton, Qt::LeftButton); });
    // OK without an edit, this Apply and the layout save are three chances to write, and the file
    // must still equal the cut bytes, with no second error shown.
    model.Apply();
    SaveInterfaceSettings(layout);
    EXPECT_EQ(BytesOf(store), cut);
    EXPECT_EQ(messenger.errors.size(), 1);

    RunOptions([&] {
        // Real clicks and keys are used here; Ctrl+A selects the old port, so the typed one
        // replaces it instead of being added to it.
        Keyboard::Click(*options->LinkPort, 0);
        Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
        Keyboard::Type("3090");
        QTest::mouseClick(options->OKButton, Qt::LeftButton);
    });
    // The copy set aside holds the cut bytes unchanged, so whatever was in the old file can still
    // be looked up.
    EXPECT_EQ(BytesOf(store + ".damaged"), cut);
    const TOptionValues next = NextStartValues();
    EXPECT_EQ(next.LinkPort, "3090");
    EXPECT_EQ(next.IPGatePort, "8090");
    // Compared with the running model and not with 70, since the rule is that the options in use
    // are written whole, wherever the cut fell.
    EXPECT_EQ(next.LimitCoeff, v.LimitCoeff);
    EXPECT_EQ(next.Skin, v.Skin);
    EXPECT_EQ(messenger.errors.size(), 1);
}

namespace {

// The store a dispatcher cannot have lost without a word: the file is named
// with the reason, nothing is written over it at the close (nor the default
// link port tried), and the first changed option sets it aside and writes
// the options whole.
TEST_F(OptionsDialogTest, AStoreThatCannotBeReadOrIsEmptyIsToldAndKeptUntilAnOptionChanges) {
    const QString store = RegistryFile(HKEY_CURRENT_USER);
    const struct {
        const char *name;
        std::optional<QByteArray> bytes; // none: a folder in its place
        QFileDevice::Permissions permissions;
        const char *told;
    } cases[] = {
        {"a folder in its place", std::nullopt, {}, "cannot be read"},
        {"no permission to read", QByteArray("[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Link]\nLinkPort=int:2090\n"), {},
         "cannot be read"},
        {"empty", QByteArray(), QFile::ReadOwner | QFile::WriteOwner, "is empty"},
        {"a byte-order mark alone", QByteArray("\xEF\xBB\xBF"), QFile::ReadOwner | QFile::WriteOwner, "is empty"},
        {"blank lines", QByteArray("\n  \n\n"), QFile::ReadOwner | QFile::WriteOwner, "is empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a file or a folder under either name. QFile::remove takes
        // only files and removeRecursively only folders, so both are tried.
        QFile::remove(store);
        QDir(store).removeRecursively();
        QFile::remove(store + ".damaged");
        QDir(store + ".damaged").removeRecursively();
        if (c.bytes) {
            ASSERT_NO_FATAL_FAILURE(PutBytes(store, *c.bytes));
            ASSERT_TRUE(QFile::setPermissions(store, c.permissions));
            QFile probe(store);
            // Checks that the permissions really have their effect: without the owner's read right
            // the open must fail. A superuser can read regardless, so that case is skipped; for
            // other users a mismatch fails the test.
            if (probe.open(QIODevice::ReadOnly) != bool(c.permissions & QFile::ReadOwner)) {
                ASSERT_TRUE(geteuid() == 0) << "the store's permissions were not kept";
                continue; // the superuser reads whatever the permissions say
            }
        } else {
            // The inner folder is a marker that shows later whether the folder was left in place,
            // and then whether it was moved with its contents.
            ASSERT_TRUE(QDir().mkpath(store + "/kept"));
        }

        TRecordingMessenger told;
        // Each case starts its own model and messenger, so the count of one error belongs to this
        // case alone.
        TOptionsModel start(TestDeployment(), ports, keyring, told);
        start.ListComPorts();
        start.LoadSettings();
        ASSERT_EQ(told.errors.size(), 1);
        EXPECT_TRUE(told.errors[0].contains(store + u' ' + QLatin1String(c.told))) << told.errors[0].toStdString();
        EXPECT_TRUE(told.errors[0].contains(TRegistry::DamagedCopy(HKEY_CURRENT_USER)));
        // A store that gave nothing leaves the port at 0, neither the default 1090 nor the 2090 in
        // the file without read permission.
        EXPECT_EQ(start.Values().LinkPort, "0");

        // The close writes nothing over it.
        start.Apply();
        TInterfaceSettings layout;
        layout.WinPanel = 333;
        SaveInterfaceSettings(layout);
        if (c.bytes) {
            // The test needs the read right to compare the bytes, and then puts the case's
            // permissions back so that the next step meets the store as it was.
            QFile::setPermissions(store, QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(BytesOf(store), *c.bytes);
            ASSERT_TRUE(QFile::setPermissions(store, c.permissions));
        } else {
            EXPECT_TRUE(QFileInfo(store + "/kept").isDir());
        }

        // OK in the dialog with a new port.
        const TOptionValues shown = start.Values();
        start.Values().LinkPort = "3090";
        start.ApplyFromDialog(shown);
        if (c.bytes) {
            // The copy set aside may still lack the read right, so it is given before the bytes
            // are compared.
            QFile::setPermissions(store + ".damaged", QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(BytesOf(store + ".damaged"), *c.bytes);
        } else {
            EXPECT_TRUE(QFileInfo(store + ".damaged/kept").isDir());
        }
        // The new store must be readable by a fresh start without any error, in the cases that
        // began without read permission or with a folder too.
        EXPECT_EQ(NextStartValues().LinkPort, "3090");
    }
}

} // namespace
