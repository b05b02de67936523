/*
 * Turns column numbers into letters and cell names into ranges. Letters work as a base 26 without
 * a zero, and names, which count from 1, come out as positions counted from 0.
 */
#include "platform/sheet/CellNames.h"

#include <QStringList>
#include <algorithm>

QString ColumnLetters(int column) {
    if (column < 1 || column > MaxSheetColumns)
        return QString();
    QString letters;
    // There is no zero digit, hence rest - 1 at each step: 28 gives "B" and leaves 27 / 26 = 1,
    // which gives "A", so "AB".
    for (int rest = column; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return letters;
}

namespace {

struct TCellPosition {
    int Row;
    int Column;
};

std::optional<TCellPosition> ParseCellName(QStringView name) {
    qsizetype at = 0;
    const auto skipDollar = [&] {
        if (at < name.size() && name[at] == u'$')
            ++at;
    };
    skipDollar();
    qint64 column = 0;
    const qsizetype lettersStart = at;
    for (; at < name.size() && name[at].isLetter() && name[at].toUpper() >= u'A' && name[at].toUpper() <= u'Z'; ++at) {
        column = column * 26 + (name[at].toUpper().unicode() - u'A' + 1);
        // Checked inside the loop, so that a long run of letters ends here before the number can
        // overflow.
        if (column > MaxSheetColumns)
            return std::nullopt;
    }
    if (at == lettersStart)
        return std::nullopt;
    skipDollar();
    const QStringView digits = name.mid(at);
    // Seven digits are enough for MaxSheetRows and keep toInt within range.
    if (digits.isEmpty() || digits.size() > 7 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int row = digits.toInt();
    if (row < 1 || row > MaxSheetRows)
        return std::nullopt;
    return TCellPosition{row - 1, int(column) - 1};
}

} // namespace

std::optional<TCellRange> ParseRangeName(const QString &name) {
    const QStringList parts = name.trimmed().split(u':');
    if (parts.size() > 2)
        return std::nullopt;
    // Without a colon first and last are the same part, so a single cell takes the same path.
    const auto first = ParseCellName(parts.first());
    const auto last = ParseCellName(parts.last());
    if (!first || !last)
        return std::nullopt;
    return TCellRange{std::min(first->Row, last->Row), std::min(first->Column, last->Column),
                      std::max(first->Row, last->Row), std::max(first->Column, last->Column)};
}
