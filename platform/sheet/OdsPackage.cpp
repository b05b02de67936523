/*
 * Collects named parts, held in memory or given by file path, then writes them with libzip as one
 * archive: the media type first, the parts in the order they were added, the manifest last. libzip
 * reads the sources when the archive is closed, so the buffers and files handed to it have to last
 * until then. A failure while adding or closing leaves the reason in *error and drops the archive.
 */
#include "platform/sheet/OdsPackage.h"

#include <QFile>
#include <QXmlStreamWriter>
#include <zip.h>

void TOdsPackage::Add(const QString &name, const QString &mediaType, const QByteArray &bytes) {
    parts_.push_back({name, mediaType, bytes, QString()});
}

void TOdsPackage::AddFile(const QString &name, const QString &mediaType, const QString &file) {
    parts_.push_back({name, mediaType, QByteArray(), file});
}

QByteArray TOdsPackage::Manifest() const {
    const QString ns = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(ns, QStringLiteral("manifest"));
    xml.writeStartElement(ns, QStringLiteral("manifest"));
    xml.writeAttribute(ns, QStringLiteral("version"), QStringLiteral("1.2"));
    const auto entry = [&](const QString &path, const QString &mediaType) {
        xml.writeEmptyElement(ns, QStringLiteral("file-entry"));
        xml.writeAttribute(ns, QStringLiteral("full-path"), path);
        if (path == u"/")
            xml.writeAttribute(ns, QStringLiteral("version"), QStringLiteral("1.2"));
        xml.writeAttribute(ns, QStringLiteral("media-type"), mediaType);
    };
    entry(QStringLiteral("/"), mediaType_);
    for (const TPart &part : parts_)
        entry(part.Name, part.MediaType);
    xml.writeEndDocument();
    return bytes;
}

bool TOdsPackage::Write(const QString &path, QString *error) const {
    int code = 0;
    // ZIP_TRUNCATE ignores what the file held, so entries of an earlier package do not stay in it.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t failure;
        zip_error_init_with_code(&failure, code);
        *error = QString::fromUtf8(zip_error_strerror(&failure));
        zip_error_fini(&failure);
        return false;
    }
    // Kept as locals because zip_source_buffer does not copy the bytes; temporaries would be gone
    // by zip_close.
    const QByteArray mediaType = mediaType_.toUtf8();
    const QByteArray manifest = Manifest();
    const auto addSource = [&](const QString &name, zip_source_t *source) {
        if (!source)
            return zip_int64_t(-1);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // zip_file_add takes over the source only when it succeeds, so a refused one is freed
        // here.
        if (index < 0)
            zip_source_free(source);
        return index;
    };
    const auto add = [&](const QString &name, const QByteArray &bytes) {
        return addSource(name, zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0));
    };
    const auto addPart = [&](const TPart &part) {
        if (part.File.isEmpty())
            return add(part.Name, part.Bytes);
        return addSource(part.Name, zip_source_file(archive, QFile::encodeName(part.File).constData(), 0, -1));
    };
    // First and uncompressed, so that the type can be read near the start of the file without
    // unpacking.
    const zip_int64_t first = add(QStringLiteral("mimetype"), mediaType);
    bool added = first >= 0 && zip_set_file_compression(archive, zip_uint64_t(first), ZIP_CM_STORE, 0) == 0;
    // After a failure && skips the remaining parts, which keeps its reason in the archive's error.
    for (const TPart &part : parts_)
        added = added && addPart(part) >= 0;
    added = added && add(QStringLiteral("META-INF/manifest.xml"), manifest) >= 0;
    // A failed zip_close leaves the archive open, so its error can still be read before
    // zip_discard frees it; a successful one has freed it already.
    if (!added || zip_close(archive) != 0) {
        *error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}
