/*
 * Reads and writes settings by section and key. The typed reads and writes are thin layers over
 * ReadString and WriteString, which work on document_ in memory. An access first calls Refresh,
 * and a change that altered the document then calls Changed; the derived classes decide there when
 * the disk is touched. LoadDocument fills document_ and marks a file as unreadable or damaged, and
 * WriteDocument refuses to write while either mark is set. TIniFile reloads when the file's stamp
 * has changed and writes after each change, while TMemIniFile loads at construction and writes in
 * UpdateFile.
 */
#include "platform/inifile/IniFile.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/SystemReason.h"

#include <QCoreApplication>
#include <QFile>
#include <sys/stat.h>

namespace {

// Windows accepts "0x" hex and the run-time library's "$" hex beside decimals.
bool ParseInteger(const QString &text, qint32 *value) {
    bool ok = false;
    qint64 number = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || text.startsWith(u'$')) {
        const QString digits = text.mid(text.startsWith(u'$') ? 1 : 2);
        // Eight hex digits fill 32 bits, so a longer run is refused, as is a sign after the
        // prefix.
        if (digits.isEmpty() || digits.size() > 8 || digits.startsWith(u'+') || digits.startsWith(u'-'))
            return false;
        // The 32 bits are taken as a signed number: "$1F" gives 31 and "0xFFFFFFFF" gives -1.
        number = qint32(digits.toUInt(&ok, 16));
    } else {
        number = text.toLongLong(&ok, 10);
        // Parsing in 64 bits lets 2147483648 be seen as out of range and refused instead of
        // wrapping to a negative number.
        ok = ok && number >= INT32_MIN && number <= INT32_MAX;
    }
    if (ok)
        *value = qint32(number);
    return ok;
}

} // namespace

EIniFileException::EIniFileException(const QString &message, QString reason)
    : std::runtime_error(message.toStdString()), reason_(std::move(reason)) {}

EIniFileException EIniFileException::Unreadable(const QString &fileName, const QString &reason) {
    return EIniFileException(QCoreApplication::translate("IniFile", "Cannot read the settings file %1").arg(fileName),
                             reason);
}

// Reason() stays empty here, since the damage is found in the text and not reported by the system.
EIniFileException EIniFileException::Damaged(const QString &fileName, qsizetype line) {
    return EIniFileException(QCoreApplication::translate("IniFile", "The settings file %1 is damaged at line %2")
                                 .arg(fileName, QString::number(line)));
}

TCustomIniFile::TCustomIniFile(const QString &fileName, TDamageCheck damageCheck)
    : fileName_(fileName), damageCheck_(damageCheck) {}

// Nothing is saved on destruction: changes in a TMemIniFile are lost unless UpdateFile was called.
TCustomIniFile::~TCustomIniFile() = default;

QString TCustomIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const {
    Refresh();
    return document_.Value(section, ident).value_or(defaultValue);
}

// A missing key gives an empty text, which does not parse, so it ends in the same default as a
// malformed or out-of-range number.
qint32 TCustomIniFile::ReadInteger(const QString &section, const QString &ident, qint32 defaultValue) const {
    qint32 value = defaultValue;
    return ParseInteger(ReadString(section, ident, QString()), &value) ? value : defaultValue;
}

double TCustomIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const {
    double value = defaultValue;
    return TryStrToFloat(ReadString(section, ident, QString()), u'.', &value) ? value : defaultValue;
}

// Any integer but 0 counts as true, so 2 and -1 do; a word such as "true" does not parse and gives
// the default.
bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

TDateTime TCustomIniFile::ReadDateTime(const QString &section, const QString &ident, TDateTime defaultValue) const {
    TDateTime value = defaultValue;
    return TryStrToDateTime(ReadString(section, ident, QString()), &value) ? value : defaultValue;
}

void TCustomIniFile::WriteString(const QString &section, const QString &ident, const QString &value) {
    // The whole file is rewritten from document_, so another writer's changes must be taken in
    // before this one is made, or they would be lost.
    Refresh();
    if (document_.SetValue(section, ident, value))
        Changed();
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, qint32 value) {
    WriteString(section, ident, QString::number(value));
}

