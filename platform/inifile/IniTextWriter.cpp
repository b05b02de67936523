/*
 * Builds the text of a settings file in one byte buffer, or sends the same kind of calls to an
 * open file. In TIniTextWriter the caller may first copy old sections with KeepSections, then
 * starts each section and adds its key lines, and Commit replaces the file with the buffer. Each
 * call appends at the end, so the order of calls is the order in the file. TIniFileSection passes
 * its keys to a TCustomIniFile instead, whose class decides when they reach the disk.
 */
#include "platform/inifile/IniTextWriter.h"

#include "platform/inifile/IniFile.h"

#include <charconv>

namespace {

// What IniDocument keeps of a name or value: up to a line break, trimmed.
QStringView Cleaned(QStringView text) {
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    // The cut comes before the trim, so blanks in front of the line break go too: "a \nb" gives
    // "a".
    return text.left(end).trimmed();
}

std::string_view Cleaned(std::string_view text) {
    text = text.substr(0, text.find_first_of("\r\n"));
    // Only ASCII blanks are dropped here, so the bytes of a multi-byte UTF-8 character are left
    // whole.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

TIniTextWriter::TIniTextWriter(qsizetype expectedBytes) { bytes_.reserve(expectedBytes); }

void TIniTextWriter::Section(QStringView name) {
    // An empty line parts this section from what precedes it, including lines copied by
    // KeepSections; a file does not begin with one.
    if (!bytes_.isEmpty())
        bytes_.append('\n');
    bytes_.append('[');
    Append(Cleaned(name));
    bytes_.append("]\n");
}

void TIniTextWriter::Section(qint64 number) {
    // The longest qint64, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room. No terminator is written; the returned pointer marks the end.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    if (!bytes_.isEmpty())
        bytes_.append('\n');
    bytes_.append('[');
    Append(std::string_view(digits, std::size_t(end - digits)));
    bytes_.append("]\n");
}

void TIniTextWriter::Text(std::string_view key, QStringView value) {
    KeyAndEquals(key);
    Append(Cleaned(value));
    bytes_.append('\n');
}

void TIniTextWriter::Text(QStringView key, QStringView value) {
    Append(Cleaned(key));
    bytes_.append('=');
    Append(Cleaned(value));
    bytes_.append('\n');
}

// The bytes are copied without conversion, so the value must be ASCII or already UTF-8.
void TIniTextWriter::Ascii(std::string_view key, std::string_view value) {
    KeyAndEquals(key);
    Append(Cleaned(value));
    bytes_.append('\n');
}

void TIniTextWriter::Integer(std::string_view key, qint64 value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Ascii(key, std::string_view(digits, std::size_t(end - digits)));
}

void TIniTextWriter::Float(std::string_view key, double value) {
    // The same text as QString::number(value, 'g', 15), without the QString,
    // which writes no sign on a zero.
    if (value == 0)
        value = 0;
    // Sign, 15 digits, point and exponent fit in 32 characters, and to_chars writes "." whatever
    // the locale.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15).ptr;
    Ascii(key, std::string_view(digits, std::size_t(end - digits)));
}

void TIniTextWriter::KeepSections(QByteArrayView earlier, const std::function<bool(QByteArrayView)> &keep) {
    // A byte order mark would hide the "[" of a section header on the first line.
    if (earlier.startsWith("\xEF\xBB\xBF"))
        earlier = earlier.sliced(3);
    bool keeping = true; // the lines before the first section
    while (!earlier.isEmpty()) {
        const qsizetype newline = earlier.indexOf('\n');
        // The last line may lack a line break. Trimming also drops the "\r" of a Windows line end,
        // so "a=1\r\nb=2" gives "a=1" and then "b=2".
        const QByteArrayView line = (newline < 0 ? earlier : earlier.first(newline)).trimmed();
        earlier = newline < 0 ? QByteArrayView() : earlier.sliced(newline + 1);
        if (line.isEmpty())
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // "[ Main ]" reaches keep as "Main". The answer holds for the header and for the lines
            // up to the next header.
            keeping = keep(line.sliced(1, line.size() - 2).trimmed());
            if (keeping && !bytes_.isEmpty())
                bytes_.append('\n');
        }
        if (keeping)
            bytes_.append(line.data(), line.size()).append('\n');
    }
}

void TIniTextWriter::Commit(const QString &fileName, TAtomicFile::TSync sync) const {
    ReplaceSettingsFile(fileName, bytes_, sync);
}

void TIniTextWriter::Append(QStringView text) {
    // Room is made for the longest possible encoding, then the buffer is cut back to the bytes
    // really written.
    const qsizetype size = bytes_.size();
    bytes_.resize(size + utf8_.requiredSpace(text.size()));
    char *end = utf8_.appendToBuffer(bytes_.data() + size, text);
    bytes_.resize(end - bytes_.constData());
}

void TIniTextWriter::Append(std::string_view text) { bytes_.append(text.data(), qsizetype(text.size())); }

void TIniTextWriter::KeyAndEquals(std::string_view key) {
    Append(Cleaned(key));
    bytes_.append('=');
}

namespace {

// Latin-1 and UTF-8 agree only on ASCII, so an ASCII key comes out the same here as from
// TIniTextWriter.
QString KeyText(std::string_view key) { return QString::fromLatin1(key.data(), qsizetype(key.size())); }

} // namespace

void TIniFileSection::Text(std::string_view key, QStringView value) {
    file_.WriteString(section_, KeyText(key), value.toString());
}

void TIniFileSection::Integer(std::string_view key, qint64 value) {
    // WriteInteger takes 32 bits only, so the number goes in as text; ReadInteger gives its
    // default for one beyond that range.
    file_.WriteString(section_, KeyText(key), QString::number(value));
}

void TIniFileSection::Float(std::string_view key, double value) { file_.WriteFloat(section_, KeyText(key), value); }
