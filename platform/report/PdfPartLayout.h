#pragma once

#include "platform/report/PdfPartFile.h"

#include <QList>
#include <optional>
#include <vector>

// Where a part's objects lie and which of them make its document, read from
// its cross-reference table, trailer, catalog and page tree root. A part that
// is not a file such as Qt's PDF writer makes throws EPdfPartFault.
struct TPdfPartLayout {
    struct TObject {
        qint64 Offset;
        quint32 Number;
    };

    std::vector<TObject> Objects; // those in use, in file order
    qint64 ObjectsEnd = 0;        // where the last object ends: the cross-reference table
    quint32 Size = 0;             // every object number is below it
    quint32 Catalog = 0;
    std::optional<quint32> Info;
    quint32 PageTree = 0;         // the root of the page tree
    QList<quint32> Kids;          // the root's kids in order
    qint64 PageCount = 0;

    // The version its header names, e.g. "1.4".
    static QByteArray ReadVersion(TPdfPartFile &file);
    static TPdfPartLayout Read(TPdfPartFile &file);
    // Where Objects[index] ends.
    qint64 EndOf(size_t index) const {
        return index + 1 < Objects.size() ? Objects[index + 1].Offset : ObjectsEnd;
    }
};
