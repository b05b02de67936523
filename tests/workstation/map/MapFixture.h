#pragma once

// The set-up every map window test shares: a temporary data home and
// registry, the boxes a window shows recorded, and windows whose tile cache
// lies in that home. A window restores its view from the registry as it is
// shown, so a view left in a real one would move the test's map.

#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedRegistries.h"

#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/MapWindow2.h"

#include <QStringList>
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

class MapFixture : public ::testing::Test {
protected:
    // A window whose tile cache may go in these folders of the data home, in
    // this order; its map control is made by InitMap.
    std::unique_ptr<TIMapShowForm> MakeWindow(const QStringList &cacheFolders = {QStringLiteral("cache")}) {
        auto made = std::make_unique<TIMapShowForm>(nullptr, nullptr);
        made->Messenger = &boxes;
        made->TileCacheFolders.clear(); // never the program's folder, which outlives the test
        for (const QString &folder : cacheFolders)
            made->TileCacheFolders << dataHome.FilePath(folder);
        return made;
    }

    // The window's map control made, 800 x 600.
    static void InitMap(TIMapShowForm &made) {
        made.InitMap(2);
        ASSERT_TRUE(made.MapControlExists());
        made.MapWindow->Resize(800, 600);
    }

    TScopedDataHome dataHome;
    TScopedRegistries registries;
    TRecordedBoxes boxes;
};
