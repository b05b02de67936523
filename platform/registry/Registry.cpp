/*
 * Keeps a tree of keys with typed values in an INI file, one file per root: a key path is a
 * section name and each value is a line with its type written in. Reads look at pending_ first and
 * then at the file. Writes and deletions of values only queue in pending_, and Flush replays them
 * under a lock file when the key is closed, changed or destroyed. Creating and deleting keys goes
 * to the file at once. All changes to the file pass through Locked, which also turns INI errors
 * into ERegistryException.
 */
#include "platform/registry/Registry.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/debuglog/DebugLog.h"
#include "platform/files/SystemReason.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

constexpr int LockWaitMs = 5000;
const QChar Separator = u'\\';
const QString IntegerTag = QStringLiteral("int:");
const QString FloatTag = QStringLiteral("float:");
const QString BinaryTag = QStringLiteral("hex:");

// The XDG rules have relative paths ignored, so a relative or unset variable falls back to the
// home folder.
QString ConfigHome() {
    const QString fromEnvironment = qEnvironmentVariable("XDG_CONFIG_HOME");
    return QDir::isAbsolutePath(fromEnvironment) ? fromEnvironment : QDir::homePath() + QStringLiteral("/.config");
}

QString FirstConfigDir() {
    for (const QString &folder : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            return folder;
    }
    return QStringLiteral("/etc/xdg");
}

// A value name the file form can keep as it is.
bool UsableName(const QString &name) {
    return !name.isEmpty() && name == name.trimmed() && !name.contains(u'=') && !name.contains(u'\n') &&
           !name.contains(u'\r') && !name.startsWith(u';') && !name.startsWith(u'[');
}

// True for a section strictly below the path; the empty path is the root and has every section
// below it. The separator is checked so that A\B covers A\B\C but not A\BC.
bool IsSubkeyPath(const QString &section, const QString &path) {
    return path.isEmpty() || (section.size() > path.size() && section[path.size()] == Separator &&
                              section.startsWith(path, Qt::CaseInsensitive));
}

