/*
 * Runs one SQL statement on a Firebird connection and hands its rows over as DbValue fields.
 * Setting the text turns named parameters into positional ones; running it prepares on demand,
 * ends the previous cursor, starts the transaction, packs the parameters into a message and moves
 * to the first row. Server calls that may wait go through the connection's RunBounded, and handles
 * are let go through its Dispose, which may put the release off. Failures go through Fail, which
 * raises or leaves false to return. The statement handle, metadata, row buffer and field lists
 * belong together and are dropped together.
 */
#include "platform/db/DbQuery.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/FbClient.h"
#include "platform/db/Win1251.h"

#include <QScopeGuard>

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace {

// Blobs travel in pieces of at most this many bytes in both directions; ReadBlob keeps a buffer of
// this size on the stack of the thread that makes the call.
constexpr unsigned BlobChunk = 32768;

// Copies byte by byte, because a message buffer is plain bytes and a direct cast would break the
// alignment and aliasing rules.
template <typename T> T Read(const unsigned char *at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T> void Write(unsigned char *at, const T &value) { std::memcpy(at, &value, sizeof value); }

// Scaled numbers arrive as integers with a power of ten: raw 12345 with scale -2 becomes 123.45 as
// a float. Scale 0 stays an exact integer.
void SetScaled(DbValue &value, qint64 raw, int scale) {
    if (scale == 0)
        value.SetAsInt64(raw);
    else
        value.SetAsFloat(double(raw) * std::pow(10.0, scale));
}

// The longest text a VARCHAR parameter can carry.
constexpr qsizetype MaxVaryingBytes = 32765;

// The column types ReadColumn turns into values.
bool Readable(unsigned type) {
    // A type added here needs a case in ReadColumn too, or its columns would silently read as
    // null.
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_BOOLEAN:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_BLOB:
    case SQL_NULL: // always null
        return true;
    default:
        return false;
    }
}

// OCTETS columns hold raw bytes and stay undecoded; other text is WIN1251, the character set of
// the connection.
void SetText(DbValue &value, const QByteArray &bytes, unsigned charset) {
    if (charset == FbClient::CharsetOctets)
        value.SetAsBytes(bytes);
    else
        value.SetAsString(FromWin1251(bytes));
}

} // namespace

// The connection must not be null, as the query enters itself in its list at once. A missing
// transaction is refused later, when the statement is run.
DbQuery::DbQuery(DbConnection *connection, DbTransaction *transaction, QObject *parent)
    : DbComponent(parent), connection_(connection), transaction_(transaction) {
    connection_->queries_.append(this);
}

DbQuery::~DbQuery() {
    if (!connection_)
        return;
    // Comes before leaving the list, while the connection can still take the handles for release.
    Unprepare();
    connection_->queries_.removeOne(this);
}

// Drops the old statement first, so that the handle and the text never disagree. Values survive by
// name: going from parameters A and B to B and C keeps B's value, forgets A and gives C a default
// one.
void DbQuery::SetSQL(const QString &sql) {
    Unprepare();
    sql_ = sql;
    positional_ = RewriteNamedParams(sql);
    QHash<QString, DbValue> params;
    for (const QString &name : positional_.Names)
        params.insert(name, params_.value(name));
    params_ = params;
}

