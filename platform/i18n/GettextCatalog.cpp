/*
 * Reads a compiled gettext catalogue into a hash from message id to translation and answers Qt's
 * translation requests from it. Loading from a path only fetches the bytes; the parse checks each
 * offset against the size of the data and gives up at the first bad entry, leaving nothing loaded.
 * The translator keeps its own catalogue and passes requests to the lookup, which leaves out the
 * disambiguation and the plural number.
 */
#include "platform/i18n/GettextCatalog.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint32 MoMagic = 0x950412de;
constexpr char ContextSeparator = '\x04';

} // namespace

bool GettextCatalog::load(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    return loadFromData(file.readAll());
}

bool GettextCatalog::fail(const QString &reason) {
    // Entries read before the damage was met go too, so a half-read catalogue is never used.
    m_messages.clear();
    m_error = reason;
    return false;
}

bool GettextCatalog::loadFromData(const QByteArray &data) {
    m_messages.clear();
    m_error.clear();
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    // The header words read below end at byte 20, the last of them starting at 16.
    if (size < 20)
        return fail(QStringLiteral("catalogue too short"));

    // The magic number tells the byte order the catalogue was written in.
    bool bigEndian = false;
    if (qFromLittleEndian<quint32>(bytes) != MoMagic) {
        if (qFromBigEndian<quint32>(bytes) != MoMagic)
            return fail(QStringLiteral("not a gettext catalogue"));
        bigEndian = true;
    }
    // The 64-bit result leaves -1 free to mean out of range, and keeps the sums of offsets below
    // from wrapping.
    auto word = [&](qsizetype offset) -> qint64 {
        if (offset < 0 || offset + 4 > size)
            return -1;
        return bigEndian ? qFromBigEndian<quint32>(bytes + offset) : qFromLittleEndian<quint32>(bytes + offset);
    };
    // A table entry takes 8 bytes, a length and then an offset from the start of the data: entry 2
    // of a table at 28 is read at 44 and 48.
    auto string = [&](qint64 tableOffset, qint64 index, QByteArray *out) {
        const qint64 length = word(tableOffset + index * 8);
        const qint64 offset = word(tableOffset + index * 8 + 4);
        if (length < 0 || offset < 0 || offset + length > size)
            return false;
        *out = QByteArray(data.constData() + offset, length);
        return true;
    };

    const qint64 count = word(8);
    const qint64 originals = word(12);
    const qint64 translations = word(16);
    if (count < 0 || originals < 0 || translations < 0)
        return fail(QStringLiteral("damaged catalogue header"));

    for (qint64 i = 0; i < count; ++i) {
        QByteArray original, translation;
        if (!string(originals, i, &original) || !string(translations, i, &translation))
            return fail(QStringLiteral("damaged catalogue entry %1").arg(i));
        if (original.isEmpty())
            continue; // the header entry
        // Plural forms: keep the singular id and the first translation.
        original.truncate(original.indexOf('\0') < 0 ? original.size() : original.indexOf('\0'));
        translation.truncate(translation.indexOf('\0') < 0 ? translation.size() : translation.indexOf('\0'));
        // An untranslated entry is left out, so the lookup goes on to the entry without context or
        // returns a null string.
        if (!translation.isEmpty())
            m_messages.insert(original, QString::fromUtf8(translation));
    }
    return true;
}

QString GettextCatalog::lookup(const char *context, const char *msgid) const {
    if (!msgid || !*msgid)
        return QString();
    if (context && *context) {
        const QByteArray key = QByteArray(context) + ContextSeparator + msgid;
        if (auto it = m_messages.constFind(key); it != m_messages.constEnd())
            return *it;
    }
    return m_messages.value(QByteArray(msgid));
}

GettextTranslator::GettextTranslator(GettextCatalog catalog, QObject *parent)
    : QTranslator(parent), m_catalog(std::move(catalog)) {}

bool GettextTranslator::isEmpty() const { return m_catalog.isEmpty(); }

QString GettextTranslator::translate(const char *context, const char *sourceText, const char *, int) const {
    return m_catalog.lookup(context, sourceText);
}
