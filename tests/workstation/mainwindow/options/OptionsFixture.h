/*
 * Gives the options tests a TOptionsModel that runs on registries, serial ports, a keyring and
 * message boxes under the tests' control. TOptionsFixture scopes the registries first, hands the
 * fakes to the model and lists the ports, so a test can call LoadSettings or Apply at once. The
 * free functions reach the same stores without the model: they plant values, look for one value or
 * return the raw text of both store files.
 */
#pragma once

#include "platform/registry/Registry.h"
#include "tests/support/ScopedRegistries.h"
#include "tests/workstation/core/SessionFakes.h"
#include "workstation/mainwindow/options/OptionsModel.h"
#include "workstation/mainwindow/options/SerialPorts.h"

#include <QFile>
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>

class TFakePorts : public TSerialPortSource {
public:
    QStringList PortNames() override { return ports; }
    QStringList ports{"/dev/ttyS0", "/dev/ttyUSB0"};
};

// Writes values into a subkey of the options in one store.
inline void WriteOptions(RegistryRoot root, const QString &subkey, const std::function<void(TRegistry &)> &write) {
    TRegistry registry(root);
    // A failed ASSERT leaves only this helper: the write is skipped, but the calling test goes on
    // with the failure recorded.
    ASSERT_TRUE(registry.OpenKey(OptionsBaseKey + subkey, true));
    write(registry);
    registry.CloseKey();
}

inline bool UserValueExists(const QString &subkey, const QString &name) {
    TRegistry registry(HKEY_CURRENT_USER);
    return registry.OpenKeyReadOnly(OptionsBaseKey + subkey) && registry.ValueExists(name);
}

inline QString StoreFilesText() {
    QString text;
    for (RegistryRoot root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        QFile file(RegistryFile(root));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

inline TOptionDeployment TestDeployment() {
    TOptionDeployment deployment;
    deployment.UpdateServers = {"https://first.example/upd/", "https://second.example/upd/"};
    deployment.RetiredNominatimHost = "old-nominatim.example";
    deployment.PublicNominatimHost = "nominatim.example.org";
    deployment.ProgramFolder = "/opt/kalvisto";
    deployment.CommonFolder = "/var/lib/kalvisto";
    return deployment;
}

// A model over the temporary stores with fake ports, keyring and message boxes.
struct TOptionsFixture {
    // The order of the members matters: the registries and the fakes must exist before the model
    // is built over them, and they are destroyed after it.
    TScopedRegistries registries;
    TFakePorts ports;
    TMemoryPasswordStore keyring;
    TRecordingMessenger messenger;
    TOptionsModel model{TestDeployment(), ports, keyring, messenger};

    TOptionsFixture() { model.ListComPorts(); }
};
