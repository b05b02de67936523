#include "platform/report/PreparedReport.h"

#include "platform/files/AtomicFile.h"

#include <QDataStream>
#include <QFile>
#include <zlib.h>

namespace {

constexpr quint32 Magic = 0x4B565052; // "KVPR"
constexpr quint16 FileVersion = 2;
constexpr auto StreamVersion = QDataStream::Qt_6_4;

quint32 Crc(const QByteArray &data) {
    return quint32(crc32(0L, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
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
    if (code >= count)
        in.setStatus(QDataStream::ReadCorruptData);
    *value = Enum(code);
}

QDataStream &operator>>(QDataStream &in, TReportView &view) {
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

QByteArray Encode(const TPreparedReport &report) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << quint32(report.Pages.size());
    for (const TPreparedPage &page : report.Pages) {
        out << page.Width << page.Height << page.Landscape << quint32(page.Views.size());
        for (const TReportView &view : page.Views)
            out << view;
    }
    return payload;
}

bool Decode(const QByteArray &payload, TPreparedReport *report) {
    QDataStream in(payload);
    in.setVersion(StreamVersion);
    quint32 pageCount = 0;
    in >> pageCount;
    TPreparedReport result;
    for (quint32 p = 0; p < pageCount && in.status() == QDataStream::Ok; ++p) {
        TPreparedPage page;
        quint32 viewCount = 0;
        in >> page.Width >> page.Height >> page.Landscape >> viewCount;
        for (quint32 v = 0; v < viewCount && in.status() == QDataStream::Ok; ++v) {
            TReportView view;
            in >> view;
            page.Views << view;
        }
        result.Pages << page;
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    *report = std::move(result);
    return true;
}

} // namespace

namespace PreparedReportFile {

void Save(const TPreparedReport &report, const QString &fileName) {
    const QByteArray payload = Encode(report);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << Magic << FileVersion << payload << Crc(payload);
    // The file stands in for pages still in memory, so it is not synced.
    TAtomicFile file(fileName, TAtomicFile::NoSync);
    if (!file.Commit(bytes))
        throw EReportError(TReportText::tr("The prepared report %1 cannot be written: %2").arg(fileName, file.ErrorString()));
}

bool Load(const QString &fileName, TPreparedReport *report) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(StreamVersion);
    quint32 magic = 0, crc = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != Magic || version != FileVersion)
        return false;
    QByteArray payload;
    in >> payload >> crc;
    if (in.status() != QDataStream::Ok || !in.atEnd() || Crc(payload) != crc)
        return false;
    return Decode(payload, report);
}

} // namespace PreparedReportFile
