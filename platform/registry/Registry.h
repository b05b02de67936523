#pragma once

#include "platform/inifile/IniFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

// The two stores of keys and values: the dispatcher's own and the machine's.
enum class RegistryRoot { CurrentUser, LocalMachine };
inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;
inline constexpr RegistryRoot HKEY_LOCAL_MACHINE = RegistryRoot::LocalMachine;

// A value is missing or of another type, or cannot be written.
class ERegistryException : public std::runtime_error {
public:
    explicit ERegistryException(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// The file that holds a root: registry.ini in Tovrin/Kalvisto below
// $XDG_CONFIG_HOME (default ~/.config) for the user, below the first folder
// of $XDG_CONFIG_DIRS (default /etc/xdg) for the machine. Each key is a
// section named by its path, each value a line "name=<typed value>".
QString RegistryFile(RegistryRoot root);

// Keys and typed values in the manner of the Windows registry. Key paths are
// separated by "\"; a path that begins with "\" starts at the root, another
// one at the open key. Names compare without regard to case. A key is created
// at once; the values written to it go to the file together when the key is
// closed (CloseKey, opening another key, another root or the end of the
// instance), merged with what other writers put there meanwhile. A store
// that cannot be written then loses them, with a line in the debug log, and
// WriteError tells why.
// The user's store with a line its writer never writes (a line cut short, a value of
// no type, a last line without its line break, garbage) is damaged from that
// line on: it reads as the lines before it and is never written over, every
// change to it dropped as one that cannot be written, until SetAsideDamaged.
// An empty store is damaged at its first line.
// A file cut exactly at a line break cannot be told from a shorter store.
// Reads of a missing value or of one with another type throw, except
// ReadString, which gives "" for a missing value. Writes throw when no key is
// open, the key is open read-only or the name cannot be stored.
class TRegistry {
public:
    explicit TRegistry(RegistryRoot root = HKEY_CURRENT_USER);
    ~TRegistry();

    RegistryRoot RootKey() const { return root_; }
    // Closes the open key.
    void SetRootKey(RegistryRoot root);

    // The per-user root when it has the key or is damaged (it holds the
    // dispatcher's settings then, the key maybe lost with the damage), else
    // the machine-wide one: where settings are read from when the
    // dispatcher has none of his own.
    static RegistryRoot ReadingRoot(const QString &key);
    // The number (from 1) of the user's store's first damaged line; 0 when
    // it is whole, and always for the machine's.
    qsizetype DamagedLine() const { return file_->DamagedLine(); }
    // Why the store exists but cannot be read (a folder in its place, no
    // permission), in the system's words; empty when it can. Such a store
    // reads as empty and is never written over until SetAsideDamaged.
    QString UnreadableReason() const { return file_->UnreadableReason(); }
    // The user's store is there but holds nothing, not even a key: its
    // writer never leaves it so, so it counts as damaged at its first line.
    bool EmptyStore() const;
    // Damaged or unreadable: held as it is until SetAsideDamaged.
    bool Held() const { return DamagedLine() != 0 || !UnreadableReason().isEmpty(); }
    QString FileName() const { return file_->FileName(); }
    // The copy a damaged store is set aside as, beside it.
    static QString DamagedCopy(RegistryRoot root);
    // Copies a damaged store to DamagedCopy and puts what was read of it in
    // its place (none when nothing was), so that changes reach it again; an
    // unreadable one is moved there as it is; nothing when it is whole.
    // Throws ERegistryException when either cannot be written.
    void SetAsideDamaged();

    bool OpenKey(const QString &key, bool canCreate);
    bool OpenKeyReadOnly(const QString &key);
    // Writes the values written since the key was opened.
    void CloseKey();
    // Why values written through this instance could not be stored (a full
    // disk, a folder that is not writable, another writer holding the store);
    // empty while every write went to the file. The first failure is kept.
    QString WriteError() const { return writeError_; }
    // The open key's path without the leading "\"; empty when none is open.
    QString CurrentPath() const { return currentPath_; }

    bool KeyExists(const QString &key) const;
    // Deletes the key with all its subkeys; false when there was none.
    bool DeleteKey(const QString &key);
    // The subkeys of the open key (of the root when none is open).
    QStringList GetKeyNames() const;

    bool ValueExists(const QString &name) const;
    bool DeleteValue(const QString &name);
    QStringList GetValueNames() const;

    QString ReadString(const QString &name) const;
    qint32 ReadInteger(const QString &name) const;
    // An integer value, true when not 0.
    bool ReadBool(const QString &name) const;
    double ReadFloat(const QString &name) const;
    QByteArray ReadBinaryData(const QString &name) const;

    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, qint32 value);
    // Written as the integer 1 or 0.
    void WriteBool(const QString &name, bool value);
    void WriteFloat(const QString &name, double value);
    void WriteBinaryData(const QString &name, const QByteArray &value);

private:
    TDamageCheck DamageCheck() const;
    std::optional<QString> Resolve(const QString &key) const;
    bool KeyExistsAt(const QString &path) const;
    bool Open(const QString &key, bool canCreate, bool readOnly);
    std::optional<QString> RawValue(const QString &name) const;
    void PutValue(const QString &name, const QString &encoded);
    void Flush();
    template <typename Change> void Locked(Change change);

    RegistryRoot root_ = HKEY_CURRENT_USER;
    std::unique_ptr<TIniFile> file_;
    // Values written to the open key and not yet in the file, in order; no
    // encoded text means deleted.
    struct PendingValue {
        QString name;
        std::optional<QString> encoded;
    };
    std::vector<PendingValue> pending_;
    QString currentPath_;
    QString writeError_;
    bool keyOpen_ = false;
    bool readOnly_ = false;
};
