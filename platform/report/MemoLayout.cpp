#include "platform/report/MemoLayout.h"

#include "platform/fonts/FontFaces.h"

#include <QImage>

#include <cmath>

namespace {

// Template pixels are 96 dpi whatever the screen is.
const QPaintDevice &TemplateDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

} // namespace

TMemoLayout::TMemoLayout() = default;
TMemoLayout::~TMemoLayout() = default;

QFont TMemoLayout::FontOf(const TReportFont &font) {
    QFont result = FontFaces::Font(font.Name);
    // Whole template pixels, as the desktop turns points into a font height
    // at 96 dpi: measurement and every device then use the same size, where
    // points would be rounded at 96 dpi but drawn exactly on a printer.
    result.setPixelSize(std::max(1, int(std::lround(font.Size * 96 / 72))));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    return result;
}

const QFontMetricsF &TMemoLayout::Metrics(const TReportFont &font) {
    for (const auto &[known, metrics] : metrics_)
        if (known == font)
            return *metrics;
    metrics_.emplace_back(font, std::make_unique<QFontMetricsF>(FontOf(font), &TemplateDevice()));
    return *metrics_.back().second;
}

double TMemoLayout::BlockHeight(const TReportFont &font, int lineCount) {
    const QFontMetricsF &metrics = Metrics(font);
    return lineCount > 0 ? (lineCount - 1) * metrics.lineSpacing() + metrics.height() : 0;
}

double TMemoLayout::TextHeight(const TReportFont &font, int lineCount) {
    return lineCount * Metrics(font).lineSpacing() + 2 * PaddingY;
}

QStringList TMemoLayout::BreakLines(const QStringList &paragraphs, const TReportFont &font, double width,
                                    bool wordWrap) {
    if (!wordWrap)
        return paragraphs;
    const QFontMetricsF &metrics = Metrics(font);
    const TLineRoom room{std::max(1.0, width - 2 * PaddingX), std::max(1.0, width)};
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        BreakParagraph(paragraph, metrics, room, lines);
        lines.last() += ParagraphEnd;
    }
    return lines;
}

namespace {

QString TrimmedEnd(const QString &text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

bool IsHyphen(QChar c) { return c == u'-' || c == QChar(0x2010); }

// The paragraph cut where a line may end: after a run of blanks, or after a
// hyphen between two letters of a word ("Северо-Запад"), never after a minus.
QStringList BreakPieces(const QString &text) {
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar next = text[i + 1];
        const bool afterBlanks = text[i] == u' ' && next != u' ';
        const bool afterHyphen = IsHyphen(text[i]) && i > from && text[i - 1].isLetterOrNumber() && next.isLetter();
        if (afterBlanks || afterHyphen) {
            pieces << text.mid(from, i + 1 - from);
            from = i + 1;
        }
    }
    pieces << text.mid(from);
    return pieces;
}

} // namespace

// Greedy breaking where a line may end; blanks at a break are dropped. A word
// wider than the text room but not than the whole memo stands alone on its
// line; only a word wider than the memo is cut where it overflows, so no text
// is lost and every line holds at least one character.
void TMemoLayout::BreakParagraph(const QString &text, const QFontMetricsF &metrics, const TLineRoom &room,
                                 QStringList &lines) const {
    if (metrics.horizontalAdvance(text) <= room.Text) {
        lines << text;
        return;
    }
    const auto width = [&metrics](const QString &part) { return metrics.horizontalAdvance(TrimmedEnd(part)); };
    QString line;
    for (QString piece : BreakPieces(text)) {
        if (width(line + piece) <= room.Text) {
            line += piece;
            continue;
        }
        if (!TrimmedEnd(line).isEmpty())
            lines << TrimmedEnd(line);
        while (width(piece) > room.Whole && TrimmedEnd(piece).size() > 1) {
            qsizetype fit = 1;
            while (fit + 1 < piece.size() && metrics.horizontalAdvance(piece.left(fit + 1)) <= room.Text)
                ++fit;
            lines << piece.left(fit);
            piece = piece.mid(fit);
        }
        line = piece;
    }
    lines << TrimmedEnd(line);
}
