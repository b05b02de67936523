/*
 * Feeds data bands from computed rows, a query or a local table behind one First, Next, Eof
 * protocol. The base class runs the report's hook, moves the source and then sets the row counter,
 * so a subclass supplies only the move, the end test and the field access. The query and the table
 * turn stored values into report values by field type, and a null becomes an unset value.
 */
#include "platform/report/ReportDatasets.h"

#include "platform/db/DbQuery.h"
#include "platform/localtable/LocalTable.h"

void TReportDataset::First() {
    if (OnFirst)
        OnFirst();
    DoFirst();
    recNo_ = 1;
}

void TReportDataset::Next() {
    // OnNext still sees the number of the row being left: 1 on the way from the first row to the
    // second.
    if (OnNext)
        OnNext();
    DoNext();
    ++recNo_;
}

bool TUserDataset::Eof() {
    // RecNo is 1 right after First, so a count of 3 ends at RecNo 4 and a count of 0 ends before
    // any row.
    if (RangeEndCount >= 0)
        return RecNo() > RangeEndCount;
    // Without a handler this stays false, and only the report's Tag can end the rows.
    bool eof = false;
    if (OnCheckEOF)
        OnCheckEOF(eof);
    return eof;
}

void TDbQueryDataset::DoFirst() {
    query_->Close();
    query_->Execute();
}

void TDbQueryDataset::DoNext() { query_->Next(); }

// A query that is not active counts as ended, so its band prints no rows.
bool TDbQueryDataset::Eof() { return !query_->Active() || query_->Eof(); }

bool TDbQueryDataset::HasField(const QString &name) const {
    for (int i = 0; i < query_->FieldCount(); ++i)
        if (query_->FieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TReportValue TDbQueryDataset::FieldValue(const QString &name) const {
    const DbValue &field = query_->FieldByName(name);
    switch (field.Type()) {
    case DbValue::Kind::Null:
        return {};
    case DbValue::Kind::Integer:
        return TReportValue::Integer(field.AsInt64());
    case DbValue::Kind::Float:
        return TReportValue::Float(field.AsFloat());
    case DbValue::Kind::DateTime:
        return TReportValue::DateTime(field.AsDateTime());
    case DbValue::Kind::Text:
    case DbValue::Kind::Bytes:
        break;
    }
    return TReportValue::Text(field.AsString());
}

QByteArray TDbQueryDataset::FieldBytes(const QString &name) const { return query_->FieldByName(name).AsBytes(); }

void TLocalTableDataset::DoFirst() { table_->First(); }
void TLocalTableDataset::DoNext() { table_->Next(); }
bool TLocalTableDataset::Eof() { return table_->Eof(); }

bool TLocalTableDataset::HasField(const QString &name) const { return table_->FindColumn(name) >= 0; }

TReportValue TLocalTableDataset::FieldValue(const QString &name) const {
    const int column = table_->ColumnIndex(name);
    if (table_->IsNull(column))
        return {};
    switch (table_->ColumnType(column)) {
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        return TReportValue::Integer(table_->AsLargeInt(column));
    case TFieldType::Float:
        return TReportValue::Float(table_->AsFloat(column));
    case TFieldType::DateTime:
        return TReportValue::DateTime(table_->AsDateTime(column));
    case TFieldType::Boolean:
        return TReportValue::Boolean(table_->AsBoolean(column));
    case TFieldType::Text:
    case TFieldType::Memo:
    case TFieldType::Blob:
        break;
    }
    return TReportValue::Text(table_->AsString(column));
}

QByteArray TLocalTableDataset::FieldBytes(const QString &name) const { return table_->AsBytes(name); }
