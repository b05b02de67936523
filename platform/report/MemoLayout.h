#pragma once

#include "platform/report/ReportTypes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// Breaks memo texts into the lines they print as, with the metrics of the
// memo's font at 96 dpi, and tells the height they need.
class TMemoLayout {
public:
    // Space kept between a memo's frame and its text.
    static constexpr double PaddingX = 2, PaddingY = 1;

    TMemoLayout();
    ~TMemoLayout();

    static QFont FontOf(const TReportFont &font);

    // The printed lines: paragraphs broken to the width when word-wrapped
    // (between words and after a word's hyphens; inside a word only when it
    // is wider than the memo), each of their last lines then ending in
    // ParagraphEnd.
    QStringList BreakLines(const QStringList &paragraphs, const TReportFont &font, double width, bool wordWrap);
    // The height the glyphs of `lineCount` lines take, from the first line's
    // top to the last line's descent.
    double BlockHeight(const TReportFont &font, int lineCount);
    // The height of `lineCount` lines, padding included.
    double TextHeight(const TReportFont &font, int lineCount);
    // The font's metrics in template pixels.
    const QFontMetricsF &Metrics(const TReportFont &font);

private:
    // The room for a line's text, and the memo's whole width that a single
    // word may take before it is cut.
    struct TLineRoom {
        double Text;
        double Whole;
    };
    void BreakParagraph(const QString &text, const QFontMetricsF &metrics, const TLineRoom &room,
                        QStringList &lines) const;

    std::vector<std::pair<TReportFont, std::unique_ptr<QFontMetricsF>>> metrics_;
};
