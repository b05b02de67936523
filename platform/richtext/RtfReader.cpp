#include "RtfReader.h"

#include "platform/db/Win1251.h"

#include <QSet>
#include <QStringDecoder>

#include <limits>
#include <optional>
#include <vector>

namespace {

// Decides what becomes of a character: Text adds it to the runs, ColorTable looks only for the
// semicolons between entries, Skip drops it.
enum class Destination { Text, ColorTable, Skip };

// What a group inherits from its parent and gives up at its closing brace. In "{\b x}y" only the x
// is bold, because the brace brings back the copy saved before \b.
struct GroupState {
    RtfFormat format;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
};

// Groups whose content is data or lies outside the body, such as font names or picture bytes. The
// word counts only at the start of a group.
bool isSkippedDestination(const QByteArray &word)
{
    static const QSet<QByteArray> words{"fonttbl", "stylesheet", "info", "pict", "object", "header",
                                        "footer", "fldinst", "listtable", "listoverridetable"};
    return words.contains(word);
}

class Parser
{
public:
    // A negative limit means no limit. The body is held by reference and must outlive the parser.
    Parser(const QByteArray &body, qsizetype maxChars) : m_body(body), m_left(maxChars < 0 ? std::numeric_limits<qsizetype>::max() : maxChars) {}

    QList<RtfRun> run()
    {
        while (m_pos < m_body.size() && !m_cut) {
            const char c = m_body.at(m_pos++);
            switch (c) {
            case '{': openGroup(); break;
            case '}': closeGroup(); break;
            case '\\': controlSequence(); break;
            // Line breaks in the RTF source only lay out the file; those of the text come from
            // \par, \line or an escaped break.
            case '\r':
            case '\n':
            case '\0': break;
            default: byte(static_cast<unsigned char>(c)); break;
            }
        }
        return m_runs;
    }

private:
    void openGroup()
    {
        m_charsToSkip = 0;
        m_groupStart = true;
        // Bounds the stack against deep nesting. Groups past the limit are only counted, so that
        // their closing braces do not pop states of outer groups.
        if (m_stack.size() >= RtfReader::kMaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_state);
    }

    void closeGroup()
    {
        m_charsToSkip = 0;
        m_groupStart = false;
        // The uncounted-for state lies deeper in the stack: the groups that were not pushed are
        // the innermost, so their braces come first.
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.empty())
            return; // a stray closing brace
        m_state = m_stack.back();
        m_stack.pop_back();
    }

    void controlSequence()
    {
        if (m_pos >= m_body.size())
            return;
        const char c = m_body.at(m_pos);
        // A control symbol is a single character with no parameter, and no space after it is
        // swallowed.
        if (!isLetter(c)) {
            ++m_pos;
            controlSymbol(c);
            m_groupStart = false;
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_body.size() && isLetter(m_body.at(m_pos)) && m_pos - start < 32)
            ++m_pos;
        const QByteArray word = m_body.mid(start, m_pos - start);
        const std::optional<int> param = readParameter();
        // One space ends a control word and belongs to it; a second one is text.
        if (m_pos < m_body.size() && m_body.at(m_pos) == ' ')
            ++m_pos;
        const bool first = m_groupStart;
        m_groupStart = false;
        // The destination sits in m_state, so restoring the state at the closing brace also ends
        // the skipping.
        if (first && isSkippedDestination(word)) {
            m_state.destination = Destination::Skip;
            return;
        }
        if (first && word == "colortbl") {
            m_state.destination = Destination::ColorTable;
            return;
        }
        controlWord(word, param);
    }

    std::optional<int> readParameter()
    {
        const qsizetype start = m_pos;
        bool negative = false;
        if (m_pos < m_body.size() && m_body.at(m_pos) == '-') {
            negative = true;
            ++m_pos;
        }
        qint64 value = 0;
        bool any = false;
        while (m_pos < m_body.size() && m_body.at(m_pos) >= '0' && m_body.at(m_pos) <= '9') {
            // Further digits are still consumed but no longer added, which keeps the qint64 from
            // overflowing on a long row of digits.
            if (value < 1'000'000'000)
                value = value * 10 + (m_body.at(m_pos) - '0');
            ++m_pos;
            any = true;
        }
        // A minus sign without digits is no parameter, so it is given back and read as text.
        if (!any) {
            m_pos = start;
            return std::nullopt;
        }
        return int(negative ? -value : value);
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': hexByte(); break;
        // Marks a destination that a reader may ignore if it does not know it; here the text of
        // such groups is dropped.
        case '*': m_state.destination = Destination::Skip; break;
        case '~': character(QChar(0x00A0)); break;
        case '_': character(QChar(0x2011)); break;
        // An escaped line break is a paragraph break. Of a CR LF pair only the first is taken here
        // and run() drops the other, so one break results.
        case '\r':
        case '\n': text(QStringLiteral("\n")); break;
        case '\\':
        case '{':
        case '}': character(QChar::fromLatin1(c)); break;
        default: consumeSkipped(); break;
        }
    }

