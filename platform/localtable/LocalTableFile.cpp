/*
 * Turns a table into the bytes of a table file and back. Write encodes the whole table in memory
 * and hands it over in one piece, while Read streams the payload through Reader and compares the
 * CRC only at the end. The content is therefore unverified while it is being read, which is why
 * lengths, type codes and column numbers are checked as they come. Reader reports trouble by
 * throwing Damaged or ReadFailed; Decode turns the first into ELocalTableError, Read the second.
 */
#include "platform/localtable/LocalTableFile.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/SystemReason.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <zlib.h>

namespace {

// 8 + 4 + 8 = 20 bytes.
constexpr qsizetype HeaderSize = sizeof(TableFile::Magic) + sizeof(quint32) + sizeof(quint64);
constexpr qsizetype ChecksumSize = sizeof(quint32);

// 8 + 4 = 12: the payload length follows the version.
constexpr qsizetype LengthOffset = TableFile::VersionOffset + sizeof(quint32);

// The CRC-32 of `data` continued from the CRC of what came before it (0 at the start).
quint32 Crc(quint32 before, const char *data, qsizetype size) {
    return quint32(crc32_z(before, reinterpret_cast<const Bytef *>(data), size_t(size)));
}

// One bit per column, rounded up to whole bytes: 8 columns take 1 byte, 9 take 2. A table without
// columns still spends 1 byte per row, so ReadRows can divide by this size and a row count stays
// bounded by the file's length.
qsizetype NullMapSize(int columns) { return qMax(1, (columns + 7) / 8); }

// The width of a number in the file is the width of T, so the casts at the calls of Number are
// part of the format: dropping one changes the layout.
class Writer {
public:
    QByteArray Bytes;

    template <typename T> void Number(T value) {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        Bytes.append(raw, sizeof(T));
    }
    void Chunk(const QByteArray &data) {
        Number(quint32(data.size()));
        Bytes.append(data);
    }
    // Takes only values that are not null; Encode records nulls in the bitmap instead. Widths and
    // order must match Reader::Value, so change the two together.
    void Value(const QVariant &value, TFieldType type) {
        switch (type) {
        case TFieldType::Integer: Number(qint32(value.toInt())); break;
        case TFieldType::LargeInt: Number(qint64(value.toLongLong())); break;
        case TFieldType::Float:
        case TFieldType::DateTime: Number(value.toDouble()); break;
        case TFieldType::Boolean: Number(quint8(value.toBool())); break;
        case TFieldType::Text:
        case TFieldType::Memo: Chunk(value.toString().toUtf8()); break;
        case TFieldType::Blob: Chunk(value.toByteArray()); break;
        }
    }
};

// Any read past the end or any impossible content of the payload.
struct Damaged {};
// The file could not be read to its end, though it is long enough.
struct ReadFailed {};

// Reads the payload through a window, so that a large file is never held
// whole, and keeps the CRC of all it has read.
class Reader {
public:
    // The CRC passed in is that of the header, so the running value ends up covering everything
    // before the stored checksum.
    Reader(QIODevice &device, qint64 size, quint32 crc) : device_(device), unread_(size), crc_(crc) {}

    // Payload bytes not yet handed out: those still in the device plus those waiting in the
    // window.
    qint64 Left() const { return unread_ + (end_ - at_); }
    quint32 Crc() const { return crc_; }

    // The pointer is good only until the next Take, which may move or reallocate the window.
    const char *Take(qsizetype size) {
        if (size > end_ - at_)
            Refill(size);
        const char *data = window_.constData() + at_;
        at_ += size;
        return data;
    }
    template <typename T> T Number() { return qFromLittleEndian<T>(Take(sizeof(T))); }
    QString Text() {
        const quint32 size = Number<quint32>();
        // Either way the stated size is compared with Left() before room is made for it, so a
        // wrong length ends in Damaged and not in a huge allocation.
        return size <= WindowSize ? QString::fromUtf8(Take(size), size) : QString::fromUtf8(Large(size));
    }
    QByteArray Bytes() {
        const quint32 size = Number<quint32>();
        return size <= WindowSize ? QByteArray(Take(size), size) : Large(size);
    }
    QVariant Value(TFieldType type) {
        switch (type) {
        case TFieldType::Integer: return QVariant(Number<qint32>());
        case TFieldType::LargeInt: return QVariant(qlonglong(Number<qint64>()));
        case TFieldType::Float:
        case TFieldType::DateTime: return QVariant(Number<double>());
        case TFieldType::Boolean: return QVariant(Number<quint8>() != 0);
        case TFieldType::Text:
        case TFieldType::Memo: return QVariant(Text());
        case TFieldType::Blob: return QVariant(Bytes());
        }
        throw Damaged();
    }

private:
    static constexpr qsizetype WindowSize = 1 << 20;

