#pragma once

#include <QCursor>

// The program's own cursors by slot number, as the windows share them.
namespace CursorTable {

enum Slot { RuleCursor = 5, MoveCursor = 6, ZoomCursor = 7, AddPointCursor = 8 };

void Set(int slot, const QCursor &cursor);
// The arrow for a slot that holds no cursor.
QCursor Get(int slot);

// The map's four cursors into slots 5 to 8.
void LoadMapCursors();

} // namespace CursorTable
