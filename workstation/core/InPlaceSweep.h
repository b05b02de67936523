#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Copies that could not be set aside (a cache folder that is a link, or no
// room to set them aside in) and go where they lie: their files last
// changed before a moment, after which `WhenEmpty` runs, on the sweeper's
// thread (TCacheSweeper).
struct TInPlaceSweep {
    QStringList Folders;
    qint64 StaleBeforeNsecs = 0;
    std::function<void()> WhenEmpty;

    bool IsEmpty() const { return Folders.isEmpty(); }
};
