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

    // The printed lines: paragraphs broken to the width when word-wrapped,
    // each of their last lines then ending in ParagraphEnd.
    QStringList BreakLines(const QStringList &paragraphs, const TReportFont &font, double width, bool wordWrap);
    // The height of `lineCount` lines, padding included.
    double TextHeight(const TReportFont &font, int lineCount);
    // The font's metrics in template pixels.
    const QFontMetricsF &Metrics(const TReportFont &font);

private:
    void BreakParagraph(const QString &text, const QFontMetricsF &metrics, double width, QStringList &lines) const;

    std::vector<std::pair<TReportFont, std::unique_ptr<QFontMetricsF>>> metrics_;
};
