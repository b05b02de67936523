/*
 * Keeps one program-wide table from slot number to cursor. LoadMapCursors fills it from the
 * compiled-in pictures through Set, and Get reads it back, so the map's slots show the arrow until
 * the pictures have been loaded.
 */
#include "workstation/map/view/CursorTable.h"

#include <QHash>
#include <QPixmap>

// Resources are initialised outside any namespace.
static void InitResources() { Q_INIT_RESOURCE(mapcursors); }

namespace CursorTable {

namespace {

// Built on the first call, so callers do not depend on the order of static initialisation.
QHash<int, QCursor> &Table() {
    static QHash<int, QCursor> table;
    return table;
}

} // namespace

void Set(int slot, const QCursor &cursor) { Table().insert(slot, cursor); }

QCursor Get(int slot) { return Table().value(slot, QCursor(Qt::ArrowCursor)); }

void LoadMapCursors() {
    InitResources();
    const struct {
        int slot;
        const char *file;
        int hotX, hotY;
    } cursors[] = {{RuleCursor, ":/mapcursors/rule.png", 1, 1},
                   {MoveCursor, ":/mapcursors/move.png", 16, 16},
                   {ZoomCursor, ":/mapcursors/zoom.png", 12, 12},
                   {AddPointCursor, ":/mapcursors/addpoint.png", 16, 16}};
    for (const auto &c : cursors)
        Set(c.slot, QCursor(QPixmap(QString::fromLatin1(c.file)), c.hotX, c.hotY));
}

} // namespace CursorTable