// Does nothing when already prepared, so Execute can call it on each run. On failure the query is
// left unprepared.
bool DbQuery::Prepare() {
    if (Prepared())
        return true;
    if (!connection_ || !connection_->Connected())
        return Fail(DbConnection::NotConnected(connection_, sql_));

    FbClient::Status status;
    // Preparing needs a transaction; a short read-only one serves while ours
    // is idle, so that preparing never leaves a transaction running.
    ITransaction *own = transaction_ && transaction_->Active() ? transaction_->Handle() : nullptr;
    ITransaction *temporary = nullptr;
    if (!own) {
        static const unsigned char readOnly[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                                 isc_tpb_rec_version};
        connection_->RunBounded(status, [&](IAttachment *attachment) {
            temporary = attachment->startTransaction(&status, sizeof readOnly, readOnly);
        });
        if (status.Failed())
            return Fail(connection_->Explained(status.Error(sql_)));
    }
    const QByteArray text = ToWin1251(positional_.Sql);
    IStatement *statement = nullptr;
    connection_->RunBounded(status, [&](IAttachment *attachment) {
        // The metadata comes along with the prepare, because the calls that read it further down
        // are made outside RunBounded.
        statement = attachment->prepare(&status, own ? own : temporary, unsigned(text.size()), text.constData(), 3,
                                        IStatement::PREPARE_PREFETCH_METADATA);
        if (temporary) {
            // The ending has a status of its own, so that it cannot overwrite a failure of the
            // prepare. A successful commit gives the handle up; after a failed one it still has to
            // be released.
            FbClient::Status ending;
            temporary->commit(&ending);
            if (ending.Failed())
                temporary->release();
        }
    });
    if (status.Failed())
        return Fail(connection_->Explained(status.Error(sql_)));

    // Stored before the metadata is read, so that Unprepare can clean up after a failure below.
    statement_ = statement;
    inputMetadata_ = statement->getInputMetadata(&status);
    outputMetadata_ = statement->getOutputMetadata(&status);
    hasCursor_ = (statement->getFlags(&status) & IStatement::FLAG_HAS_CURSOR) != 0;
    const unsigned count = outputMetadata_->getCount(&status);
    for (unsigned i = 0; i < count; ++i) {
        fieldNames_.append(QString::fromUtf8(outputMetadata_->getAlias(&status, i)));
        columns_.push_back({outputMetadata_->getType(&status, i), outputMetadata_->getLength(&status, i),
                            outputMetadata_->getCharSet(&status, i), outputMetadata_->getOffset(&status, i),
                            outputMetadata_->getNullOffset(&status, i), outputMetadata_->getScale(&status, i),
                            outputMetadata_->getSubType(&status, i)});
    }
    for (unsigned i = 0; i < count; ++i) {
        if (!Readable(columns_[i].Type)) {
            // The message is built before Unprepare, which empties the names and columns it
            // quotes.
            const DbError error = FbClient::LayerError(
                tr("The column %1 has a type the program cannot read (%2)").arg(fieldNames_[i]).arg(columns_[i].Type),
                sql_);
            Unprepare();
            return Fail(error);
        }
    }
    // One buffer of the output message's size takes the fetched rows in turn; the offsets in
    // columns_ point into it.
    row_.assign(outputMetadata_->getMessageLength(&status), 0);
    for (unsigned i = 0; i < count; ++i)
        fields_.append(DbValue());
    if (status.Failed()) {
        const DbError error = status.Error(sql_);
        Unprepare();
        return Fail(error);
    }
    return true;
}

// Returns the query to its state before Prepare, keeping the text and the parameter values. The
// cursor goes before the statement it was opened from. It may be called when nothing is prepared.
void DbQuery::Unprepare() {
    Close();
    if (statement_) {
        // The release holds its own copy of the pointer, as Dispose may run it later, when the
        // member is cleared or the query is gone.
        IStatement *statement = statement_;
        statement_ = nullptr;
        Dispose([statement] {
            FbClient::Status status;
            statement->free(&status);
            if (status.Failed())
                statement->release();
        });
    }
    ForgetBoundParams();
    for (IMessageMetadata **metadata : {&inputMetadata_, &outputMetadata_}) {
        if (*metadata)
            (*metadata)->release();
        *metadata = nullptr;
    }
    hasCursor_ = false;
    columns_.clear();
    row_.clear();
    fieldNames_.clear();
    fields_.clear();
}

// Names are looked up in upper case. The reference points into params_, so it must not be kept
// across SetSQL. After a miss, a value written to the result reaches no statement.
DbValue &DbQuery::ParamByName(const QString &name) {
    const auto found = params_.find(name.toUpper());
    if (found != params_.end())
        return *found;
    return Missing(tr("The statement has no parameter %1").arg(name));
}

bool DbQuery::EnsureTransaction() {
    if (!transaction_)
        return Fail(FbClient::LayerError(tr("The statement has no transaction"), sql_));
    return transaction_->Start();
}

