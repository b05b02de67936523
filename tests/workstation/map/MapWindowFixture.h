#pragma once

#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedRegistries.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "platform/registry/Registry.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/MapWindow2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

class TRecordedBoxes : public TMessenger {
public:
    QStringList boxes;
    void ShowError(const QString &text) override { boxes << text; }
    void ShowMessage(const QString &text) override { boxes << text; }
    bool Ask(const QString &text) override {
        boxes << text;
        return false;
    }
};

// Map windows over a temporary data home and registry, with the map
// catalogue where the window looks for it and the boxes recorded.
class MapSourcesFixture : public ::testing::Test {
protected:
    // The dispatcher's settings are read from his own store once it has
    // the interface key, as every started program leaves it.
    MapSourcesFixture() {
        TRegistry registry(HKEY_CURRENT_USER);
        registry.OpenKey(QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface"), true);
    }

    std::unique_ptr<TIMapShowForm> NewWindow(bool init = true) {
        auto window = std::make_unique<TIMapShowForm>(nullptr, nullptr);
        window->Messenger = &boxes;
        window->TileCacheFolders = {dataHome.FilePath("cache")};
        if (init) {
            window->InitMap(2);
            window->MapWindow->Resize(800, 600);
        }
        return window;
    }

    void WriteCatalogue(const QByteArray &text) {
        const QString path = TIMapShowForm::CataloguePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    TScopedDataHome dataHome;
    TScopedRegistries registries;
    TRecordedBoxes boxes;
};
