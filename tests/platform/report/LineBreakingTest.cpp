/*
 * Checks where the memo layout breaks a text into lines: between words, after a hyphen, and inside
 * a word only when that word alone is too wide. Both tests go through Lines, which breaks one
 * paragraph in the bold 8-point header font, and they take their widths from the metrics of the
 * same layout object, so expected and actual breaks rest on the same advances.
 */
#include "platform/report/MemoLayout.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <functional>

namespace {

TReportFont HeaderFont() {
    TReportFont font;
    font.Name = "Arial";
    font.Size = 8;
    font.Bold = true;
    return font;
}

QStringList Lines(TMemoLayout &layout, const QString &text, double width) {
    // The paragraph marks are taken out of the result so that the expected lines can be written as
    // plain text.
    QStringList lines = layout.BreakLines({text}, HeaderFont(), width, true);
    for (QString &line : lines)
        line.remove(ParagraphEnd);
    return lines;
}

} // namespace

// Widths are given through the face's own advances, so the table holds at any
// installed version of the family.
TEST(LineBreakingTest, LinesEndBetweenWordsAndAfterHyphensOnly) {
    TMemoLayout layout;
    const QFontMetricsF &metrics = layout.Metrics(HeaderFont());
    const auto advance = [&metrics](const QString &text) { return metrics.horizontalAdvance(text); };
    // A width of advance + Padding leaves the text exactly its own room between the two side
    // paddings. With advance + 1 the word runs into the padding and must still stay whole, while
    // one pixel less than the full room sends "Западный" to a second line.
    constexpr double Padding = 2 * TMemoLayout::PaddingX;
    struct TCase {
        const char *what;
        QString text;
        double width;
        QStringList lines;
    };
    const TCase cases[] = {
        {"a word that fits the room", "Конечный объем", advance("Конечный") + Padding, {"Конечный", "объем"}},
        {"a word that fits the memo but not its padding", "Начальный объем", advance("Начальный") + 1,
         {"Начальный", "объем"}},
        {"a word with its comma", "Пробег, км", advance("Пробег,") + 1, {"Пробег,", "км"}},
        {"a hyphen inside a word", "Северо-Западный", advance("Северо-Западный") + Padding - 1,
         {"Северо-", "Западный"}},
        {"several blanks on one line", "Время  стоянки", advance("Время  стоянки") + Padding, {"Время  стоянки"}},
        {"several blanks at a break", "Время   стоянки", advance("стоянки") + Padding, {"Время", "стоянки"}},
        {"leading blanks stay", " Двигатель", advance(" Двигатель") + Padding, {" Двигатель"}},
        {"three words, two lines", "Макс. превышение, км/ч", advance("Макс. превышение,") + Padding,
         {"Макс. превышение,", "км/ч"}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Lines(layout, c.text, c.width), c.lines) << c.what;
}

// Only a word wider than the whole memo is cut, where it overflows: nothing
// is lost, no piece is wider than the memo, and the cut pieces fill the room.
TEST(LineBreakingTest, OnlyAWordWiderThanTheMemoIsCut) {
    TMemoLayout layout;
    const QFontMetricsF &metrics = layout.Metrics(HeaderFont());
    const QString word = "зарегистрировано";
    // The room is that of the first 9 of the word's 16 letters, so the word needs at least two
    // pieces after the line "В", three lines in all.
    const double width = metrics.horizontalAdvance("зарегистр");
    const QStringList lines = Lines(layout, "В " + word, width);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "В");
    // Joined without a separator, the pieces must give the word back, so a hyphen added at a cut
    // would fail here too.
    EXPECT_EQ(lines.mid(1).join(QString()), word);
    EXPECT_LE(metrics.horizontalAdvance(lines[1]), width - 2 * TMemoLayout::PaddingX);
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
}
