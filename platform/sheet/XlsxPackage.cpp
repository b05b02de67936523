/*
 * Reads one part of a zip package, or copies the package while replacing or adding parts. Each
 * call opens the archive anew and closes it before returning, so no handle is kept between calls.
 * Failures come back as false with the library's text in the caller's string.
 */
#include "platform/sheet/XlsxPackage.h"

#include <QFile>
#include <zip.h>

namespace {

zip_t *Open(const QString &path, int flags, QString *error) {
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive) {
        // With no archive to ask, the bare code needs an error object of its own to become text.
        zip_error_t failure;
        zip_error_init_with_code(&failure, code);
        *error = QString::fromUtf8(zip_error_strerror(&failure));
        zip_error_fini(&failure);
    }
    return archive;
}

} // namespace

bool TXlsxPackage::Read(const QString &name, QByteArray *bytes, QString *error) const {
    bytes->clear();
    zip_t *archive = Open(path_, ZIP_RDONLY, error);
    if (!archive)
        return false;
    const QByteArray entry = name.toUtf8();
    zip_stat_t stat;
    bool read = true;
    // A part that is not found skips this block, leaving the bytes empty and the result true.
    if (zip_stat(archive, entry.constData(), 0, &stat) == 0) {
        zip_file_t *file = zip_fopen(archive, entry.constData(), 0);
        bytes->resize(qsizetype(stat.size));
        // A short read counts as a failure: the part must give as many bytes as its recorded
        // unpacked size.
        read = file && zip_fread(file, bytes->data(), stat.size) == zip_int64_t(stat.size);
        if (!read)
            *error = QString::fromUtf8(zip_strerror(archive));
        if (file)
            zip_fclose(file);
    }
    zip_discard(archive);
    return read;
}

bool TXlsxPackage::CopyTo(const QString &target, const std::map<QString, QString> &partFiles, QString *error) const {
    zip_t *source = Open(path_, ZIP_RDONLY, error);
    if (!source)
        return false;
    zip_t *copy = Open(target, ZIP_CREATE | ZIP_TRUNCATE, error);
    if (!copy) {
        zip_discard(source);
        return false;
    }
    // zip_file_add() takes over the source only when it succeeds, so a refused one has to be freed
    // here.
    const auto add = [&](const char *name, zip_source_t *part) {
        if (part && zip_file_add(copy, name, part, ZIP_FL_ENC_UTF_8) >= 0)
            return true;
        zip_source_free(part);
        return false;
    };
    const auto fromFile = [&](const QString &file) {
        return zip_source_file(copy, QFile::encodeName(file).constData(), 0, -1);
    };
    // Names are struck from this copy as the package's own entries are replaced; what is left
    // after the loop is new to the package and is added at the end.
    std::map<QString, QString> added = partFiles;
    bool copied = true;
    const zip_int64_t count = zip_get_num_entries(source, 0);
    for (zip_int64_t index = 0; copied && index < count; ++index) {
        const char *name = zip_get_name(source, zip_uint64_t(index), 0);
        const auto replaced = name ? added.find(QString::fromUtf8(name)) : added.end();
        if (replaced != added.end()) {
            copied = add(name, fromFile(replaced->second));
            added.erase(replaced);
        } else {
            copied = name && add(name, zip_source_zip(copy, source, zip_uint64_t(index), 0, 0, -1));
        }
    }
    for (const auto &[name, file] : added)
        copied = copied && add(name.toUtf8().constData(), fromFile(file));
    // The library reads the sources and writes the archive in zip_close(), so the source package
    // and the part files must last until then. A failed close leaves the copy open, hence the
    // discard.
    if (!copied || zip_close(copy) != 0) {
        *error = QString::fromUtf8(zip_strerror(copy));
        zip_discard(copy);
        zip_discard(source);
        return false;
    }
    zip_discard(source);
    return true;
}
