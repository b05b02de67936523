#pragma once

#include "platform/sheet/SheetDocument.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The formats (cell format indexes of the workbook's styles part) the
// sheet's cells are written with.
struct TXlsxCellFormats {
    std::vector<int> ByStyle; // by TSheetDocument style; style 0 takes none
    int Merged = 0;           // what a merge gives its cells when its first one has style 0
    int Link = 0;             // a link's cell of style 0
};

// The worksheet part of a workbook whose other parts are written already:
// the rows streamed into files beside the target, so that memory does not
// grow with them, with the merges, the links and the links' relationships.
// `sheet` and `relationships` are those parts as written without rows; the
// rows go between them as the whole sheet would have them written.
class TXlsxSheetXml {
public:
    TXlsxSheetXml(const TSheetDocument &document, const TXlsxCellFormats &formats)
        : document_(document), formats_(formats) {}

    // Writes the sheet to `sheetPath` and its relationships to
    // `relationshipsPath`; false with the reason in *error.
    bool Write(const QByteArray &sheet, const QByteArray &relationships, const QString &sheetPath,
               const QString &relationshipsPath, QString *error);

    // Whether the sheet has a relationships part to write.
    bool HasRelationships(const QByteArray &relationships) const;

    // Excel's limits: links past them leave their cells with the text.
    static constexpr int MaxLinks = 65531;
    static constexpr int MaxLinkLength = 2079;

private:
    struct TOpenMerge {
        TCellRange Range;
        int Format;
    };
    void WriteRow(const TSheetRowRecord &row, QIODevice &out, QIODevice &merges, QIODevice &links,
                  QIODevice &relationships);
    bool TakesLink(const TSheetHyperlink *link);
    void WriteLink(const TSheetHyperlink &link, QIODevice &links, QIODevice &relationships);

    const TSheetDocument &document_;
    const TXlsxCellFormats &formats_;
    std::vector<TOpenMerge> open_; // the merges over the row being written
    int mergeCount_ = 0;
    int linkCount_ = 0;
    int firstLinkId_ = 1;
};
