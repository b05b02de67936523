#pragma once

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/DateTimeScan.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

// What the independent readers (openpyxl, odfpy) see in a written file.
QJsonObject ReadSheetBack(const QString &path);

// The file converted to CSV by LibreOffice, one text per file, with one
// start of the program for all of them.
QStringList ConvertToCsv(const QStringList &paths, const QString &folder);

// The files, pairs of one sheet written for both programs, converted as
// above; each pair must read alike but for row 2, where the export moment
// stands. The texts without that row.
QStringList ExpectPairsReadAlike(const QStringList &paths, const QString &folder);

// Every file a test program writes, copied at once (the tests' folders go
// with them) and converted by one start of LibreOffice when the program
// ends; the check sees each copy with its CSV text. A program registers one:
//   const auto *const converted = ::testing::AddGlobalTestEnvironment(new TConvertedAtEnd(check));
class TConvertedAtEnd : public ::testing::Environment {
public:
    using TCheck = std::function<void(const QString &copy, const QString &csv)>;
    explicit TConvertedAtEnd(TCheck check) : check_(std::move(check)) {}
    static void Keep(const QString &file);
    void TearDown() override;

private:
    TCheck check_;
};

// A sheet as read back, by cell name.
class TSheet {
public:
    explicit TSheet(const QJsonObject &sheet) : sheet_(sheet) {}
    QJsonObject Cell(const QString &name) const { return sheet_["cells"][name].toObject(); }
    QString Text(const QString &name) const { return Cell(name)["value"].toVariant().toString(); }
    QString Type(const QString &name) const { return Cell(name)["type"].toString(); }
    double Number(const QString &name) const { return Cell(name)["value"].toDouble(); }
    bool Merged(const QString &range) const { return sheet_["merges"].toArray().contains(range); }
    QString Link(const QString &name) const { return sheet_["links"][name]["address"].toString(); }
    QString Tip(const QString &name) const { return sheet_["links"][name]["tip"].toString(); }
    double Height(int row) const { return sheet_["rows"][QString::number(row)].toDouble(); }
    bool HasLinks() const { return !sheet_["links"].toObject().isEmpty(); }
    // The first row from `from` on whose column A reads `text`; 0 when none.
    int RowOf(const QString &text, int from = 1) const {
        for (int row = from; row < 400; ++row)
            if (Text(QStringLiteral("A%1").arg(row)) == text)
                return row;
        return 0;
    }
    // Every cell's text.
    QStringList Texts() const {
        QStringList texts;
        for (const QJsonValue &cell : sheet_["cells"].toObject())
            texts << cell.toObject()["value"].toVariant().toString();
        return texts;
    }
    QStringList ColumnA() const {
        QStringList texts;
        for (int row = 1; row < 400; ++row)
            texts << Text(QStringLiteral("A%1").arg(row));
        return texts;
    }

private:
    QJsonObject sheet_;
};

// A date-time printed in `format` as the files keep it ("2024-03-05T09:00:00").
inline QString SheetDateTimeText(const QString &format, const QString &printed) {
    TDateTime value = 0;
    if (!TryStrToDateTimeAs(format, printed, &value))
        return QStringLiteral("not a date-time: ") + printed;
    return FormatDateTime(QStringLiteral("yyyy-mm-dd\"T\"hh:nn:ss"), value);
}

inline QString At(char column, int row) { return QString(QChar::fromLatin1(column)) + QString::number(row); }
