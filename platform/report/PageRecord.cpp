/*
 * Turns a prepared page into a byte record that can be checked before use, and back. Encode
 * serializes the page, compresses the bytes and puts a header of three big-endian numbers before
 * them; Decode goes the other way and inflates only what Holds has accepted. The stream carries no
 * field names, so each writing operator and its reading twin must name the same fields in the same
 * order and widths. A change to one side alone makes stored records unreadable.
 */
#include "platform/report/PageRecord.h"

#include <QDataStream>
#include <QtEndian>
#include <algorithm>
#include <zlib.h>

namespace {

constexpr auto StreamVersion = QDataStream::Qt_6_4;
// zlib inflates at most about 1032 to 1; a larger claim is no record.
constexpr quint64 MaxInflation = 1032;

quint32 Crc(QByteArrayView data) {
    return quint32(crc32(0L, reinterpret_cast<const Bytef *>(data.data()), uInt(data.size())));
}

QDataStream &operator<<(QDataStream &out, const TReportFont &font) {
    return out << font.Name << font.Size << font.Bold << font.Italic << font.Underline << font.Color
               << qint32(font.Charset);
}

QDataStream &operator>>(QDataStream &in, TReportFont &font) {
    qint32 charset = 0;
    in >> font.Name >> font.Size >> font.Bold >> font.Italic >> font.Underline >> font.Color >> charset;
    font.Charset = charset;
    return in;
}

// The flag from Picture.isNull() goes out before the picture, so a view without one costs a single
// byte there and the reader knows whether an image follows.
QDataStream &operator<<(QDataStream &out, const TReportView &view) {
    out << quint8(view.Kind) << view.Name << view.X << view.Y << view.Width << view.Height << view.Memo << view.Tag
        << view.Visible << view.Font << qint32(view.Frame.Lines) << view.Frame.Width << view.Frame.Color
        << view.FillColor << quint8(view.HAlign) << quint8(view.VAlign) << view.WordWrap << view.Stretch
        << view.DisplayFormat << view.DecimalSeparator << view.Picture.isNull();
    if (!view.Picture.isNull())
        out << view.Picture;
    return out << view.PictureFile << view.PictureDataset << view.PictureField;
}

// A stored enumeration number must name one of `count` values.
template <typename Enum>
void ReadEnum(QDataStream &in, Enum *value, int count) {
    quint8 code = 0;
    in >> code;
    // The bad code is still assigned below; the failed status is what makes Deserialize drop the
    // whole page.
    if (code >= count)
        in.setStatus(QDataStream::ReadCorruptData);
    *value = Enum(code);
}

QDataStream &operator>>(QDataStream &in, TReportView &view) {
    // The limit must equal the number of enumerators: with 5, codes 0 to 4 pass and 5 fails the
    // page.
    ReadEnum(in, &view.Kind, 5);
    qint32 lines = 0;
    bool noPicture = true;
    in >> view.Name >> view.X >> view.Y >> view.Width >> view.Height >> view.Memo >> view.Tag >> view.Visible
        >> view.Font >> lines >> view.Frame.Width >> view.Frame.Color >> view.FillColor;
    view.Frame.Lines = lines;
    ReadEnum(in, &view.HAlign, 3);
    ReadEnum(in, &view.VAlign, 3);
    in >> view.WordWrap >> view.Stretch >> view.DisplayFormat >> view.DecimalSeparator >> noPicture;
    view.Picture = QImage();
    if (!noPicture)
        in >> view.Picture;
    return in >> view.PictureFile >> view.PictureDataset >> view.PictureField;
}

QByteArray Serialize(const TPreparedPage &page) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Both directions pin the version, because QDataStream's encoding of Qt types can change
    // between Qt releases.
    out.setVersion(StreamVersion);
    out << page.Width << page.Height << page.Landscape << quint32(page.Views.size());
    for (const TReportView &view : page.Views)
        out << view;
    return bytes;
}

bool Deserialize(const QByteArray &bytes, TPreparedPage *page) {
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    TPreparedPage result;
    quint32 viewCount = 0;
    in >> result.Width >> result.Height >> result.Landscape >> viewCount;
    // A view takes well over 64 bytes, so a count the bytes cannot hold reserves no more than they can.
    result.Views.reserve(std::min<qsizetype>(viewCount, bytes.size() / 64));
    // Testing the status each round stops a false count at the first failed read, instead of
    // appending billions of empty views.
    for (quint32 v = 0; v < viewCount && in.status() == QDataStream::Ok; ++v) {
        TReportView view;
        in >> view;
        result.Views << std::move(view);
    }
    // Bytes left over also mean a mismatch. The page is built in a local, so the caller's page
    // changes only on success.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    *page = std::move(result);
    return true;
}

struct THeader {
    quint32 Packed = 0, Raw = 0, Crc = 0;
};

// Needs at least HeaderSize bytes; SizeOf checks that before it or its callers come here.
THeader HeaderOf(QByteArrayView record) {
    const auto *at = reinterpret_cast<const uchar *>(record.data());
    return {qFromBigEndian<quint32>(at), qFromBigEndian<quint32>(at + 4), qFromBigEndian<quint32>(at + 8)};
}

} // namespace

namespace PageRecord {

QByteArray Encode(const TPreparedPage &page) {
    const QByteArray raw = Serialize(page);
    // compressBound gives the worst case, so compress2 has room enough; it then sets packedSize to
    // the real length, to which the record is cut.
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray record(HeaderSize + qsizetype(packedSize), Qt::Uninitialized);
    auto *at = reinterpret_cast<uchar *>(record.data());
    // The fastest level: pages are written once and mostly read once.
    compress2(at + HeaderSize, &packedSize, reinterpret_cast<const Bytef *>(raw.constData()), uLong(raw.size()), 1);
    record.truncate(HeaderSize + qsizetype(packedSize));
    at = reinterpret_cast<uchar *>(record.data());
    qToBigEndian(quint32(packedSize), at);
    qToBigEndian(quint32(raw.size()), at + 4);
    qToBigEndian(Crc(QByteArrayView(record).sliced(HeaderSize)), at + 8);
    return record;
}

// Needs only the first 12 bytes, so a reader can learn how much to fetch. With Packed at 100, a
// Raw up to 103200 passes and the answer is 112. The product is taken in 64 bits, where it cannot
// overflow.
qsizetype SizeOf(QByteArrayView header) {
    if (header.size() < HeaderSize)
        return 0;
    const THeader h = HeaderOf(header);
    if (h.Packed == 0 || quint64(h.Raw) > quint64(h.Packed) * MaxInflation)
        return 0;
    return HeaderSize + qsizetype(h.Packed);
}

bool Holds(QByteArrayView record) {
    const qsizetype size = SizeOf(record);
    // The order matters: a size other than 0 proves the header is there before it is sliced off
    // and read.
    return size != 0 && size == record.size() && Crc(record.sliced(HeaderSize)) == HeaderOf(record).Crc;
}

bool Decode(QByteArrayView record, TPreparedPage *page) {
    if (!Holds(record))
        return false;
    const THeader header = HeaderOf(record);
    QByteArray raw(qsizetype(header.Raw), Qt::Uninitialized);
    // The checksum covers only the compressed bytes, so the header's Raw is proved here:
    // uncompress must succeed and yield exactly that many.
    uLongf rawSize = header.Raw;
    const int status = uncompress(reinterpret_cast<Bytef *>(raw.data()), &rawSize,
                                  reinterpret_cast<const Bytef *>(record.data()) + HeaderSize, header.Packed);
    return status == Z_OK && rawSize == header.Raw && Deserialize(raw, page);
}

} // namespace PageRecord
