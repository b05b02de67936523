#pragma once

#include "platform/sheet/SheetDocument.h"

#include <QHash>
#include <QString>
#include <QXmlStreamWriter>
#include <map>

// The automatic styles of the sheet's content: one data style per number
// format code, one cell style per sheet style ("ce<index>"), and the column
// and row styles of the sizes set (one a height).
class TOdsStyles {
public:
    explicit TOdsStyles(const TSheetDocument &document);

    void Write(QXmlStreamWriter &xml) const;

    static QString CellStyleName(int style) { return QStringLiteral("ce%1").arg(style); }
    QString ColumnStyleName(int column) const { return columnStyles_.value(column); }
    QString RowStyleName(double height) const {
        const auto found = rowStyles_.find(height);
        return found == rowStyles_.end() ? QString() : found->second;
    }

private:
    void WriteDataStyle(QXmlStreamWriter &xml, const QString &name, const QString &code) const;
    void WriteCellStyle(QXmlStreamWriter &xml, int index) const;

    const TSheetDocument &document_;
    QHash<QString, QString> dataStyles_; // code -> name
    QHash<int, QString> columnStyles_;
    std::map<double, QString> rowStyles_;
};

// "12.5mm" with no more digits than the length needs.
QString OdsLength(double millimetres);
// "#RRGGBB"
QString OdsColour(QRgb rgb);
