#pragma once

#include "platform/sheet/SheetDocument.h"

#include <QString>

// Writes the sheet as an OpenDocument spreadsheet, through a temporary file
// renamed into place. False with the reason in *error when it fails.
bool WriteOds(const TSheetDocument &document, const QString &path, QString *error);
