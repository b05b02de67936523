/*
 * Keeps each spreadsheet mode's MIME type, suffix and writer function in one constant record, and
 * takes the suffix of derived file names from that record.
 */
#include "workstation/reports/framework/SpreadsheetKind.h"

#include "platform/sheet/OdsWriter.h"
#include "platform/sheet/XlsxWriter.h"

#include <QFileInfo>

const TSpreadsheetKind &SpreadsheetKind(bool isExcel) {
    static const TSpreadsheetKind xlsx{
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"), QStringLiteral("xlsx"),
        WriteXlsx};
    static const TSpreadsheetKind ods{QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"),
                                      QStringLiteral("ods"), WriteOds};
    return isExcel ? xlsx : ods;
}

QString SpreadsheetFileName(const QString &fileName, bool isExcel) {
    const QFileInfo info(fileName);
    // QFileInfo reports "." for a bare name, so "r3.xls" gives "r3.ods" without a leading "./",
    // while "./r3.xls" keeps its own.
    const QString folder = info.path() == u"." && !fileName.startsWith(u'.') ? QString() : info.path() + u'/';
    return folder + info.completeBaseName() + u'.' + SpreadsheetKind(isExcel).Suffix;
}