    void controlWord(const QByteArray &word, std::optional<int> param)
    {
        // A bare \b switches on, \b0 switches off.
        const bool on = param.value_or(1) != 0;
        // Refers to the current group's format, so changes end with the group. \cf with an index
        // outside the table gives an invalid colour, which styleOf leaves out. \fs counts half
        // points: \fs24 is 12 pt.
        RtfFormat &f = m_state.format;
        if (word == "par" || word == "line")
            text(QStringLiteral("\n"));
        else if (word == "tab")
            text(QStringLiteral("\t"));
        else if (word == "b")
            f.bold = on;
        else if (word == "i")
            f.italic = on;
        else if (word == "ul")
            f.underline = on;
        else if (word == "ulnone")
            f.underline = false;
        else if (word == "cf")
            f.color = m_colors.value(param.value_or(0));
        else if (word == "fs")
            f.halfPoints = qBound(0, param.value_or(0), 3276);
        else if (word == "plain")
            f = RtfFormat();
        else if (word == "uc")
            m_state.unicodeSkip = qBound(0, param.value_or(1), 16);
        else if (word == "u" && param)
            unicode(*param);
        else if (word == "ansicpg" && param)
            setCodePage(*param);
        else if (word == "bin" && param)
            m_pos = qMin<qsizetype>(m_body.size(), m_pos + qMax(0, *param));
        else if (m_state.destination == Destination::ColorTable)
            colorPart(word, param.value_or(0));
        else
            consumeSkipped();
    }

    void colorPart(const QByteArray &word, int value)
    {
        value = qBound(0, value, 255);
        if (word == "red")
            m_pending.setRed(value);
        else if (word == "green")
            m_pending.setGreen(value);
        else if (word == "blue")
            m_pending.setBlue(value);
        else
            return;
        // Tells an entry with components from an empty one, which black alone could not do.
        m_pendingSet = true;
    }

    void hexByte()
    {
        int value = 0;
        int digits = 0;
        // Takes up to two digits: \'e9 gives 14 * 16 + 9 = 233. Without a digit nothing is added.
        for (; digits < 2 && m_pos < m_body.size(); ++digits) {
            const int digit = hexValue(m_body.at(m_pos));
            if (digit < 0)
                break;
            value = value * 16 + digit;
            ++m_pos;
        }
        if (digits > 0)
            byte(static_cast<unsigned char>(value));
    }

    void unicode(int code)
    {
        if (code < 0)
            code += 65536;
        const QChar ch(char16_t(code & 0xFFFF));
        if (m_state.destination == Destination::Text)
            appendText(QString(ch));
        m_charsToSkip = m_state.unicodeSkip;
    }

    void byte(unsigned char b)
    {
        if (consumeSkipped())
            return;
        if (m_state.destination == Destination::ColorTable) {
            // A semicolon closes an entry. "\colortbl;\red255\green0\blue0;" gives an invalid
            // colour at index 0, meaning the default, and red at index 1. The pending colour goes
            // back to black so that components left out count as 0.
            if (b == ';') {
                m_colors.append(m_pendingSet ? m_pending : QColor());
                m_pending = QColor(0, 0, 0);
                m_pendingSet = false;
            }
            return;
        }
        if (b < 0x80)
            appendText(QString(QChar(b)));
        else if (m_decoder.isValid())
            appendText(m_decoder(QByteArrayView(reinterpret_cast<const char *>(&b), 1)));
        else
            appendText(FromWin1251(QByteArray(1, char(b))));
    }

    void character(QChar c)
    {
        if (!consumeSkipped())
            appendText(QString(c));
    }

    void text(const QString &s)
    {
        if (!consumeSkipped())
            appendText(s);
    }

    // The characters standing in for a \u character: one each for a byte,
    // an escape or a control word.
    bool consumeSkipped()
    {
        if (m_charsToSkip <= 0)
            return false;
        --m_charsToSkip;
        return true;
    }

