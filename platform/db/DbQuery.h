#pragma once

#include "platform/db/DbComponent.h"
#include "platform/db/DbValue.h"
#include "platform/db/NamedParams.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <vector>

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
class IMetadataBuilder;
} // namespace Firebird
class DbConnection;
class DbTransaction;

// A statement with ":NAME" parameters: a select cursor read forward row by
// row, an "execute procedure" with its one row of results, or an insert.
// Running it starts its transaction when that is not active.
class DbQuery : public DbComponent {
    Q_OBJECT
public:
    DbQuery(DbConnection *connection, DbTransaction *transaction, QObject *parent = nullptr);
    ~DbQuery() override;

    DbConnection *Connection() const { return connection_; }
    DbTransaction *Transaction() const { return transaction_; }

    // Unprepares; parameter values whose names the new text still uses stay.
    void SetSQL(const QString &sql);
    QString SQL() const { return sql_; }

    virtual bool Prepare();
    bool Prepared() const { return statement_ != nullptr; }
    void Unprepare();

    DbValue &ParamByName(const QString &name);

    // Runs the statement. A cursor stands on its first row afterwards; Eof()
    // tells whether there was one.
    bool Execute();
    bool Open() { return Execute(); }
    bool Next();
    bool Eof() const { return eof_; }
    bool Active() const { return cursor_ != nullptr; }
    void Close();
    int RowsFetched() const { return rowsFetched_; }

    int FieldCount() const { return int(fieldNames_.size()); }
    QString FieldName(int index) const { return fieldNames_.value(index); }
    const DbValue &Field(int index);
    const DbValue &FieldByName(const QString &name);

    // Called while a long fetch goes on: at the first multiple of `rowStep`
    // rows reached `firstMs` after the statement ran, then at most every
    // `everyMs`, again counted at multiples of `rowStep` rows.
    std::function<void(DbQuery &query)> OnCallback;
    void SetCallbackTiming(int firstMs, int everyMs, int rowStep);

private:
    friend class DbConnection;
    // Where and how one output column sits in the row buffer.
    struct Column {
        unsigned Type, Length, Charset, Offset, NullOffset;
        int Scale, SubType;
    };
    bool EnsureTransaction();
    // Releases a client handle through the connection (see DbConnection::Abandon).
    void Dispose(std::function<void()> release);
    bool BindParams(Firebird::IMessageMetadata *&metadata, std::vector<unsigned char> &buffer);
    bool DescribeParams(const std::vector<const DbValue *> &values, const std::vector<QByteArray> &data);
    void ForgetBoundParams();
    bool PutParam(Firebird::IMetadataBuilder *builder, unsigned index, const DbValue &value, const QByteArray &data);
    bool FitsTextParam(unsigned index, qsizetype bytes);
    bool WriteBlob(const QByteArray &data, unsigned char *target);
    bool ReadRow();
    bool ReadBlob(const unsigned char *id, QByteArray &data);
    bool ReadColumn(const Column &column, DbValue &value);
    void TickCallback();
    DbValue &Missing(const QString &message);

    DbConnection *connection_;
    DbTransaction *transaction_;
    QString sql_;
    PositionalSql positional_;
    QHash<QString, DbValue> params_;

    Firebird::IStatement *statement_ = nullptr;
    Firebird::IMessageMetadata *inputMetadata_ = nullptr;
    Firebird::IMessageMetadata *outputMetadata_ = nullptr;
    bool hasCursor_ = false;
    // The parameters' message as last described, for values of the same
    // kinds and text lengths.
    struct TBoundParams {
        std::vector<std::pair<DbValue::Kind, qsizetype>> Shape;
        Firebird::IMessageMetadata *Metadata = nullptr;
        unsigned Length = 0;
        std::vector<unsigned> Offsets, NullOffsets;
        std::vector<bool> Blobs;
    } bound_;
    std::vector<Column> columns_;
    std::vector<unsigned char> row_;
    QStringList fieldNames_;
    QList<DbValue> fields_;

    Firebird::IResultSet *cursor_ = nullptr;
    bool eof_ = true;
    int rowsFetched_ = 0;

    int callbackFirstMs_ = 1000;
    int callbackEveryMs_ = 500;
    int callbackRowStep_ = 100;
    QElapsedTimer sinceRun_;
    qint64 lastCallbackMs_ = -1;
};