// Strings are quoted, so that blanks at either end survive; a backslash and
// control characters are escaped, so that any text stays on its line.
QString EncodeString(const QString &text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        // The backslash is doubled so that DecodeString can tell it from an escape. Quotes inside
        // the text need none, as only the outermost pair is taken off. A tab becomes \x09.
        if (c == Separator)
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

// Undoes EncodeString and gives nothing for text it could not have closed or escaped: a missing
// quote, a lone quote or an unknown escape.
std::optional<QString> DecodeString(const QString &raw) {
    if (raw.size() < 2 || !raw.startsWith(u'"') || !raw.endsWith(u'"'))
        return std::nullopt;
    QString text;
    for (qsizetype i = 1; i < raw.size() - 1; ++i) {
        if (raw[i] != Separator) {
            text += raw[i];
        } else if (raw.mid(i + 1, 1) == QStringLiteral("\\")) {
            text += Separator;
            ++i;
        } else if (raw.mid(i + 1, 1) == QStringLiteral("x") && i + 3 < raw.size() - 1) {
            bool ok = false;
            const ushort code = raw.mid(i + 2, 2).toUShort(&ok, 16);
            if (!ok)
                return std::nullopt;
            text += QChar(code);
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return text;
}

std::optional<qint32> DecodeInteger(const QString &raw) {
    bool ok = false;
    // Without the tag ok stays false, so an untagged number is refused and not read as 0.
    const int value = raw.startsWith(IntegerTag) ? raw.mid(IntegerTag.size()).toInt(&ok) : 0;
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

std::optional<double> DecodeFloat(const QString &raw) {
    double value = 0;
    if (!raw.startsWith(FloatTag) || !TryStrToFloat(raw.mid(FloatTag.size()), u'.', &value))
        return std::nullopt;
    return value;
}

std::optional<QByteArray> DecodeBinary(const QString &raw) {
    if (!raw.startsWith(BinaryTag))
        return std::nullopt;
    const QByteArray hex = raw.mid(BinaryTag.size()).toLatin1();
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits and pads an odd count, so the bytes are
    // turned back and compared to find garbled text. A bare tag is valid and means no bytes.
    if (bytes.toHex() != hex.toLower())
        return std::nullopt;
    return bytes;
}

// A value in one of the forms the writers above give it. A float is taken
// as any number, infinities and NaN too, which WriteFloat may write.
bool TypedValue(const QString &raw) {
    bool number = false;
    if (raw.startsWith(FloatTag))
        QLocale::c().toDouble(raw.mid(FloatTag.size()), &number);
    return number || DecodeString(raw) || DecodeInteger(raw) || DecodeBinary(raw);
}

// A byte order mark alone still counts as blank.
bool BlankStore(const QString &text) {
    return QStringView(text).mid(text.startsWith(QChar(0xFEFF)) ? 1 : 0).trimmed().isEmpty();
}

// Every line the store's writer writes is blank, a "[key]" or "name=<typed
// value>", and ends with a line break: any other line, or a last one
// without its break, is where the file was cut or garbled.
qsizetype StoreDamagedLine(const QString &text) {
    if (BlankStore(text))
        return 1;
    const qsizetype foreign = IniDocument::FirstForeignLine(text);
    const QStringView whole = text.startsWith(QChar(0xFEFF)) ? QStringView(text).mid(1) : QStringView(text);
    qsizetype number = 0;
    for (qsizetype start = 0; start < whole.size();) {
        qsizetype end = whole.indexOf(u'\n', start);
        // Text after the last line break was cut while being written, even if it looks complete.
        // After "[A]" and "n=int:5" with their breaks, a trailing "m=i" finds number at 2 and
        // gives 3. Trailing blanks do no harm.
        if (end < 0)
            return whole.mid(start).trimmed().isEmpty() ? 0 : number + 1;
        const QStringView line = whole.mid(start, end - start).trimmed();
        start = end + 1;
        if (++number == foreign)
            return number;
        const qsizetype equals = line.indexOf(u'=');
        // Comments and section lines may contain an equals sign and carry no typed value, so they
        // are passed over.
        if (equals > 0 && !line.startsWith(u';') && !(line.startsWith(u'[') && line.endsWith(u']')) &&
            !TypedValue(line.mid(equals + 1).trimmed().toString()))
            return number;
    }
    return 0;
}

QString InvalidDataMessage(const QString &name) {
    return QCoreApplication::translate("Registry", "Invalid data type for '%1'").arg(name);
}

// The one place where a missing or undecodable value becomes an exception naming the value.
template <typename T> T Require(const std::optional<T> &value, const QString &name) {
    if (!value)
        throw ERegistryException(InvalidDataMessage(name));
    return *value;
}

} // namespace

ERegistryException::ERegistryException(const QString &message) : std::runtime_error(message.toStdString()) {}

QString RegistryFile(RegistryRoot root) {
    const QString base = root == RegistryRoot::CurrentUser ? ConfigHome() : FirstConfigDir();
    return base + QStringLiteral("/Tovrin/Kalvisto/registry.ini");
}

QString TRegistry::DamagedCopy(RegistryRoot root) { return RegistryFile(root) + QStringLiteral(".damaged"); }

TRegistry::TRegistry(RegistryRoot root) { SetRootKey(root); }

TRegistry::~TRegistry() { Flush(); }

void TRegistry::SetRootKey(RegistryRoot root) {
    // The queued values belong to the old root's file, so they are flushed before root_ and file_
    // change. In the constructor nothing is queued and Flush returns before it would use file_,
    // which is not set yet.
    CloseKey();
    root_ = root;
    file_ = std::make_unique<TIniFile>(RegistryFile(root), DamageCheck());
}

// Only the user's store is the program's own; the machine's may be written
// by a hand, and is read as it always was.
TDamageCheck TRegistry::DamageCheck() const { return root_ == HKEY_CURRENT_USER ? StoreDamagedLine : nullptr; }

RegistryRoot TRegistry::ReadingRoot(const QString &key) {
    const TRegistry user(HKEY_CURRENT_USER);
    // The condition takes in both tests: a held user store is chosen even when the key is not
    // found in it, so that the machine's values do not stand in for it.
    return user.KeyExists(key) || user.Held() ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

bool TRegistry::EmptyStore() const {
    if (DamagedLine() != 1)
        return false;
    QFile file(file_->FileName());
    return file.open(QIODevice::ReadOnly) && BlankStore(QString::fromUtf8(file.readAll()));
}

void TRegistry::SetAsideDamaged() {
    Flush();
    if (!Held())
        return;
    Locked([&] {
        // From here the file is looked at afresh under the lock, since another program may have
        // changed it after Held was asked.
        const QString fileName = file_->FileName();
        if (!file_->UnreadableReason().isEmpty()) {
            // A store that cannot be read cannot be copied either, so the file itself is moved.
            // Both names share a folder, and rename replaces an earlier copy.
            if (::rename(QFile::encodeName(fileName).constData(), QFile::encodeName(DamagedCopy(root_)).constData()))
                throw ERegistryException(QCoreApplication::translate("Registry", "Cannot write the settings store %1: %2")
                                             .arg(fileName, SystemReason::OfError(errno)));
            return;
        }
        const QByteArray bytes = ReadSettingsFileBytes(fileName);
        const QString text = QString::fromUtf8(bytes);
        const qsizetype line = StoreDamagedLine(text);
        if (!line)
            return;
        // The copy is made before the store is cut, so that a stop between the two steps loses
        // nothing. It takes the raw bytes because decoding replaces invalid UTF-8.
        ReplaceSettingsFile(DamagedCopy(root_), bytes, TAtomicFile::Durable);
        const QString before = IniDocument::LinesBefore(text, line);
        // Nothing came before the damage: no store at all, as on a first run.
        if (BlankStore(before)) {
            QFile store(fileName);
            if (!store.remove())
                throw ERegistryException(QCoreApplication::translate("Registry", "Cannot write the settings store %1: %2")
                                             .arg(fileName, SystemReason::OfFile(store)));
        } else
            ReplaceSettingsFile(fileName, before.toUtf8(), TAtomicFile::Durable);
    });
}

bool TRegistry::OpenKey(const QString &key, bool canCreate) { return Open(key, canCreate, false); }

bool TRegistry::OpenKeyReadOnly(const QString &key) { return Open(key, false, true); }

void TRegistry::CloseKey() {
    Flush();
    currentPath_.clear();
    keyOpen_ = false;
    readOnly_ = false;
}

// On failure the key that was open stays open, though its queued values have been written. The
// root itself cannot be opened, as its path is empty.
bool TRegistry::Open(const QString &key, bool canCreate, bool readOnly) {
    const std::optional<QString> path = Resolve(key);
    if (!path || path->isEmpty())
        return false;
    // Flush writes under currentPath_, so it has to run before the path changes; otherwise the
    // values would land in the new key.
    Flush();
    if (!KeyExistsAt(*path)) {
        if (!canCreate)
            return false;
        try {
            Locked([&] { file_->AddSection(*path); });
        } catch (const ERegistryException &) {
            return false;
        }
    }
    currentPath_ = *path;
    keyOpen_ = true;
    readOnly_ = readOnly;
    return true;
}

bool TRegistry::KeyExists(const QString &key) const {
    const std::optional<QString> path = Resolve(key);
    return path && KeyExistsAt(*path);
}

bool TRegistry::DeleteKey(const QString &key) {
    const std::optional<QString> path = Resolve(key);
    if (!path || path->isEmpty() || !KeyExistsAt(*path))
        return false;
    // Queued values go out before the erasing. Left in the queue, they would be written later and
    // bring a deleted key back.
    Flush();
    try {
        Locked([&] {
            for (const QString &section : file_->ReadSections()) {
                // The file has no nesting, so every section below the key has to be erased along
                // with its own.
                if (section.compare(*path, Qt::CaseInsensitive) == 0 || IsSubkeyPath(section, *path))
                    file_->EraseSection(section);
            }
        });
    } catch (const ERegistryException &) {
        return false;
    }
    return true;
}

// Gives the direct subkeys, each once. With A open, the sections A\B\C and A\B\D both yield B: the
// path and its separator are cut off and the first part of the rest is taken.
QStringList TRegistry::GetKeyNames() const {
    QStringList names;
    for (const QString &section : file_->ReadSections()) {
        if (!IsSubkeyPath(section, currentPath_))
            continue;
        const qsizetype start = currentPath_.isEmpty() ? 0 : currentPath_.size() + 1;
        const QString name = section.mid(start).section(Separator, 0, 0);
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

bool TRegistry::ValueExists(const QString &name) const { return RawValue(name).has_value(); }

bool TRegistry::DeleteValue(const QString &name) {
    if (!ValueExists(name) || readOnly_)
        return false;
    // An entry without a text marks a deletion. RawValue and GetValueNames honour it at once, the
    // file only after Flush.
    pending_.push_back({name, std::nullopt});
    return true;
}

QStringList TRegistry::GetValueNames() const {
    QStringList names = keyOpen_ ? file_->ReadSection(currentPath_) : QStringList();
    // The queue is replayed in order over the names in the file, so a value deleted and then
    // written again is listed.
    for (const PendingValue &value : pending_) {
        if (!value.encoded)
            names.removeIf([&](const QString &known) { return known.compare(value.name, Qt::CaseInsensitive) == 0; });
        else if (!names.contains(value.name, Qt::CaseInsensitive))
            names << value.name;
    }
    return names;
}

QString TRegistry::ReadString(const QString &name) const {
    const std::optional<QString> raw = RawValue(name);
    // A missing string reads as empty, whereas the other readers throw for a missing value. A
    // value of another type throws here too.
    return raw ? Require(DecodeString(*raw), name) : QString();
}

qint32 TRegistry::ReadInteger(const QString &name) const {
    const std::optional<QString> raw = RawValue(name);
    return Require(raw ? DecodeInteger(*raw) : std::nullopt, name);
}

// Any integer other than 0 counts as true, though WriteBool stores just 0 and 1.
bool TRegistry::ReadBool(const QString &name) const { return ReadInteger(name) != 0; }

double TRegistry::ReadFloat(const QString &name) const {
    const std::optional<QString> raw = RawValue(name);
    return Require(raw ? DecodeFloat(*raw) : std::nullopt, name);
}

QByteArray TRegistry::ReadBinaryData(const QString &name) const {
    const std::optional<QString> raw = RawValue(name);
    return Require(raw ? DecodeBinary(*raw) : std::nullopt, name);
}

void TRegistry::WriteString(const QString &name, const QString &value) { PutValue(name, EncodeString(value)); }

void TRegistry::WriteInteger(const QString &name, qint32 value) { PutValue(name, IntegerTag + QString::number(value)); }

void TRegistry::WriteBool(const QString &name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteFloat(const QString &name, double value) {
    // The shortest form that reads back as the same double, so storing a value does not round it.
    PutValue(name, FloatTag + QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void TRegistry::WriteBinaryData(const QString &name, const QByteArray &value) {
    PutValue(name, BinaryTag + QString::fromLatin1(value.toHex()));
}

// Builds a full path without outer or doubled separators. With A\B open, C\D gives A\B\C\D, while
// a leading separator starts from the root and gives C\D.
std::optional<QString> TRegistry::Resolve(const QString &key) const {
    QStringList parts;
    if (!key.startsWith(Separator))
        parts = currentPath_.split(Separator, Qt::SkipEmptyParts);
    for (const QString &part : key.split(Separator, Qt::SkipEmptyParts)) {
        // A path becomes a section name on one line, so parts with line breaks or nothing but
        // blanks are refused.
        if (part.contains(u'\n') || part.contains(u'\r') || part.trimmed().isEmpty())
            return std::nullopt;
        parts << part;
    }
    return parts.join(Separator);
}

bool TRegistry::KeyExistsAt(const QString &path) const {
    if (path.isEmpty() || file_->SectionExists(path))
        return true;
    // A key also exists when only something below it has a section: A\B alone makes A exist.
    const QStringList sections = file_->ReadSections();
    return std::any_of(sections.begin(), sections.end(),
                       [&](const QString &section) { return IsSubkeyPath(section, path); });
}

std::optional<QString> TRegistry::RawValue(const QString &name) const {
    if (!keyOpen_ || !UsableName(name))
        return std::nullopt;
    // The queue is searched from its end so that the latest change wins. For a queued deletion
    // this returns nothing and does not fall through to the old value in the file.
    for (auto value = pending_.rbegin(); value != pending_.rend(); ++value) {
        if (value->name.compare(name, Qt::CaseInsensitive) == 0)
            return value->encoded;
    }
    if (!file_->ValueExists(currentPath_, name))
        return std::nullopt;
    return file_->ReadString(currentPath_, name, QString());
}

void TRegistry::PutValue(const QString &name, const QString &encoded) {
    // Checked at the call, because a later failure in Flush is only logged and kept in
    // writeError_.
    if (!keyOpen_ || readOnly_ || !UsableName(name))
        throw ERegistryException(QCoreApplication::translate("Registry", "Failed to set data for '%1'").arg(name));
    pending_.push_back({name, encoded});
}

// Writes the queue to the section currentPath_ names, so callers must flush before they change the
// path or the root.
void TRegistry::Flush() {
    if (pending_.empty())
        return;
    try {
        // Read the file afresh under the lock, so that values another writer
        // stored since this key was opened stay.
        Locked([&] {
            TMemIniFile store(file_->FileName(), TMemIniFile::ReadFile, DamageCheck());
            for (const PendingValue &value : pending_) {
                if (value.encoded)
                    store.WriteString(currentPath_, value.name, *value.encoded);
                else
                    store.DeleteKey(currentPath_, value.name);
            }
            store.UpdateFile();
        });
    } catch (const ERegistryException &error) {
        DebugLog(QStringLiteral("registry values of %1 not written: %2").arg(currentPath_, error.Message()));
        // The first failure is kept; later ones are only logged.
        if (writeError_.isEmpty())
            writeError_ = error.Message();
    }
    // The queue is emptied after a failure as well, so those values are dropped and not tried
    // again under another key.
    pending_.clear();
}

namespace {

// Why nothing can be written in the folder, as the system tells it when a
// small file is made there.
QString FolderWriteError(const QString &folder) {
    // QTemporaryFile removes the probe when it goes out of scope. Writing and flushing a few bytes
    // also brings out a full disk, which opening alone may not show.
    QTemporaryFile probe(folder + QStringLiteral("/.probe-XXXXXX"));
    if (!probe.open())
        return SystemReason::OfFile(probe);
    if (probe.write("probe\n", 6) != 6 || !probe.flush())
        return SystemReason::OfFile(probe);
    return QCoreApplication::translate("Registry", "the lock file cannot be made");
}

} // namespace

// Runs a change with the store's folder in place and its lock file held; the lock is released when
// this returns or throws. Calls must not be nested: an inner one would wait for the outer lock
// until LockWaitMs ran out and then throw, which is why SetAsideDamaged flushes before it comes
// here.
template <typename Change> void TRegistry::Locked(Change change) {
    const QString folder = QFileInfo(file_->FileName()).absolutePath();
    if (!QDir(folder).exists()) {
        if (!QDir().mkpath(folder)) {
            throw ERegistryException(
                QCoreApplication::translate("Registry", "Cannot create the folder %1").arg(folder));
        }
        // The user's store holds remembered logins: keep it from other users.
        if (root_ == HKEY_CURRENT_USER)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // One writer at a time, so that writers in two programs lose nothing.
    QLockFile lock(file_->FileName() + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs)) {
        // LockFailedError means another holder kept the lock for the whole wait; other errors
        // concern the lock file itself.
        if (lock.error() == QLockFile::LockFailedError)
            throw ERegistryException(
                QCoreApplication::translate("Registry", "The settings store %1 is locked").arg(file_->FileName()));
        // The lock file itself could not be made: the folder's own reason.
        throw ERegistryException(QCoreApplication::translate("Registry", "Cannot write the settings store %1: %2")
                                     .arg(file_->FileName(), FolderWriteError(folder)));
    }
    try {
        change();
    } catch (const EIniFileException &error) {
        // Callers such as Flush, Open and DeleteKey catch ERegistryException alone, so INI errors
        // are passed on as that type.
        throw ERegistryException(error.Message());
    }
}
