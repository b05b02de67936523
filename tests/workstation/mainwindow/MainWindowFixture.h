#pragma once

#include "tests/workstation/core/ScriptedDM.h"
#include "tests/workstation/mainwindow/options/OptionsFixture.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/DispMainForm.h"

#include <QFile>
#include <deque>
#include <memory>
#include <optional>

// The dispatcher the session tests log in as.
inline const TLogin North{{"north", "Север-1"}};

// A main window over temporary stores and data folders, the login played
// from a list and every box recorded.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : savedDataHome_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    }
    ~MainWindowTest() override { qputenv("XDG_DATA_HOME", savedDataHome_); }

    void WriteSettings(const QString &baseName) {
        QFile file(folder.filePath("settings.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Common]\nBaseName=" + baseName.toUtf8() + "\n");
    }

    // Stored options as a dispatcher who has used the program before.
    void StoreOptions(int loadDepth) {
        WriteOptions(HKEY_CURRENT_USER, "\\Interface", [](TRegistry &r) { r.WriteInteger("Skin", 0); });
        WriteOptions(HKEY_CURRENT_USER, "\\Link", [loadDepth](TRegistry &r) { r.WriteInteger("LoadDepth", loadDepth); });
    }

    std::unique_ptr<TMainFrm> Start(std::deque<TLogin> logins) {
        TMainFrmServices services;
        services.SettingsPath = folder.filePath("settings.ini");
        services.Messenger = windowMessenger;
        services.LoginPasswords = &loginKeyring;
        services.OptionsKeyring = &optionsKeyring;
        services.Ports = &ports;
        services.NewDataModule = [this, logins](const QString &settings, const QString &user) {
            dm = new TScriptedDM(settings, user, messenger, loginKeyring);
            dm->logins = logins;
            dm->onForm = loginOnForm;
            return dm;
        };
        services.NewMapWindow = newMapWindow;
        return std::make_unique<TMainFrm>(services);
    }

    QString UserFolder() const { return dataHome.filePath("Kalvisto/Dispatcher"); }
    QString CommonFolder() const { return dataHome.filePath("Kalvisto"); }

    TScopedRegistries registries;
    QTemporaryDir folder;
    QTemporaryDir dataHome;
    TRecordingMessenger messenger;
    // The main window's boxes: recorded unless a test shows them.
    TMessenger *windowMessenger = &messenger;
    TMemoryPasswordStore loginKeyring;
    TMemoryPasswordStore optionsKeyring;
    TFakePorts ports;
    // The map's tile cache in the temporary common folder.
    std::function<TIMapShowForm *(QWidget *, QMenu *)> newMapWindow = [this](QWidget *owner, QMenu *menu) {
        auto *map = new TIMapShowForm(owner, menu);
        map->TileCacheFolders = {CommonFolder()};
        return map;
    };
    TScriptedDM *dm = nullptr; // the last one made
    bool loginOnForm = false;  // the real login form asks, the test answers it

private:
    QByteArray savedDataHome_;
};