// Runs the statement and stands on its first row, so the caller reads fields before calling Next.
// The transaction has to start before the parameters are bound, because blob parameters are
// created in it.
bool DbQuery::Execute() {
    if (!Prepare())
        return false;
    Close();
    if (!EnsureTransaction())
        return false;
    IMessageMetadata *inputs = nullptr;
    std::vector<unsigned char> buffer;
    if (!BindParams(inputs, buffer))
        return false;
    if (connection_->OnStatement)
        connection_->OnStatement(sql_);

    FbClient::Status status;
    ITransaction *transaction = transaction_->Handle();
    // A statement without a cursor returns at most one row, which the client puts straight into
    // row_.
    connection_->RunBounded(status, [&](IAttachment *) {
        if (hasCursor_)
            cursor_ = statement_->openCursor(&status, transaction, inputs, buffer.data(), outputMetadata_, 0);
        else
            statement_->execute(&status, transaction, inputs, buffer.data(), outputMetadata_, row_.data());
    });
    // Gives back the reference BindParams added, whether or not the run succeeded.
    if (inputs)
        inputs->release();
    if (status.Failed()) {
        cursor_ = nullptr;
        return Fail(connection_->Explained(status.Error(sql_)));
    }
    rowsFetched_ = 0;
    // -1 marks that no callback has fired in this run, so the first delay applies.
    lastCallbackMs_ = -1;
    sinceRun_.start();
    if (hasCursor_)
        return Next();
    // Without output columns there is no row and the end is reached at once; otherwise the single
    // row already lies in row_ and the next call of Next ends it.
    eof_ = columns_.empty();
    return eof_ || ReadRow();
}

// Fills the buffer with the parameter message and hands out its metadata with a reference the
// caller must release. Without parameters the metadata stays null and the buffer is untouched.
bool DbQuery::BindParams(IMessageMetadata *&metadata, std::vector<unsigned char> &buffer) {
    metadata = nullptr;
    FbClient::Status status;
    const unsigned count = inputMetadata_ ? inputMetadata_->getCount(&status) : 0;
    if (count == 0)
        return true;
    // Names holds one entry per marker in the text, so a name used twice counts twice, though
    // params_ stores its value once.
    if (count != unsigned(positional_.Names.size()))
        return Fail(FbClient::LayerError(tr("The statement's parameters do not match its text"), sql_));

    std::vector<const DbValue *> values(count);
    std::vector<QByteArray> data(count);
    std::vector<std::pair<DbValue::Kind, qsizetype>> shape(count);
    for (unsigned i = 0; i < count; ++i) {
        static const DbValue none;
        const auto found = params_.constFind(positional_.Names[i]);
        values[i] = found == params_.cend() ? &none : &*found;
        const DbValue::Kind kind = values[i]->Type();
        if (kind == DbValue::Kind::Text || kind == DbValue::Kind::Bytes)
            data[i] = values[i]->AsBytes();
        // The byte length is part of the shape because texts are described with their exact
        // length: after "AB", "CD" reuses the description, while "ABC" needs a new one.
        shape[i] = {kind, data[i].size()};
    }
    // A statement run over and over with values of the same kinds (the rows
    // of a track, the hours of a report) describes its parameters once.
    if (!bound_.Metadata || bound_.Shape != shape) {
        if (!DescribeParams(values, data))
            return false;
        bound_.Shape = std::move(shape);
    }

    buffer.assign(bound_.Length, 0);
    for (unsigned i = 0; i < count; ++i) {
        const DbValue &value = *values[i];
        unsigned char *at = buffer.data() + bound_.Offsets[i];
        // The null indicator is -1 for null and 0 for a value.
        Write<short>(buffer.data() + bound_.NullOffsets[i], value.IsNull() ? -1 : 0);
        switch (value.Type()) {
        case DbValue::Kind::Null: break;
        case DbValue::Kind::Integer: Write(at, ISC_INT64(value.AsInt64())); break;
        case DbValue::Kind::Float: Write(at, value.AsFloat()); break;
        case DbValue::Kind::DateTime: Write(at, FbClient::ToTimestamp(value.AsDateTime())); break;
        case DbValue::Kind::Text:
        case DbValue::Kind::Bytes:
            if (bound_.Blobs[i]) {
                // The message carries just the blob's id; the content goes to the server first, in
                // calls of its own.
                if (!WriteBlob(data[i], at))
                    return false;
            } else {
                // A VARYING value is a two-byte length followed by the bytes. FitsTextParam has
                // already held the length to 32765, so it fits the prefix.
                Write(at, quint16(data[i].size()));
                std::memcpy(at + sizeof(quint16), data[i].constData(), size_t(data[i].size()));
            }
            break;
        }
    }
    metadata = bound_.Metadata;
    // The cached description keeps its own reference, so dropping it does not take the metadata
    // away from the running call.
    metadata->addRef();
    return true;
}

