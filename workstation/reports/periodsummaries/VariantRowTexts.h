#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/datetime/FloatFormat.h"
#include "workstation/reports/periodsummaries/VariantObjectSummary.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

// What the variant summaries' views print: the row's texts by the fuel
// type and the mode, the period and the translated headings. "-" where the
// measurement cannot give a figure.
class TVariantRowTexts {
    Q_DECLARE_TR_FUNCTIONS(TSummReportFrmDorv)

public:
    TVariantMode Mode = TVariantMode::Haulage;
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    QChar DecimalSeparator; // none: the page language's, at print

    // The view's text over the object's row; none for a view that keeps its own.
    std::optional<QString> Text(const QString &view, const TVariantRow &row, const QString &objectName) const;

    // The title and the two headings that change with the mode.
    QString Title() const;
    QString RateHeading() const;
    QString LastHeading() const;

private:
    QString Number(const char *pattern, double value) const;
    QString Consumption(const TVariantRow &row) const;
    QString Rate(const TVariantRow &row) const;
    QString Economy(const TVariantRow &row) const;
    QString RunText(const TVariantRow &row) const;
};