    void Refill(qsizetype need) {
        if (need > Left())
            throw Damaged();
        // Moves the unused tail to the front and fills up behind it. With at_ 1048570, end_
        // 1048576 and 8 bytes needed, the 6 bytes left are kept and up to 1048570 new ones follow.
        const qsizetype kept = end_ - at_;
        std::memmove(window_.data(), window_.constData() + at_, size_t(kept));
        window_.resize(qMax(need, WindowSize));
        // Never reads past the payload, so the device stands at the stored checksum once the
        // payload is used up.
        const qsizetype added = qsizetype(qMin<qint64>(unread_, window_.size() - kept));
        ReadRaw(window_.data() + kept, added);
        at_ = 0;
        end_ = kept + added;
    }
    // Reads a long value straight into its own buffer, so the window need not grow. It is called
    // for sizes above WindowSize only, so what the window still holds always fits and is copied
    // first.
    QByteArray Large(qsizetype size) {
        if (size > Left())
            throw Damaged();
        QByteArray data(size, Qt::Uninitialized);
        const qsizetype buffered = end_ - at_;
        std::memcpy(data.data(), window_.constData() + at_, size_t(buffered));
        at_ = end_;
        ReadRaw(data.data() + buffered, size - buffered);
        return data;
    }
    void ReadRaw(char *to, qint64 size) {
        if (device_.read(to, size) != size)
            throw ReadFailed();
        // The CRC runs over bytes as they leave the device, ahead of what Take has handed out; it
        // is the payload's CRC only when Left() is 0.
        crc_ = ::Crc(crc_, to, size);
        unread_ -= size;
    }

    QIODevice &device_;
    qint64 unread_;
    quint32 crc_;
    QByteArray window_;
    qsizetype at_ = 0;
    qsizetype end_ = 0;
};

QList<TColumnDef> ReadColumns(Reader &in) {
    const quint32 count = in.Number<quint32>();
    if (count > quint32(in.Left()))
        throw Damaged();
    QList<TColumnDef> columns;
    for (quint32 i = 0; i < count; ++i) {
        TColumnDef column;
        column.Name = in.Text();
        const quint8 type = in.Number<quint8>();
        // Checked before the cast, because the switches on the type handle only the known codes.
        if (!IsFieldType(type))
            throw Damaged();
        column.Type = TFieldType(type);
        column.Required = in.Number<quint8>() != 0;
        columns.append(column);
    }
    return columns;
}

QStringList ReadIndex(Reader &in, const QList<TColumnDef> &columns) {
    // This count needs no check of its own: each entry takes 4 bytes, and Number throws Damaged
    // when the payload runs out.
    const quint32 count = in.Number<quint32>();
    QStringList names;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 column = in.Number<quint32>();
        if (column >= quint32(columns.size()))
            throw Damaged();
        names.append(columns[column].Name);
    }
    return names;
}

void ReadRows(Reader &in, TLocalTableData &table) {
    const QList<TColumnDef> &columns = table.Columns();
    const qsizetype nullMapSize = NullMapSize(columns.size());
    const quint64 count = in.Number<quint64>();
    // Every row takes at least its null map: a larger count cannot be true.
    if (count > quint64(in.Left() / nullMapSize))
        throw Damaged();
    QByteArray nulls(nullMapSize, Qt::Uninitialized);
    for (quint64 i = 0; i < count; ++i) {
        // Copied: reading the values may move the reader's window.
        std::memcpy(nulls.data(), in.Take(nullMapSize), size_t(nullMapSize));
        auto row = std::make_shared<TRowData>();
        // New cells are invalid variants, the form of null that CompareColumnValues and Encode
        // expect, so null columns need no assignment.
        row->Cells.resize(columns.size());
        for (int column = 0; column < columns.size(); ++column) {
            // Column 10 is bit 2 of byte 1. A null in a required column cannot come from a posted
            // row, so it counts as damage.
            if (nulls[column / 8] & (1 << (column % 8))) {
                if (columns[column].Required)
                    throw Damaged();
            } else {
                row->Cells[column] = in.Value(columns[column].Type);
            }
        }
        // Insert numbers the rows afresh in file order, and Encode wrote them in index order, so
        // ties keep their order over a save and a load.
        table.Insert(std::move(row));
    }
}


