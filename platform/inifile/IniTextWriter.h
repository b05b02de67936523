#pragma once

#include "platform/files/AtomicFile.h"

#include <QByteArray>
#include <QString>
#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <functional>
#include <string_view>

// The text of a settings file made at once, for writers that replace a whole
// file of thousands of keys: straight into UTF-8 bytes, without a document
// and without a heap allocation per key. Names and values are cleaned as
// IniDocument cleans them (cut at a line break, blanks around dropped) and
// numbers are written as TCustomIniFile writes them, so the file reads back
// as one written through TMemIniFile. The caller keeps names unique.
class TIniTextWriter {
public:
    explicit TIniTextWriter(qsizetype expectedBytes = 0);

    void Section(QStringView name);
    void Section(qint64 number);
    void Text(std::string_view key, QStringView value);
    void Text(QStringView key, QStringView value);
    void Ascii(std::string_view key, std::string_view value);
    void Integer(std::string_view key, qint64 value);
    // The shortest form with up to 15 significant digits, "." as the point.
    void Float(std::string_view key, double value);

    // Copies the sections of an earlier text of the file for which `keep`
    // holds (given the section's name as written), line for line, and the
    // lines before its first section; call it first, so those stay first.
    void KeepSections(QByteArrayView earlier, const std::function<bool(QByteArrayView name)> &keep);

    const QByteArray &Bytes() const { return bytes_; }
    // Replaces `fileName` with the text; throws EIniFileException with the
    // system's reason and leaves the file as it was when that fails.
    void Commit(const QString &fileName, TAtomicFile::TSync sync) const;

private:
    void Append(QStringView text);
    void Append(std::string_view text);
    void KeyAndEquals(std::string_view key);

    QByteArray bytes_;
    QStringEncoder utf8_{QStringEncoder::Utf8};
};

class TCustomIniFile;

// One section of an open settings file, written through the same calls as
// TIniTextWriter, so that a format lists its keys once for both.
class TIniFileSection {
public:
    TIniFileSection(TCustomIniFile &file, const QString &section) : file_(file), section_(section) {}

    void Text(std::string_view key, QStringView value);
    void Integer(std::string_view key, qint64 value);
    void Float(std::string_view key, double value);

private:
    TCustomIniFile &file_;
    const QString section_;
};
