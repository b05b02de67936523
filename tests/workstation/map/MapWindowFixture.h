#pragma once

#include "tests/workstation/map/MapFixture.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Map windows over a temporary data home and registry, with the map
// catalogue where the window looks for it and the boxes recorded.
class MapSourcesFixture : public MapFixture {
protected:
    // The dispatcher's settings are read from his own store once it has
    // the interface key, as every started program leaves it.
    MapSourcesFixture() {
        TRegistry registry(HKEY_CURRENT_USER);
        registry.OpenKey(QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface"), true);
    }

    std::unique_ptr<TIMapShowForm> NewWindow(bool init = true) {
        auto window = MakeWindow();
        if (init)
            InitMap(*window);
        return window;
    }

    void WriteCatalogue(const QByteArray &text) {
        const QString path = TIMapShowForm::CataloguePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
};