void TCustomIniFile::WriteFloat(const QString &section, const QString &ident, double value) {
    // Fifteen digits keep 0.1 as "0.1", but some doubles need 17 to come back exactly, so the last
    // bits may differ after reading.
    WriteString(section, ident, QString::number(value, 'g', 15));
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TCustomIniFile::WriteDateTime(const QString &section, const QString &ident, TDateTime value) {
    WriteString(section, ident, DateTimeToStr(value));
}

QStringList TCustomIniFile::ReadSections() const {
    Refresh();
    return document_.SectionNames();
}

QStringList TCustomIniFile::ReadSection(const QString &section) const {
    Refresh();
    return document_.KeyNames(section);
}

bool TCustomIniFile::SectionExists(const QString &section) const {
    Refresh();
    return document_.HasSection(section);
}

bool TCustomIniFile::ValueExists(const QString &section, const QString &ident) const {
    Refresh();
    return document_.Value(section, ident).has_value();
}

void TCustomIniFile::AddSection(const QString &section) {
    Refresh();
    if (document_.AddSection(section))
        Changed();
}

void TCustomIniFile::EraseSection(const QString &section) {
    Refresh();
    if (document_.EraseSection(section))
        Changed();
}

void TCustomIniFile::DeleteKey(const QString &section, const QString &ident) {
    Refresh();
    if (document_.DeleteKey(section, ident))
        Changed();
}

// The inherited Refresh and Changed do nothing, so the text given here stays the source of all
// reads and a write alters only document_.
TTextIniFile::TTextIniFile(const QString &fileName, const QString &text) : TCustomIniFile(fileName) {
    document_ = IniDocument::FromText(text);
}

// Const because reads reach it through Refresh; what it fills is mutable. The results of an
// earlier load are dropped first, so an old mark cannot outlive the state of the file it
// described.
void TCustomIniFile::LoadDocument(bool parse) const {
    document_.Clear();
    damagedLine_ = 0;
    unreadableReason_.clear();
    QFile file(fileName_);
    // A missing file is not opened and not marked unreadable, so it can be created by the next
    // write. Only a file that exists and fails to open gets the mark.
    unreadable_ = file.exists() && !file.open(QIODevice::ReadOnly);
    if (unreadable_)
        unreadableReason_ = SystemReason::OfFile(file);
    if (!parse || !file.isOpen())
        return;
    const QByteArray bytes = file.readAll();
    // Opened, but the reading failed: as good as not opened.
    if (file.error() != QFileDevice::NoError) {
        unreadable_ = true;
        unreadableReason_ = SystemReason::OfFile(file);
        return;
    }
    const QString text = QString::fromUtf8(bytes);
    damagedLine_ = damageCheck_ ? damageCheck_(text) : 0;
    document_ = IniDocument::FromText(damagedLine_ ? IniDocument::LinesBefore(text, damagedLine_) : text);
}

// Both marks date from the last LoadDocument. For a TMemIniFile that is its construction, so a
// refusal lasts as long as the object.
void TCustomIniFile::WriteDocument() const {
    if (unreadable_)
        throw EIniFileException::Unreadable(fileName_, unreadableReason_);
    if (damagedLine_)
        throw EIniFileException::Damaged(fileName_, damagedLine_);
    ReplaceSettingsFile(fileName_, document_.ToText().toUtf8(), sync_);
}

QByteArray ReadSettingsFileBytes(const QString &fileName) {
    QFile file(fileName);
    if (file.exists() && !file.open(QIODevice::ReadOnly))
        throw EIniFileException::Unreadable(fileName);
    return file.isOpen() ? file.readAll() : QByteArray();
}

void ReplaceSettingsFile(const QString &fileName, QByteArrayView bytes, TAtomicFile::TSync sync) {
    TAtomicFile file(fileName, sync);
    if (!file.Commit(bytes)) {
        throw EIniFileException(
            QCoreApplication::translate("IniFile", "Cannot write the settings file %1: %2").arg(fileName, file.ErrorString()),
            file.ErrorString());
    }
}

// Two stamps of a missing file are equal, since their other fields keep the defaults; a missing
// file is therefore not loaded again at each access.
bool TIniFile::FileStamp::operator==(const FileStamp &other) const {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

TIniFile::FileStamp TIniFile::Stamp(const QString &fileName) {
    struct stat info {};
    FileStamp stamp;
    if (::stat(QFile::encodeName(fileName).constData(), &info) == 0)
        stamp = {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return stamp;
}

TIniFile::TIniFile(const QString &fileName, TDamageCheck damageCheck) : TCustomIniFile(fileName, damageCheck) {}

void TIniFile::Refresh() const {
    // Every write replaces the file, so a changed inode, size or time tells
    // that another writer has been there.
    const FileStamp now = Stamp(fileName_);
    if (loaded_ && *loaded_ == now)
        return;
    // The stamp was taken before reading: if the file is replaced during the load, the stored
    // stamp is the older one and the next access loads again.
    LoadDocument();
    loaded_ = now;
}

void TIniFile::Changed() {
    // document_ already holds the change. If the write throws, the missing stamp forces a reload,
    // so a value that never reached the disk is not read back as saved.
    loaded_.reset();
    WriteDocument();
    // Stamping our own write keeps the next Refresh from reading it back.
    loaded_ = Stamp(fileName_);
}

TMemIniFile::TMemIniFile(const QString &fileName, TStart start, TDamageCheck damageCheck)
    : TCustomIniFile(fileName, damageCheck) {
    // With Empty the text is not read, so the damage check does not run and only an unreadable
    // file blocks UpdateFile.
    LoadDocument(start == ReadFile);
}

void TMemIniFile::UpdateFile() { WriteDocument(); }

// The unreadable and damaged marks stay, so clearing does not lift a refusal to write.
void TMemIniFile::Clear() { document_.Clear(); }