    void appendText(const QString &whole)
    {
        if (m_state.destination != Destination::Text || whole.isEmpty())
            return;
        // Text that exactly fills the limit is not cut. With a limit of 3, "abc" leaves m_left at
        // 0 and m_cut false; only a fourth character sets m_cut, which stops run().
        const QString s = whole.size() > m_left ? whole.left(m_left) : whole;
        m_left -= s.size();
        m_cut = s.size() < whole.size();
        if (s.isEmpty())
            return;
        // Characters mostly arrive one at a time; joining them here keeps one run per stretch of
        // equal format.
        if (!m_runs.isEmpty() && m_runs.last().format == m_state.format)
            m_runs.last().text += s;
        else
            m_runs.append({s, m_state.format});
    }

public:
    bool cut() const { return m_cut; }

private:

    void setCodePage(int page)
    {
        // Dropped first, so that a page the decoder does not know falls back to Windows-1251 and
        // not to the page set before.
        m_decoder = QStringDecoder();
        if (page == 1251)
            return;
        const QByteArray name = "windows-" + QByteArray::number(page);
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            m_decoder = std::move(decoder);
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    const QByteArray &m_body;
    qsizetype m_pos = 0;
    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_overflow = 0;
    // True from an opening brace until the next control word, control symbol or closing brace.
    bool m_groupStart = false;
    int m_charsToSkip = 0;
    // Indexed by the parameter of \cf, counting from 0.
    QList<QColor> m_colors;
    QColor m_pending{0, 0, 0};
    bool m_pendingSet = false;
    QStringDecoder m_decoder; // invalid: the Cyrillic page
    QList<RtfRun> m_runs;
    qsizetype m_left; // characters still to take
    bool m_cut = false;
};

bool isRichText(const QByteArray &body)
{
    return body.trimmed().startsWith("{\\rtf");
}

// Tries UTF-8 first, because text in Windows-1251 with Cyrillic letters is rarely valid UTF-8,
// whereas Windows-1251 would accept UTF-8 bytes and garble them. Pure ASCII reads the same either
// way.
QString plainBody(const QByteArray &body)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    return FromWin1251(body);
}

QString styleOf(const RtfFormat &f)
{
    QStringList parts;
    if (f.bold)
        parts << QStringLiteral("font-weight:bold");
    if (f.italic)
        parts << QStringLiteral("font-style:italic");
    if (f.underline)
        parts << QStringLiteral("text-decoration:underline");
    if (f.color.isValid())
        parts << QStringLiteral("color:%1").arg(f.color.name());
    // Zero means that no size was given. An odd count keeps its half: 23 gives 11.5pt.
    if (f.halfPoints > 0)
        parts << QStringLiteral("font-size:%1pt").arg(f.halfPoints / 2.0);
    return parts.join(u';');
}

} // namespace

QList<RtfRun> RtfReader::read(const QByteArray &body, qsizetype maxChars, bool *cut)
{
    if (cut)
        *cut = false;
    if (!isRichText(body)) {
        QString text = plainBody(body);
        if (maxChars >= 0 && text.size() > maxChars) {
            text.truncate(maxChars);
            if (cut)
                *cut = true;
        }
        // An empty body gives no runs, not one empty run.
        return text.isEmpty() ? QList<RtfRun>{} : QList<RtfRun>{{text, RtfFormat()}};
    }
    Parser parser(body, maxChars);
    QList<RtfRun> runs = parser.run();
    if (cut)
        *cut = parser.cut();
    return runs;
}

QString RtfReader::toPlainText(const QByteArray &body)
{
    QString text;
    for (const RtfRun &run : read(body))
        text += run.text;
    return text;
}

QString RtfReader::toHtml(const QByteArray &body, qsizetype maxChars, const QString &cutNote)
{
    bool cut = false;
    const QList<RtfRun> runs = read(body, maxChars, &cut);
    // pre-wrap keeps tabs and repeated spaces, which HTML would otherwise fold into one.
    QString html = QStringLiteral("<html><body style=\"white-space:pre-wrap\">");
    for (const RtfRun &run : runs) {
        // Escaping must come before the line breaks are replaced, or the br tags would be escaped
        // too.
        QString escaped = run.text.toHtmlEscaped();
        escaped.replace(u'\n', QStringLiteral("<br>"));
        const QString style = styleOf(run.format);
        if (style.isEmpty())
            html += escaped;
        else
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, escaped);
    }
    if (cut && !cutNote.isEmpty())
        html += QStringLiteral("<br><br><i>%1</i>").arg(cutNote.toHtmlEscaped());
    return html + QStringLiteral("</body></html>");
}