// The message the values travel in, and where each sits in it.
bool DbQuery::DescribeParams(const std::vector<const DbValue *> &values, const std::vector<QByteArray> &data) {
    // Cleared first, so that a failure leaves no metadata and the next run describes the
    // parameters again.
    ForgetBoundParams();
    FbClient::Status status;
    IMetadataBuilder *builder = inputMetadata_->getBuilder(&status);
    if (status.Failed())
        return Fail(status.Error(sql_));
    const auto release = qScopeGuard([builder] { builder->release(); });
    const unsigned count = unsigned(values.size());
    for (unsigned i = 0; i < count; ++i) {
        if (!PutParam(builder, i, *values[i], data[i]))
            return false;
    }
    IMessageMetadata *metadata = builder->getMetadata(&status);
    if (status.Failed())
        return Fail(status.Error(sql_));
    // bound_ owns the metadata from here on, which lets ForgetBoundParams release it if a lookup
    // below fails.
    bound_.Metadata = metadata;
    bound_.Length = metadata->getMessageLength(&status);
    for (unsigned i = 0; i < count; ++i) {
        bound_.Offsets.push_back(metadata->getOffset(&status, i));
        bound_.NullOffsets.push_back(metadata->getNullOffset(&status, i));
        bound_.Blobs.push_back(metadata->getType(&status, i) == SQL_BLOB);
    }
    if (!status.Failed())
        return true;
    const DbError error = status.Error(sql_);
    ForgetBoundParams();
    return Fail(error);
}

void DbQuery::ForgetBoundParams() {
    if (bound_.Metadata)
        bound_.Metadata->release();
    bound_ = TBoundParams{};
}

// Chooses the type a parameter travels in; the server converts it to the
// type it described. Texts and bytes travel as `data`.
bool DbQuery::PutParam(IMetadataBuilder *builder, unsigned index, const DbValue &value, const QByteArray &data) {
    FbClient::Status status;
    // The builder starts from the server's description, so what differs must be overwritten. A
    // NUMERIC(9,2) parameter would otherwise keep scale -2, and the integer 5 would arrive as
    // 0.05.
    auto setFixed = [&](unsigned type, unsigned length) {
        builder->setType(&status, index, type);
        builder->setLength(&status, index, length);
        builder->setScale(&status, index, 0);
        builder->setSubType(&status, index, 0);
        builder->setCharSet(&status, index, FbClient::CharsetNone);
    };
    switch (value.Type()) {
    // A null keeps the type the server described, since its indicator says all there is to say.
    case DbValue::Kind::Null: break;
    case DbValue::Kind::Integer: setFixed(SQL_INT64, sizeof(ISC_INT64)); break;
    case DbValue::Kind::Float: setFixed(SQL_DOUBLE, sizeof(double)); break;
    case DbValue::Kind::DateTime: setFixed(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP)); break;
    case DbValue::Kind::Text:
    case DbValue::Kind::Bytes:
        // A blob parameter also keeps its described type, as its bytes travel apart from the
        // message and have no length limit here.
        if (inputMetadata_->getType(&status, index) != SQL_BLOB) {
            if (!FitsTextParam(index, data.size()))
                return false;
            builder->setType(&status, index, SQL_VARYING);
            // An empty text is described as one byte long, while its length prefix in the message
            // still says 0.
            builder->setLength(&status, index, unsigned(std::max<qsizetype>(data.size(), 1)));
            builder->setCharSet(&status, index,
                                value.Type() == DbValue::Kind::Bytes ? FbClient::CharsetOctets
                                                                     : FbClient::CharsetWin1251);
        }
        break;
    }
    if (status.Failed())
        return Fail(status.Error(sql_));
    return true;
}

// A text is never cut to fit: the one that does not fit its column, or the
// largest text the server takes, is refused.
bool DbQuery::FitsTextParam(unsigned index, qsizetype bytes) {
    FbClient::Status status;
    const unsigned type = inputMetadata_->getType(&status, index);
    qsizetype limit = MaxVaryingBytes;
    // The column's length counts for text columns: 12 bytes for a VARCHAR(10) are refused with
    // limit 10. For other types, such as a number given as text, the general limit of 32765
    // applies.
    if (type == SQL_TEXT || type == SQL_VARYING)
        limit = std::min<qsizetype>(limit, inputMetadata_->getLength(&status, index));
    if (bytes <= limit)
        return true;
    return Fail(FbClient::LayerError(tr("The text for parameter %1 is %2 bytes long, more than the %3 it may have")
                                         .arg(positional_.Names.value(qsizetype(index)))
                                         .arg(bytes)
                                         .arg(limit),
                                     sql_));
}

