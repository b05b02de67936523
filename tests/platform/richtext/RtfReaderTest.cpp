/*
 * Checks how an RTF body turns into plain text, into runs of one format, and into HTML. A table of
 * short bodies pins the text rules, and a folder of fixtures is compared with what the unrtf
 * program prints for the same files. Malformed and very large bodies are read inside
 * MemoryBound::Run, so the memory they need counts as well as their text. The tests share no
 * state: each makes or loads its own body and hands it to RtfReader.
 */
#include "platform/richtext/RtfReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tests/support/MemoryBound.h"

namespace {

struct Case {
    const char *name;
    QByteArray rtf;
    QString text;
};

// Folds runs of white space into one space and trims the ends, so two readers may break lines
// differently and still agree on the words.
QString simplified(const QString &s)
{
    return s.simplified();
}

} // namespace

TEST(RtfReader, ReadsWhatRichEditControlsWrite)
{
    const Case cases[] = {
        {"cp1251 escapes", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, \\'b8\\'a8}",
         QStringLiteral("Привет, ёЁ")},
        {"cp1251 is the default", "{\\rtf1\\ansi \\'c0\\'ff}", QStringLiteral("Ая")},
        {"unicode with fallback skipped", "{\\rtf1\\uc1 \\u1046?\\u-3913?x}", QStringLiteral("Ж\uF0B7x")},
        {"uc2 skips two fallbacks", "{\\rtf1\\uc2\\u1046\\'3f\\'3fy}", QStringLiteral("Жy")},
        {"uc0 skips nothing", "{\\rtf1\\uc0\\u1046 y}", QStringLiteral("Жy")},
        {"paragraphs, lines, tabs", "{\\rtf1 a\\par b\\line c\\tab d}", QStringLiteral("a\nb\nc\td")},
        {"escaped symbols", "{\\rtf1 \\{x\\}\\\\ a\\~b}", QStringLiteral("{x}\\ a\u00A0b")},
        {"nesting restores state", "{\\rtf1 a{\\b b{\\i c}d}e}", QStringLiteral("abcde")},
        {"unknown words skipped", "{\\rtf1\\foo12\\barbaz-3 x\\qux y}", QStringLiteral("xy")},
        {"skipped destinations",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1;}{\\stylesheet{s}}{\\info{\\title t}}"
         "{\\pict 0a0b}{\\*\\unknown hidden}text}",
         QStringLiteral("text")},
        {"stray closing braces", "{\\rtf1 a}}}b}", QStringLiteral("ab")},
        {"missing closing braces", "{\\rtf1 a{\\b b{c", QStringLiteral("abc")},
        {"raw line breaks ignored", "{\\rtf1 a\r\nb\nc}", QStringLiteral("abc")},
        {"escaped line break is a paragraph", "{\\rtf1 a\\\nb}", QStringLiteral("a\nb")},
        {"truncated escapes", "{\\rtf1 a\\'zz\\'", QStringLiteral("azz")},
        {"bin data skipped", "{\\rtf1 a\\bin3 }}}b}", QStringLiteral("ab")},
        {"no rich text: utf-8", QStringLiteral("Просто текст").toUtf8(), QStringLiteral("Просто текст")},
        {"no rich text: cp1251", "\xcf\xf0\xee\xf1\xf2\xee", QStringLiteral("Просто")},
        {"empty body", "", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RtfReader::toPlainText(c.rtf), c.text) << c.name;
}

TEST(RtfReader, DeepNestingIsBoundedAndKeepsTheText)
{
    // Deep enough that a reader calling itself once per group could run out of stack.
    const int depth = 100'000;
    // The space after \b ends the control word, while the one before "after" is text, hence "deep
    // after" below.
    const QByteArray rtf = "{\\rtf1 " + QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " after}";
    const QList<RtfRun> runs = RtfReader::read(rtf);
    QString text;
    for (const RtfRun &run : runs)
        text += run.text;
    EXPECT_EQ(text, QStringLiteral("deep after"));
    // Groups without text leave no runs. This has to stop the test on failure, because first() and
    // last() need a list that is not empty.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs.first().format.bold);
    EXPECT_FALSE(runs.last().format.bold) << "the groups close back to the outer state";
}

