#pragma once

#include "platform/sheet/SheetDocument.h"

#include <QDataStream>

// A sheet row as the document keeps it while it is out of memory.
QDataStream &operator<<(QDataStream &out, const TSheetRowRecord &row);
QDataStream &operator>>(QDataStream &in, TSheetRowRecord &row);
