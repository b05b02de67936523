#pragma once

#include "platform/report/PreparedPages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// While it lives, pages beyond `window` go to page files in a folder of the
// test's own.
class TSmallPageWindow {
public:
    explicit TSmallPageWindow(int window)
        : window_(TPreparedPages::MemoryWindow()), folder_(TPreparedPages::Folder()) {
        TPreparedPages::SetMemoryWindow(window);
        TPreparedPages::SetFolder(Folder.path());
    }
    ~TSmallPageWindow() {
        TPreparedPages::SetMemoryWindow(window_);
        TPreparedPages::SetFolder(folder_);
    }
    TSmallPageWindow(const TSmallPageWindow &) = delete;
    TSmallPageWindow &operator=(const TSmallPageWindow &) = delete;

    QTemporaryDir Folder;

private:
    int window_;
    QString folder_;
};

// A page file damaged as a full disk, a crash or another program may leave it.
enum class TDamage { FlippedByte, Cut, Emptied };

inline void Damage(const QString &fileName, TDamage damage) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << fileName.toStdString();
    const qint64 size = file.size();
    ASSERT_GT(size, 0);
    if (damage == TDamage::FlippedByte) {
        file.seek(size / 2);
        char byte = 0;
        file.getChar(&byte);
        file.seek(size / 2);
        file.putChar(char(byte ^ 0x20));
    } else {
        file.resize(damage == TDamage::Cut ? size / 2 : 0);
    }
}