TEST(RtfReader, FormatsRunsAndWritesSafeHtml)
{
    // Six stretches of format: a, b, c, d, e and the text after \plain. \cf1 is the red entry
    // because the colour table opens with an empty entry 0, and \plain also drops the \fs28 set at
    // the start, so the last run equals a default RtfFormat.
    const QByteArray rtf = "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\fs28 a\\b b\\b0\\i c\\i0\\ul d\\ulnone"
                           "\\cf1 e\\cf0\\plain <img src=\"http://x/\">\\par}";
    const QList<RtfRun> runs = RtfReader::read(rtf);
    ASSERT_EQ(runs.size(), 6);
    EXPECT_EQ(runs[0].format.halfPoints, 28);
    EXPECT_TRUE(runs[1].format.bold);
    EXPECT_TRUE(runs[2].format.italic);
    EXPECT_TRUE(runs[3].format.underline);
    EXPECT_EQ(runs[4].format.color, QColor(255, 0, 0));
    EXPECT_EQ(runs[5].format, RtfFormat());

    // Sizes are in half points, so 28 comes out as 14pt. The tag in the body is text: it must
    // arrive escaped, or a viewer would take it for a real picture.
    const QString html = RtfReader::toHtml(rtf);
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight:bold;font-size:14pt\">b<")));
    EXPECT_TRUE(html.contains(QStringLiteral("color:#ff0000")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;img src=&quot;http://x/&quot;&gt;<br>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<img")));
}

TEST(RtfReader, FixturesReadAsAnIndependentReaderReadsThem)
{
    const QDir fixtures(QStringLiteral(KALVISTO_RTF_FIXTURES));
    const QStringList names = fixtures.entryList({QStringLiteral("*.rtf")});
    // With a wrong or empty folder the loop would compare nothing and the test would pass.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        QFile file(fixtures.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QProcess unrtf;
        unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), file.fileName()});
        // Also false when the program could not be started or runs longer than Qt's default of 30
        // seconds.
        ASSERT_TRUE(unrtf.waitForFinished()) << "unrtf is installed by scripts/install-deps.sh";
        QStringList lines = QString::fromUtf8(unrtf.readAllStandardOutput()).split(u'\n');
        // Drops unrtf's own header lines. A fixture with a text line starting with "#" or five
        // dashes would lose it on this side and fail the comparison.
        lines.removeIf([](const QString &l) { return l.startsWith(u'#') || l.startsWith(QStringLiteral("-----")); });
        EXPECT_EQ(simplified(RtfReader::toPlainText(file.readAll())), simplified(lines.join(u'\n')))
            << name.toStdString();
    }
}

// Hostile message bodies are read into text in memory of their size: deep
// groups, huge counts and cut escapes change nothing but the text.
TEST(RtfReader, HostileBodiesAreReadInBoundedMemory)
{
    const QByteArray text = "{\\rtf1\\ansi\\ansicpg1251 Hello\\par}";
    // "cut" ends in the middle of \par, at "\p", and "shifted" has two bytes before the opening
    // brace. The counts sit at the largest 32-bit value or far outside the range.
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"empty", ""},
        {"cut", text.left(text.size() - 3)},
        {"shifted", "\x01\x02" + text},
        {"deep", "{\\rtf1 " + QByteArray(200000, '{') + "x" + QByteArray(200000, '}')},
        {"huge skip count", "{\\rtf1\\uc2147483647\\u1234 abc\\uc-5\\u-99999999999 d}"},
        {"cut escape", "{\\rtf1 \\'"},
        {"huge size", "{\\rtf1\\fs2147483647\\cf2147483647 x}"},
        {"many colours", "{\\rtf1{\\colortbl" + QByteArray("\\red255\\green0\\blue0;").repeated(50000) + "}x}"},
    };
    for (const auto &c : cases) {
        // The limit is 128 << 20 = 134,217,728. The HTML is made just for what it costs; the 10
        // tells that the text has more UTF-16 units than the body has bytes.
        const int outcome = MemoryBound::Run(128 << 20, [&] {
            RtfReader::toHtml(c.body);
            return RtfReader::toPlainText(c.body).size() <= c.body.size() ? 0 : 10;
        });
        EXPECT_EQ(outcome, 0) << c.name;
    }
}

// A viewer takes the beginning of a huge body: the reading stops once it has
// the characters asked for, so a body of many megabytes costs what is shown,
// and the note tells that text was left out.
TEST(RtfReader, ABoundedReadingTakesTheBeginningAndSaysSo)
{
    bool cut = true;
    // The limit counts characters across runs: "Hello " gives 6, so the bold run may add 2, "wo".
    const QList<RtfRun> runs = RtfReader::read("{\\rtf1 Hello \\b world\\b0\\par}", 8, &cut);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].text + runs[1].text, "Hello wo");
    EXPECT_TRUE(cut);
    // Exactly as many characters as asked for is not a cut, though the closing brace is still
    // unread. The flag is reused, so a reading has to write false as well as true.
    RtfReader::read("{\\rtf1 Hello}", 5, &cut);
    EXPECT_FALSE(cut);
    EXPECT_EQ(RtfReader::read("plain text", 5, &cut)[0].text, "plain");
    EXPECT_TRUE(cut);
    EXPECT_FALSE(RtfReader::toHtml("{\\rtf1 Hello}", 100, "cut off").contains("cut off"));

    constexpr qsizetype Size = 28 << 20;
    QByteArray rich = "{\\rtf1\\ansi\\ansicpg1251 ";
    while (rich.size() < Size)
        rich += "\\b bold\\b0 plain \\'e0\\'e1 \\u1078? text\\par ";
    rich += "}";
    QByteArray plain;
    while (plain.size() < Size)
        plain += "a line of a long message\r\n";
    for (const QByteArray *body : {&rich, &plain}) {
        // The bound is four times the body, about 117 million. The reading shows at most 200,000
        // characters, and the HTML may take just under ten times that; the note must come last,
        // with its own angle brackets escaped.
        const int outcome = MemoryBound::Run(rlim_t(4 * body->size()), [&] {
            const QString html = RtfReader::toHtml(*body, 200000, "<the rest is not shown>");
            return html.size() < 2000000 && html.endsWith("<i>&lt;the rest is not shown&gt;</i></body></html>") ? 0
                                                                                                              : 10;
        });
        EXPECT_EQ(outcome, 0) << body->left(10).constData();
    }
}
