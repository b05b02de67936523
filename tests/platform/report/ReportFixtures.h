/*
 * Builds report templates from plain values, from a memo up through a band to an A4 page, and
 * flattens a prepared report into strings that a test can compare.
 */
#pragma once

#include "platform/report/Report.h"
#include "tests/platform/report/PageFileFixtures.h"

#include <QStringList>

// Short ways to write templates in tests.
inline TReportView Memo(const QString &name, double x, double y, double w, double h, const QString &text) {
    TReportView view;
    view.Name = name;
    view.X = x;
    view.Y = y;
    view.Width = w;
    view.Height = h;
    // Text without a line break still gives a list of one line, so a view meant to have no memo
    // must clear the list afterwards.
    view.Memo = text.split('\n');
    return view;
}

inline TReportBand Band(TReportBand::TType type, const QString &name, double height, const QString &dataset = {},
                        QList<TReportView> views = {}) {
    TReportBand band;
    band.Type = type;
    band.Name = name;
    band.Height = height;
    band.Dataset = dataset;
    band.Views = std::move(views);
    return band;
}

inline TReportPage Page(QList<TReportBand> bands, bool landscape = false) {
    TReportPage page = TReportPage::A4(landscape);
    page.Bands = std::move(bands);
    return page;
}

// The views of all pages as "page:name:text" with the paragraph marks taken out.
inline QStringList Printed(const TReport &report) {
    // Pages count from 1 and a memo's lines are joined by a bar: "1:Memo9:a|b" is a two-line memo
    // on the first page.
    QStringList out;
    for (qsizetype p = 0; p < report.Prepared().Pages.size(); ++p)
        for (const TReportView &view : report.Prepared().Pages[p].Views)
            out << QString("%1:%2:%3").arg(p + 1).arg(view.Name, view.Memo.join('|').remove(ParagraphEnd));
    return out;
}
