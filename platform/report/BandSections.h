#pragma once

#include "platform/report/ReportTemplate.h"

#include <vector>

// A data band with its header and footer and the data bands nested in it
// (details in a master, subdetails in a detail); indexes into the page's bands.
struct TBandSection {
    int Header = -1;
    int Data = -1;
    int Footer = -1;
    std::vector<TBandSection> Children;
};

// The bands of a template page by their part in the layout. A header goes
// with the next data band of its level, a footer with the data band of its
// level before it.
struct TPageBands {
    int Title = -1, PageHeader = -1, PageFooter = -1, Summary = -1;
    std::vector<TBandSection> Sections;

    static TPageBands Of(const TReportPage &page);
};
