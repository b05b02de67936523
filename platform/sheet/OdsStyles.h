#pragma once

#include "platform/sheet/SheetDocument.h"

#include <QHash>
#include <QString>
#include <QXmlStreamWriter>

// The automatic styles of the sheet's content: one data style per number
// format code, one cell style per sheet style ("ce<index>"), and the column
// and row styles of the sizes set.
class TOdsStyles {
public:
    explicit TOdsStyles(const TSheetDocument &document);

    void Write(QXmlStreamWriter &xml) const;

    static QString CellStyleName(int style) { return QStringLiteral("ce%1").arg(style); }
    QString ColumnStyleName(int column) const { return columnStyles_.value(column); }
    QString RowStyleName(int row) const { return rowStyles_.value(row); }

private:
    void WriteDataStyle(QXmlStreamWriter &xml, const QString &name, const QString &code) const;
    void WriteCellStyle(QXmlStreamWriter &xml, int index) const;

    const TSheetDocument &document_;
    QHash<QString, QString> dataStyles_; // code -> name
    QHash<int, QString> columnStyles_;
    QHash<int, QString> rowStyles_;
};

// "12.5mm" with no more digits than the length needs.
QString OdsLength(double millimetres);
// "#RRGGBB"
QString OdsColour(QRgb rgb);
