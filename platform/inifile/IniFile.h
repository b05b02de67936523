#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/files/AtomicFile.h"
#include "platform/inifile/IniDocument.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <sys/types.h>
#include <ctime>

// A settings file could not be written.
class EIniFileException : public std::runtime_error {
public:
    explicit EIniFileException(const QString &message, QString reason = {});
    QString Message() const { return QString::fromUtf8(what()); }
    // The system's own words for the failure (no space, a read-only disk,
    // no rights); empty where the system gave none.
    QString Reason() const { return reason_; }
    // A file that exists but cannot be read, and so is never written over.
    static EIniFileException Unreadable(const QString &fileName, const QString &reason = {});
    // A file whose text is damaged from that line on, and so is never written over.
    static EIniFileException Damaged(const QString &fileName, qsizetype line);

private:
    QString reason_;
};

// The number (from 1) of the first line of a file's text that its writer
// never writes (a cut or garbled file); 0 when the text is whole.
using TDamageCheck = qsizetype (*)(const QString &text);

// A Windows settings file (see IniDocument for its form), UTF-8 on disk.
// Reading never fails: a missing file, section, key or an unreadable value
// gives the default. Integers are decimal or "0x" hex, floats use "." as the
// decimal point, booleans are 1 and 0, date-times are the regional
// date-time text. Files are replaced as a whole through a temporary file, so a
// crash leaves either the old or the new content. Not for use from several
// threads at once.
class TCustomIniFile {
public:
    // With a damage check, a damaged file reads as the lines before its damage
    // and is never written over.
    explicit TCustomIniFile(const QString &fileName, TDamageCheck damageCheck = nullptr);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    QString FileName() const { return fileName_; }
    // The file exists but could not be read: it reads as empty and is never written over.
    bool Unreadable() const {
        Refresh();
        return unreadable_;
    }
    // The system's reason why the file could not be read; empty when it could.
    QString UnreadableReason() const {
        Refresh();
        return unreadableReason_;
    }
    // The file's first damaged line; 0 when it is whole or has no damage check.
    qsizetype DamagedLine() const {
        Refresh();
        return damagedLine_;
    }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    qint32 ReadInteger(const QString &section, const QString &ident, qint32 defaultValue) const;
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    TDateTime ReadDateTime(const QString &section, const QString &ident, TDateTime defaultValue) const;

    // Writers throw EIniFileException when the file cannot be written.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, qint32 value);
    // The shortest form with up to 15 significant digits.
    void WriteFloat(const QString &section, const QString &ident, double value);
    void WriteBool(const QString &section, const QString &ident, bool value);
    void WriteDateTime(const QString &section, const QString &ident, TDateTime value);

    QStringList ReadSections() const;
    // The key names of a section, in file order.
    QStringList ReadSection(const QString &section) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    // An empty section; the file keeps it until it is erased.
    void AddSection(const QString &section);
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);

    // Writes what is not yet in the file.
    virtual void UpdateFile() = 0;
    // How writes reach the disk (TAtomicFile): durable unless set otherwise.
    void SetSync(TAtomicFile::TSync sync) { sync_ = sync; }

protected:
    // Called before each access, and after each change that altered the content.
    virtual void Refresh() const {}
    virtual void Changed() {}
    // Reads the file; a missing file is an empty document. Without
    // `parse` the document is left empty and only readability is checked.
    void LoadDocument(bool parse = true) const;
    // Replaces the file with the document; throws EIniFileException, also
    // when the file exists but could not be read or is damaged, so as not to lose it.
    void WriteDocument() const;

    const QString fileName_;
    const TDamageCheck damageCheck_;
    mutable IniDocument document_;
    mutable bool unreadable_ = false;
    mutable QString unreadableReason_;
    mutable qsizetype damagedLine_ = 0;
    TAtomicFile::TSync sync_ = TAtomicFile::Durable;
};

// Replaces a settings file with `bytes` as a whole; throws
// EIniFileException with the system's reason, the file left as it was.
// The bytes of a settings file, none when it is missing; throws
// EIniFileException::Unreadable when it exists but cannot be read.
QByteArray ReadSettingsFileBytes(const QString &fileName);

void ReplaceSettingsFile(const QString &fileName, QByteArrayView bytes, TAtomicFile::TSync sync);

// Every change goes to the file at once, and every access first takes in
// what another writer has put into the file meanwhile. Each change rewrites
// the whole file: for many values at once use TMemIniFile.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const QString &fileName, TDamageCheck damageCheck = nullptr);
    void UpdateFile() override {}

protected:
    void Refresh() const override;
    void Changed() override;

private:
    struct FileStamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const FileStamp &other) const;
    };
    static FileStamp Stamp(const QString &fileName);

    mutable std::optional<FileStamp> loaded_; // none: read the file at next access
};

// A settings file read from the text its reader took from it (and checked);
// never written.
class TTextIniFile : public TCustomIniFile {
public:
    TTextIniFile(const QString &fileName, const QString &text);
    void UpdateFile() override {}
};

// Reads the file once; changes stay in memory until UpdateFile writes the
// whole file.
class TMemIniFile : public TCustomIniFile {
public:
    // Empty starts as Clear leaves it, without reading what UpdateFile will
    // replace anyway; a file that cannot be read is still never written over.
    enum TStart { ReadFile, Empty };
    explicit TMemIniFile(const QString &fileName, TStart start = ReadFile, TDamageCheck damageCheck = nullptr);
    void UpdateFile() override;
    // Empties the content (the file only with the next UpdateFile).
    void Clear();
};