// Creates the blob in the query's transaction and writes its id to the message once the whole
// content is stored. The bound covers creating, filling and closing together, so a large blob has
// to fit in it as a whole.
bool DbQuery::WriteBlob(const QByteArray &data, unsigned char *target) {
    FbClient::Status status;
    ISC_QUAD id;
    ITransaction *transaction = transaction_->Handle();
    connection_->RunBounded(status, [&](IAttachment *attachment) {
        IBlob *blob = attachment->createBlob(&status, transaction, &id, 0, nullptr);
        if (status.Failed())
            return;
        // 70000 bytes go out as pieces of 32768, 32768 and 4464. Empty data sends no piece and
        // leaves an empty blob.
        for (qsizetype at = 0; at < data.size() && !status.Failed(); at += BlobChunk)
            blob->putSegment(&status, unsigned(std::min<qsizetype>(BlobChunk, data.size() - at)),
                             data.constData() + at);
        if (!status.Failed())
            blob->close(&status);
        if (status.Failed())
            blob->release();
    });
    if (status.Failed())
        return Fail(connection_->Explained(status.Error(sql_)));
    Write(target, id);
    return true;
}

// Returns true at the end of the rows as well; false means a failure. A loop over rows must
// therefore test the end separately.
bool DbQuery::Next() {
    if (!cursor_) {
        eof_ = true;
        return true;
    }
    FbClient::Status status;
    int result = 0;
    connection_->RunBounded(status, [&](IAttachment *) { result = cursor_->fetchNext(&status, row_.data()); });
    if (status.Failed()) {
        const DbError error = connection_->Explained(status.Error(sql_));
        // Closing also sets the end mark, so a loop that tests it stops even when the error event
        // does not raise.
        Close();
        return Fail(error);
    }
    if (result != IStatus::RESULT_OK) {
        eof_ = true;
        for (DbValue &field : fields_)
            field.Clear();
        return true;
    }
    eof_ = false;
    if (!ReadRow())
        return false;
    ++rowsFetched_;
    // Comes after the fields are filled and the row is counted, so the callback sees the current
    // row.
    TickCallback();
    return true;
}

// Copies the raw row into the fields in place, so a reference from Field shows the new row's value
// after Next. A column whose indicator is not 0 stays cleared, which means null.
bool DbQuery::ReadRow() {
    for (size_t i = 0; i < columns_.size(); ++i) {
        DbValue &value = fields_[qsizetype(i)];
        value.Clear();
        if (Read<short>(row_.data() + columns_[i].NullOffset) == 0 && !ReadColumn(columns_[i], value))
            return false;
    }
    return true;
}

bool DbQuery::ReadColumn(const Column &column, DbValue &value) {
    const unsigned char *at = row_.data() + column.Offset;
    switch (column.Type) {
    case SQL_TEXT:
        // A CHAR column is taken at its full length, with the blanks that pad it: "AB" in a
        // CHAR(5) gives five bytes.
        SetText(value, QByteArray(reinterpret_cast<const char *>(at), column.Length), column.Charset);
        break;
    case SQL_VARYING:
        // The first two bytes hold the actual length, so the text starts after them and the unused
        // rest of the column is left out.
        SetText(value, QByteArray(reinterpret_cast<const char *>(at) + 2, Read<quint16>(at)), column.Charset);
        break;
    case SQL_SHORT: SetScaled(value, Read<qint16>(at), column.Scale); break;
    case SQL_LONG: SetScaled(value, Read<qint32>(at), column.Scale); break;
    case SQL_INT64: SetScaled(value, Read<qint64>(at), column.Scale); break;
    case SQL_FLOAT: value.SetAsFloat(Read<float>(at)); break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: value.SetAsFloat(Read<double>(at)); break;
    case SQL_BOOLEAN: value.SetAsInteger(*at != 0); break;
    case SQL_TIMESTAMP: {
        const auto stamp = Read<ISC_TIMESTAMP>(at);
        value.SetAsDateTime(FbClient::FromTimestamp(stamp.timestamp_date, stamp.timestamp_time));
        break;
    }
    case SQL_TYPE_DATE: value.SetAsDateTime(FbClient::FromTimestamp(Read<ISC_DATE>(at), 0)); break;
    // ISC_TIME counts ten-thousandths of a second and a time is kept as a fraction of a day: 6:00
    // is 216,000,000 of 864,000,000, or 0.25.
    case SQL_TYPE_TIME: value.SetAsDateTime(Read<ISC_TIME>(at) / (MSecsPerDay * 10)); break;
    case SQL_BLOB: {
        QByteArray bytes;
        // The row holds just the blob's id, so each blob that is not null costs further server
        // calls while the row is read.
        if (!ReadBlob(at, bytes))
            return false;
        if (column.SubType == isc_blob_text)
            value.SetAsString(FromWin1251(bytes));
        else
            value.SetAsBytes(bytes);
        break;
    }
    default: break;
    }
    return true;
}

