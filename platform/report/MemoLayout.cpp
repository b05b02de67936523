#include "platform/report/MemoLayout.h"

#include <QImage>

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
    QFont result(font.Name);
    result.setPointSizeF(font.Size > 0 ? font.Size : 1);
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

double TMemoLayout::TextHeight(const TReportFont &font, int lineCount) {
    return lineCount * Metrics(font).lineSpacing() + 2 * PaddingY;
}

QStringList TMemoLayout::BreakLines(const QStringList &paragraphs, const TReportFont &font, double width,
                                    bool wordWrap) {
    if (!wordWrap)
        return paragraphs;
    const QFontMetricsF &metrics = Metrics(font);
    const double room = std::max(1.0, width - 2 * PaddingX);
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        BreakParagraph(paragraph, metrics, room, lines);
        lines.last() += ParagraphEnd;
    }
    return lines;
}

// Greedy breaking at blanks; a word wider than the room is cut where it
// overflows, so no text is lost and every line holds at least one character.
void TMemoLayout::BreakParagraph(const QString &text, const QFontMetricsF &metrics, double room,
                                 QStringList &lines) const {
    if (metrics.horizontalAdvance(text) <= room) {
        lines << text;
        return;
    }
    QString line;
    const QStringList words = text.split(' ');
    for (qsizetype w = 0; w < words.size(); ++w) {
        QString word = words[w];
        const QString candidate = line.isEmpty() ? word : line + ' ' + word;
        if (metrics.horizontalAdvance(candidate) <= room) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        while (metrics.horizontalAdvance(word) > room && word.size() > 1) {
            qsizetype fit = 1;
            while (fit < word.size() && metrics.horizontalAdvance(word.left(fit + 1)) <= room)
                ++fit;
            lines << word.left(fit);
            word = word.mid(fit);
        }
        line = word;
    }
    lines << line;
}
