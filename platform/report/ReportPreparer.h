#pragma once

#include "platform/report/BandSections.h"
#include "platform/report/MemoLayout.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportAggregates.h"

#include <vector>

class TReport;
class TReportDataset;

// One preparation of a report: walks the bands of each template page over
// their datasets, lets the report's events fill the views and lays the
// bands out on pages. Works on its own copy of the template, so what the
// band hook changes lasts for this preparation only.
class TReportPreparer {
public:
    TReportPreparer(TReport &report, TReportTemplate tpl);

    TPreparedReport Run();

    double CurY() const { return curY_; }
    void RequestNewPage() { newPageRequested_ = true; }

private:
    void PreparePage(TReportPage &page);
    void RunSection(const TBandSection &section);
    bool AtEnd(TReportDataset *dataset) const;
    // A band with its chain of child bands; false when the hook hid the band.
    bool PrintBand(int index);
    bool PrintOneBand(TReportBand &band);
    // The views of a band as they print, with their texts before expansion;
    // the band's height comes back.
    QList<TReportView> FillViews(const TReportBand &band, double *height, QList<QStringList> *texts);
    void FillText(TReportView &view, const QStringList &memo);
    void LoadPicture(TReportView &view) const;
    TReportValue Resolve(const QString &name, const QString &displayFormat) const;
    // A SUM argument in the row of `dataset` just printed: a reference, or a
    // field of that dataset named alone.
    TReportValue RowValue(const QString &argument, const TReportDataset *dataset) const;

    void OpenPage(bool withHeader);
    void ClosePage();
    double BodyBottom() const;

    TReport &report_;
    TReportTemplate template_;
    TMemoLayout layout_;
    TPreparedReport result_;
    TReportPage *page_ = nullptr;
    TPageBands bands_;
    TPreparedPage current_;
    bool pageOpen_ = false;
    bool pageHasBody_ = false;   // a band besides the title and page header is on the page
    bool inPageBand_ = false;
    bool newPageRequested_ = false;
    double curY_ = 0;
    std::vector<TReportDataset *> running_; // datasets of the sections running, innermost last
    std::vector<TReportAggregates> sums_;   // of the same sections
    TDateTime started_ = 0;
};