bool DbQuery::ReadBlob(const unsigned char *id, QByteArray &data) {
    FbClient::Status status;
    auto quad = Read<ISC_QUAD>(id);
    ITransaction *transaction = transaction_->Handle();
    connection_->RunBounded(status, [&](IAttachment *attachment) {
        IBlob *blob = attachment->openBlob(&status, transaction, &quad, 0, nullptr);
        if (status.Failed())
            return;
        char chunk[BlobChunk];
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(&status, sizeof chunk, chunk, &got);
            // RESULT_SEGMENT means that the segment is longer than the buffer and its rest
            // follows, so those bytes count too. Any other result ends the loop, and the status
            // tells the end of the data from a failure.
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                break;
            data.append(chunk, got);
        }
        if (!status.Failed())
            blob->close(&status);
        if (status.Failed())
            blob->release();
    });
    if (status.Failed())
        return Fail(connection_->Explained(status.Error(sql_)));
    return true;
}

// Without a connection there is no turn to wait for, and the release runs here at once.
void DbQuery::Dispose(std::function<void()> release) {
    if (connection_)
        connection_->Dispose(std::move(release));
    else
        release();
}

// Ends the current run but keeps the statement prepared, so Execute can run it again without
// another prepare. The fields are cleared, not removed, since their number belongs to the prepared
// statement.
void DbQuery::Close() {
    if (cursor_) {
        IResultSet *cursor = cursor_;
        cursor_ = nullptr;
        Dispose([cursor] {
            FbClient::Status status;
            cursor->close(&status);
            if (status.Failed())
                cursor->release();
        });
    }
    eof_ = true;
    for (DbValue &field : fields_)
        field.Clear();
}

// Fields are numbered from 0.
const DbValue &DbQuery::Field(int index) {
    if (index >= 0 && index < fields_.size())
        return fields_[index];
    return Missing(tr("The statement has no field number %1").arg(index));
}

// Compares with the column aliases, ignoring case. When two columns share a name, the first one is
// returned.
const DbValue &DbQuery::FieldByName(const QString &name) {
    for (int i = 0; i < fieldNames_.size(); ++i)
        if (fieldNames_[i].compare(name, Qt::CaseInsensitive) == 0)
            return fields_[i];
    return Missing(tr("The statement has no field %1").arg(name));
}

// What a lookup of an unknown parameter or field gets when the error event
// does not raise: a null value of this thread's own.
DbValue &DbQuery::Missing(const QString &message) {
    thread_local DbValue none;
    Fail(FbClient::LayerError(message, sql_));
    // Cleared on each miss, because a caller of ParamByName may have written to the value it got
    // earlier.
    none.Clear();
    return none;
}

void DbQuery::SetCallbackTiming(int firstMs, int everyMs, int rowStep) {
    callbackFirstMs_ = firstMs;
    callbackEveryMs_ = everyMs;
    // At least 1, as TickCallback divides by it.
    callbackRowStep_ = std::max(rowStep, 1);
}

// Looks at the clock just on multiples of the row step. With a first delay of 500 ms, an interval
// of 200 and step 10, row 20 at 520 ms fires, row 30 at 700 does not (180 passed), and row 40 at
// 730 does.
void DbQuery::TickCallback() {
    if (!OnCallback || rowsFetched_ % callbackRowStep_ != 0)
        return;
    const qint64 now = sinceRun_.elapsed();
    const bool due = lastCallbackMs_ < 0 ? now >= callbackFirstMs_ : now - lastCallbackMs_ >= callbackEveryMs_;
    if (!due)
        return;
    // Noted before the call, so the time the callback itself takes counts toward the next
    // interval.
    lastCallbackMs_ = now;
    OnCallback(*this);
}