QByteArray Encode(const TLocalTableData &table) {
    const QList<TColumnDef> &columns = table.Columns();
    const std::vector<TRowPtr> &rows = table.Rows();
    Writer out;
    // A rough guess of 8 bytes per value and 8 more per row; the buffer grows if long texts need
    // more.
    out.Bytes.reserve(HeaderSize + qsizetype(rows.size()) * (columns.size() * 8 + 8));
    out.Bytes.append(TableFile::Magic, sizeof(TableFile::Magic));
    out.Number(TableFile::Version);
    out.Number(quint64(0)); // the payload length, filled in below

    out.Number(quint32(columns.size()));
    for (const TColumnDef &column : columns) {
        out.Chunk(column.Name.toUtf8());
        out.Number(quint8(column.Type));
        out.Number(quint8(column.Required));
    }
    const QStringList index = table.Index();
    out.Number(quint32(index.size()));
    for (const QString &name : index)
        out.Number(quint32(table.FindColumn(name)));

    const qsizetype nullMapSize = NullMapSize(columns.size());
    out.Number(quint64(rows.size()));
    for (const TRowPtr &row : rows) {
        // An offset and not a pointer, because appending the values may reallocate the buffer
        // before the last null bit is set.
        const qsizetype nullMap = out.Bytes.size();
        out.Bytes.append(nullMapSize, '\0');
        for (int column = 0; column < columns.size(); ++column) {
            const QVariant &value = row->Cells[column];
            if (!value.isValid())
                out.Bytes[nullMap + column / 8] = char(out.Bytes[nullMap + column / 8] | (1 << (column % 8)));
            else
                out.Value(value, columns[column].Type);
        }
    }

    // Filled in before the CRC is taken, so that the checksum covers the final length. HeaderSize
    // is left out because the length counts the payload alone.
    qToLittleEndian(quint64(out.Bytes.size() - HeaderSize), out.Bytes.data() + LengthOffset);
    out.Number(Crc(0, out.Bytes.constData(), out.Bytes.size()));
    return out.Bytes;
}

TLocalTableData Decode(QIODevice &device, const QString &fileName) {
    const qint64 size = device.size();
    char header[HeaderSize];
    const qint64 got = device.read(header, qMin<qint64>(size, HeaderSize));
    if (got < 0)
        throw ReadFailed();
    const QByteArrayView start(header, got);
    const QByteArrayView magic(TableFile::Magic, sizeof(TableFile::Magic));
    const QString truncated = TLocalTableText::tr("The table file %1 is truncated").arg(fileName);
    // A file that stops inside the magic, such as "KLVT" or an empty one, is called truncated; one
    // that starts with "ABCD" is not a table file at all.
    if (got < magic.size() && magic.startsWith(start))
        throw ELocalTableError(truncated);
    if (!start.startsWith(magic))
        throw ELocalTableError(TLocalTableText::tr("The file %1 is not a table file").arg(fileName));
    if (size < HeaderSize + ChecksumSize)
        throw ELocalTableError(truncated);
    const quint32 version = qFromLittleEndian<quint32>(header + TableFile::VersionOffset);
    // Compared before the payload is touched, since another version may lay it out differently;
    // the user then reads about the version and not about damage.
    if (version != TableFile::Version) {
        throw ELocalTableError(
            TLocalTableText::tr("The table file %1 has format version %2; this program reads version %3")
                .arg(fileName)
                .arg(version)
                .arg(TableFile::Version));
    }
    const quint64 payloadSize = qFromLittleEndian<quint64>(header + LengthOffset);
    // For a file of 100 bytes this is 100 - 20 - 4 = 76. A stated length of 80 means the end is
    // missing, while 70 means there are bytes that belong to nothing, which counts as damage.
    const quint64 available = quint64(size - HeaderSize - ChecksumSize);
    if (payloadSize > available)
        throw ELocalTableError(truncated);

    try {
        if (payloadSize < available)
            throw Damaged();
        Reader in(device, qint64(payloadSize), Crc(0, header, HeaderSize));
        TLocalTableData table;
        // The order matters: the index is resolved against the columns, and SetColumns drops rows
        // and index, so the rows come last.
        table.SetColumns(ReadColumns(in));
        table.SetIndex(ReadIndex(in, table.Columns()));
        ReadRows(in, table);
        // Must be tested before the checksum is read: with payload left over, neither the device's
        // position nor the CRC would be right.
        if (in.Left() != 0)
            throw Damaged();
        char stored[ChecksumSize];
        if (device.read(stored, ChecksumSize) != ChecksumSize)
            throw ReadFailed();
        if (qFromLittleEndian<quint32>(stored) != in.Crc())
            throw Damaged();
        return table;
    } catch (const Damaged &) {
    } catch (const ELocalTableError &) {
        // An impossible structure that the checksum did not catch.
    }
    throw ELocalTableError(TLocalTableText::tr("The table file %1 is damaged").arg(fileName));
}

} // namespace

namespace TableFile {

void Write(const TLocalTableData &table, const QString &fileName) {
    TAtomicFile file(fileName);
    if (!file.Commit(Encode(table)))
        throw ELocalTableError(TLocalTableText::tr("Cannot write the table file %1: %2").arg(fileName, file.ErrorString()));
}

TLocalTableData Read(const QString &fileName) {
    // Declared outside the try block so that the handler can still ask it for the reason of the
    // failure.
    QFile file(fileName);
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw ReadFailed();
        return Decode(file, fileName);
    } catch (const ReadFailed &) {
        throw ELocalTableError(TLocalTableText::tr("Cannot read the table file %1: %2").arg(fileName, SystemReason::OfFile(file)));
    }
}

} // namespace TableFile
